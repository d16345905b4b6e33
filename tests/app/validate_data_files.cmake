# --validate reads every data file beside the scenes, whether a scene names it or not: in a copy
# of the data, a controller no scene uses and a broken ad configuration are each reported with
# every problem at its place, and listed as failed; --settings lists the keys of those files.
file(REMOVE_RECURSE ${WORK})
file(COPY ${DATA}/ DESTINATION ${WORK}/copy)
file(WRITE ${WORK}/copy/animations/Unused.json
     "{\"states\": [{\"name\": \"A\", \"clip\": \"Swing\"}], \"transitions\": [{\"from\": \"A\", \"to\": \"B\", \"when\": \"Go\"}]}")
file(WRITE ${WORK}/copy/adnet.json "{\"zendra\": {\"default\": {\"show\": \"watched\", \"loadDelay\": -2}}}")
execute_process(COMMAND ${SNEAK} --data ${WORK}/copy --validate
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
foreach(expected IN ITEMS "Unused.json: field 'states\\[1\\].clip': no clip named 'Swing'"
                          "Unused.json: field 'transitions\\[1\\].to': must name a state"
                          "Unused.json: field 'transitions\\[1\\].when': unknown parameter 'Go'"
                          "adnet.json: field 'zendra.default.loadDelay': must be 0 or more and at most 3600 \\(got -2\\)"
                          "adnet.json: field 'zendra.default.show': unknown value 'watched'")
  if(NOT err MATCHES "${expected}")
    message(FATAL_ERROR "--validate did not report /${expected}/ (${rc}):\n${out}\n${err}")
  endif()
endforeach()
if(rc EQUAL 0 OR NOT out MATCHES "animations/Unused.json +FAILED" OR NOT out MATCHES "adnet.json +FAILED"
   OR NOT out MATCHES "animations/AnimatedDoor.json +ok" OR NOT out MATCHES "scenes, 5 problems")
  message(FATAL_ERROR "--validate did not list the two failed files and their five problems (${rc}):\n${out}\n${err}")
endif()

execute_process(COMMAND ${SNEAK} --data ${DATA} --settings RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
foreach(expected IN ITEMS "file animations/<name>.json: animator controller"
                          "  transitions\\[\\]\\.blend \\(float\\): 0 or more \\[s\\]"
                          "  layers\\[\\]\\.tempo \\(float\\): 20 or more and at most 400 \\[beats per minute\\]"
                          "  zendra\\.placements\\.<name>\\.loadDelay \\(float\\): 0 or more and at most 3600")
  if(NOT rc EQUAL 0 OR NOT out MATCHES "${expected}")
    message(FATAL_ERROR "--settings did not list /${expected}/ (${rc}):\n${out}\n${err}")
  endif()
endforeach()
