# The browser build (emcmake cmake): the game's core with the browser platform, as
# yatai-crane.js and yatai-crane.wasm. No window library, tests or benchmarks; the page, its
# data files and icons are put beside them by scripts/web.sh.

# Debian keeps the stb headers in /usr/include/stb, among the system's own headers, which must
# not reach the browser's compiler: it gets a folder holding only them.
set(YATAI_STB_DIR ${CMAKE_BINARY_DIR}/stb-include)
file(MAKE_DIRECTORY ${YATAI_STB_DIR})
file(CREATE_LINK /usr/include/stb ${YATAI_STB_DIR}/stb SYMBOLIC)
target_include_directories(yatai_core SYSTEM PUBLIC ${YATAI_STB_DIR})
target_compile_options(yatai_core PUBLIC
  "SHELL:-include ${CMAKE_SOURCE_DIR}/src/platform/web/std_compat.hpp")

file(GLOB YATAI_WEB_SOURCES CONFIGURE_DEPENDS src/platform/web/*.cpp src/platform/gl/*.cpp)
add_executable(yatai-crane ${YATAI_WEB_SOURCES})
target_link_libraries(yatai-crane PRIVATE yatai_core)
set(YATAI_WEB_LIBRARY ${CMAKE_SOURCE_DIR}/src/platform/web/library_yatai.js)
set_target_properties(yatai-crane PROPERTIES LINK_DEPENDS ${YATAI_WEB_LIBRARY})
# The heap is fixed: 80 MB, never grown. The page caps the game's display at 1080 x 2400, and
# there the most the game has taken is 56 MB (a first launch: the lesson's frozen frame over
# the pictures of play), with 5 MB of stack and data beside it: 64 MB would leave too little
# to spare, and running out ends the game. (Pages never touched cost the phone nothing.)
target_link_options(yatai-crane PRIVATE
  --js-library ${YATAI_WEB_LIBRARY}
  -sENVIRONMENT=web
  -sINITIAL_MEMORY=83886080
  -sALLOW_MEMORY_GROWTH=0
  -sMIN_WEBGL_VERSION=1
  -sMAX_WEBGL_VERSION=1
  -sFORCE_FILESYSTEM=1
  -sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString,ccall,addRunDependency,removeRunDependency
  -sEXPORTED_FUNCTIONS=_main)

# Built for size (the first download 539 -> 489 KB gzipped; a busy frame's game work takes
# about 0.4 ms instead of 0.2), but for the art, fonts and software renderer, whose painting is
# most of the launch.
string(REPLACE "-O3" "-Os" CMAKE_CXX_FLAGS_RELEASE "${CMAKE_CXX_FLAGS_RELEASE}")
set_source_files_properties(${YATAI_ART_SOURCES} PROPERTIES COMPILE_OPTIONS "-O3")
