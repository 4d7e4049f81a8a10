# planhost plays through the layer, recording, in front of a plug-in that
# crashes or hangs in its third planning step (FIXTURE); the crash ends the
# process that runs it, the hang is ended by planhost's timeout with SIGKILL
# (TerminateProcess on Windows), as a user would. The recording read back
# holds every finished message, then that step's message with the three
# requests the host had answered, in flight, and ends cut.
include(${CMAKE_CURRENT_LIST_DIR}/RecordingIn.cmake)
fresh_directory(${WORK_DIR})

set(ENV{SKILLPLANNER_LAYER_PLUGIN} ${FIXTURE})
set(ENV{SKILLPLANNER_LAYER_RECORD} ${WORK_DIR})
unset(ENV{SKILLPLANNER_LAYER_CHECK_ONLY})
# world.json: update, plan, then plan, update; the third step is message 8.
run_tool(status out err ${PLANHOST} --quiet --timeout 2 --repeat 5 --plugin ${LAYER}
  ${SOURCE_DIR}/scenarios/world.json)
if(NOT status EQUAL 1)
  message(FATAL_ERROR "planhost was to end in exit status 1, the plug-in's failure: ${status}\n${out}${err}")
endif()
recording_in(${WORK_DIR} recording)

run_tool(status summary err ${SUMMARY} ${recording})
set(_expected "message 7 IPC_UPDATE_WORLD requests [0-9]+ nested 0 returned
message 8 IPC_PLAN_ACTION requests 3 nested 0 in flight
  request 1 IPC_GET_ACTION_PLAN answered
  request 2 IPC_GET_ACTION_PLAN answered
  request 3 IPC_GET_STATE answered
end cut at message 8 request 4 offset [0-9]+: [^\n]*
$")
if(NOT status EQUAL 0 OR NOT summary MATCHES "${_expected}")
  message(FATAL_ERROR "the recording of the failed step (status ${status}):\n${summary}${err}")
endif()
string(REGEX MATCHALL "\nmessage [0-9]+ [A-Z_]+ requests [0-9]+ nested 0 returned" finished "\n${summary}")
list(LENGTH finished count)
if(NOT count EQUAL 7)
  message(FATAL_ERROR "expected the 7 messages before the step, finished:\n${summary}")
endif()
message(STATUS "${summary}")
