/*
 * Slow paths of the biased lock: one settles once which thread, if any, gets the bias, the other
 * withdraws it and takes the mutex.
 */
#include "CLayerLock.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/syscall.h>
#include <unistd.h>
#if defined(__NR_membarrier)
#include <linux/membarrier.h>
#endif
#endif

namespace {

// Whether ProcessBarrier can be used in this process.
bool PrepareProcessBarrier() {
#if defined(_WIN32)
    return true;
#elif defined(__NR_membarrier)
    return syscall(__NR_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0) == 0;
#else
    return false;
#endif
}

// A full memory barrier on every processor that runs a thread of the process.
void ProcessBarrier() {
#if defined(_WIN32)
    FlushProcessWriteBuffers();
#elif defined(__NR_membarrier)
    syscall(__NR_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0);
#endif
}

}  // namespace

void CLayerLock::ChooseBias() {
    std::lock_guard<std::mutex> hold(m_mutex);
    // Two threads can both find no choice made and call this; the later one keeps the first one's
    // choice.
    if (m_biasChosen.load(std::memory_order_relaxed)) return;
    if (PrepareProcessBarrier()) {
        m_biased = std::this_thread::get_id();
    } else {
        // Revoked from the start, so LockShared never relies on a barrier that could not be
        // prepared.
        m_revoked.store(true, std::memory_order_relaxed);
    }
    m_biasChosen.store(true, std::memory_order_release);
}

void CLayerLock::LockShared() {
    m_mutex.lock();
    // The mutex guards this check, so only the first caller pays for the barrier.
    if (!m_revoked.load(std::memory_order_relaxed)) {
        m_revoked.store(true, std::memory_order_relaxed);
        ProcessBarrier();
    }
    while (m_biasHeld.load(std::memory_order_acquire)) std::this_thread::yield();
}
