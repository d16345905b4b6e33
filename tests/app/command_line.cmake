# The command line as a user meets it. Each check runs the game and reads its exit code and output.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  set(rc "${rc}" PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

run(${SNEAK} --version)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^sneak [0-9]+\\.[0-9]+")
  message(FATAL_ERROR "--version did not print the version (${rc}):\n${out}\n${err}")
endif()

# An unknown scene: one line, "sneak: " first, naming every scene of the list, before any window.
run(${SNEAK} --data ${DATA} --headless --scene 99 --frames 2)
string(REGEX REPLACE "[^\n]" "" newlines "${err}")
string(LENGTH "${newlines}" count)
if(NOT rc EQUAL 2 OR NOT count EQUAL 1
   OR NOT err MATCHES "^sneak: --scene '99': no such scene; the scenes are Splash, 1, 2, .*, 10, LevelSelect")
  message(FATAL_ERROR "an unknown scene was not one sentence listing the scenes (${rc}):\n${err}")
endif()

# Control characters typed on the command line reach the terminal escaped (the escaping itself,
# bidi controls included, is escapeForLog's and tested with it).
string(ASCII 27 esc)
string(ASCII 7 bell)
run(${SNEAK} --data ${DATA} --headless --scene "${esc}[2J${bell}X" --frames 2)
string(FIND "${err}" "${esc}" raw)
if(NOT rc EQUAL 2 OR NOT raw EQUAL -1 OR NOT err MATCHES "\\\\x1b\\[2J\\\\x07X")
  message(FATAL_ERROR "control characters of a value reached the terminal (${rc}):\n${err}")
endif()
run(${SNEAK} "--x${esc}]0;title")
string(FIND "${err}" "${esc}" raw)
if(NOT rc EQUAL 2 OR NOT raw EQUAL -1 OR NOT err MATCHES "unknown option '--x\\\\x1b\\]0;title'")
  message(FATAL_ERROR "control characters of an option reached the terminal (${rc}):\n${err}")
endif()

# Run lengths past the counter are refused, not cut to nothing.
run(${SNEAK} --data ${DATA} --headless --scene 1 --seconds 1e18)
if(NOT rc EQUAL 2 OR NOT err MATCHES "at most 1666666")
  message(FATAL_ERROR "--seconds 1e18 was not refused with its limit (${rc}):\n${out}\n${err}")
endif()

# A preference file whose folder does not exist is refused at start, not at quit.
run(${SNEAK} --data ${DATA} --headless --scene 1 --frames 2 --prefs ${WORK}/missing/prefs.json)
if(NOT rc EQUAL 2 OR NOT err MATCHES "^sneak: --prefs '.*missing/prefs.json': the folder '.*missing' does not exist")
  message(FATAL_ERROR "--prefs in a missing folder was not refused at start (${rc}):\n${err}")
endif()

# A display that cannot be reached is an error, not a game running where nobody sees it. (The X
# library keeps what it allocated for the failed connection until exit, which the sanitizer
# build's leak checker would report as ours, as for the window tests.)
run(${CMAKE_COMMAND} -E env DISPLAY=:97 --unset=WAYLAND_DISPLAY --unset=SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0
    ${SNEAK} --data ${DATA} --scene 1 --frames 30 --prefs ${WORK}/prefs.json)
if(NOT rc EQUAL 2 OR NOT err MATCHES "no display")
  message(FATAL_ERROR "an unreachable DISPLAY did not fail with exit code 2 (${rc}):\n${out}\n${err}")
endif()

# --log debug shows how the game starts; the default does not.
run(${SNEAK} --data ${DATA} --headless --scene 1 --frames 2 --prefs ${WORK}/prefs.json --log debug)
if(NOT rc EQUAL 0 OR NOT err MATCHES "\\[debug\\] data folder: " OR NOT err MATCHES "\\[debug\\] headless run of 2 frames")
  message(FATAL_ERROR "--log debug did not show the start (${rc}):\n${err}")
endif()
