# cmake -DDOC=validator.md -DMARK=TEXT -P CheckDocsSample.cmake -- COMMAND...
# Passes when the first ``` block after the line ending in TEXT in the
# document is, line for line, what the command prints: the docs' sample
# output, counts included, is a run and not a copy kept by hand.
include(${CMAKE_CURRENT_LIST_DIR}/../support/CommandAfterSeparator.cmake)
command_after_separator(_command)

execute_process(COMMAND ${_command} OUTPUT_VARIABLE _printed ERROR_VARIABLE _stderr)
file(READ ${DOC} _text)
string(FIND "${_text}" "${MARK}\n\n```\n" _at)
if(_at EQUAL -1)
  message(FATAL_ERROR "${DOC} has no sample after \"${MARK}\"")
endif()
string(LENGTH "${MARK}\n\n```\n" _skip)
math(EXPR _at "${_at} + ${_skip}")
string(SUBSTRING "${_text}" ${_at} -1 _text)
string(FIND "${_text}" "```" _end)
string(SUBSTRING "${_text}" 0 ${_end} _sample)
if(NOT _sample STREQUAL _printed)
  message(FATAL_ERROR "${DOC}'s sample after \"${MARK}\" is not what the run prints; the run:\n${_printed}")
endif()
