// A counting replacement of the global operator new. The benchmark binary is
// built with ENABLE_EXPORTS, so the plug-in it loads allocates through it too.
#ifndef SKILLPLANNER_BENCH_ALLOCATIONCOUNTER_H
#define SKILLPLANNER_BENCH_ALLOCATIONCOUNTER_H

#include <cstdint>

// Allocations made through operator new since the process started.
std::uint64_t AllocationCount();

#endif  // SKILLPLANNER_BENCH_ALLOCATIONCOUNTER_H
