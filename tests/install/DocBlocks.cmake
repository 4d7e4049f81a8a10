# read_doc_blocks(FILE PREFIX)
# Reads the named code blocks of a Markdown document: a block opened with
# "```LANG NAME" sets PREFIX_NAME to its text in the caller, and PREFIX_NAMES
# lists the names in order. Documents whose commands the tests run keep
# them in such blocks, so that what a reader copies is what was tested.
function(read_doc_blocks file prefix)
  # Read whole, not by lines: a list of lines would take the code's
  # semicolons and a line's closing backslash for list syntax.
  file(READ ${file} _rest)
  set(_names)
  while(_rest MATCHES "\n```[a-z]+ ([A-Za-z_.-]+)\n")
    set(_name ${CMAKE_MATCH_1})
    string(FIND "${_rest}" "${CMAKE_MATCH_0}" _at)
    string(LENGTH "${CMAKE_MATCH_0}" _length)
    math(EXPR _at "${_at} + ${_length}")
    string(SUBSTRING "${_rest}" ${_at} -1 _rest)
    string(FIND "${_rest}" "\n```\n" _end)
    if(_end LESS 0)
      message(FATAL_ERROR "${file}: the block ${_name} is not closed")
    endif()
    math(EXPR _end "${_end} + 1")
    string(SUBSTRING "${_rest}" 0 ${_end} _block)
    set(${prefix}_${_name} "${_block}" PARENT_SCOPE)
    string(SUBSTRING "${_rest}" ${_end} -1 _rest)
    list(APPEND _names ${_name})
  endwhile()
  set(${prefix}_NAMES "${_names}" PARENT_SCOPE)
endfunction()
