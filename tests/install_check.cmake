# Installs the build into a fresh prefix and runs the installed game headless from a folder of
# its own: it must find its data there (the settings page shows its header from the language
# table), and the desktop entry, the metadata and the icons must be in place.
set(prefix ${BUILD_DIR}/install-check)
file(REMOVE_RECURSE ${prefix})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()

foreach(f bin/yatai-crane share/yatai-crane/idiomas.ini.txt share/yatai-crane/fonts/Dosis-Bold.otf
          share/applications/${APP_ID}.desktop share/metainfo/${APP_ID}.metainfo.xml
          share/icons/hicolor/48x48/apps/${APP_ID}.png share/icons/hicolor/256x256/apps/${APP_ID}.png)
  if(NOT EXISTS ${prefix}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

# Left then Enter on the title: the settings page.
file(MAKE_DIRECTORY ${prefix}/run/save)
file(WRITE ${prefix}/run/save/guardar.ini "[guardar1]\ntutorial=MA==\ntutorialrecov=MA==\n")
file(WRITE ${prefix}/run/keys.txt "5 key 37 down\n6 key 37 up\n7 key 13 down\n8 key 13 up\n")
execute_process(COMMAND ${prefix}/bin/yatai-crane --headless --frames 12 --lang en
                        --save-dir save --input keys.txt --dump dump.jsonl
                WORKING_DIRECTORY ${prefix}/run RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed game failed: ${rc}")
endif()
file(READ ${prefix}/run/dump.jsonl dump)
if(NOT dump MATCHES "\"menu\":2,\"txt\":\\[\"Settings\"")
  message(FATAL_ERROR "the installed game did not find its data:\n${dump}")
endif()
file(REMOVE_RECURSE ${prefix})
