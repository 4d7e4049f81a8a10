# The host's log hears of each kind of breach once; the recording counts
# every one: the rogue plug-in's breaches over three rounds of a scenario.
include(${CMAKE_CURRENT_LIST_DIR}/RecordingIn.cmake)
fresh_directory(${WORK_DIR})

set(ENV{SKILLPLANNER_LAYER_PLUGIN} ${ROGUE})
set(ENV{SKILLPLANNER_LAYER_RECORD} ${WORK_DIR}/)
set(ENV{ROGUE_MODE} state_twice)
execute_process(COMMAND ${PLANHOST} --repeat 3 --plugin ${LAYER} ${SOURCE_DIR}/scenarios/kickoff.json
  OUTPUT_VARIABLE out ERROR_QUIET)
string(REGEX MATCHALL "skillplanner-layer: the" logged "${out}")
list(LENGTH logged count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one log line for one kind of breach, got ${count}:\n${out}")
endif()
recording_in(${WORK_DIR} recording)
file(READ ${recording} text)
foreach(n 1 2 3 4 5 6)
  if(NOT text MATCHES "\"tally\":\\[{\"breach\":\"plug-in: IPC_GET_STATE: asked for the state a second time in one step\",\"count\":${n}}\\]")
    message(FATAL_ERROR "breach ${n} of the kind is not counted in the recording:\n${text}")
  endif()
endforeach()
