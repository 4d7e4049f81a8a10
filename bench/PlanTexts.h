// Host plan texts of a given number of skills, as a host writes them.
#ifndef SKILLPLANNER_BENCH_PLANTEXTS_H
#define SKILLPLANNER_BENCH_PLANTEXTS_H

#include <string>

// skills skill texts joined by ", ": Kick and GoToPoint in turn, with one to
// three short parameters each (two on average).
std::string MakePlanText(int skills);

#endif  // SKILLPLANNER_BENCH_PLANTEXTS_H
