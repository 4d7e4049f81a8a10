# The release packages: on Windows one flat zip folder for host authors, on
# Linux a DEB (under /usr) and a TGZ (a relocatable tree) of the installed
# tree (Install.cmake). README.md says how to build each.
include(${PROJECT_SOURCE_DIR}/cmake/Install.cmake)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win32)
else()
  set(CPACK_GENERATOR TGZ DEB)
  set(CPACK_PACKAGE_CONTACT "skillplanner maintainers <skillplanner@localhost>")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION devel)
  # The plug-in's and planhost's library dependencies, as dpkg-shlibdeps
  # reads them from the binaries.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # No maintainer scripts: the plug-in needs no ldconfig, and a postrm would
  # keep a removed package in state "rc".
  set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/DebWithoutLdconfig.cmake)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE i386)
  endif()
endif()
set(CPACK_PACKAGE_VENDOR skillplanner)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Decision-making plug-in for a ball game host")
# The build's debug information stays in the build tree.
set(CPACK_STRIP_FILES ON)
include(CPack)
