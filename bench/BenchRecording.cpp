// The recording's writer alone on the moving world (every position, velocity
// and heading changes each cycle) and on a static one (the same values every
// cycle): the time a cycle's two messages take to record, and the bytes they
// take on disk. The layer's own benchmark adds its checks and the plug-in.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchCounters.h"
#include "CMovingWorld.h"
#include "MovingWorldTraffic.h"
#include "RecordingWriter.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace {

std::uint64_t FileSize(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
}

// Each session this many cycles (~100 MB of a moving world), then a new one,
// so that a long run stays under the size cap.
constexpr long kSessionCycles = 100000;

// The cycles' values built before the clock runs, so that only the writer
// is timed; a moving session goes round them (one jump back every 4,096).
constexpr int kBuiltCycles = 4096;

void BM_RecordingWriter(benchmark::State& state) {
    const bool moving = state.range(0) != 0;
    const std::string path = std::string(P_tmpdir) + "/skillplanner-bench-recording";
    CMovingWorld world;
    std::vector<CMovingWorldTraffic> built(moving ? kBuiltCycles : 1);
    for (CMovingWorldTraffic& traffic : built) {
        traffic.Build(world);
        world.Step();
    }
    CRecordingHeader header;
    header.m_plugin = "bench";
    auto writer = std::make_unique<CRecordingWriter>();
    std::string error;
    long cycles = 0;
    long sessionCycles = 0;
    std::uint64_t bytes = 0;
    const auto open = [&] {
        std::remove(path.c_str());
        writer = std::make_unique<CRecordingWriter>();
        if (!writer->Open(path, header, error)) state.SkipWithError(error.c_str());
        sessionCycles = 0;
    };
    open();
    CAllocationWindow allocations;
    for (auto _ : state) {
        built[static_cast<std::size_t>(cycles) % built.size()].Record(*writer);
        ++cycles;
        if (++sessionCycles == kSessionCycles) {
            state.PauseTiming();
            writer->Finish();
            bytes += FileSize(path);
            open();
            state.ResumeTiming();
        }
    }
    allocations.Report(state, "cycle", 1);
    writer->Finish();
    bytes += FileSize(path);
    std::remove(path.c_str());
    state.counters["bytes_per_cycle"] = static_cast<double>(bytes) / static_cast<double>(cycles);
    state.SetLabel(moving ? "moving world" : "static world");
}
BENCHMARK(BM_RecordingWriter)->Apply([](benchmark::internal::Benchmark* bench) {
    WithMinimum(bench)->ArgName("moving")->Arg(1)->Arg(0);
});

}  // namespace
