// Counters shared by the benchmarks: time and allocations per item.
#ifndef SKILLPLANNER_BENCH_BENCHCOUNTERS_H
#define SKILLPLANNER_BENCH_BENCHCOUNTERS_H

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "bench/AllocationCounter.h"

// Adds the fastest repetition to the aggregates: on a shared machine the
// noise only ever adds time, so the minimum is the steadiest figure.
inline benchmark::internal::Benchmark* WithMinimum(benchmark::internal::Benchmark* bench) {
    return bench->ComputeStatistics("min", [](const std::vector<double>& values) {
        return *std::min_element(values.begin(), values.end());
    });
}

// Counts the allocations made between its creation and Report.
class CAllocationWindow {
public:
    CAllocationWindow() : m_start(AllocationCount()) {}

    // Sets "<item>s", "time_per_<item>" (seconds, shown per item) and
    // "allocs_per_<item>" for items handled in each iteration.
    void Report(benchmark::State& state, const char* item, std::int64_t items) const {
        const double allocations = static_cast<double>(AllocationCount() - m_start);
        const double perIteration = allocations / static_cast<double>(state.iterations());
        const std::string name(item);
        state.counters[name + "s"] = static_cast<double>(items);
        state.counters["time_per_" + name] =
            benchmark::Counter(static_cast<double>(items),
                               benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
        state.counters["allocs_per_" + name] = perIteration / static_cast<double>(items);
    }

private:
    std::uint64_t m_start;
};

#endif  // SKILLPLANNER_BENCH_BENCHCOUNTERS_H
