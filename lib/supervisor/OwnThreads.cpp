/*
 * Counts the threads of the running process and polls until the count falls back to one taken
 * earlier. A caller counts before the plug-in starts threads, then passes that number to the wait,
 * which gives back the surplus.
 */
#include "supervisor/OwnThreads.h"

#include <thread>

#if defined(_WIN32)
#include <windows.h>
#include <tlhelp32.h>
#else
#include <dirent.h>
#endif

int CountOwnThreads() {
#if defined(_WIN32)
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    const DWORD self = GetCurrentProcessId();
    int count = 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        // The snapshot lists the threads of all processes, whatever id is passed with this flag.
        if (entry.th32OwnerProcessID == self) ++count;
    }
    CloseHandle(snapshot);
    return count;
#else
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) return -1;
    int count = 0;
    while (const dirent* entry = readdir(tasks)) {
        // Skips "." and ".."; each other entry is one thread.
        if (entry->d_name[0] != '.') ++count;
    }
    closedir(tasks);
    return count;
#endif
}

int WaitForOwnThreads(int before) {
    // An earlier count of -1 gives nothing to compare with.
    if (before < 0) return 0;
    const auto deadline = std::chrono::steady_clock::now() + kThreadGraceTime;
    for (;;) {
        const int now = CountOwnThreads();
        if (now <= before) return 0;
        if (std::chrono::steady_clock::now() >= deadline) return now - before;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
