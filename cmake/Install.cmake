# What `cmake --install` puts where, for the packages and for host authors
# building against an installed skillplanner. The layout itself is in
# InstallLayout.cmake.
include(${PROJECT_SOURCE_DIR}/cmake/InstallLayout.cmake)
include(${PROJECT_SOURCE_DIR}/cmake/GoldenScenarios.cmake)
include(CMakePackageConfigHelpers)

install(TARGETS skillplanner
  LIBRARY DESTINATION ${SKILLPLANNER_INSTALL_PLUGINDIR}
  RUNTIME DESTINATION ${SKILLPLANNER_INSTALL_PLUGINDIR})
# The probe that checks a host, beside the plug-in it stands in for.
if(TARGET skillplanner-probe)
  install(TARGETS skillplanner-probe
    LIBRARY DESTINATION ${SKILLPLANNER_INSTALL_PLUGINDIR}
    RUNTIME DESTINATION ${SKILLPLANNER_INSTALL_PLUGINDIR})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/include/skillplanner/ipc.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/skillplanner)

# Named one by one: a stray file lying in docs/ or scenarios/ stays out.
set(_docs host-authors.md plugin-authors.md troubleshooting.md protocol.md planhost.md validator.md report.md layer.md
  recording.md)
if(WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/host-authors-README.md DESTINATION . RENAME README.md)
else()
  # The package's README is for whoever holds the package; the repository's
  # README points at sources the package does not hold.
  install(FILES ${PROJECT_SOURCE_DIR}/docs/package-README.md DESTINATION ${SKILLPLANNER_INSTALL_DOCDIR} RENAME README.md)
  install(FILES ${PROJECT_SOURCE_DIR}/CHANGELOG.md DESTINATION ${SKILLPLANNER_INSTALL_DOCDIR})
  list(APPEND _docs benchmarks.md bench-planning.svg)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${SKILLPLANNER_INSTALL_DOCDIR})
list(TRANSFORM _docs PREPEND ${PROJECT_SOURCE_DIR}/docs/)
install(FILES ${_docs} DESTINATION ${SKILLPLANNER_INSTALL_DOCDIR}/docs)

if(TARGET planhost)
  install(TARGETS planhost RUNTIME DESTINATION ${SKILLPLANNER_INSTALL_BINDIR})
  if(NOT WIN32)
    install(FILES ${PROJECT_SOURCE_DIR}/docs/man/planhost.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
  foreach(_name IN LISTS SKILLPLANNER_GOLDEN_SCENARIOS)
    install(FILES ${PROJECT_SOURCE_DIR}/scenarios/${_name}.json ${PROJECT_SOURCE_DIR}/scenarios/${_name}.expected.jsonl
      DESTINATION ${SKILLPLANNER_INSTALL_DOCDIR}/scenarios)
  endforeach()
endif()

# The example hosts and plug-ins, as sources that build against this
# installed tree from wherever they are copied.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/c-host ${PROJECT_SOURCE_DIR}/examples/plugin-c
  ${PROJECT_SOURCE_DIR}/examples/plugin-cpp DESTINATION ${SKILLPLANNER_INSTALL_EXAMPLESDIR}
  FILES_MATCHING PATTERN "*.[ch]" PATTERN "*.cpp" PATTERN "CMakeLists.txt" PATTERN "Makefile" PATTERN "*.md"
  PATTERN "*.json" PATTERN "*.jsonl")

# The CMake package, on every platform: hosts find the header and the plug-in
# with it, plug-in authors skillplanner_add_plugin and the files it builds
# with. The Windows archive's folder is cmake/, which find_package searches
# under the prefix.
install(FILES ${PROJECT_SOURCE_DIR}/cmake/plugin-kit/SkillplannerPlugin.cmake
  ${PROJECT_SOURCE_DIR}/cmake/plugin-kit/DllMain.c ${PROJECT_SOURCE_DIR}/cmake/plugin-kit/exports.def
  ${PROJECT_SOURCE_DIR}/src/plugin/exports.map
  DESTINATION ${SKILLPLANNER_INSTALL_CMAKEDIR})
if(WIN32)
  # The archive's examples build with its own toolchain file.
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/plugin-kit/i686-w64-mingw32.cmake DESTINATION ${SKILLPLANNER_INSTALL_CMAKEDIR})
endif()

# Both name the plug-in's file, which only the generator knows; hence the
# second pass through file(GENERATE).
set(_generated ${CMAKE_CURRENT_BINARY_DIR}/skillplanner-package)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/skillplannerConfig.cmake.in
  ${_generated}/skillplannerConfig.cmake.configured
  INSTALL_DESTINATION ${SKILLPLANNER_INSTALL_CMAKEDIR}
  PATH_VARS CMAKE_INSTALL_INCLUDEDIR SKILLPLANNER_INSTALL_PLUGINDIR)
file(GENERATE OUTPUT ${_generated}/skillplannerConfig.cmake
  INPUT ${_generated}/skillplannerConfig.cmake.configured)
# 0.x: a new minor version may break hosts.
write_basic_package_version_file(${_generated}/skillplannerConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${_generated}/skillplannerConfig.cmake ${_generated}/skillplannerConfigVersion.cmake
  DESTINATION ${SKILLPLANNER_INSTALL_CMAKEDIR})

# The Windows archive's hosts load the DLL by name and its plug-ins build
# with CMake; pkg-config is for the platforms with a library directory.
if(WIN32)
  return()
endif()

# pkg-config finds the prefix from the file's own place, so that the tree
# works wherever it is installed or unpacked.
file(RELATIVE_PATH SKILLPLANNER_PKGCONFIG_TO_PREFIX /prefix/${SKILLPLANNER_INSTALL_PKGCONFIGDIR} /prefix)
string(REGEX REPLACE "/$" "" SKILLPLANNER_PKGCONFIG_TO_PREFIX ${SKILLPLANNER_PKGCONFIG_TO_PREFIX})
configure_file(${PROJECT_SOURCE_DIR}/cmake/skillplanner.pc.in ${_generated}/skillplanner.pc.configured @ONLY)
file(GENERATE OUTPUT ${_generated}/skillplanner.pc INPUT ${_generated}/skillplanner.pc.configured)
# The plug-in's flags for builds without CMake: the same version script as
# skillplanner_add_plugin's.
file(RELATIVE_PATH SKILLPLANNER_PKGCONFIG_TO_KIT /prefix/${SKILLPLANNER_INSTALL_PKGCONFIGDIR} /prefix/${SKILLPLANNER_INSTALL_CMAKEDIR})
configure_file(${PROJECT_SOURCE_DIR}/cmake/skillplanner-plugin.pc.in ${_generated}/skillplanner-plugin.pc @ONLY)
install(FILES ${_generated}/skillplanner.pc ${_generated}/skillplanner-plugin.pc
  DESTINATION ${SKILLPLANNER_INSTALL_PKGCONFIGDIR})
