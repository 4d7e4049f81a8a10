// A match in play: CMovingHost plays CMovingWorld (11 + 11 players and the
// ball moving every cycle, 20 flags, a 10-skill plan the host carries out
// while the plug-in decides every step) straight to the plug-in (layer:0),
// through the layer checking only (layer:1), and through the layer recording
// into /dev/shm (layer:2), so that the recording's formatting and writing
// are measured, not a disk. Every cycle is timed with a steady clock: the
// mean cycle and the mean of the slowest 0.1% of cycles (a stall in the
// game's own thread shows there, not in the mean), and bytes recorded a
// cycle.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/BenchCounters.h"
#include "bench/CMovingHost.h"

namespace {

// Enough cycles that their slowest 0.1% are 30 of them.
constexpr std::int64_t kCycles = 30000;

void BM_MovingGame(benchmark::State& state) {
    const int layer = static_cast<int>(state.range(0));
    const std::filesystem::path records =
        std::filesystem::path("/dev/shm") / ("skillplanner-bench-moving-" + std::to_string(::getpid()));
    std::filesystem::remove_all(records);
    ::setenv("SKILLPLANNER_LAYER_PLUGIN", SKILLPLANNER_PLUGIN_PATH, 1);
    ::setenv("SKILLPLANNER_LAYER_RECORD", records.string().c_str(), 1);
    ::setenv("SKILLPLANNER_LAYER_CHECK_ONLY", layer == 2 ? "0" : "1", 1);
    std::vector<double> cycles;
    cycles.reserve(static_cast<std::size_t>(kCycles));
    {
        CMovingHost host(layer == 0 ? SKILLPLANNER_PLUGIN_PATH : SKILLPLANNER_LAYER_PATH);
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            host.Cycle();
            const auto end = std::chrono::steady_clock::now();
            cycles.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
        benchmark::DoNotOptimize(host.SubmittedCharacters());
    }
    double total = 0;
    for (double us : cycles) total += us;
    const std::size_t slowest = std::max<std::size_t>(1, cycles.size() / 1000);
    std::nth_element(cycles.begin(), cycles.begin() + static_cast<std::ptrdiff_t>(slowest), cycles.end(),
                     std::greater<double>());
    double slowTotal = 0;
    for (std::size_t i = 0; i < slowest; ++i) slowTotal += cycles[i];
    state.counters["cycle_us"] = total / static_cast<double>(cycles.size());
    state.counters["slowest_0.1%_us"] = slowTotal / static_cast<double>(slowest);
    if (layer == 2) {
        std::uintmax_t bytes = 0;
        if (std::filesystem::exists(records)) {
            for (const auto& file : std::filesystem::directory_iterator(records)) bytes += file.file_size();
        }
        state.counters["bytes_per_cycle"] = static_cast<double>(bytes) / static_cast<double>(cycles.size());
    }
    std::filesystem::remove_all(records);
}
BENCHMARK(BM_MovingGame)->Apply([](benchmark::internal::Benchmark* bench) {
    WithMinimum(bench)->ArgName("layer")->Arg(0)->Arg(1)->Arg(2)->Iterations(kCycles);
});

}  // namespace
