// CSessionProgress: where a host session stands, published with plain memory
// writes for a watcher that may sit in another process (the supervisor maps
// it shared). Nothing here makes a system call, so publishing costs nothing
// next to a message.
#ifndef SKILLPLANNER_LIB_HOSTKIT_CSESSIONPROGRESS_H
#define SKILLPLANNER_LIB_HOSTKIT_CSESSIONPROGRESS_H

#include <atomic>
#include <cstdint>

#include "skillplanner/ipc.h"

// What the process is doing with the plug-in's library.
enum class ESessionPhase : std::int32_t {
    kStarting,   // the host's own preparation, nothing of the plug-in loaded
    kLoading,    // the library is being loaded (its constructors run)
    kRunning,    // loaded; messages are sent
    kUnloading,  // the library is being unloaded (its destructors run)
    kFinished,   // the work is over; the process ends by itself
};

// Written by the process that drives the plug-in, read by its watcher. Lives
// as long as the mapping that holds it; all members start at zero.
struct CSessionProgress {
    std::atomic<std::int32_t> m_phase{static_cast<std::int32_t>(ESessionPhase::kStarting)};
    // How many messages are being handled (a message sent from inside a
    // callback nests), and the innermost one.
    std::atomic<std::int32_t> m_depth{0};
    std::atomic<std::int32_t> m_message{0};
    // The last message sent, kept after it returned.
    std::atomic<std::int32_t> m_lastMessage{0};
    // The scenario's cycle, counted from 1 over all rounds; 0 before the first.
    std::atomic<std::int64_t> m_cycle{0};
    // The IPC_PLAN_ACTION messages sent so far, the one under way included:
    // the planning step a crash or a hang happened in.
    std::atomic<std::int64_t> m_planningSteps{0};
    // Bumped when a message starts and when it returns, and at every phase.
    std::atomic<std::uint32_t> m_sequence{0};
    // The breaches the session counted so far.
    std::atomic<std::int64_t> m_breaches{0};

    void SetPhase(ESessionPhase phase) {
        m_phase.store(static_cast<std::int32_t>(phase), std::memory_order_relaxed);
        m_sequence.fetch_add(1, std::memory_order_release);
    }
    ESessionPhase Phase() const { return static_cast<ESessionPhase>(m_phase.load(std::memory_order_relaxed)); }

    // A message sent to the plug-in (nested in a running one, or not), and
    // its return, with outer the message that runs again then (0 for none).
    // Only the thread that sends messages writes these members.
    void MessageBegan(std::int32_t msg) {
        m_message.store(msg, std::memory_order_relaxed);
        m_lastMessage.store(msg, std::memory_order_relaxed);
        if (msg == IPC_PLAN_ACTION) {
            m_planningSteps.store(m_planningSteps.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        }
        m_depth.store(m_depth.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        Bump();
    }
    void MessageReturned(std::int32_t outer) {
        m_message.store(outer, std::memory_order_relaxed);
        m_depth.store(m_depth.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
        Bump();
    }

private:
    // The sequence moves at every start and return, so that a watcher can
    // tell a message that does not return from a busy run.
    void Bump() {
        m_sequence.store(m_sequence.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    }
};

static_assert(std::atomic<std::int64_t>::is_always_lock_free, "the record is shared between processes");
static_assert(std::atomic<std::int32_t>::is_always_lock_free, "the record is shared between processes");

#endif  // SKILLPLANNER_LIB_HOSTKIT_CSESSIONPROGRESS_H
