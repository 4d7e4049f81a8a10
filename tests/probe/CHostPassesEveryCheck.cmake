# cmake -DCOUNTS=... -DEMULATOR=... -DHOST=... -DPROBE=... -P CHostPassesEveryCheck.cmake
# The example host plays a whole probe run, as many planning steps as the
# probe's list needs, and the probe's last text passes every check it lists.
include(${CMAKE_CURRENT_LIST_DIR}/ProbeCounts.cmake)
probe_counts(_checks _steps)

string(REPLACE "|" ";" _emulator "${EMULATOR}")
execute_process(COMMAND ${_emulator} ${HOST} ${PROBE} ${_steps}
  RESULT_VARIABLE _status OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if("${_out}${_err}" MATCHES "log: (FAIL|WARN) [^\n]*")
  message(FATAL_ERROR "the probe found: ${CMAKE_MATCH_0}\n${_out}")
endif()
if(NOT _out MATCHES "log: probe: ${_checks} passed, 0 failed, 0 warnings\r?\n")
  message(FATAL_ERROR "no \"probe: ${_checks} passed, 0 failed, 0 warnings\" after ${_steps} planning steps "
                      "(status ${_status}):\n${_out}${_err}")
endif()
