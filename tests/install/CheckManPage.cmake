# cmake -DSETTINGS=... -P CheckManPage.cmake
# The installed planhost(1) page renders with man, and documents exactly the
# long options that the installed planhost's --help lists.
include(${SETTINGS})

set(_page ${PREFIX}/share/man/man1/planhost.1)
execute_process(COMMAND man -l ${_page} ENCODING UTF-8 RESULT_VARIABLE _status OUTPUT_VARIABLE _manual ERROR_VARIABLE _err)
# man renders a hyphen of the source as U+2010 where it may break a word.
string(REPLACE "‐" "-" _manual "${_manual}")
if(NOT _status EQUAL 0 OR NOT _manual MATCHES "PLANHOST\\(1\\)")
  message(FATAL_ERROR "man -l ${_page} failed (${_status}):\n${_err}")
endif()
execute_process(COMMAND ${EMULATOR} ${PREFIX}/${BINDIR}/${PLANHOST} --help RESULT_VARIABLE _status OUTPUT_VARIABLE _help)
if(NOT _status EQUAL 0)
  message(FATAL_ERROR "planhost --help failed (${_status})")
endif()

# The option names that open an entry: "  --name" in the help, the line of an
# indented paragraph's tag in the rendered page.
function(option_names text out)
  string(REGEX MATCHALL "\n +--[a-z][a-z-]*" _found "${text}")
  list(TRANSFORM _found REPLACE "^\n +" "")
  list(REMOVE_DUPLICATES _found)
  list(SORT _found)
  set(${out} "${_found}" PARENT_SCOPE)
endfunction()
string(REGEX REPLACE "^.*\nOPTIONS\n(.*)\nEXIT STATUS\n.*$" "\\1" _options "${_manual}")
option_names("\n${_options}" _documented)
option_names("${_help}" _offered)
if(NOT _documented STREQUAL _offered)
  message(FATAL_ERROR "planhost(1) documents the options ${_documented}\nplanhost --help lists ${_offered}")
endif()
message(STATUS "planhost(1) documents ${_offered}")
