// The bytes the process has allocated and not freed, as the allocator counts
// them: the sanitizer's allocator, glibc's malloc or the Windows heaps.
#ifndef SKILLPLANNER_TOOLS_VALIDATOR_MEMORYINUSE_H
#define SKILLPLANNER_TOOLS_VALIDATOR_MEMORYINUSE_H

#include <cstdint>

// False when the platform gives no figure.
bool MemoryInUse(std::uint64_t& bytes);

#endif  // SKILLPLANNER_TOOLS_VALIDATOR_MEMORYINUSE_H
