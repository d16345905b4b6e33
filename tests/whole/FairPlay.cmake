# One level played by the fair test player on seeds 1..SEEDS and once by the idle player.
# Fails unless the fair player wins at least MIN_WINS of the runs and the idle player is caught,
# no sooner than MIN_IDLE seconds. Prints one line with every outcome and time.
#   cmake -DSNEAK=<binary> -DLEVEL=<n> -DSEEDS=<count> -DMIN_WINS=<count> -DMIN_IDLE=<s> -P FairPlay.cmake

set(wins 0)
set(outcomes "")
foreach(seed RANGE 1 ${SEEDS})
  execute_process(COMMAND ${SNEAK} --headless --scene ${LEVEL} --autopilot fair --seed ${seed} --seconds 600
                  OUTPUT_VARIABLE out ERROR_QUIET)
  if(out MATCHES "(^|\n)won level ${LEVEL} at ([0-9]+\\.[0-9]) s\n")
    math(EXPR wins "${wins} + 1")
    string(APPEND outcomes " won@${CMAKE_MATCH_2}")
  elseif(out MATCHES "(^|\n)(caught|timeout) in level ${LEVEL} at ([0-9]+\\.[0-9]) s\n")
    string(APPEND outcomes " ${CMAKE_MATCH_2}@${CMAKE_MATCH_3}")
  else()
    message(FATAL_ERROR "level ${LEVEL}, seed ${seed}: the run gave no outcome:\n${out}")
  endif()
endforeach()

execute_process(COMMAND ${SNEAK} --headless --scene ${LEVEL} --autopilot idle --seconds 600
                OUTPUT_VARIABLE out ERROR_QUIET)
if(NOT out MATCHES "(^|\n)caught in level ${LEVEL} at ([0-9]+)\\.([0-9]) s\n")
  message(FATAL_ERROR "level ${LEVEL}: the idle player was not caught:\n${out}")
endif()
set(idle "${CMAKE_MATCH_2}.${CMAKE_MATCH_3}")

message(STATUS "level ${LEVEL}: fair player won ${wins} of ${SEEDS}:${outcomes}; idle player caught at ${idle} s")
if(wins LESS MIN_WINS)
  message(FATAL_ERROR "level ${LEVEL}: the fair player won ${wins} of ${SEEDS} runs, fewer than ${MIN_WINS}")
endif()
if(CMAKE_MATCH_2 LESS MIN_IDLE)
  message(FATAL_ERROR "level ${LEVEL}: the idle player was caught at ${idle} s, sooner than ${MIN_IDLE} s")
endif()
