# --log: "debug" and "info" print the info lines the default (warning) keeps back, --help says
# which level shows what, and a level it does not know is refused naming the ones it knows.
execute_process(COMMAND ${SNEAK} --help RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "debug +also how the game starts" OR NOT out MATCHES "info +also what the game does"
   OR NOT out MATCHES "warning +\\(the default\\)")
  message(FATAL_ERROR "--help does not say what each log level shows (${rc}):\n${out}\n${err}")
endif()
# The preference files go to a folder of the test's own (a folder that is missing would make the game
# keep its unsaved values in the shared temporary folder).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
foreach(level debug info default)
  if(level STREQUAL "default")
    set(option "")
  else()
    set(option --log ${level})
  endif()
  execute_process(COMMAND ${SNEAK} --data ${DATA} --prefs ${WORK}/prefs-${level} --headless --scene 1 --frames 30
                          ${option}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "a level with --log ${level} did not run (${rc}):\n${out}\n${err}")
  endif()
  if(level STREQUAL "default")
    if(err MATCHES "\\[info\\]")
      message(FATAL_ERROR "info lines printed at the default level:\n${err}")
    endif()
  elseif(NOT err MATCHES "\\[info\\] ")
    message(FATAL_ERROR "--log ${level} printed no info line:\n${err}")
  endif()
endforeach()
execute_process(COMMAND ${SNEAK} --log verbose --headless --frames 1
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR NOT err MATCHES "--log takes debug, info, warning, error or off")
  message(FATAL_ERROR "an unknown --log level was not refused (${rc}):\n${out}\n${err}")
endif()
