# cmake -DEXIT=N -DEXPECTED="REGEX;REGEX..." [-DSTREAM=stderr] -P ExpectValidation.cmake -- PROGRAM ARGS...
# Passes when the program exits with status N and its stdout (or stderr)
# matches every REGEX.
include(${CMAKE_CURRENT_LIST_DIR}/../support/CommandAfterSeparator.cmake)
command_after_separator(_command)

execute_process(COMMAND ${_command} RESULT_VARIABLE _status OUTPUT_VARIABLE _stdout ERROR_VARIABLE _stderr)
set(_output "${_stdout}")
if(STREAM STREQUAL "stderr")
  set(_output "${_stderr}")
endif()
if(NOT _status STREQUAL "${EXIT}")
  message(FATAL_ERROR "exit status ${_status}, expected ${EXIT}. stdout:\n${_stdout}\nstderr:\n${_stderr}")
endif()
foreach(_regex IN LISTS EXPECTED)
  if(NOT _output MATCHES "${_regex}")
    message(FATAL_ERROR "the output does not match \"${_regex}\":\n${_output}\nstderr:\n${_stderr}")
  endif()
endforeach()
