# cmake -DPLANHOST=... -DPLUGIN=... -DSCENARIO=... -P CheckBacktrace.cmake
# The commands of docs/troubleshooting.md for a crash: gdb in batch mode, on
# planhost --in-process, on a supervised run followed into its child and on
# a validator check, stops where the plug-in crashed and its backtrace names
# the faulting function.
find_program(_gdb gdb)
if(NOT _gdb)
  message("SKIP: no gdb on this machine (Debian package gdb)")
  return()
endif()

# The validator loads the library in a first child, then runs the check in
# a second: gdb keeps every child and goes back to planhost after the first.
foreach(_way in-process child validator)
  if(_way STREQUAL in-process)
    set(_command ${_gdb} -batch -ex run -ex bt --args ${PLANHOST} --in-process --plugin ${PLUGIN} ${SCENARIO})
  elseif(_way STREQUAL child)
    set(_command ${_gdb} -batch -ex "set follow-fork-mode child" -ex run -ex bt
      --args ${PLANHOST} --plugin ${PLUGIN} ${SCENARIO})
  else()
    set(_command ${_gdb} -batch -ex "set detach-on-fork off" -ex "set schedule-multiple on" -ex run
      -ex "inferior 1" -ex continue -ex bt --args ${PLANHOST} --validate --only create-reply --plugin ${PLUGIN})
  endif()
  execute_process(COMMAND ${_command} OUTPUT_VARIABLE _out ERROR_VARIABLE _err TIMEOUT 120)
  if(NOT _out MATCHES "received signal SIGSEGV" OR NOT _out MATCHES "\n#0 [^\n]*CrashInWorkMessage")
    message(FATAL_ERROR "gdb (${_way}) gave no backtrace from CrashInWorkMessage:\n${_command}\n${_out}${_err}")
  endif()
  message(STATUS "${_way}: gdb stopped in CrashInWorkMessage")
endforeach()
