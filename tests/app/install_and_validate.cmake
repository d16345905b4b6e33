# Installs the build into PREFIX and runs the installed game's validator from a folder that is
# neither the build nor the source tree.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc})")
endif()
foreach(f games/sneak share/games/sneak/data/scenes/list.json share/games/sneak/data/CREDITS.txt
          share/applications/sneak.desktop share/metainfo/org.example.sneak.metainfo.xml
          share/icons/hicolor/48x48/apps/sneak.png share/icons/hicolor/64x64/apps/sneak.png
          share/icons/hicolor/128x128/apps/sneak.png share/icons/hicolor/256x256/apps/sneak.png
          share/icons/hicolor/scalable/apps/sneak.svg share/man/man6/sneak.6.gz
          share/doc/sneak/README share/doc/sneak/copyright share/doc/sneak/changelog.gz)
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "the install lacks ${f}")
  endif()
endforeach()
# The player's documentation is in share/doc, none of the developers' notes in the data folder.
file(GLOB_RECURSE notes ${PREFIX}/share/games/sneak/data/*.md ${PREFIX}/share/doc/sneak/*.md)
if(notes)
  message(FATAL_ERROR "developer notes installed: ${notes}")
endif()
# The launcher speaks the game's seven languages.
file(READ ${PREFIX}/share/applications/sneak.desktop launcher)
foreach(lang ru es de it zh_CN ja)
  foreach(key Name GenericName Comment)
    if(NOT launcher MATCHES "\n${key}\\[${lang}\\]=[^\n]+")
      message(FATAL_ERROR "the launcher has no ${key}[${lang}]")
    endif()
  endforeach()
endforeach()
# The installed data is a copy, not a link back into the source tree.
if(IS_SYMLINK ${PREFIX}/share/games/sneak/data)
  message(FATAL_ERROR "the installed data folder is a link")
endif()
execute_process(COMMAND ${PREFIX}/games/sneak --validate WORKING_DIRECTORY ${PREFIX}/share
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "scenes, 0 problems")
  message(FATAL_ERROR "the installed game's --validate failed (${rc}):\n${out}\n${err}")
endif()
