# The Linux packages: cpack makes the DEB and the TGZ from this build, and
# each holds the SDK where a host author looks for it.
include(${SETTINGS})

set(_out ${WORK_DIR}/packages)
file(REMOVE_RECURSE ${_out})
execute_process(COMMAND ${CMAKE_CPACK_COMMAND} -G "DEB;TGZ" -B ${_out}
  WORKING_DIRECTORY ${BUILD_DIR} RESULT_VARIABLE _status OUTPUT_VARIABLE _log ERROR_VARIABLE _log)
if(NOT _status EQUAL 0)
  message(FATAL_ERROR "cpack failed (${_status}):\n${_log}")
endif()

file(GLOB _deb ${_out}/*.deb)
file(GLOB _tgz ${_out}/*.tar.gz)
list(LENGTH _deb _debs)
list(LENGTH _tgz _tgzs)
if(NOT _debs EQUAL 1 OR NOT _tgzs EQUAL 1)
  message(FATAL_ERROR "expected one DEB and one TGZ in ${_out}, got: ${_deb} ${_tgz}")
endif()

set(_sdk
  ${BINDIR}/${PLANHOST}
  ${PLUGINDIR}/${PLUGIN}
  ${PLUGINDIR}/${PROBE}
  include/skillplanner/ipc.h
  lib/cmake/skillplanner/skillplannerConfig.cmake
  lib/cmake/skillplanner/skillplannerConfigVersion.cmake
  ${PKGCONFIGDIR}/skillplanner.pc
  ${DOCDIR}/README.md
  ${DOCDIR}/docs/protocol.md)
foreach(_name IN LISTS GOLDEN_SCENARIOS)
  list(APPEND _sdk ${DOCDIR}/scenarios/${_name}.json)
endforeach()

execute_process(COMMAND dpkg-deb --contents ${_deb} RESULT_VARIABLE _status OUTPUT_VARIABLE _debList)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tzf ${_tgz} RESULT_VARIABLE _tarStatus OUTPUT_VARIABLE _tgzList)
if(NOT _status EQUAL 0 OR NOT _tarStatus EQUAL 0)
  message(FATAL_ERROR "cannot list the packages (dpkg-deb ${_status}, tar ${_tarStatus})")
endif()
foreach(_file IN LISTS _sdk)
  if(NOT _debList MATCHES " \\./usr/${_file}\n")
    message(FATAL_ERROR "the DEB lacks /usr/${_file}:\n${_debList}")
  endif()
  if(NOT _tgzList MATCHES "^[^\n/]+/${_file}\n|\n[^\n/]+/${_file}\n")
    message(FATAL_ERROR "the TGZ lacks ${_file}:\n${_tgzList}")
  endif()
endforeach()
message(STATUS "DEB and TGZ hold the SDK: ${_deb}, ${_tgz}")
