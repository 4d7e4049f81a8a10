// planhost --in-process: the run in planhost's own process, for a debugger:
// no player process, no timeout, no fault handler between the plug-in and a
// debugger. The plug-in then shares the process that judges it and could
// have written over its memory, so nothing the run prints is a verdict: it
// ends with kExitBadInput, whatever it found.
#ifndef SKILLPLANNER_TOOLS_PLANHOST_INPROCESS_H
#define SKILLPLANNER_TOOLS_PLANHOST_INPROCESS_H

// Appended to every verdict line of an in-process run.
constexpr const char* kInProcessMark = " (in-process: not a verdict)";

#endif  // SKILLPLANNER_TOOLS_PLANHOST_INPROCESS_H
