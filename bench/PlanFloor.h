// The floor of the planning step and of the plan reader: what no
// implementation can avoid, done by the simplest code. The same host
// exchanges, a copy of the plan text, one plain pass over its bytes that
// classifies each character, and exactly the allocations that the data model
// makes for a step, with their release:
//   per skill read: the skill object, its parameter block of 32 slots, one
//     string per parameter;
//   the skill list's blocks, which grow linearly by 32 slots (a CStack);
//   the step's Kick and the plan's copy of it, each an object, a parameter
//     block and the string "f";
//   the recorded command (a string object and its text), the change log's
//     first block, the joined change text;
//   the log buffer.
#ifndef SKILLPLANNER_BENCH_PLANFLOOR_H
#define SKILLPLANNER_BENCH_PLANFLOOR_H

#include <string>

#include "skillplanner/ipc.h"

// The reader's share: the pass and the plan's allocations, then their release.
void ReadPlanFloor(const std::string& text);

// A whole planning step against host, with the decision for state code 3.
void PlanStepFloor(IPCCallback host);

#endif  // SKILLPLANNER_BENCH_PLANFLOOR_H
