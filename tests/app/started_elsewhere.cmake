# The game started through a symlink in another folder, or by name through PATH from another
# folder, still finds the data beside its own executable: argv[0] names the link, not the game.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/bin ${WORK}/elsewhere)
file(CREATE_LINK ${SNEAK} ${WORK}/bin/sneak SYMBOLIC)
foreach(how IN ITEMS link path)
  if(how STREQUAL "link")
    set(command ${WORK}/bin/sneak --validate)
  else()
    set(command ${CMAKE_COMMAND} -E env PATH=${WORK}/bin sneak --validate)
  endif()
  execute_process(COMMAND ${command} WORKING_DIRECTORY ${WORK}/elsewhere
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "scenes, 0 problems")
    message(FATAL_ERROR "started by ${how} from another folder, the game found no data (${rc}):\n${out}\n${err}")
  endif()
endforeach()
