/*
 * Replaces global allocation operators with wrappers around malloc and free that keep counts and
 * can inject one failure. The new forms here share Allocate and the delete forms share Release, so
 * memory may be freed through a different form than it came from and the live count still
 * balances. The counters are atomic because threads may allocate at the same time.
 */
#include "tests/support/AllocationHook.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> g_live{0};
std::atomic<long> g_total{0};
std::atomic<long> g_countdown{0};
std::atomic<bool> g_delivered{false};

void* Allocate(std::size_t size) {
    // With 3 armed, two calls pass and leave 1; the third gets 1 back from fetch_sub and throws,
    // leaving 0, which disarms the hook.
    if (g_countdown.load() > 0 && g_countdown.fetch_sub(1) == 1) {
        g_delivered = true;
        throw std::bad_alloc();
    }
    // malloc(0) may return null, which would look like exhausted memory.
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    ++g_live;
    ++g_total;
    return p;
}

void Release(void* p) {
    if (p == nullptr) return;
    --g_live;
    std::free(p);
}

}  // namespace

namespace allocation_hook {

long LiveCount() { return g_live.load(); }
long TotalCount() { return g_total.load(); }
void FailNth(long k) {
    g_delivered = false;
    g_countdown = k;
}
bool FailureDelivered() { return g_delivered.load(); }

}  // namespace allocation_hook

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
