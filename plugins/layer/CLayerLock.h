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
    // Whether self is the thread the lock is biased to; the first thread to
    // ask is chosen.
    bool IsBiasedThread(std::thread::id self) {
        if (!m_biasChosen.load(std::memory_order_acquire)) ChooseBias();
        return m_biased == self;
    }
    // Takes the lock, by its bias where biased (IsBiasedThread held for the
    // caller) and the bias still stands; returns whether it did, for Unlock.
    bool Lock(bool biased) {
        if (biased && !m_revoked.load(std::memory_order_relaxed)) {
            m_biasHeld.store(true, std::memory_order_relaxed);
            // Only the compiler must keep the store before the load; the
            // revoking thread's barrier orders them for the processor.
            std::atomic_signal_fence(std::memory_order_seq_cst);
            if (!m_revoked.load(std::memory_order_relaxed)) return true;
            m_biasHeld.store(false, std::memory_order_release);
        }
        LockShared();
        return false;
    }
    void Unlock(bool viaBias) {
        if (viaBias) {
            m_biasHeld.store(false, std::memory_order_release);
            return;
        }
        m_mutex.unlock();
    }

private:
    // The first thread to come: the bias is its when the process-wide
    // barrier can be had, else the lock is revoked from the start.
    void ChooseBias();
    void LockShared();

    std::atomic<bool> m_revoked{false};
    std::atomic<bool> m_biasHeld{false};  // written by the biased thread only
    std::atomic<bool> m_biasChosen{false};
    std::thread::id m_biased;  // set once, before m_biasChosen
    std::mutex m_mutex;
};

// The lock held by one thread, which its owner names once: a request takes
// the lock twice, around the host's answer, and asking the system who is
// calling costs more than the rest of the taking. Held from construction.
class CLayerHold {
public:
    CLayerHold(CLayerLock& lock, std::thread::id self) : m_lock(lock), m_biased(lock.IsBiasedThread(self)) {
        Lock();
    }
    // The lock its owner already took by hand: Lock(biased) returned viaBias.
    CLayerHold(CLayerLock& lock, bool biased, bool viaBias)
        : m_lock(lock), m_biased(biased), m_viaBias(viaBias), m_held(true) {}
    CLayerHold(const CLayerHold&) = delete;
    CLayerHold& operator=(const CLayerHold&) = delete;
    ~CLayerHold() {
        if (m_held) Unlock();
    }

    void Lock() {
        m_viaBias = m_lock.Lock(m_biased);
        m_held = true;
    }
    void Unlock() {
        m_held = false;
        m_lock.Unlock(m_viaBias);
    }

private:
    CLayerLock& m_lock;
    const bool m_biased;
    bool m_viaBias = false;
    bool m_held = false;
};

#endif  // SKILLPLANNER_PLUGINS_LAYER_CLAYERLOCK_H
