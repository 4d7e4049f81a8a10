// The recording's writer alone on the moving world (every position, velocity
// and heading changes each cycle) and on a static one (the same values every
// cycle): the time a cycle's two messages take to record, its allocations,
// and the bytes a cycle takes on disk. The layer's own benchmark adds its
// checks and the plug-in.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchCounters.h"
#include "bench/CMovingWorld.h"
#include "bench/MovingWorldTraffic.h"
#include "recording/RecordingReader.h"
#include "recording/RecordingWriter.h"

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

// The reader on a recorded moving session: the time a cycle's two messages
// take to read back, which a replay adds to each cycle it replays.
void BM_RecordingReader(benchmark::State& state) {
    constexpr int kCycles = 20000;
    {
        CRecordingWriter writer;
        if (!OpenWriter(writer, state)) return;
        CMovingWorld world;
        CMovingWorldTraffic traffic;
        for (int cycle = 0; cycle < kCycles; ++cycle) {
            traffic.Build(world);
            traffic.Record(writer);
            world.Step();
        }
    }
    long messages = 0;
    CRecordedMessage message;
    CRecordedForeign foreign;
    for (auto _ : state) {
        CRecordingReader reader;
        std::string error;
        if (!reader.Open(BenchPath(), error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        while (reader.Next(message, foreign) == CRecordingReader::ENext::kMessage) ++messages;
        if (reader.End() != ERecordingEnd::kFinished)
            state.SkipWithError("the recording does not end as written");
    }
    std::remove(BenchPath().c_str());
    state.counters["time_per_cycle"] = benchmark::Counter(
        static_cast<double>(messages) / 2, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel("moving world, 20,000 cycles");
}
BENCHMARK(BM_RecordingReader)->Unit(benchmark::kMillisecond);

// Each cycle of a long moving session timed on its own: the mean of the
// slowest 0.1% and the slowest, beside the mean, so that a stall when the
// file grows shows (the host's 10 ms cycle must not feel it). 300,000
// cycles: ~260 MB, 16 views and ~4,000 steps of room taken.
void BM_RecordingWriterSlowest(benchmark::State& state) {
    constexpr int kCycles = 300000;
    CMovingWorld world;
    std::vector<CMovingWorldTraffic> built(kBuiltCycles);
    for (CMovingWorldTraffic& traffic : built) {
        traffic.Build(world);
        world.Step();
    }
    std::vector<double> times(kCycles);
    for (auto _ : state) {
        CRecordingWriter writer;
        if (!OpenWriter(writer, state)) return;
        for (int cycle = 0; cycle < kCycles; ++cycle) {
            const auto start = std::chrono::steady_clock::now();
            built[static_cast<std::size_t>(cycle) % built.size()].Record(writer);
            times[static_cast<std::size_t>(cycle)] =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        }
        writer.Finish();
        std::remove(BenchPath().c_str());
    }
    double mean = 0;
    for (double time : times) mean += time;
    mean /= kCycles;
    std::sort(times.begin(), times.end(), std::greater<double>());
    const std::size_t slowest = kCycles / 1000;
    double slowestMean = 0;
    for (std::size_t i = 0; i < slowest; ++i) slowestMean += times[i];
    slowestMean /= static_cast<double>(slowest);
    state.counters["mean_us"] = mean;
    state.counters["slowest_0.1%_mean_us"] = slowestMean;
    state.counters["slowest_us"] = times.front();
    state.SetLabel("moving world");
}
BENCHMARK(BM_RecordingWriterSlowest)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
