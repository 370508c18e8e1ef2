# build_id.cmake -- the id of the game core's build: a hash of the files that make the game
# play as it does (the engine, the art, the game, the app around it, the parts of the
# platforms every build shares, the language table). The native and the browser build of the
# same sources have the same id, so that a run says which core replays it.
#   cmake -DSOURCE_DIR=DIR -DOUTPUT=build_id.hpp -DSTAMP=FILE -P build_id.cmake
# writes OUTPUT only when the id changes (so that only a new id rebuilds what includes it).
file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/src/engine/* ${SOURCE_DIR}/src/art/* ${SOURCE_DIR}/src/game/*
  ${SOURCE_DIR}/src/app/* ${SOURCE_DIR}/src/platform/headless/*
  ${SOURCE_DIR}/src/platform/services/* ${SOURCE_DIR}/src/platform/window/*)
list(APPEND files assets/idiomas.ini.txt)
list(SORT files)
set(all "")
foreach(f ${files})
  file(SHA256 ${SOURCE_DIR}/${f} h)
  string(APPEND all "${f} ${h}\n")
endforeach()
string(SHA256 id "${all}")
string(SUBSTRING ${id} 0 16 id)
set(text "// Written by src/app/build_id.cmake: the game core's build id.\n#pragma once\n#define YATAI_BUILD_ID \"${id}\"\n")
set(old "")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUTPUT} "${text}")
endif()
file(TOUCH ${STAMP})
