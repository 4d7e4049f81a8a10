# Reads the plug-in library's tables with objdump and fails on anything a host
# would trip over: the wrong file format (a 64-bit library for a 32-bit
# host), and for the Windows DLL an export besides IPCProcessMsg or a
# decorated one, an import of a C++ or GCC runtime DLL, or a load entry that
# is not ours. (The Linux export table is checked in tests/plugin.)
#   cmake -DOBJDUMP=<objdump> -DLIBRARY=<library> -DFORMAT=<format or empty>
#         -DWINDOWS=<bool> -P CheckLibraryTables.cmake

cmake_minimum_required(VERSION 3.25)

set(system_dlls kernel32.dll msvcrt.dll user32.dll advapi32.dll ntdll.dll)

function(objdump flag out)
  execute_process(COMMAND ${OBJDUMP} ${flag} ${LIBRARY}
    OUTPUT_VARIABLE text ERROR_VARIABLE error RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} ${flag} ${LIBRARY} failed: ${error}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(problems "")
macro(problem text)
  string(APPEND problems "  ${text}\n")
endmacro()

objdump(-p headers)
if(FORMAT AND NOT headers MATCHES "file format ${FORMAT}\n")
  string(REGEX MATCH "file format [^\n]*" found "${headers}")
  problem("expected file format ${FORMAT}, found ${found}")
endif()

if(WINDOWS)
  # Export names sit in the name pointer table; its address table counts
  # ordinal-only exports as well.
  string(REGEX MATCH "Export Address Table[ \t]+([0-9a-fA-F]+)" _ "${headers}")
  math(EXPR address_count "0x0${CMAKE_MATCH_1}")
  string(FIND "${headers}" "[Ordinal/Name Pointer] Table" start)
  set(exports "")
  if(start GREATER -1)
    string(SUBSTRING "${headers}" ${start} -1 table)
    string(REGEX MATCH "^[^\n]*\n(([ \t]+\\[ *[0-9]+\\][^\n]*\n)*)" _ "${table}")
    # Straight to names: a "]" left in a list element would stop CMake
    # splitting the list there.
    string(REGEX REPLACE "[ \t]+\\[ *[0-9]+\\] ([^\n]+)\n" "\\1;" exports "${CMAKE_MATCH_1}")
    string(REGEX REPLACE ";$" "" exports "${exports}")
  endif()
  if(NOT exports STREQUAL "IPCProcessMsg" OR NOT address_count EQUAL 1)
    problem("expected the one export IPCProcessMsg, found ${address_count} address(es), names: ${exports}")
  endif()

  string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
  if(NOT imports)
    problem("no import table")
  endif()
  foreach(import IN LISTS imports)
    string(SUBSTRING "${import}" 10 -1 dll)
    list(APPEND imported "${dll}")
    string(TOLOWER "${dll}" dll_lower)
    if(NOT dll_lower IN_LIST system_dlls)
      problem("imports ${dll}, which is not a Windows system DLL")
    endif()
  endforeach()

  # The runtime's DLL startup calls DllMain by its C name; when that name is
  # not defined by DllMain.c, the runtime's empty default was linked.
  objdump(-t symbols)
  string(FIND "${symbols}" " _DllMain@12\n" at)
  if(at EQUAL -1)
    problem("no _DllMain@12 in the symbol table")
  else()
    string(SUBSTRING "${symbols}" 0 ${at} before)
    string(REGEX MATCHALL "\\(scl 103\\) \\(nx [0-9]+\\) 0x[0-9a-f]+ [^\n]+" files "${before}")
    list(GET files -1 file)
    if(NOT file MATCHES " DllMain\\.c$")
      problem("_DllMain@12 comes from ${file}, not from DllMain.c")
    endif()
  endif()
endif()

if(problems)
  message(FATAL_ERROR "${LIBRARY}:\n${problems}")
endif()
if(WINDOWS)
  message(STATUS "${LIBRARY}: ${FORMAT}; exports ${exports}; imports ${imported}")
else()
  message(STATUS "${LIBRARY}: ${FORMAT}")
endif()
