# planhost plays through the layer, recording, in front of a plug-in that
# crashes or hangs in its third planning step (FIXTURE with FAULT crash or
# hang); the crash ends the process that runs it, the hang is ended by
# planhost's timeout with SIGKILL (TerminateProcess on Windows), as a user
# would. The recording read back holds every finished message, then that
# step's message with the three requests the host had answered, in flight,
# and ends cut. Replayed against the same plug-in, the failure is reproduced
# there (exit 1); against it without the fault, it goes past (exit 0).
include(${CMAKE_CURRENT_LIST_DIR}/RecordingIn.cmake)
fresh_directory(${WORK_DIR})

set(ENV{SKILLPLANNER_LAYER_PLUGIN} ${FIXTURE})
set(ENV{REPLAY_FAULT} ${FAULT})
set(ENV{REPLAY_FAULT_STEP} 3)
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

run_tool(status out err ${PLANHOST} --timeout 2 --replay ${recording})
if(NOT status EQUAL 1 OR NOT err MATCHES ": reproduced: .* at message 8 \\(IPC_PLAN_ACTION\\) of cycle 4, after request 3 of it")
  message(FATAL_ERROR "replay against the same plug-in: status ${status}\n${err}")
endif()
set(ENV{REPLAY_FAULT} none)
run_tool(status out err ${PLANHOST} --replay ${recording})
if(NOT status EQUAL 0 OR NOT err MATCHES "8 messages and 31 requests match; the recording ends in message 8 .* this plug-in went past it")
  message(FATAL_ERROR "replay against the plug-in without its fault: status ${status}\n${err}")
endif()
# Against the plug-in itself, which decides as the fixture did before its fault.
run_tool(status out err ${PLANHOST} --plugin ${PLUGIN} --replay ${recording})
if(NOT status EQUAL 0 OR NOT err MATCHES "8 messages and 31 requests match; the recording ends in message 8 .* this plug-in went past it")
  message(FATAL_ERROR "replay against the plug-in itself: status ${status}\n${err}")
endif()
