// CSpinLock: the layer's lock. It is held only for the layer's own
// bookkeeping, never while the host or the plug-in runs, and almost never
// wanted by two threads at once: taking it costs one atomic exchange and
// giving it back a plain store, where a mutex costs two read-modify-writes
// and a call. A thread that finds it taken yields rather than spins.
#ifndef SKILLPLANNER_PLUGINS_LAYER_CSPINLOCK_H
#define SKILLPLANNER_PLUGINS_LAYER_CSPINLOCK_H

#include <atomic>
#include <thread>

class CSpinLock {
public:
    void lock() {
        while (m_taken.exchange(true, std::memory_order_acquire)) {
            while (m_taken.load(std::memory_order_relaxed)) std::this_thread::yield();
        }
    }
    void unlock() { m_taken.store(false, std::memory_order_release); }

private:
    std::atomic<bool> m_taken{false};
};

#endif  // SKILLPLANNER_PLUGINS_LAYER_CSPINLOCK_H
