# cmake -DSETTINGS=... -P CheckInstalledPlanhost.cmake
# The installed tree holds exactly the golden scenarios, and the installed
# planhost, given no --plugin, finds the installed plug-in and replays each
# of them as recorded (the probe's scenarios with the installed probe).
include(${SETTINGS})

set(_scenarios ${PREFIX}/${DOCDIR}/scenarios)
file(GLOB _installed RELATIVE ${_scenarios} ${_scenarios}/*)
set(_expected)
foreach(_name IN LISTS GOLDEN_SCENARIOS)
  list(APPEND _expected ${_name}.json ${_name}.expected.jsonl)
endforeach()
list(SORT _installed)
list(SORT _expected)
if(NOT _installed STREQUAL _expected)
  message(FATAL_ERROR "installed scenarios: ${_installed}\nexpected: ${_expected}")
endif()

foreach(_name IN LISTS GOLDEN_SCENARIOS)
  set(_plugin)
  list(FIND PROBE_SCENARIOS ${_name} _probe)
  if(_probe GREATER -1)
    set(_plugin --plugin ${PREFIX}/${PLUGINDIR}/${PROBE})
  endif()
  execute_process(
    COMMAND ${EMULATOR} ${PREFIX}/${BINDIR}/${PLANHOST} ${_plugin}
            --expect ${_scenarios}/${_name}.expected.jsonl ${_scenarios}/${_name}.json
    RESULT_VARIABLE _status OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  if(NOT _status EQUAL 0)
    message(FATAL_ERROR "installed planhost on ${_name} (${_status}):\n${_out}${_err}")
  endif()
endforeach()
