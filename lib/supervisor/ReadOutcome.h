// The parent's side, whichever way the child was started: what an ended
// child left in its record, copied into its outcome.
#ifndef SKILLPLANNER_LIB_SUPERVISOR_READOUTCOME_H
#define SKILLPLANNER_LIB_SUPERVISOR_READOUTCOME_H

#include "supervisor/CChildRecord.h"
#include "supervisor/Supervise.h"

// Everything but m_end and m_status, which only the platform can tell.
void ReadOutcome(const CChildRecord& record, CChildOutcome& outcome);

#endif  // SKILLPLANNER_LIB_SUPERVISOR_READOUTCOME_H
