// How a child that did not finish is told: the message, the cycle when there
// is one, and the planning step, for each way it can end.
#include <gtest/gtest.h>

#include <string>

#include "skillplanner/ipc.h"
#include "supervisor/ChildOutcome.h"

namespace {

// Builds an outcome in the running phase. The message argument fills two fields: inside a message
// both name it, while after its return m_message is 0 and only m_lastMessage still tells which one
// it was.
CChildOutcome Ended(EChildEnd end, long long status, bool inMessage, std::int32_t message, long long cycle,
                    long long steps) {
    CChildOutcome outcome;
    outcome.m_end = end;
    outcome.m_status = status;
    outcome.m_phase = ESessionPhase::kRunning;
    outcome.m_inMessage = inMessage;
    outcome.m_message = inMessage ? message : 0;
    outcome.m_lastMessage = message;
    outcome.m_cycle = cycle;
    outcome.m_planningSteps = steps;
    return outcome;
}

TEST(ChildEndText, NamesTheMessageTheCycleAndThePlanningStep) {
    CSupervision supervision;
    // Applies to a message that hung before: kHungAgain expects 250 ms, while kHung expects 10 s,
    // a limit this test leaves at its default.
    supervision.m_hungTimeout = std::chrono::milliseconds(250);
    // Cycle 0 and planning step 0 are left out of the text. The wording of the step depends on the
    // moment: "planning step 3" inside IPC_PLAN_ACTION, "after planning step 2" inside another
    // message, and a remark in parentheses once the message has returned.
    const std::pair<CChildOutcome, std::string> cases[] = {
        {Ended(EChildEnd::kExited, 0, true, IPC_PLAN_ACTION, 0, 3),
         "the plug-in ended the process with exit status 0 during IPC_PLAN_ACTION, planning step 3"},
        {Ended(EChildEnd::kAborted, 0, true, IPC_PLAN_ACTION, 2, 2),
         "the plug-in aborted the process (SIGABRT) during IPC_PLAN_ACTION of cycle 2, planning step 2"},
        {Ended(EChildEnd::kAborted, 0, true, IPC_UPDATE_WORLD, 3, 2),
         "the plug-in aborted the process (SIGABRT) during IPC_UPDATE_WORLD of cycle 3, after planning step 2"},
        {Ended(EChildEnd::kExited, 1, true, IPC_CREATE, 0, 0),
         "the plug-in ended the process with exit status 1 during IPC_CREATE"},
        {Ended(EChildEnd::kExited, 3, false, IPC_PLAN_ACTION, 1, 1),
         "the plug-in ended the process with exit status 3 after IPC_PLAN_ACTION of cycle 1 returned (the last "
         "planning step was 1)"},
        {Ended(EChildEnd::kHung, 0, true, IPC_PLAN_ACTION, 0, 3),
         "the plug-in did not return within 10 s from IPC_PLAN_ACTION, planning step 3"},
        {Ended(EChildEnd::kHungAgain, 0, true, IPC_PLAN_ACTION, 0, 5),
         "the plug-in did not return within 250 ms from IPC_PLAN_ACTION, planning step 5, a message it hung in "
         "before"},
    };
    // EXPECT_EQ lets the remaining cases run after a mismatch.
    for (const auto& [outcome, text] : cases) EXPECT_EQ(ChildEndText(outcome, supervision), text);
}

}  // namespace
