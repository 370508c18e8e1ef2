# yatai-services: the game-services server (accounts, achievements, leaderboards, the runs
# replayed with the game core) and its tests. Everything comes from Debian's packages
# (scripts/install-deps.sh).
find_package(PkgConfig REQUIRED)
pkg_check_modules(YATAI_SVC_DEPS REQUIRED IMPORTED_TARGET cpp-httplib sqlite3 libsodium libpqxx)
find_package(nlohmann_json 3 REQUIRED)
find_package(Threads REQUIRED)

file(GLOB YATAI_SERVICES_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/services/*.cpp)
list(FILTER YATAI_SERVICES_SOURCES EXCLUDE REGEX ".*/main\\.cpp$")
add_library(yatai_services_lib STATIC ${YATAI_SERVICES_SOURCES})
target_include_directories(yatai_services_lib PUBLIC ${CMAKE_SOURCE_DIR}/src)
# The game core replays the runs: no SDL, no window, no browser code.
target_link_libraries(yatai_services_lib PUBLIC yatai_core PkgConfig::YATAI_SVC_DEPS nlohmann_json::nlohmann_json
                      Threads::Threads)
target_compile_definitions(yatai_services_lib PUBLIC YATAI_SERVICES_VERSION="${PROJECT_VERSION}")

add_executable(yatai-services ${CMAKE_SOURCE_DIR}/src/services/main.cpp)
target_link_libraries(yatai-services PRIVATE yatai_services_lib)
# Its replays read the game's data beside it, as the game does: the fonts baked once here.
add_dependencies(yatai-services yatai_baked_fonts)

# The API tests start the real server binary; YATAI_TEST_PG (a postgresql:// URL of a role that
# may create databases) runs them again on PostgreSQL.
file(GLOB YATAI_SERVICES_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/services/*.cpp)
add_executable(yatai_services_tests ${YATAI_SERVICES_TEST_SOURCES})
target_include_directories(yatai_services_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(yatai_services_tests PRIVATE yatai_services_lib GTest::gtest GTest::gtest_main)
# The game itself records the runs the tests post.
target_compile_definitions(yatai_services_tests PRIVATE
  YATAI_SERVICES_BIN="$<TARGET_FILE:yatai-services>" YATAI_BIN="$<TARGET_FILE:yatai-crane>"
  YATAI_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_dependencies(yatai_services_tests yatai-services yatai-crane)
gtest_discover_tests(yatai_services_tests TEST_PREFIX "Services." DISCOVERY_TIMEOUT 60)

# The fuzz harnesses of the request decoders and of the checks of a posted run: their corpora
# replay in yatai_tests with the others.
set(YATAI_SERVICES_FUZZ_NAMES services_request services_run)
foreach(name ${YATAI_SERVICES_FUZZ_NAMES})
  target_sources(yatai_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz_${name}.cpp)
  if(YATAI_FUZZ)
    add_executable(fuzz_${name} ${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz_${name}.cpp)
    target_compile_definitions(fuzz_${name} PRIVATE YATAI_FUZZ_TARGET=1)
    target_link_libraries(fuzz_${name} PRIVATE yatai_services_lib)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  endif()
endforeach()
target_link_libraries(yatai_tests PRIVATE yatai_services_lib)
target_compile_definitions(yatai_tests PRIVATE YATAI_HAVE_SERVICES=1)

# The load generator (bench/services): the server under load on loopback, figures printed.
if(YATAI_BENCH)
  add_executable(yatai-services-load ${CMAKE_SOURCE_DIR}/bench/services/load.cpp)
  target_link_libraries(yatai-services-load PRIVATE yatai_services_lib)
  target_compile_definitions(yatai-services-load PRIVATE YATAI_SERVICES_BIN="$<TARGET_FILE:yatai-services>"
                             YATAI_BIN="$<TARGET_FILE:yatai-crane>")
  add_dependencies(yatai-services-load yatai-services yatai-crane)
endif()
