# probe_counts(CHECKS STEPS): the counts of a whole probe run, asked of the
# program COUNTS (tests/probe/ProbeCounts.cpp), under EMULATOR (a list with
# "|" for ";") when one is given.
function(probe_counts checks steps)
  string(REPLACE "|" ";" _emulator "${EMULATOR}")
  execute_process(COMMAND ${_emulator} ${COUNTS} RESULT_VARIABLE _status OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  if(NOT _status EQUAL 0 OR NOT _out MATCHES "^checks ([0-9]+)\r?\nsteps ([0-9]+)\r?\n$")
    message(FATAL_ERROR "${COUNTS} gave no counts (status ${_status}):\n${_out}${_err}")
  endif()
  set(${checks} ${CMAKE_MATCH_1} PARENT_SCOPE)
  set(${steps} ${CMAKE_MATCH_2} PARENT_SCOPE)
endfunction()
