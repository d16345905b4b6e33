# --data names the data folder: a copy elsewhere is found, an empty folder is refused with a
# sentence, and the game does not fall back to another folder behind the player's back.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/empty)
file(COPY ${DATA}/ DESTINATION ${WORK}/copy)
execute_process(COMMAND ${SNEAK} --data ${WORK}/copy --validate
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "scenes, 0 problems")
  message(FATAL_ERROR "--data with a copy of the data failed (${rc}):\n${out}\n${err}")
endif()
execute_process(COMMAND ${SNEAK} --data ${WORK}/empty --validate
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR NOT err MATCHES "--data .*empty: no scenes/list.json in that folder")
  message(FATAL_ERROR "--data with an empty folder was not refused (${rc}):\n${out}\n${err}")
endif()
# A scene list that names a missing scene is reported by the copy, so the copy is what was read.
file(WRITE ${WORK}/copy/scenes/list.json "{\"scenes\": [\"Splash\", \"NoSuchScene\"]}")
execute_process(COMMAND ${SNEAK} --data ${WORK}/copy --validate
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "--data did not read the named folder:\n${out}\n${err}")
endif()
