// The layer's cost: the plug-in's cycle (BM_PluginCycle's world: 22 + 22
// players and 20 flags, then a planning step) with the layer in between,
// checking only and recording. The recording goes to memory (/dev/shm) so that
// its formatting and copying are measured, not a disk. record:2 records a
// world in which every value changes at every cycle and uses all its bits:
// nothing repeats, and every double is the longest the recording writes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "bench/BenchCounters.h"
#include "bench/CInProcessHost.h"

namespace {

constexpr long long kCyclesPerRun = 100;

void BM_LayerCycle(benchmark::State& state) {
    const bool recording = state.range(0) != 0;
    const bool moving = state.range(0) == 2;
    const std::filesystem::path records =
        std::filesystem::path("/dev/shm") / ("skillplanner-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(records);
    ::setenv("SKILLPLANNER_LAYER_PLUGIN", SKILLPLANNER_PLUGIN_PATH, 1);
    ::setenv("SKILLPLANNER_LAYER_RECORD", (records.string() + "/").c_str(), 1);
    ::setenv("SKILLPLANNER_LAYER_CHECK_ONLY", recording ? "0" : "1", 1);
    {
        CInProcessHost host(SKILLPLANNER_LAYER_PATH);
        host.SetPlanText("Kick(\"f\"), Kick(\"f\"), Kick(\"f\")");
        host.SetState(1);
        host.SetWorld({22, 22, 20});
        long long cycle = 0;
        const CAllocationWindow allocations;
        for (auto _ : state) {
            for (long long i = 0; i < kCyclesPerRun; ++i) {
                if (moving) host.SetValueOffset(static_cast<double>(++cycle % 1024) / 3);
                host.UpdateWorld();
                host.PlanAction();
            }
        }
        allocations.Report(state, "cycle", kCyclesPerRun);
    }
    std::uintmax_t bytes = 0;
    for (const auto& file : std::filesystem::directory_iterator(records)) bytes += file.file_size();
    const double cycles = static_cast<double>(state.iterations()) * kCyclesPerRun;
    if (recording && cycles > 0) state.counters["bytes_per_cycle"] = static_cast<double>(bytes) / cycles;
    std::filesystem::remove_all(records);
}
BENCHMARK(BM_LayerCycle)->Apply([](benchmark::internal::Benchmark* bench) {
    WithMinimum(bench)->ArgName("record")->Arg(0)->Arg(1)->Arg(2);
});

}  // namespace
