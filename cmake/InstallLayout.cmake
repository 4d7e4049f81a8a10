# Where each part of skillplanner lands when installed. The Windows archive
# is one flat folder for host authors; elsewhere the layout is the
# platform's (GNUInstallDirs), with the plug-in in the library directory.
include(GNUInstallDirs)

if(WIN32)
  set(SKILLPLANNER_INSTALL_BINDIR .)
  set(SKILLPLANNER_INSTALL_PLUGINDIR .)
  set(SKILLPLANNER_INSTALL_DOCDIR .)
  set(SKILLPLANNER_INSTALL_EXAMPLESDIR examples)
  set(SKILLPLANNER_INSTALL_CMAKEDIR cmake)
else()
  set(SKILLPLANNER_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR})
  set(SKILLPLANNER_INSTALL_PLUGINDIR ${CMAKE_INSTALL_LIBDIR})
  set(SKILLPLANNER_INSTALL_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/skillplanner)
  set(SKILLPLANNER_INSTALL_EXAMPLESDIR ${CMAKE_INSTALL_DATADIR}/skillplanner/examples)
  set(SKILLPLANNER_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/skillplanner)
endif()
set(SKILLPLANNER_INSTALL_PKGCONFIGDIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The way from the installed programs to the installed plug-in, for hosts
# that look for it relative to themselves.
file(RELATIVE_PATH SKILLPLANNER_PLUGINDIR_FROM_BINDIR
  /prefix/${SKILLPLANNER_INSTALL_BINDIR} /prefix/${SKILLPLANNER_INSTALL_PLUGINDIR})
