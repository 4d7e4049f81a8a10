# cmake -DKIND=K -DOUT=F [-DIN=I] -P WriteTestFile.cmake
# Writes a generated input: crlf (IN with CR LF line ends) or
# many-cycles (a 64 MiB scenario of 22 million empty cycles), deep-scenario
# and deep-trace (a scenario, a trace line, nested 100,000 deep).
if(KIND STREQUAL "crlf")
  file(READ "${IN}" _text)
  string(REPLACE "\n" "\r\n" _text "${_text}")
  file(WRITE "${OUT}" "${_text}")
elseif(KIND STREQUAL "many-cycles")
  string(REPEAT "{}," 22369600 _cycles)
  file(WRITE "${OUT}" "{\"cycles\":[${_cycles}{}]}")
elseif(KIND STREQUAL "deep-scenario" OR KIND STREQUAL "deep-trace")
  string(REPEAT "[" 100000 _open)
  string(REPEAT "]" 100000 _close)
  file(WRITE "${OUT}" "{\"description\":${_open}${_close}}\n")
else()
  message(FATAL_ERROR "unknown KIND ${KIND}")
endif()
