# cmake -DOUT=DIR -DSCENARIO=S -DGOLDEN=G -DEND=REGEX [-DEXTRA=ARGS] -P EndedRunWritesFiles.cmake -- PROGRAM ARGS...
# For a plug-in that ends the process or hangs: copies the scenario and the
# golden trace into DIR, leaves an old record and report there, and runs the
# program with --json --record, --report and --expect on those copies. It
# passes when the run exits 1, its last --json event is a problem whose
# what matches END, the record holds the same events as stdout byte for
# byte, the report shows the problem, and the scenario and golden copies are
# unchanged.
include(${CMAKE_CURRENT_LIST_DIR}/../support/CommandAfterSeparator.cmake)
command_after_separator(_command)
file(MAKE_DIRECTORY "${OUT}")
file(COPY_FILE "${SCENARIO}" "${OUT}/scenario.json")
file(COPY_FILE "${GOLDEN}" "${OUT}/golden.jsonl")
file(WRITE "${OUT}/record.jsonl" "old record\n")
file(WRITE "${OUT}/report.html" "old report\n")
execute_process(COMMAND ${_command} --json --record "${OUT}/record.jsonl" --report "${OUT}/report.html"
                        --expect "${OUT}/golden.jsonl" "${OUT}/scenario.json"
                RESULT_VARIABLE _status OUTPUT_FILE "${OUT}/stdout.jsonl" ERROR_VARIABLE _stderr)
if(NOT _status STREQUAL "1")
  message(FATAL_ERROR "exit status ${_status}, expected 1. stderr:\n${_stderr}")
endif()
file(STRINGS "${OUT}/stdout.jsonl" _lines)
list(GET _lines -1 _last)
if(NOT _last MATCHES "^{\"event\":\"problem\",\"request\":\"[A-Z_]+\",\"code\":[0-9]+,\"what\":\"${END}\"}$")
  message(FATAL_ERROR "the last event is not the end's problem:\n${_last}\nstderr:\n${_stderr}")
endif()
foreach(_same "stdout.jsonl|record.jsonl" "golden.jsonl|${GOLDEN}" "scenario.json|${SCENARIO}")
  string(REPLACE "|" ";" _same "${_same}")
  list(GET _same 0 _file)
  list(GET _same 1 _original)
  if(NOT IS_ABSOLUTE "${_original}")
    set(_original "${OUT}/${_original}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUT}/${_file}" "${_original}" RESULT_VARIABLE _differs)
  if(_differs)
    message(FATAL_ERROR "${_file} is not ${_original} byte for byte. stderr:\n${_stderr}")
  endif()
endforeach()
file(READ "${OUT}/report.html" _report)
string(REGEX MATCH "${END}" _shown "${_report}")
if(NOT _shown)
  message(FATAL_ERROR "the report does not show the end. stderr:\n${_stderr}")
endif()
if(NOT _stderr MATCHES "scenario.json: event [0-9]+ \\(cycle [0-9]+\\) differs\n")
  message(FATAL_ERROR "no comparison with the expected trace on stderr:\n${_stderr}")
endif()
