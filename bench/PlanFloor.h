// The floor of the planning step and of the plan reader: what no
// implementation can avoid, done by the simplest code. The same host
// exchanges, a copy of the plan text, one plain pass over its bytes that
// classifies each character, and the allocations that the data model needs
// for the plan (per skill a skill object, a parameter block of 32 slots and
// one string per parameter; the change-log string; the log buffer), with
// their release.
#ifndef SKILLPLANNER_BENCH_PLANFLOOR_H
#define SKILLPLANNER_BENCH_PLANFLOOR_H

#include <string>

#include "skillplanner/ipc.h"

// The reader's share: the pass and the plan's allocations, then their release.
void ReadPlanFloor(const std::string& text);
// The same with the skills also listed in a CStack, for information: the
// list and its linear growth are required, but they are not the floor.
void ReadPlanFloorWithSkillList(const std::string& text);

// A whole planning step against host, with the decision for state code 3.
void PlanStepFloor(IPCCallback host);

#endif  // SKILLPLANNER_BENCH_PLANFLOOR_H
