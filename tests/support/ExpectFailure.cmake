# cmake -DEXPECTED=REGEX -DSTATUS=N -P ExpectFailure.cmake -- PROGRAM ARGS...
# Passes when the program exits with status N and its stderr matches REGEX.
# An argument EMPTY_ARGUMENT is passed as the empty string, which a CMake
# list cannot carry.
set(_command)
set(_seen_separator OFF)
math(EXPR _last "${CMAKE_ARGC} - 1")
foreach(_i RANGE ${_last})
  if(_seen_separator)
    set(_arg "${CMAKE_ARGV${_i}}")
    if(_arg STREQUAL "EMPTY_ARGUMENT")
      set(_arg "")
    endif()
    string(REPLACE "\\" "\\\\" _arg "${_arg}")
    string(REPLACE "\"" "\\\"" _arg "${_arg}")
    string(REPLACE "$" "\\$" _arg "${_arg}")
    string(APPEND _command " \"${_arg}\"")
  elseif(CMAKE_ARGV${_i} STREQUAL "--")
    set(_seen_separator ON)
  endif()
endforeach()

cmake_language(EVAL CODE
  "execute_process(COMMAND ${_command} RESULT_VARIABLE _status ERROR_VARIABLE _stderr OUTPUT_QUIET)")
if(NOT _status STREQUAL "${STATUS}")
  message(FATAL_ERROR "exit status ${_status}; expected ${STATUS}. stderr:\n${_stderr}")
endif()
if(NOT _stderr MATCHES "${EXPECTED}")
  message(FATAL_ERROR "stderr does not match \"${EXPECTED}\":\n${_stderr}")
endif()
