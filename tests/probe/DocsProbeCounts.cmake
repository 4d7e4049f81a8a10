# cmake -DSOURCE_DIR=... -DCOUNTS=... -DEMULATOR=... -P DocsProbeCounts.cmake
# Holds the counts that docs/host-authors.md and the bundled probe scenario
# write to the probe's own list: the planning steps a run needs and the
# checks a passing run reports.
include(${CMAKE_CURRENT_LIST_DIR}/ProbeCounts.cmake)
probe_counts(_checks _steps)
set(_failures "")

file(READ "${SOURCE_DIR}/docs/host-authors.md" _doc)
string(REGEX REPLACE "[ \n]+" " " _doc "${_doc}")
foreach(_phrase "**${_steps} planning steps**" "`probe: ${_checks} passed, 0 failed, 0 warnings`"
                "`c-host PATH-OF-THE-PROBE ${_steps}`" "probe: planning step S of ${_steps}")
  string(FIND "${_doc}" "${_phrase}" _at)
  if(_at EQUAL -1)
    list(APPEND _failures "docs/host-authors.md does not say ${_phrase}")
  endif()
endforeach()

file(READ "${SOURCE_DIR}/scenarios/probe.json" _scenario)
string(FIND "${_scenario}" "checks planhost: ${_steps} planning steps" _at)
if(_at EQUAL -1)
  list(APPEND _failures "scenarios/probe.json's description does not say ${_steps} planning steps")
endif()
string(REGEX MATCHALL "\"plan_action\"" _sent "${_scenario}")
list(LENGTH _sent _sent)
if(NOT _sent EQUAL _steps)
  list(APPEND _failures "scenarios/probe.json sends ${_sent} planning steps")
endif()

if(_failures)
  string(REPLACE ";" "\n" _failures "${_failures}")
  message(FATAL_ERROR "a probe run has ${_checks} checks and ${_steps} planning steps:\n${_failures}")
endif()
