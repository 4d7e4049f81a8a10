// The process's own memory, seen three ways, so that a leak shows whichever
// way it was allocated: through the allocator (the heap), or straight from
// the system (mmap, VirtualAlloc), which only the process's totals see.
#ifndef SKILLPLANNER_LIB_REMOTE_MEMORYFIGURES_H
#define SKILLPLANNER_LIB_REMOTE_MEMORYFIGURES_H

#include <cstdint>
#include <string>

// Bytes, all of them figures of the whole process.
struct CMemoryFigures {
    std::uint64_t m_heap = 0;       // allocated and not freed, as the allocator counts
    std::uint64_t m_committed = 0;  // private memory the system has promised the process
    std::uint64_t m_resident = 0;   // in physical memory now; 0 where it says nothing
};

// False, with the figure that is missing in missing, when the platform does
// not give one of them.
bool ReadMemoryFigures(CMemoryFigures& figures, std::string& missing);

// The committed and resident memory of the process id (0: this process),
// which need not be this one: the judge reads the player's from outside, so
// that those two figures are never the plug-in's word. False where the
// platform does not give them.
bool ReadProcessTotals(long long processId, std::uint64_t& committed, std::uint64_t& resident);

// Under AddressSanitizer the committed figure of this process is taken less
// the sanitizer's own heap mappings, which only the process itself knows:
// there the judge keeps the player's own.
bool CommittedFigureIsOwn();

// Under a sanitizer the resident size holds its quarantine of freed blocks,
// which grows for a long while in any plug-in: that figure tells nothing.
bool ResidentFigureHolds();

#endif  // SKILLPLANNER_LIB_REMOTE_MEMORYFIGURES_H
