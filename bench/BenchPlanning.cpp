// The planning step through the loaded plug-in and the plan reader alone,
// each beside its floor, for host plans of 1 to 10,000 skills at state 3.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchCounters.h"
#include "bench/CInProcessHost.h"
#include "bench/PlanFloor.h"
#include "bench/PlanTexts.h"
#include "skills/CActionPlan.h"

namespace {

constexpr int kStatePlanKick = 3;

// Shared by the four benchmarks, so that each measurement and its floor run at the same sizes.
void PlanSizes(benchmark::internal::Benchmark* bench) {
    WithMinimum(bench)->ArgName("skills");
    for (int skills : {1, 10, 100, 1000, 10000}) bench->Arg(skills);
}

// Bytes per second, and the text's size for the fastest repetition (whose
// rate the aggregates do not keep).
void SetTextBytes(benchmark::State& state, const std::string& text) {
    const auto bytes = static_cast<std::int64_t>(text.size());
    // The library expects the total over all iterations: 1,000 iterations of a 50-byte text give
    // 50,000 bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes);
    state.counters["text_bytes"] = static_cast<double>(bytes);
}

void BM_PlanningStep(benchmark::State& state) {
    const int skills = static_cast<int>(state.range(0));
    CInProcessHost host;
    host.SetPlanText(MakePlanText(skills));
    host.SetState(kStatePlanKick);
    // Created after the host is set up, so that building the plan text is not counted.
    const CAllocationWindow allocations;
    for (auto _ : state) host.PlanAction();
    // Allocations are divided by iterations, then by skills: 200 in each step of a 100-skill plan
    // report as 2 per skill. A flat figure across the sizes means linear growth.
    allocations.Report(state, "skill", skills);
    benchmark::DoNotOptimize(host.SubmittedCharacters());
}
BENCHMARK(BM_PlanningStep)->Apply(PlanSizes);

void BM_PlanningStepFloor(benchmark::State& state) {
    const int skills = static_cast<int>(state.range(0));
    CInProcessHost host;
    host.SetPlanText(MakePlanText(skills));
    host.SetState(kStatePlanKick);
    const CAllocationWindow allocations;
    // The same text and state as in BM_PlanningStep, but the floor calls the host's callback
    // directly, without the plug-in's planning step.
    for (auto _ : state) PlanStepFloor(&CInProcessHost::Answer);
    allocations.Report(state, "skill", skills);
    benchmark::DoNotOptimize(host.SubmittedCharacters());
}
BENCHMARK(BM_PlanningStepFloor)->Apply(PlanSizes);

void BM_PlanReader(benchmark::State& state) {
    const int skills = static_cast<int>(state.range(0));
    const std::string text = MakePlanText(skills);
    const CAllocationWindow allocations;
    for (auto _ : state) {
        // A new plan in each iteration, so that its construction and destruction are timed along
        // with the read and no plan carries over.
        CActionPlan plan;
        plan.Read(text);
        plan.Reset(true);
    }
    allocations.Report(state, "skill", skills);
    SetTextBytes(state, text);
}
BENCHMARK(BM_PlanReader)->Apply(PlanSizes);

void BM_PlanReaderFloor(benchmark::State& state) {
    const int skills = static_cast<int>(state.range(0));
    const std::string text = MakePlanText(skills);
    const CAllocationWindow allocations;
    // Reads the same text as BM_PlanReader and reports the same counters, so that the two compare
    // size by size.
    for (auto _ : state) ReadPlanFloor(text);
    allocations.Report(state, "skill", skills);
    SetTextBytes(state, text);
}
BENCHMARK(BM_PlanReaderFloor)->Apply(PlanSizes);

}  // namespace
