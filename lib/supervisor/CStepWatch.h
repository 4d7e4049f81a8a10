// CStepWatch: the judge's look at its own session's progress, to tell when
// a timed step (a message, the library's loading or unloading) has stood
// still too long, while it waits for the player (CPlayerProcess::Receive).
#ifndef SKILLPLANNER_LIB_SUPERVISOR_CSTEPWATCH_H
#define SKILLPLANNER_LIB_SUPERVISOR_CSTEPWATCH_H

#include <chrono>

#include "hostkit/CSessionProgress.h"
#include "supervisor/ChildOutcome.h"

enum class EStepLook {
    kGoing,     // moving, or standing still for less than its limit
    kHung,      // a timed step stood still for the whole timeout
    kHungAgain, // the message that hung before stood still for its shorter limit
};

class CStepWatch {
public:
    CStepWatch(const CSessionProgress& progress, const CSupervision& supervision);
    EStepLook Look();

private:
    const CSessionProgress& m_progress;
    const CSupervision& m_supervision;
    std::uint32_t m_seen = 0;
    std::chrono::steady_clock::time_point m_since;
};

#endif  // SKILLPLANNER_LIB_SUPERVISOR_CSTEPWATCH_H
