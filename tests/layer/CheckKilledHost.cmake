# planhost plays through the layer with recording on until it is killed
# (CMake's timeout ends it with SIGKILL); what it left reads to a cut and
# replays up to its end.
include(${CMAKE_CURRENT_LIST_DIR}/RecordingIn.cmake)
fresh_directory(${WORK_DIR})

set(ENV{SKILLPLANNER_LAYER_PLUGIN} ${PLUGIN})
set(ENV{SKILLPLANNER_LAYER_RECORD} ${WORK_DIR})
execute_process(COMMAND ${PLANHOST} --quiet --repeat 1000000000 --plugin ${LAYER} ${SOURCE_DIR}/scenarios/world.json
  TIMEOUT 2 RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
if(status EQUAL 0)
  message(FATAL_ERROR "planhost ended by itself; it was to be killed")
endif()
recording_in(${WORK_DIR} recording)
file(SIZE ${recording} size)

execute_process(COMMAND ${SUMMARY} ${recording} RESULT_VARIABLE status OUTPUT_VARIABLE summary)
string(REGEX MATCHALL "\nmessage [0-9]+ " messages "\n${summary}")
list(LENGTH messages count)
if(NOT status EQUAL 0 OR NOT summary MATCHES "\nend cut at [^\n]*\n$" OR count LESS 100)
  message(FATAL_ERROR "the killed host's recording (${size} bytes, ${count} messages): status ${status}\n"
    "${summary}")
endif()
execute_process(COMMAND ${PLANHOST} --replay ${recording} RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "replay of the killed host's recording (${size} bytes): status ${status}\n${err}")
endif()
message(STATUS "${count} messages; ${err}")
