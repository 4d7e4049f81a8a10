/*
 * Turns the outcome of a player's process into one line of text for the user, empty when the run
 * finished. The kind of end picks the sentence, and the helpers add where the run stood, from the
 * phase, message, cycle and planning step in the outcome. Only the two kinds of hang also read the
 * supervision, for the limit that was passed.
 */
#include <csignal>
#include <cstdio>
#include <cstring>

#include "hostkit/ProtocolNames.h"
#include "skillplanner/ipc.h"
#include "supervisor/ChildOutcome.h"

namespace {

std::string MessageText(std::int32_t msg) {
    const char* name = MessageName(msg);
    return name != nullptr ? name : "message " + std::to_string(msg);
}

// The leading space belongs to the result, so callers append it unchecked: 3 gives " of cycle 3",
// 0 or less gives nothing.
std::string OfCycle(long long cycle) { return cycle > 0 ? " of cycle " + std::to_string(cycle) : std::string(); }

// The message with the cycle and the planning step it belongs to: the step
// under way for IPC_PLAN_ACTION, the last one before any other message.
std::string Located(std::int32_t msg, const CChildOutcome& outcome) {
    std::string text = MessageText(msg) + OfCycle(outcome.m_cycle);
    if (msg == IPC_PLAN_ACTION) return text + ", planning step " + std::to_string(outcome.m_planningSteps);
    if (outcome.m_planningSteps > 0) text += ", after planning step " + std::to_string(outcome.m_planningSteps);
    return text;
}

// Whole seconds are written as such, the rest in milliseconds, so nothing is rounded: 2000 gives
// "2 s", 1500 gives "1500 ms".
std::string Limit(std::chrono::milliseconds limit) {
    const long long ms = static_cast<long long>(limit.count());
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

// Where in the run the child was.
std::string Where(const CChildOutcome& outcome) {
    switch (outcome.m_phase) {
        case ESessionPhase::kStarting:
            return "before its library was loaded";
        case ESessionPhase::kLoading:
            return "while its library was loading";
        case ESessionPhase::kUnloading:
            return "at unload";
        case ESessionPhase::kFinished:
            return "after the run";
        case ESessionPhase::kRunning:
            break;
    }
    // Only the running phase gets here. A message under way goes before the last one that
    // returned, and a last message of 0 means that none has returned yet.
    if (outcome.m_inMessage) return "during " + Located(outcome.m_message, outcome);
    if (outcome.m_lastMessage != 0) {
        std::string text = "after " + MessageText(outcome.m_lastMessage) + OfCycle(outcome.m_cycle) + " returned";
        if (outcome.m_planningSteps > 0) {
            text += " (the last planning step was " + std::to_string(outcome.m_planningSteps) + ")";
        }
        return text;
    }
    return "before the first message";
}

std::string SignalText(long long signal) {
    std::string text = "signal " + std::to_string(signal);
#if !defined(_WIN32)
    // The abbreviation comes without its SIG prefix, so 9 reads "signal 9 (SIGKILL)". For a number
    // the C library does not know it is null, and the number stands alone.
    const char* abbreviation = sigabbrev_np(static_cast<int>(signal));
    if (abbreviation != nullptr) text += std::string(" (SIG") + abbreviation + ")";
#endif
    return text;
}

std::string Hex(long long code) {
    char text[16];
    // The mask keeps the low 32 bits, so a code widened from a negative 32-bit value still prints
    // eight digits: -1073741819 gives 0xC0000005. With the prefix and the final zero that is 11
    // characters, within the buffer.
    std::snprintf(text, sizeof text, "0x%08llX", static_cast<unsigned long long>(code) & 0xFFFFFFFFULL);
    return text;
}

}  // namespace

std::string ChildEndText(const CChildOutcome& outcome, const CSupervision& supervision) {
    switch (outcome.m_end) {
        case EChildEnd::kFinished:
            return std::string();
        case EChildEnd::kNotStarted:
            return "cannot start a process for the plug-in: " + outcome.m_error;
        case EChildEnd::kExited:
            return "the plug-in ended the process with exit status " + std::to_string(outcome.m_status) + " " +
                   Where(outcome);
        case EChildEnd::kSignalled:
            return "the plug-in was killed by " + SignalText(outcome.m_status) + " " + Where(outcome);
        case EChildEnd::kAborted:
            return "the plug-in aborted the process (SIGABRT) " + Where(outcome);
        case EChildEnd::kCrashed:
            return "the plug-in crashed the process with exception " + Hex(outcome.m_status) + " " + Where(outcome);
        case EChildEnd::kHungAgain:
            return "the plug-in did not return within " + Limit(supervision.m_hungTimeout) + " from " +
                   Located(outcome.m_message, outcome) + ", a message it hung in before";
        case EChildEnd::kDamaged:
            return "the plug-in's process broke its channel to planhost (" + outcome.m_error + ") " + Where(outcome);
        case EChildEnd::kHung:
            // Worded below by phase, since a hang in loading or unloading has no message to name.
            break;
    }
    const std::string limit = Limit(supervision.m_timeout);
    switch (outcome.m_phase) {
        case ESessionPhase::kLoading:
            return "the plug-in's library did not finish loading within " + limit;
        case ESessionPhase::kUnloading:
            return "the plug-in's library did not finish unloading within " + limit;
        default:
            return "the plug-in did not return within " + limit + " from " + Located(outcome.m_message, outcome);
    }
}
