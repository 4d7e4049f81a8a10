// The parent's side of a scenario run whose plug-in ended the process or
// hung: the trace the child wrote through its record gets the end as its
// last event, a problem like every other breach, and what the run was to
// make of it is made here: the event printed, the record file written, the
// comparison with the expected trace told, the report page written.
#ifndef SKILLPLANNER_TOOLS_PLANHOST_COMPLETETRACE_H
#define SKILLPLANNER_TOOLS_PLANHOST_COMPLETETRACE_H

#include <string>

#include "planhost/Options.h"
#include "supervisor/Supervise.h"

// what is how the child ended (ChildEndText).
void CompleteTrace(const COptions& options, const CChildOutcome& outcome, const std::string& what);

#endif  // SKILLPLANNER_TOOLS_PLANHOST_COMPLETETRACE_H
