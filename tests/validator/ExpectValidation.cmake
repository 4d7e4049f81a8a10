# cmake -DEXIT=N -DEXPECTED="REGEX;REGEX..." -P ExpectValidation.cmake -- PROGRAM ARGS...
# Passes when the program exits with status N and its output (stdout, then
# stderr) matches every REGEX.
set(_command)
set(_seen_separator OFF)
math(EXPR _last "${CMAKE_ARGC} - 1")
foreach(_i RANGE ${_last})
  if(_seen_separator)
    list(APPEND _command "${CMAKE_ARGV${_i}}")
  elseif(CMAKE_ARGV${_i} STREQUAL "--")
    set(_seen_separator ON)
  endif()
endforeach()

execute_process(COMMAND ${_command} RESULT_VARIABLE _status OUTPUT_VARIABLE _stdout ERROR_VARIABLE _stderr)
set(_output "${_stdout}${_stderr}")
if(NOT _status STREQUAL "${EXIT}")
  message(FATAL_ERROR "exit status ${_status}, expected ${EXIT}. Output:\n${_output}")
endif()
foreach(_regex IN LISTS EXPECTED)
  if(NOT _output MATCHES "${_regex}")
    message(FATAL_ERROR "the output does not match \"${_regex}\":\n${_output}")
  endif()
endforeach()
