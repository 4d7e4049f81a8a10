# cmake -DTIMES=N -DSTATUS=S -DEXPECTED="REGEX;..." [-DSTREAM=stdout] [-DVERDICT=REGEX]
#       -P ExpectEveryTime.cmake -- PROGRAM ARGS...
# Runs the program N times. Each run must exit with status S, and its stderr
# (or stdout) match every REGEX; the lines matching VERDICT (a check's name
# and result, say) must be the same in every run.
include(${CMAKE_CURRENT_LIST_DIR}/CommandAfterSeparator.cmake)
command_after_separator(_command)

set(_first_verdict)
foreach(_run RANGE 1 ${TIMES})
  execute_process(COMMAND ${_command} RESULT_VARIABLE _status OUTPUT_VARIABLE _stdout ERROR_VARIABLE _stderr)
  set(_output "${_stderr}")
  if(STREAM STREQUAL "stdout")
    set(_output "${_stdout}")
  endif()
  if(NOT _status STREQUAL "${STATUS}")
    message(FATAL_ERROR "run ${_run}: exit status ${_status}, expected ${STATUS}.\nstdout:\n${_stdout}\nstderr:\n${_stderr}")
  endif()
  foreach(_regex IN LISTS EXPECTED)
    if(NOT _output MATCHES "${_regex}")
      message(FATAL_ERROR "run ${_run}: the output does not match \"${_regex}\":\n${_output}\nstderr:\n${_stderr}")
    endif()
  endforeach()
  if(VERDICT)
    string(REGEX MATCHALL "${VERDICT}" _verdict "${_output}")
    if(_run EQUAL 1)
      set(_first_verdict "${_verdict}")
    elseif(NOT _verdict STREQUAL _first_verdict)
      message(FATAL_ERROR "run ${_run} gave another verdict:\n${_verdict}\nthe first run:\n${_first_verdict}")
    endif()
  endif()
endforeach()
