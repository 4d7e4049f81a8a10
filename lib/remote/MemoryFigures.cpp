#include "remote/MemoryFigures.h"

#include <cstddef>
#include <string>

#if defined(_WIN32)
// windows.h first: psapi.h needs its types.
#include <windows.h>

#include <psapi.h>
#else
#include <malloc.h>

#include <cstdio>
#include <cstring>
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
// The sanitizer runtime's own counts; GCC ships no header that declares them.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
extern "C" std::size_t __sanitizer_get_heap_size();
#endif

namespace {

#if defined(_WIN32)

// The C runtime's heaps and the process's: every busy block of each. The
// private bytes move in large steps and miss small heap growth.
bool HeapInUse(std::uint64_t& bytes) {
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
}

#else

// One "Name:   N kB" line of a /proc/PID/status.
bool StatusField(const std::string& path, const char* name, std::uint64_t& bytes) {
    std::FILE* status = std::fopen(path.c_str(), "r");
    if (status == nullptr) return false;
    const std::size_t length = std::strlen(name);
    char line[256];
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status) != nullptr) {
        unsigned long long kib = 0;
        if (std::strncmp(line, name, length) == 0 && line[length] == ':' &&
            std::sscanf(line + length + 1, "%llu", &kib) == 1) {
            bytes = kib * 1024;
            found = true;
        }
    }
    std::fclose(status);
    return found;
}

#endif

}  // namespace

bool ReadProcessTotals(long long processId, std::uint64_t& committed, std::uint64_t& resident) {
#if defined(_WIN32)
    HANDLE process = processId == 0 ? GetCurrentProcess()
                                    : OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE,
                                                  static_cast<DWORD>(processId));
    if (process == nullptr) return false;
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    const bool read =
        GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters) != 0;
    if (processId != 0) CloseHandle(process);
    if (!read) return false;
    committed = counters.PrivateUsage;
    resident = counters.WorkingSetSize;
    return true;
#else
    const std::string path = processId == 0 ? std::string("/proc/self/status")
                                            : "/proc/" + std::to_string(processId) + "/status";
    return StatusField(path, "VmData", committed) && StatusField(path, "VmRSS", resident);
#endif
}

bool CommittedFigureIsOwn() {
#if defined(SKILLPLANNER_ASAN)
    return true;
#else
    return false;
#endif
}

bool ResidentFigureHolds() {
#if defined(SKILLPLANNER_ASAN)
    return false;
#else
    return true;
#endif
}

bool ReadMemoryFigures(CMemoryFigures& figures, std::string& missing) {
#if defined(_WIN32)
    if (!HeapInUse(figures.m_heap)) {
        missing = "the heaps' blocks (HeapWalk)";
        return false;
    }
    if (!ReadProcessTotals(0, figures.m_committed, figures.m_resident)) {
        missing = "the process's memory (GetProcessMemoryInfo)";
        return false;
    }
    return true;
#else
#if defined(SKILLPLANNER_ASAN)
    // The sanitizer's allocator replaces malloc, and its quarantine keeps
    // freed blocks resident: only its own count is exact.
    figures.m_heap = __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    figures.m_heap = info.uordblks + info.hblkhd;
#endif
    if (!ReadProcessTotals(0, figures.m_committed, figures.m_resident)) {
        missing = "the process's memory (/proc/self/status)";
        return false;
    }
#if defined(SKILLPLANNER_ASAN)
    // The allocator's own mappings grow with its quarantine; the heap figure
    // above counts what is really in use.
    const std::uint64_t allocatorMapped = __sanitizer_get_heap_size();
    figures.m_committed = figures.m_committed > allocatorMapped ? figures.m_committed - allocatorMapped : 0;
#endif
    return true;
#endif
}
