// CLayerLock: the layer's lock, biased to the first thread that takes it.
// Hosts and plug-ins nearly always run on one thread, and the lock is taken
// twice per request: an atomic read-modify-write there, which waits for every
// store of the host's answer to drain, would cost more than the checks. So
// the first thread takes and gives back the lock with plain stores. The first
// other thread to come revokes the bias for good: it raises m_revoked, makes
// every thread's stores visible with one process-wide barrier (the biased
// thread then either sees m_revoked or is seen holding the lock), waits for
// the biased thread to give the lock back, and from then on every thread,
// the first one too, takes the mutex. Where no process-wide barrier is
// available the lock is never biased.
//
// Held only for the layer's own bookkeeping, never while the host or the
// plug-in runs.
#ifndef SKILLPLANNER_PLUGINS_LAYER_CLAYERLOCK_H
#define SKILLPLANNER_PLUGINS_LAYER_CLAYERLOCK_H

#include <atomic>
#include <mutex>
#include <thread>

class CLayerLock {
public:
    void lock() {
        if (!m_revoked.load(std::memory_order_relaxed) && IsBiasedThread()) {
            m_biasHeld.store(true, std::memory_order_relaxed);
            // Only the compiler must keep the store before the load; the
            // revoking thread's barrier orders them for the processor.
            std::atomic_signal_fence(std::memory_order_seq_cst);
            if (!m_revoked.load(std::memory_order_relaxed)) {
                m_viaBias = true;
                return;
            }
            m_biasHeld.store(false, std::memory_order_release);
        }
        LockShared();
    }
    void unlock() {
        if (m_viaBias) {
            m_viaBias = false;
            m_biasHeld.store(false, std::memory_order_release);
            return;
        }
        m_mutex.unlock();
    }

private:
    bool IsBiasedThread() {
        if (!m_biasChosen.load(std::memory_order_acquire)) ChooseBias();
        return m_biased == std::this_thread::get_id();
    }
    // The first thread to come: the bias is its when the process-wide
    // barrier can be had, else the lock is revoked from the start.
    void ChooseBias();
    void LockShared();

    std::atomic<bool> m_revoked{false};
    std::atomic<bool> m_biasHeld{false};  // written by the biased thread only
    std::atomic<bool> m_biasChosen{false};
    std::thread::id m_biased;  // set once, before m_biasChosen
    std::mutex m_mutex;
    // The holder took the lock by its bias; read and written only by the
    // holder.
    bool m_viaBias = false;
};

#endif  // SKILLPLANNER_PLUGINS_LAYER_CLAYERLOCK_H
