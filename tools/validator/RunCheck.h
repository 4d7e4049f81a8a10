// Running one check in a supervised child of its own, so that a plug-in
// that crashes, exits, aborts or hangs fails that check with what happened,
// and the run goes on with the next.
#ifndef SKILLPLANNER_TOOLS_VALIDATOR_RUNCHECK_H
#define SKILLPLANNER_TOOLS_VALIDATOR_RUNCHECK_H

#include <string>

#include "supervisor/Supervise.h"
#include "validator/Checks.h"

// child tells how the check's process ended.
CCheckOutcome RunCheck(const CCheck& check, const std::string& pluginPath, const CSupervision& supervision,
                       CChildOutcome& child);

// What the check's child runs: the check, its outcome left in the record.
CSupervisedWork CheckWork(const CCheck& check, const std::string& pluginPath);

// The check itself, exceptions of the validator's own told as failures, and
// what the plug-in did after the check had judged it (a late call, a thread
// left running) as a failure of a check that passed.
CCheckOutcome RunCheckHere(const CCheck& check, const std::string& pluginPath);

#endif  // SKILLPLANNER_TOOLS_VALIDATOR_RUNCHECK_H
