// The recording's writer alone on the moving world (every position, velocity
// and heading changes each cycle) and on a static one (the same values every
// cycle): the time a cycle's two messages take to record, its allocations,
// and the bytes a cycle takes on disk. The layer's own benchmark adds its
// checks and the plug-in.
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

std::string BenchPath() { return std::string(P_tmpdir) + "/skillplanner-bench-recording"; }

bool OpenWriter(CRecordingWriter& writer, benchmark::State& state) {
    std::remove(BenchPath().c_str());
    CRecordingHeader header;
    header.m_plugin = "bench";
    std::string error;
    if (writer.Open(BenchPath(), header, error)) return true;
    state.SkipWithError(error.c_str());
    return false;
}

// The bytes a cycle takes in a session of cycles, the world moving or not.
double BytesPerCycle(bool moving, int cycles, benchmark::State& state) {
    CRecordingWriter writer;
    if (!OpenWriter(writer, state)) return 0;
    CMovingWorld world;
    CMovingWorldTraffic traffic;
    traffic.Build(world);
    for (int cycle = 0; cycle < cycles; ++cycle) {
        if (moving) {
            world.Step();
            traffic.Build(world);
        }
        traffic.Record(writer);
    }
    writer.Finish();
    const double bytes = static_cast<double>(FileSize(BenchPath()));
    std::remove(BenchPath().c_str());
    return bytes / cycles;
}

// The cycles timed are built beforehand and gone round, so that only the
// writer is timed, on values in the caches as a layer's are: 256 cycles,
// one jump back each round.
constexpr int kBuiltCycles = 256;
// Each session this many cycles (~90 MB of a moving world), then a new one,
// so that a long run stays under the size cap.
constexpr long kSessionCycles = 100000;

void BM_RecordingWriter(benchmark::State& state) {
    const bool moving = state.range(0) != 0;
    const double bytesPerCycle = BytesPerCycle(moving, 20000, state);
    CMovingWorld world;
    std::vector<CMovingWorldTraffic> built(moving ? kBuiltCycles : 1);
    for (CMovingWorldTraffic& traffic : built) {
        traffic.Build(world);
        world.Step();
    }
    auto writer = std::make_unique<CRecordingWriter>();
    if (!OpenWriter(*writer, state)) return;
    long cycles = 0;
    long sessionCycles = 0;
    CAllocationWindow allocations;
    for (auto _ : state) {
        built[static_cast<std::size_t>(cycles) % built.size()].Record(*writer);
        ++cycles;
        if (++sessionCycles == kSessionCycles) {
            state.PauseTiming();
            writer = std::make_unique<CRecordingWriter>();
            if (!OpenWriter(*writer, state)) return;
            sessionCycles = 0;
            state.ResumeTiming();
        }
    }
    allocations.Report(state, "cycle", 1);
    writer->Finish();
    std::remove(BenchPath().c_str());
    state.counters["bytes_per_cycle"] = bytesPerCycle;
    state.SetLabel(moving ? "moving world" : "static world");
}
BENCHMARK(BM_RecordingWriter)->Apply([](benchmark::internal::Benchmark* bench) {
    WithMinimum(bench)->ArgName("moving")->Arg(1)->Arg(0);
});

}  // namespace
