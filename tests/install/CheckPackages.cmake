# The Linux packages: cpack makes the DEB and the TGZ from this build, and
# each holds the SDK where a host author looks for it. The DEB, unpacked into
# an empty root, is enough to build the hosts of its own guide, and dpkg
# removes it without a trace.
cmake_minimum_required(VERSION 3.25)
include(${SETTINGS})
include(${CMAKE_CURRENT_LIST_DIR}/BuildGuideHosts.cmake)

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
  ${PKGCONFIGDIR}/skillplanner-plugin.pc
  lib/cmake/skillplanner/SkillplannerPlugin.cmake
  lib/cmake/skillplanner/exports.map
  share/skillplanner/examples/c-host/CMakeLists.txt
  share/skillplanner/examples/plugin-c/CMakeLists.txt
  share/skillplanner/examples/plugin-c/scenario.expected.jsonl
  share/skillplanner/examples/plugin-cpp/CMakeLists.txt
  share/skillplanner/examples/plugin-cpp/scenario.expected.jsonl
  ${DOCDIR}/docs/plugin-authors.md
  ${DOCDIR}/docs/troubleshooting.md
  ${DOCDIR}/README.md
  ${DOCDIR}/LICENSE
  ${DOCDIR}/docs/host-authors.md
  ${DOCDIR}/docs/protocol.md
  share/man/man1/planhost.1)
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

# The package's README is the package's own, not the repository's.
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xzf ${_tgz} WORKING_DIRECTORY ${_out})
file(GLOB _readme ${_out}/*/${DOCDIR}/README.md)
file(READ ${SOURCE_DIR}/docs/package-README.md _packageReadme)
file(READ ${_readme} _installedReadme)
if(NOT _installedReadme STREQUAL _packageReadme)
  message(FATAL_ERROR "the TGZ's README is not docs/package-README.md: ${_readme}")
endif()

set(_root ${_out}/root)
execute_process(COMMAND dpkg-deb -x ${_deb} ${_root} RESULT_VARIABLE _status)
if(NOT _status EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -x ${_deb} failed (${_status})")
endif()
build_guide_hosts(${_root}/usr ${_out}/guide)

# Installed into a dpkg database of its own and removed with dpkg -r alone,
# the package must be gone, not left in state "rc" (config-files).
set(_admin ${_out}/dpkg-root)
file(MAKE_DIRECTORY ${_admin}/var/lib/dpkg/info ${_admin}/var/lib/dpkg/updates ${_admin}/var/lib/dpkg/triggers)
file(TOUCH ${_admin}/var/lib/dpkg/status)
set(_dpkg dpkg --root=${_admin} --force-script-chrootless --force-not-root --log=/dev/null)
execute_process(COMMAND ${_dpkg} --force-depends -i ${_deb} RESULT_VARIABLE _install OUTPUT_VARIABLE _log ERROR_VARIABLE _log)
execute_process(COMMAND ${_dpkg} -r skillplanner RESULT_VARIABLE _remove OUTPUT_VARIABLE _log2 ERROR_VARIABLE _log2)
execute_process(COMMAND dpkg-query --admindir=${_admin}/var/lib/dpkg -W "-f=\${Status}" skillplanner
  OUTPUT_VARIABLE _state ERROR_QUIET)
if(NOT _install EQUAL 0 OR NOT _remove EQUAL 0 OR (_state AND NOT _state MATCHES "not-installed"))
  message(FATAL_ERROR "dpkg -i (${_install}) then dpkg -r (${_remove}) left the package in state '${_state}':\n${_log}${_log2}")
endif()
message(STATUS "dpkg -r leaves the DEB not installed")
