# The rogue plug-in asks for the state from a thread of its own during its
# planning step: the recording holds the request as foreign, with its
# thread, in the order it came, before the step's own message, which has
# none of it; the breach is counted in the step's tally.
include(${CMAKE_CURRENT_LIST_DIR}/RecordingIn.cmake)
fresh_directory(${WORK_DIR})

set(ENV{SKILLPLANNER_LAYER_PLUGIN} ${ROGUE})
set(ENV{SKILLPLANNER_LAYER_RECORD} ${WORK_DIR})
set(ENV{ROGUE_MODE} thread)
unset(ENV{SKILLPLANNER_LAYER_CHECK_ONLY})
run_tool(status out err ${PLANHOST} --quiet --plugin ${LAYER} ${SOURCE_DIR}/scenarios/world.json)
recording_in(${WORK_DIR} recording)

run_tool(status summary err ${SUMMARY} ${recording})
set(_expected "message 3 IPC_UPDATE_WORLD requests [0-9]+ nested 0 returned
foreign thread 2 request IPC_GET_STATE
message 4 IPC_PLAN_ACTION requests 0 nested 0 returned
tally \"plug-in: IPC_GET_STATE: made from another thread than the one that sent IPC_PLAN_ACTION\" 1
")
if(NOT status EQUAL 0 OR NOT summary MATCHES "${_expected}" OR NOT summary MATCHES "\nend finished at [^\n]*\n$")
  message(FATAL_ERROR "the recording of a request from the plug-in's thread (status ${status}):\n${summary}${err}")
endif()
