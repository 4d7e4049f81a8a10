# cmake -DDOC=validator.md -P CheckDocsTable.cmake -- PLANHOST --validate --list
# Passes when the document's table of checks ("| `name` | class |
# description |") holds the lines of the list, in its order, and nothing else.
include(${CMAKE_CURRENT_LIST_DIR}/../support/CommandAfterSeparator.cmake)
command_after_separator(_command)

execute_process(COMMAND ${_command} RESULT_VARIABLE _status OUTPUT_VARIABLE _listed ERROR_VARIABLE _stderr)
if(NOT _status EQUAL 0)
  message(FATAL_ERROR "the list exited with status ${_status}:\n${_stderr}")
endif()
string(REGEX REPLACE "\n$" "" _listed "${_listed}")
string(REPLACE ";" "\\;" _listed "${_listed}")
string(REPLACE "\n" ";" _lines "${_listed}")
set(_expected "")
foreach(_line IN LISTS _lines)
  if(NOT _line MATCHES "^([a-z0-9-]+) +(protocol|robustness) +(.+)$")
    message(FATAL_ERROR "not a line of the list: \"${_line}\"")
  endif()
  string(APPEND _expected "${CMAKE_MATCH_1} | ${CMAKE_MATCH_2} | ${CMAKE_MATCH_3}\n")
endforeach()

file(STRINGS ${DOC} _rows REGEX "^\\| `[a-z0-9-]+` \\|")
set(_documented "")
foreach(_row IN LISTS _rows)
  if(NOT _row MATCHES "^\\| `([a-z0-9-]+)` \\| (protocol|robustness) \\| (.+) \\|$")
    message(FATAL_ERROR "${DOC}: not a row of the checks' table: \"${_row}\"")
  endif()
  string(APPEND _documented "${CMAKE_MATCH_1} | ${CMAKE_MATCH_2} | ${CMAKE_MATCH_3}\n")
endforeach()

if(NOT _documented STREQUAL _expected)
  message(FATAL_ERROR "${DOC}'s table of checks differs from planhost --validate --list.\n"
                      "The list:\n${_expected}\nThe table:\n${_documented}")
endif()
