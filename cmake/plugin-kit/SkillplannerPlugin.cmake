# skillplanner_add_plugin(<name> [OWN_LOAD_ENTRY] <source>...)
#   A plug-in library that a skillplanner host loads: <source>... must define
#   IPCProcessMsg as <skillplanner/ipc.h> declares it. The library exports
#   that one name and nothing else:
#     Linux    lib<name>.so; a version script keeps the dynamic table to it.
#     Windows  <name>.dll (mingw-w64); a module definition file exports it
#              undecorated, the C and C++ runtimes are linked in so that only
#              Windows system DLLs are imported, and the load entry of
#              DllMain.c (no per-thread notifications) is added unless
#              OWN_LOAD_ENTRY says that a source brings its own DllMain.
include_guard(GLOBAL)
set(_skillplanner_plugin_kit ${CMAKE_CURRENT_LIST_DIR})

function(skillplanner_add_plugin name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "OWN_LOAD_ENTRY" "" "")
  if(NOT arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "skillplanner_add_plugin(${name}): no sources")
  endif()
  add_library(${name} MODULE ${arg_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE skillplanner::headers)
  if(WIN32)
    if(NOT arg_OWN_LOAD_ENTRY)
      set(_entry ${_skillplanner_plugin_kit}/DllMain.c)
      target_sources(${name} PRIVATE ${_entry})
      # A project that enabled only C++ builds the C file as C++.
      get_property(_languages GLOBAL PROPERTY ENABLED_LANGUAGES)
      if(NOT C IN_LIST _languages)
        set_source_files_properties(${_entry} TARGET_DIRECTORY ${name} PROPERTIES LANGUAGE CXX)
      endif()
    endif()
    # The host loads <name>.dll, not lib<name>.dll.
    set_target_properties(${name} PROPERTIES PREFIX "")
    target_link_options(${name} PRIVATE ${_skillplanner_plugin_kit}/exports.def -static-libgcc -static)
    set_target_properties(${name} PROPERTIES LINK_DEPENDS ${_skillplanner_plugin_kit}/exports.def)
  else()
    target_link_options(${name} PRIVATE -Wl,--version-script=${_skillplanner_plugin_kit}/exports.map -Wl,--no-undefined)
    set_target_properties(${name} PROPERTIES LINK_DEPENDS ${_skillplanner_plugin_kit}/exports.map)
  endif()
endfunction()
