// Plan texts handed to a plug-in in pages of their own: each
// read-only, its NUL the last byte before a no-access page, and no-access
// once the plug-in gives it back. A plug-in that writes into or past a text,
// or reads it after giving it back, faults at once on any build, and the
// fault is told as what it was rather than as a crash.
#ifndef SKILLPLANNER_LIB_REMOTE_CGUARDEDTEXTS_H
#define SKILLPLANNER_LIB_REMOTE_CGUARDEDTEXTS_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>

class CGuardedTexts {
public:
    CGuardedTexts();
    CGuardedTexts(const CGuardedTexts&) = delete;
    CGuardedTexts& operator=(const CGuardedTexts&) = delete;
    ~CGuardedTexts();

    // A guarded copy of text, held under key (the exchange's records) until
    // it is given back or dropped; one held before under key is dropped.
    // Throws std::bad_alloc when the system gives no pages.
    const char* Hand(const void* key, const std::string& text);
    // The text under key becomes no-access, and stays so while the next few
    // are handed out: a late read faults instead of finding another text.
    void GiveBack(const void* key);
    // The text under key is freed at once.
    void Drop(const void* key);

private:
    struct CRegion {
        char* m_base = nullptr;
        std::size_t m_textBytes = 0;  // the pages that hold the text
        std::size_t m_bytes = 0;      // those and the guard page
        int m_slot = -1;              // in the fault handler's table, or -1
    };
    void Free(CRegion& region);
    void FreeOldestGivenBack();

    std::map<const void*, CRegion> m_held;
    std::deque<CRegion> m_givenBack;  // oldest first
    std::size_t m_givenBackBytes = 0;
};

// A guard fault ends the process with kGuardFaultStatus plus the fault's
// number (110 to 114: unlike a plug-in's usual exits, below the shell's
// 126). It first stores the number where MarkGuardFaultsIn said, which is
// what tells it: a plug-in may exit with any status itself.
constexpr int kGuardFaultStatus = 109;

// Where the fault handler stores a fault's number before it ends the process
// (memory the judge reads after the end); null for nowhere.
void MarkGuardFaultsIn(std::atomic<std::int32_t>* mark);

// The FAIL text for a fault's number, or nullptr for any other number.
const char* GuardFaultText(int fault);

#endif  // SKILLPLANNER_LIB_REMOTE_CGUARDEDTEXTS_H
