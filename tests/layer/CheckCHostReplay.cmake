# examples/c-host plays through the layer with recording on; the recording
# replays against the same plug-in (exit 0) and against the rogue plug-in
# (exit 1, the first difference reported as --expect reports it).
include(${SOURCE_DIR}/tests/support/CommandAfterSeparator.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/RecordingIn.cmake)
command_after_separator(host)
fresh_directory(${WORK_DIR})

set(ENV{SKILLPLANNER_LAYER_PLUGIN} ${PLUGIN})
set(ENV{SKILLPLANNER_LAYER_RECORD} ${WORK_DIR})
execute_process(COMMAND ${host} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR out MATCHES "skillplanner-layer")
  message(FATAL_ERROR "c-host through the layer: status ${status}\n${out}${err}")
endif()
recording_in(${WORK_DIR} recording)

execute_process(COMMAND ${PLANHOST} --replay ${recording} RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT err MATCHES "messages and [0-9]+ requests match")
  message(FATAL_ERROR "replay against the same plug-in: status ${status}\n${err}")
endif()

set(ENV{ROGUE_MODE} state_twice)
execute_process(COMMAND ${PLANHOST} --replay ${recording} --plugin ${ROGUE} RESULT_VARIABLE status ERROR_VARIABLE err)
set(_report "message [0-9]+ \\(IPC_PLAN_ACTION\\) of cycle [0-9]+, request [0-9]+ differs\n  expected: \\{\"code\":1025,\"request\":\"IPC_GET_ACTION_PLAN\",\"acquire\":1\\}\n  actual:   \\{\"code\":1026,\"request\":\"IPC_GET_STATE\"\\}\n  +\\^ column 12\n")
if(NOT status EQUAL 1 OR NOT err MATCHES "${_report}")
  message(FATAL_ERROR "replay against the rogue plug-in: status ${status}\n${err}")
endif()
