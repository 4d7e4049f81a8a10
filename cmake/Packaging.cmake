# The release archive for host authors: the plug-in library, its public
# header, the reference host with the bundled scenarios, and a README. One
# flat folder, because planhost looks for the plug-in beside itself.
#   cmake --build <build> && (cd <build> && cpack)
install(TARGETS skillplanner RUNTIME DESTINATION . LIBRARY DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/include/skillplanner/ipc.h DESTINATION include/skillplanner)
install(FILES ${PROJECT_SOURCE_DIR}/docs/host-authors-README.md DESTINATION . RENAME README.md)
if(TARGET planhost)
  install(TARGETS planhost RUNTIME DESTINATION .)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/scenarios/ DESTINATION scenarios)
endif()

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win32)
else()
  set(CPACK_GENERATOR TGZ)
endif()
set(CPACK_PACKAGE_VENDOR skillplanner)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Decision-making plug-in for a ball game host")
# The build's debug information stays in the build tree.
set(CPACK_STRIP_FILES ON)
include(CPack)
