# recording_in(<dir> <out>): the one recording a run left in dir.
function(recording_in dir out)
  file(GLOB found ${dir}/*)
  list(LENGTH found count)
  if(NOT count EQUAL 1 OR NOT found MATCHES "/skillplanner-layer-[0-9]+-[0-9]+T[0-9]+Z-1\\.skrec$")
    message(FATAL_ERROR "expected one recording, and nothing else, in ${dir}; found ${count}: ${found}")
  endif()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# fresh_directory(<dir>)
function(fresh_directory dir)
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
endfunction()

# run_tool(<out-status> <out-stdout> <out-stderr> COMMAND...): runs a program
# of the build, under EMULATOR (a list with "|" for ";") when one is given.
function(run_tool status out err)
  string(REPLACE "|" ";" emulator "${EMULATOR}")
  execute_process(COMMAND ${emulator} ${ARGN} RESULT_VARIABLE _status OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  set(${status} ${_status} PARENT_SCOPE)
  set(${out} "${_out}" PARENT_SCOPE)
  set(${err} "${_err}" PARENT_SCOPE)
endfunction()
