# planhost plays through the layer with recording on until it is killed
# (CMake's timeout ends it with SIGKILL); what it left replays up to its last
# finished message.
include(${CMAKE_CURRENT_LIST_DIR}/RecordingIn.cmake)
fresh_directory(${WORK_DIR})

set(ENV{SKILLPLANNER_LAYER_PLUGIN} ${PLUGIN})
set(ENV{SKILLPLANNER_LAYER_RECORD} ${WORK_DIR}/)
execute_process(COMMAND ${PLANHOST} --quiet --repeat 1000000000 --plugin ${LAYER} ${SOURCE_DIR}/scenarios/world.json
  TIMEOUT 2 RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
if(status EQUAL 0)
  message(FATAL_ERROR "planhost ended by itself; it was to be killed")
endif()
recording_in(${WORK_DIR} recording)
file(SIZE ${recording} size)

execute_process(COMMAND ${PLANHOST} --replay ${recording} RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT err MATCHES "([0-9]+) messages and [0-9]+ requests match")
  message(FATAL_ERROR "replay of the killed host's recording (${size} bytes): status ${status}\n${err}")
endif()
if(CMAKE_MATCH_1 LESS 100)
  message(FATAL_ERROR "the killed host recorded only ${CMAKE_MATCH_1} messages")
endif()
message(STATUS "${err}")
