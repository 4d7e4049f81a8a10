#include "MemoryInUse.h"

#if defined(_WIN32)
#include <windows.h>
// windows.h first: psapi.h needs its types.
#include <psapi.h>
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
#include <sanitizer/allocator_interface.h>
#endif

bool MemoryInUse(std::uint64_t& bytes) {
#if defined(SKILLPLANNER_ASAN)
    // The sanitizer's allocator replaces malloc, and its quarantine keeps
    // freed blocks resident: only its own count is exact.
    bytes = __sanitizer_get_current_allocated_bytes();
    return true;
#elif defined(_WIN32)
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof(counters);
    if (!GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                              sizeof(counters))) {
        return false;
    }
    bytes = counters.PrivateUsage;
    return true;
#else
    const struct mallinfo2 info = mallinfo2();
    bytes = info.uordblks + info.hblkhd;
    return true;
#endif
}
