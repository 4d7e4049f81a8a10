// The process's memory in use, in bytes, as exactly as the platform tells it:
// the heap's bytes in use where the allocator says so, the private bytes of
// the process otherwise.
#ifndef SKILLPLANNER_TOOLS_VALIDATOR_MEMORYINUSE_H
#define SKILLPLANNER_TOOLS_VALIDATOR_MEMORYINUSE_H

#include <cstdint>

// False when the platform gives no figure.
bool MemoryInUse(std::uint64_t& bytes);

#endif  // SKILLPLANNER_TOOLS_VALIDATOR_MEMORYINUSE_H
