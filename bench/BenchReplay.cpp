// planhost --replay's cost per recorded cycle, set against the live cycle it
// replays: a moving match (CMovingWorld, 11 + 11 players, 20 flags, the
// plug-in deciding every step) played against the plug-in by the same host,
// answering only (BM_ReplayLiveCycle), and recorded by it through the
// format's writer, then replayed by the planhost executable, its processes
// pinned to the benchmark's CPU (BM_ReplayCycle: wall time per recorded
// cycle, and the replay's peak resident memory). The recordings go to memory
// (/dev/shm), so that a disk is not measured.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "bench/BenchCounters.h"
#include "bench/CRecordingHost.h"
#include "loader/CPluginLibrary.h"
#include "recording/RecordingWriter.h"

namespace {

constexpr long long kCyclesPerRun = 100;

std::unique_ptr<CPluginLibrary> LoadPlugin() {
    std::string error;
    std::unique_ptr<CPluginLibrary> library = CPluginLibrary::Open(SKILLPLANNER_PLUGIN_PATH, error);
    if (!library) throw std::runtime_error(error);
    return library;
}

void PlayCycle(CRecordingHost& host) {
    host.Send(IPC_UPDATE_WORLD);
    host.Send(IPC_PLAN_ACTION);
    host.Step();
}

void BM_ReplayLiveCycle(benchmark::State& state) {
    const std::unique_ptr<CPluginLibrary> library = LoadPlugin();
    CRecordingHost host(library->Entry(), nullptr);
    host.Send(IPC_CREATE);
    host.Send(IPC_SET_CALLBACK);
    const CAllocationWindow allocations;
    for (auto _ : state) {
        for (long long i = 0; i < kCyclesPerRun; ++i) PlayCycle(host);
    }
    allocations.Report(state, "cycle", kCyclesPerRun);
    host.Send(IPC_DESTROY);
}
BENCHMARK(BM_ReplayLiveCycle)->Apply([](benchmark::internal::Benchmark* bench) { WithMinimum(bench); });

// The recordings made, each kept for the repetitions and removed at exit:
// a match's is a few hundred MB of memory in /dev/shm.
struct CRecordings {
    std::vector<std::filesystem::path> m_paths;
    ~CRecordings() {
        std::error_code ignored;
        for (const std::filesystem::path& path : m_paths) std::filesystem::remove(path, ignored);
    }
};
CRecordings g_recordings;

// A session of cycles recorded once per size.
std::string Recording(long long cycles) {
    const std::filesystem::path path = std::filesystem::path("/dev/shm") /
                                       ("skillplanner-bench-replay-" + std::to_string(::getpid()) + "-" +
                                        std::to_string(cycles) + ".rec");
    if (std::filesystem::exists(path)) return path.string();
    g_recordings.m_paths.push_back(path);
    const std::unique_ptr<CPluginLibrary> library = LoadPlugin();
    CRecordingWriter writer;
    CRecordingHeader header;
    header.m_plugin = SKILLPLANNER_PLUGIN_PATH;
    header.m_pid = ::getpid();
    header.m_time = "2027-01-02T00:00:00Z";
    std::string error;
    if (!writer.Open(path.string(), header, error)) throw std::runtime_error(error);
    CRecordingHost host(library->Entry(), &writer);
    host.Send(IPC_CREATE);
    host.Send(IPC_SET_CALLBACK);
    for (long long i = 0; i < cycles; ++i) PlayCycle(host);
    host.Send(IPC_DESTROY);
    writer.Finish();
    return path.string();
}

void BM_ReplayCycle(benchmark::State& state) {
    const long long cycles = state.range(0);
    const std::string recording = Recording(cycles);
    // The child inherits the benchmark's CPU affinity: all on one CPU.
    const std::string command = std::string("'") + SKILLPLANNER_PLANHOST_PATH + "' --replay '" + recording +
                                "' > /dev/null 2>&1";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int status = std::system(command.c_str());
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
        if (status != 0) {
            state.SkipWithError("the replay did not match");
            break;
        }
        state.SetIterationTime(wall.count() / static_cast<double>(cycles));
    }
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    state.counters["cycles"] = static_cast<double>(cycles);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["recording_bytes_per_cycle"] =
        static_cast<double>(std::filesystem::file_size(recording)) / static_cast<double>(cycles);
}
// 30,000 cycles, and a 90-minute match at 50 Hz.
BENCHMARK(BM_ReplayCycle)->Apply([](benchmark::internal::Benchmark* bench) {
    WithMinimum(bench)->ArgName("cycles")->Arg(30000)->Arg(270000)->UseManualTime()->Iterations(1)->Unit(
        benchmark::kMicrosecond);
});

}  // namespace
