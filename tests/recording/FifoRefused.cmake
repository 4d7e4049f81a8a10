# cmake -DPLANHOST=... -DWORK=... -P FifoRefused.cmake
# planhost --replay and --dump refuse a FIFO at once, exit 2, without opening
# it for reading (which would wait for a writer for ever).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND mkfifo ${WORK}/pipe RESULT_VARIABLE _status)
if(NOT _status EQUAL 0)
  message(FATAL_ERROR "mkfifo failed")
endif()
foreach(_mode --replay --dump)
  execute_process(COMMAND ${PLANHOST} ${_mode} ${WORK}/pipe TIMEOUT 10 RESULT_VARIABLE _status ERROR_VARIABLE _err)
  if(NOT _status STREQUAL "2" OR NOT _err MATCHES "regular file")
    message(FATAL_ERROR "planhost ${_mode} on a FIFO: status ${_status}\n${_err}")
  endif()
endforeach()
