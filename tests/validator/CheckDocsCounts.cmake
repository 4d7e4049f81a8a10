# cmake -DDOC=validator.md -DMINIMAL=... -DHANGS=... -P CheckDocsCounts.cmake -- PLANHOST...
# Holds the counts that docs/validator.md writes in prose to runs: the
# minimal plug-in's summary under --strict and as JSON, and the short waits
# and the time of a plug-in that hangs in its third planning step (a run at
# --timeout 1: the count of the checks it hangs in does not depend on the
# timeout).
include(${CMAKE_CURRENT_LIST_DIR}/../support/CommandAfterSeparator.cmake)
command_after_separator(_planhost)

# The last line a run prints.
function(last_line out)
  execute_process(COMMAND ${_planhost} --validate ${ARGN} OUTPUT_VARIABLE _printed ERROR_VARIABLE _stderr)
  string(REGEX MATCH "[^\n]*\n$" _last "${_printed}")
  string(STRIP "${_last}" _last)
  set(${out} "${_last}" PARENT_SCOPE)
  set(last_run "${_printed}" PARENT_SCOPE)
endfunction()

file(READ ${DOC} _text)
string(REGEX REPLACE "[ \n]+" " " _flat "${_text}")
set(_failures "")

last_line(_strict --plugin ${MINIMAL} --strict)
string(FIND "${_flat}" "With `--strict` both end `${_strict}`" _at)
if(_at EQUAL -1)
  list(APPEND _failures "the --strict run ends \"${_strict}\"")
endif()

last_line(_json --plugin ${MINIMAL} --json)
string(FIND "${_text}" "\n${_json}\n```" _at)
if(_at EQUAL -1)
  list(APPEND _failures "the --json run ends ${_json}")
endif()

last_line(_hang --timeout 1 --plugin ${HANGS})
string(REGEX MATCHALL "(^|\n)SKIP " _skips "${last_run}")
string(REGEX MATCHALL "(^|\n)(SKIP|FAIL|WARN) " _hung "${last_run}")
list(LENGTH _skips _skips)
list(LENGTH _hung _hung)
math(EXPR _seconds "${_hung} * 10")
foreach(_phrase "${_skips} short waits" "once waited 10 s (${_seconds} s)")
  string(FIND "${_flat}" "${_phrase}" _at)
  if(_at EQUAL -1)
    list(APPEND _failures "a plug-in that hangs in its third step makes \"${_phrase}\" (${_hang})")
  endif()
endforeach()

if(_failures)
  string(REPLACE ";" "\n" _failures "${_failures}")
  message(FATAL_ERROR "${DOC} does not say what the runs print:\n${_failures}")
endif()
