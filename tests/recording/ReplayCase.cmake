# cmake -DHOST=... -DPLUGIN=... -DWORK=... -DCYCLES=N [-DRECORD_FAULT=...]
#       [-DRECORD_OPTIONS=...] [-DRECORD_TIMEOUT=S] [-DDAMAGE=flip|malform|tear:N]
#       [-DREPLAY_FAULT=...] -DSTATUS=N -DEXPECTED=REGEX -P ReplayCase.cmake -- PLANHOST ARGS...
# Records a moving match with recording_host (the plug-in faulting as
# RECORD_FAULT says; a host that hangs is killed after RECORD_TIMEOUT
# seconds), damages the file if asked, then runs planhost with the recording
# after its arguments (REPLAY_FAULT for the replayed plug-in): passes when
# planhost exits with STATUS and its stderr matches EXPECTED.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(_recording ${WORK}/session.rec)

set(ENV{REPLAY_FAULT} "${RECORD_FAULT}")
set(_timeout)
if(RECORD_TIMEOUT)
  set(_timeout TIMEOUT ${RECORD_TIMEOUT})
endif()
execute_process(COMMAND ${HOST} ${PLUGIN} ${_recording} ${CYCLES} ${RECORD_OPTIONS} ${_timeout}
  RESULT_VARIABLE _status ERROR_VARIABLE _err OUTPUT_QUIET)
if(NOT EXISTS ${_recording})
  message(FATAL_ERROR "recording_host made no recording (${_status}):\n${_err}")
endif()
if(NOT RECORD_FAULT AND NOT _status EQUAL 0)
  message(FATAL_ERROR "recording_host failed (${_status}):\n${_err}")
endif()
if(DAMAGE STREQUAL "flip")
  execute_process(COMMAND ${HOST} --flip ${_recording} RESULT_VARIABLE _status)
elseif(DAMAGE STREQUAL "malform")
  execute_process(COMMAND ${HOST} --malform ${_recording} RESULT_VARIABLE _status)
elseif(DAMAGE MATCHES "^tear:([0-9]+)$")
  execute_process(COMMAND ${HOST} --tear ${_recording} ${CMAKE_MATCH_1} RESULT_VARIABLE _status)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/../support/CommandAfterSeparator.cmake)
command_after_separator(_command)
# A page already there, which a refused recording must leave as it was.
if(PAGE_KEPT)
  file(WRITE ${PAGE} "the page before")
endif()
set(ENV{REPLAY_FAULT} "${REPLAY_FAULT}")
# A replay that hangs is a failure of its own, never a wait for ever.
execute_process(COMMAND ${_command} ${_recording} TIMEOUT 60 RESULT_VARIABLE _status ERROR_VARIABLE _err
  OUTPUT_VARIABLE _out)
if(NOT _status STREQUAL "${STATUS}")
  message(FATAL_ERROR "planhost exit status ${_status}; expected ${STATUS}. stderr:\n${_err}")
endif()
if(NOT _err MATCHES "${EXPECTED}")
  message(FATAL_ERROR "stderr does not match \"${EXPECTED}\":\n${_err}")
endif()
file(WRITE ${WORK}/stdout.txt "${_out}")
message(STATUS "${_err}")

# --dump: every line is JSON (CMake's own parser reads it), DUMP_LINES of them.
if(DEFINED DUMP_LINES)
  string(REGEX REPLACE "\n$" "" _out "${_out}")
  string(REPLACE ";" "\\;" _out "${_out}")
  string(REPLACE "\n" ";" _lines "${_out}")
  list(LENGTH _lines _count)
  if(NOT _count EQUAL DUMP_LINES)
    message(FATAL_ERROR "--dump printed ${_count} lines, not ${DUMP_LINES}")
  endif()
  foreach(_line IN LISTS _lines)
    string(JSON _type ERROR_VARIABLE _error TYPE "${_line}")
    if(_error OR NOT _type STREQUAL "OBJECT")
      message(FATAL_ERROR "--dump printed a line that is no JSON object (${_error}):\n${_line}")
    endif()
  endforeach()
  list(GET _lines -1 _last)
  string(JSON _end GET "${_last}" end)
  if(NOT _end STREQUAL "${DUMP_END}")
    message(FATAL_ERROR "--dump's last line says the recording ends ${_end}, not ${DUMP_END}")
  endif()
endif()
# --report: the page was written and says what PAGE_EXPECTED says, or,
# with PAGE_KEPT, is still the page before.
if(PAGE_KEPT)
  file(READ ${PAGE} _page)
  if(NOT _page STREQUAL "the page before")
    message(FATAL_ERROR "the page given was written over")
  endif()
elseif(PAGE)
  if(NOT EXISTS ${PAGE})
    message(FATAL_ERROR "no report page ${PAGE}")
  endif()
  file(READ ${PAGE} _page)
  if(NOT _page MATCHES "${PAGE_EXPECTED}")
    message(FATAL_ERROR "the page does not match \"${PAGE_EXPECTED}\"")
  endif()
endif()
