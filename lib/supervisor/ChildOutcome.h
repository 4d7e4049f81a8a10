// How a player process ended, as the judge saw it, and the words for it. The
// judge (lib/supervisor's CPlayerProcess) fills every member from what it
// saw itself: its own session's progress, the process's exit, its own clock.
#ifndef SKILLPLANNER_LIB_SUPERVISOR_CHILDOUTCOME_H
#define SKILLPLANNER_LIB_SUPERVISOR_CHILDOUTCOME_H

#include <chrono>
#include <cstdint>
#include <string>

#include "hostkit/CSessionProgress.h"

struct CSupervision {
    // The longest a message, the library's loading or its unloading may take.
    std::chrono::milliseconds m_timeout{std::chrono::seconds(10)};
    // A message the plug-in hung in before, 0 for none: the same message
    // standing still gets only m_hungTimeout, so that a run of many children
    // over a plug-in that hangs ends soon instead of waiting for each.
    std::int32_t m_hungMessage = 0;
    std::chrono::milliseconds m_hungTimeout{0};
};

enum class EChildEnd {
    kFinished,   // the work returned; m_status is its exit status
    kExited,     // the process exited before the work was over; m_status
    kSignalled,  // killed by signal m_status
    kAborted,    // Windows: abort was called
    kCrashed,    // Windows: an exception with code m_status ended it
    kHung,       // a message did not return within the timeout; killed
    kHungAgain,  // the message that hung before did not return within the shorter limit; killed
    kNotStarted, // no child could be started; m_error says why
    kDamaged,    // the player broke the channel (m_error says how); killed
};

struct CChildOutcome {
    EChildEnd m_end = EChildEnd::kNotStarted;
    long long m_status = 0;
    std::string m_error;
    // The progress when it ended.
    ESessionPhase m_phase = ESessionPhase::kStarting;
    bool m_inMessage = false;
    std::int32_t m_message = 0;  // the innermost one, when m_inMessage
    std::int32_t m_lastMessage = 0;
    long long m_cycle = 0;
    long long m_planningSteps = 0;  // the one under way included
    long long m_breaches = 0;
    // The guarded texts' fault the player marked and ended with; 0 for none.
    std::int32_t m_guardFault = 0;
};

// What became of a child that did not finish: "the plug-in ended the process
// with exit status 0 during IPC_PLAN_ACTION of cycle 2, planning step 2".
// Empty for kFinished.
std::string ChildEndText(const CChildOutcome& outcome, const CSupervision& supervision);

#endif  // SKILLPLANNER_LIB_SUPERVISOR_CHILDOUTCOME_H
