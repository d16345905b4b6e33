# --validate runs the checks a load runs: in a copy of the data with a scene of hostile figures
# (a skin whose count wraps, a node graph that loops, 65 joints) every one is listed, the fine
# figure beside them passes, and an unlisted scene file nested 300,000 deep is skipped with a
# note; the windowed game starts with that file in the folder.
file(REMOVE_RECURSE ${WORK})
file(COPY ${DATA}/ DESTINATION ${WORK}/copy)
file(COPY ${FIXTURES}/skin_count_wrapped.glb ${FIXTURES}/parent_cycle.glb ${FIXTURES}/joints65.glb
          ${FIXTURES}/figure.glb DESTINATION ${WORK}/copy/models)
set(objects "")
foreach(model IN ITEMS skin_count_wrapped parent_cycle joints65 figure)
  string(APPEND objects "{\"id\": \"${model}\", \"name\": \"${model}\", \"components\": [{\"type\": \"MeshRenderer\", \"model\": \"${model}\"}, {\"type\": \"SkinnedMesh\"}]},")
endforeach()
string(REGEX REPLACE ",$" "" objects "${objects}")
file(WRITE ${WORK}/copy/scenes/Hostile.json "{\"objects\": [${objects}]}")
file(READ ${WORK}/copy/scenes/list.json list)
string(REGEX REPLACE "\\]([^]]*)$" ", \"Hostile\"]\\1" list "${list}")
file(WRITE ${WORK}/copy/scenes/list.json "${list}")
string(REPEAT "[" 300000 open)
string(REPEAT "]" 300000 close)
file(WRITE ${WORK}/copy/scenes/zz.json "${open}${close}")

execute_process(COMMAND ${SNEAK} --data ${WORK}/copy --validate
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
foreach(expected IN ITEMS "model 'skin_count_wrapped': primitive 1: accessor [0-9]+ runs past its buffer"
                          "model 'parent_cycle': node [0-9]+ is its own ancestor"
                          "model 'joints65': the skin has 65 joints")
  if(NOT err MATCHES "${expected}")
    message(FATAL_ERROR "--validate did not report /${expected}/ (${rc}):\n${out}\n${err}")
  endif()
endforeach()
if(err MATCHES "'figure'" OR NOT out MATCHES "Hostile +FAILED" OR NOT out MATCHES "zz.json +not in the scene list: skipped"
   OR NOT out MATCHES "3 problems" OR rc EQUAL 0)
  message(FATAL_ERROR "--validate did not list exactly the three problems and the skipped file (${rc}):\n${out}\n${err}")
endif()

if(XVFB_RUN)
  execute_process(COMMAND ${XVFB_RUN} -a -s "-screen 0 640x360x24" ${SNEAK} --data ${WORK}/copy --screenshot ${WORK}/shot.png
                          --scene 1 --frames 3
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/shot.png)
    message(FATAL_ERROR "the windowed game did not start beside an unlisted deep file (${rc}):\n${out}\n${err}")
  endif()
endif()
