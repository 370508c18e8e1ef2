# The browser build (emcmake cmake): the game's core with the browser platform, as
# yatai-crane.js and yatai-crane.wasm. No window library, tests or benchmarks; the page, its
# data files and icons are put beside them by scripts/web.sh.

# Debian keeps the stb and nlohmann-json headers (the art; the game services' answers) in
# /usr/include, among the system's own headers, which must not reach the browser's compiler:
# it gets a folder holding only them.
set(YATAI_STB_DIR ${CMAKE_BINARY_DIR}/stb-include)
file(MAKE_DIRECTORY ${YATAI_STB_DIR})
file(CREATE_LINK /usr/include/stb ${YATAI_STB_DIR}/stb SYMBOLIC)
file(CREATE_LINK /usr/include/nlohmann ${YATAI_STB_DIR}/nlohmann SYMBOLIC)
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

# Built for size, but for the files where a busy frame's game work goes (the engine's frame,
# canvas, mixer, lookups and frame store, the game's play, the built-in player and the
# drawing), and the art, fonts and software renderer, whose painting is most of the launch.
# Each compile line carries one level: a -Os anywhere on it makes Emscripten turn inlining
# off. The busy frame's game work against the native build's, in the same minutes, and the
# engine's size by gzip -9 (docs/PERFORMANCE.md has the figures and how they are measured):
#   all -Os, the art -O3 (so without inlining), link -Os    2.6-3.1x   361 KB
#   as below                                                 1.4-1.8x   386 KB
#   as below, linked with binaryen's -O2 / -Oz               no faster / 2.7x, 11 KB more / 3 KB less
#   all -O3, link -O3                                        1.35x      412 KB
# The art is painted without inlining, as before (with it, 26 KB more).
file(GLOB YATAI_WEB_HOT_SOURCES CONFIGURE_DEPENDS
  src/engine/world.cpp src/engine/canvas.cpp src/engine/display_list.cpp src/engine/mixer.cpp
  src/engine/sprite.cpp src/engine/particles.cpp src/engine/object.cpp src/engine/input.cpp
  src/engine/view.cpp src/engine/path.cpp src/engine/pixmap.cpp src/engine/frame_store.cpp
  src/game/play/*.cpp src/game/stage/*.cpp src/game/fever/*.cpp src/game/orders/*.cpp
  src/engine/maths.cpp src/app/autoplay.cpp src/app/loop.cpp src/app/run_recorder.cpp
  src/platform/gl/*.cpp)
set(YATAI_WEB_ART_SOURCES ${YATAI_ART_SOURCES})
list(REMOVE_ITEM YATAI_WEB_ART_SOURCES ${YATAI_WEB_HOT_SOURCES})
set(YATAI_WEB_SMALL_SOURCES ${YATAI_CORE_SOURCES} ${YATAI_APP_SOURCES} ${YATAI_WEB_SOURCES})
list(REMOVE_ITEM YATAI_WEB_SMALL_SOURCES ${YATAI_WEB_HOT_SOURCES} ${YATAI_ART_SOURCES})
set_source_files_properties(${YATAI_WEB_HOT_SOURCES} PROPERTIES COMPILE_OPTIONS "")
set_source_files_properties(${YATAI_WEB_SMALL_SOURCES} PROPERTIES COMPILE_OPTIONS "-Os")
set_source_files_properties(${YATAI_WEB_ART_SOURCES} PROPERTIES COMPILE_OPTIONS "-O3;-fno-inline-functions")
# Linked with binaryen's -Os: its -O2 and -O3 inline across files, for size and little speed.
target_link_options(yatai-crane PRIVATE -Os)
