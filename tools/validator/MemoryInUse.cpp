#include "MemoryInUse.h"

#include <cstddef>

#if defined(_WIN32)
#include <windows.h>
#else
#include <malloc.h>
#endif

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SKILLPLANNER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SKILLPLANNER_ASAN 1
#endif
#if defined(SKILLPLANNER_ASAN)
// The sanitizer runtime's own count; GCC ships no header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

bool MemoryInUse(std::uint64_t& bytes) {
#if defined(SKILLPLANNER_ASAN)
    // The sanitizer's allocator replaces malloc, and its quarantine keeps
    // freed blocks resident: only its own count is exact.
    bytes = __sanitizer_get_current_allocated_bytes();
    return true;
#elif defined(_WIN32)
    // The C runtime's heaps and the process's: every busy block of each.
    // The process's private bytes move in large steps and miss heap growth.
    HANDLE heaps[64];
    const DWORD count = GetProcessHeaps(64, heaps);
    if (count == 0 || count > 64) return false;
    bytes = 0;
    for (DWORD i = 0; i < count; ++i) {
        if (!HeapLock(heaps[i])) return false;
        PROCESS_HEAP_ENTRY entry{};
        while (HeapWalk(heaps[i], &entry)) {
            if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0) bytes += entry.cbData;
        }
        HeapUnlock(heaps[i]);
    }
    return true;
#else
    const struct mallinfo2 info = mallinfo2();
    bytes = info.uordblks + info.hblkhd;
    return true;
#endif
}
