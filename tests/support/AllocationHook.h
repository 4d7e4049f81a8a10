// A replacement of the global operator new for test binaries: counts the
// allocations still alive and can be told to fail the k-th one from now, in
// the manner of SQLite's fault injection.
//
// Linked into an executable built with ENABLE_EXPORTS, the replacement also
// serves a plug-in library that the test loads with dlopen (its undefined
// operator new binds to the executable's). A Windows DLL has its own runtime
// linked in, so there the hook reaches only the test binary itself.
#ifndef SKILLPLANNER_TESTS_SUPPORT_ALLOCATIONHOOK_H
#define SKILLPLANNER_TESTS_SUPPORT_ALLOCATIONHOOK_H

#include <cstddef>

namespace allocation_hook {

// Allocations made through operator new and not yet deleted.
long LiveCount();
// Allocations made through operator new since the process started.
long TotalCount();
// Makes the k-th allocation from now (k >= 1) throw std::bad_alloc, and
// every one after it succeed again. 0 disarms.
void FailNth(long k);
// True once an armed failure has been delivered.
bool FailureDelivered();

// Arms FailNth(k) for its lifetime and disarms at the end.
class CScopedFailure {
public:
    explicit CScopedFailure(long k) { FailNth(k); }
    CScopedFailure(const CScopedFailure&) = delete;
    CScopedFailure& operator=(const CScopedFailure&) = delete;
    ~CScopedFailure() { FailNth(0); }
};

}  // namespace allocation_hook

#endif  // SKILLPLANNER_TESTS_SUPPORT_ALLOCATIONHOOK_H
