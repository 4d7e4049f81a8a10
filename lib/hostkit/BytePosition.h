// How every tool words a position in a protocol text: texts are 8-bit bytes,
// so a position is a byte offset, and the words say where counting starts.
#ifndef SKILLPLANNER_LIB_HOSTKIT_BYTEPOSITION_H
#define SKILLPLANNER_LIB_HOSTKIT_BYTEPOSITION_H

#include <cstddef>
#include <string>

// "byte 18 (counted from 0)".
std::string BytePosition(std::size_t offset);

#endif  // SKILLPLANNER_LIB_HOSTKIT_BYTEPOSITION_H
