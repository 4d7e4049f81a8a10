// Running work that loads and drives a plug-in in a child process, so that
// whatever the plug-in does to its process (exit, abort, crash, hang), the
// parent stays to tell what happened. The parent loads nothing of the
// plug-in. Linux forks; Windows starts the running executable again with
// hidden arguments, and that process runs the same work, found by its task.
//
// The child publishes its progress in the shared record with plain stores:
// supervision costs no system call per message or request.
#ifndef SKILLPLANNER_LIB_SUPERVISOR_SUPERVISE_H
#define SKILLPLANNER_LIB_SUPERVISOR_SUPERVISE_H

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "supervisor/CChildRecord.h"

struct CSupervisedWork {
    // Names the work for a re-started child ("run", "check:create-reply").
    std::string m_task;
    // Runs in the child with its record; returns the child's exit status.
    std::function<int(CChildRecord&)> m_run;
};

struct CSupervision {
    // The longest a message, the library's loading or its unloading may take.
    std::chrono::milliseconds m_timeout{std::chrono::seconds(10)};
    // A message the plug-in hung in before, 0 for none: the same message
    // standing still gets only m_hungTimeout, so that a run of many children
    // over a plug-in that hangs ends soon instead of waiting for each.
    std::int32_t m_hungMessage = 0;
    std::chrono::milliseconds m_hungTimeout{0};
    // Windows: the executable's arguments (argv[1..]) given to the child again.
    std::vector<std::string> m_arguments;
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
    // What the work's own fault handler marked before it ended the child
    // (CChildRecord::m_workFault); 0 for none.
    std::int32_t m_workFault = 0;
    std::string m_note;
    // The files it left to be removed should it not finish.
    std::vector<std::string> m_leftovers;
    // The file it wrote through its record, complete up to its end; empty
    // for none.
    std::string m_filePath;
};

// Runs work in a child and waits for it. Output the child left buffered is
// written out before this returns.
CChildOutcome Supervise(const CSupervisedWork& work, const CSupervision& supervision);

// What became of a child that did not finish: "the plug-in ended the process
// with exit status 0 during IPC_PLAN_ACTION of cycle 2, planning step 2".
// Empty for kFinished.
std::string ChildEndText(const CChildOutcome& outcome, const CSupervision& supervision);

// A re-started child's side. TakeChildRole is called first thing in main:
// in a supervised child it returns true, the task in task, and removes the
// hidden arguments from argv; elsewhere it changes nothing.
bool TakeChildRole(int& argc, char** argv, std::string& task);
// Runs the work of the role taken and ends the process with its status.
[[noreturn]] void RunAsChild(const CSupervisedWork& work);
// In a supervised child, ends the work at once with status, as if it had
// returned it: for work that is done while the plug-in is still inside a
// message (a replay that reached its recording's end).
[[noreturn]] void EndChildWork(int status);

#endif  // SKILLPLANNER_LIB_SUPERVISOR_SUPERVISE_H
