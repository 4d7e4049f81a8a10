// Running one check, the plug-in in a player process of its own, so that a
// plug-in that crashes, exits, aborts, hangs or breaks its channel fails that
// check with what happened, and the run goes on with the next.
#ifndef SKILLPLANNER_TOOLS_VALIDATOR_RUNCHECK_H
#define SKILLPLANNER_TOOLS_VALIDATOR_RUNCHECK_H

#include <string>

#include "supervisor/ChildOutcome.h"
#include "validator/Checks.h"

// The check itself, exceptions of the validator's own told as failures, and
// what the plug-in did after the check had judged it (a late call, a thread
// or process left running) as a failure of a check that passed. child tells
// how the last player process the check lost ended, kFinished for none.
CCheckOutcome RunCheck(const CCheck& check, const std::string& pluginPath, const CSupervision& supervision,
                       CChildOutcome& child);

#endif  // SKILLPLANNER_TOOLS_VALIDATOR_RUNCHECK_H
