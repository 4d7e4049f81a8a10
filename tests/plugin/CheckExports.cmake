# Fails unless IPCProcessMsg is the only symbol the library defines in its
# dynamic table. Run as: cmake -DNM=<nm> -DLIBRARY=<file> -P CheckExports.cmake
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
  OUTPUT_VARIABLE _listing RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" _lines "${_listing}")
set(_names)
foreach(_line IN LISTS _lines)
  string(REGEX REPLACE "^.* " "" _name "${_line}")
  list(APPEND _names ${_name})
endforeach()
if(NOT _names STREQUAL "IPCProcessMsg")
  message(FATAL_ERROR "expected IPCProcessMsg alone, ${LIBRARY} defines:\n${_listing}")
endif()
message(STATUS "exports: ${_names}")
