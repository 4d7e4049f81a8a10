// What every supervised child does around its work, whichever way it was
// started.
#ifndef SKILLPLANNER_LIB_SUPERVISOR_CHILDSIDE_H
#define SKILLPLANNER_LIB_SUPERVISOR_CHILDSIDE_H

#include "supervisor/CChildRecord.h"
#include "supervisor/Supervise.h"

// Sends the standard output through the record, runs the work, writes out
// what is left and ends the process, without exit handlers: they belong to
// the parent, and the plug-in's state may be broken.
[[noreturn]] void RunWorkInChild(CChildRecord& record, const CSupervisedWork& work);

#endif  // SKILLPLANNER_LIB_SUPERVISOR_CHILDSIDE_H
