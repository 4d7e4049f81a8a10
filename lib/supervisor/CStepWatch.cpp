/*
 * Look restarts its clock whenever the sequence number has moved or no timed step is running, so
 * only an unbroken standstill, as seen from one call to the next, counts towards a limit.
 */
#include "supervisor/CStepWatch.h"

namespace {

// A message, the loading or the unloading running; the host's own work
// between messages is not timed.
bool Timed(const CSessionProgress& progress) {
    const ESessionPhase phase = progress.Phase();
    if (phase == ESessionPhase::kLoading || phase == ESessionPhase::kUnloading) return true;
    return phase == ESessionPhase::kRunning && progress.m_depth.load(std::memory_order_relaxed) > 0;
}

}  // namespace

CStepWatch::CStepWatch(const CSessionProgress& progress, const CSupervision& supervision)
    : m_progress(progress),
      m_supervision(supervision),
      m_seen(progress.m_sequence.load(std::memory_order_acquire)),
      m_since(std::chrono::steady_clock::now()) {}

EStepLook CStepWatch::Look() {
    const std::uint32_t now = m_progress.m_sequence.load(std::memory_order_acquire);
    if (now != m_seen || !Timed(m_progress)) {
        m_seen = now;
        m_since = std::chrono::steady_clock::now();
        return EStepLook::kGoing;
    }
    const auto still = std::chrono::steady_clock::now() - m_since;
    if (still >= m_supervision.m_timeout) return EStepLook::kHung;
    // The full timeout was tested first, so it wins when both limits have passed. The shorter one
    // needs the same message number as the earlier hang, and a hung message of 0 switches it off.
    const bool again = m_supervision.m_hungMessage != 0 && m_progress.Phase() == ESessionPhase::kRunning &&
                       m_progress.m_message.load(std::memory_order_relaxed) == m_supervision.m_hungMessage;
    return again && still >= m_supervision.m_hungTimeout ? EStepLook::kHungAgain : EStepLook::kGoing;
}
