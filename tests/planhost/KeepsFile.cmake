# cmake -DFILE=F -DORIGINAL=O -DSTATUS=N [-DOUTPUT=PATH] -P KeepsFile.cmake -- PROGRAM ARGS...
# Copies ORIGINAL to FILE, runs the program (its stdout into OUTPUT when
# given, /dev/full to make the run fail), and passes when it exits with
# status N and FILE is still ORIGINAL byte for byte.
include(${CMAKE_CURRENT_LIST_DIR}/../support/CommandAfterSeparator.cmake)
command_after_separator(_command)
file(COPY_FILE "${ORIGINAL}" "${FILE}")
set(_output)
if(DEFINED OUTPUT)
  set(_output OUTPUT_FILE "${OUTPUT}")
else()
  set(_output OUTPUT_QUIET)
endif()
execute_process(COMMAND ${_command} RESULT_VARIABLE _status ERROR_VARIABLE _stderr ${_output})
if(NOT _status STREQUAL "${STATUS}")
  message(FATAL_ERROR "exit status ${_status}; expected ${STATUS}. stderr:\n${_stderr}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${ORIGINAL}" "${FILE}" RESULT_VARIABLE _differs)
if(_differs)
  message(FATAL_ERROR "${FILE} was written over. stderr:\n${_stderr}")
endif()
