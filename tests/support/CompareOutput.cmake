# cmake -DEXPECTED_FILE=F -DOUTPUT_FILE=O -P CompareOutput.cmake -- PROGRAM ARGS...
# Runs the program with its stdout into O, then passes when it exited 0 and O
# is F byte for byte.
include(${CMAKE_CURRENT_LIST_DIR}/../support/CommandAfterSeparator.cmake)
command_after_separator(_command)

execute_process(COMMAND ${_command} RESULT_VARIABLE _status OUTPUT_FILE "${OUTPUT_FILE}")
if(NOT _status EQUAL 0)
  message(FATAL_ERROR "exit status ${_status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${EXPECTED_FILE}" "${OUTPUT_FILE}" RESULT_VARIABLE _same)
if(NOT _same EQUAL 0)
  file(READ "${OUTPUT_FILE}" _bytes HEX LIMIT 200)
  message(FATAL_ERROR "${OUTPUT_FILE} differs from ${EXPECTED_FILE} byte for byte; it starts (hex): ${_bytes}")
endif()
