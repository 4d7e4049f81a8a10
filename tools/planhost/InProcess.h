// planhost --in-process: the run in planhost's own process, for a debugger.
// The plug-in then shares the process that judges it, so nothing it prints
// is a verdict.
#ifndef SKILLPLANNER_TOOLS_PLANHOST_INPROCESS_H
#define SKILLPLANNER_TOOLS_PLANHOST_INPROCESS_H

#include <string>

#include "supervisor/Supervise.h"

// Appended to every verdict line of an in-process run.
constexpr const char* kInProcessMark = " (in-process: not a verdict)";

// Runs work here, with no child, no timeout and no fault handler between
// the plug-in and a debugger. Ends with the summary line and returns
// kExitBadInput, whatever the run found: a plug-in that could have written
// over planhost's own memory leaves no status to trust.
int RunInProcess(const CSupervisedWork& work);

#endif  // SKILLPLANNER_TOOLS_PLANHOST_INPROCESS_H
