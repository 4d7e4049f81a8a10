// The world refresh through the loaded plug-in beside its floor, for a match
// of 22 + 22 players and 20 flags and for 10 and 100 times that.
#include <benchmark/benchmark.h>

#include "bench/BenchCounters.h"
#include "bench/CInProcessHost.h"
#include "bench/WorldFloor.h"

namespace {

CWorldSize ScaledWorld(std::int64_t scale) {
    // The one factor scales the three counts alike: scale 10 gives 220 + 220 + 200, or 640 records
    // against 64 at scale 1.
    const auto factor = static_cast<std::int32_t>(scale);
    return {22 * factor, 22 * factor, 20 * factor};
}

std::int64_t RecordCount(CWorldSize size) { return size.m_players1 + size.m_players2 + size.m_flags; }

void WorldScales(benchmark::internal::Benchmark* bench) {
    WithMinimum(bench)->ArgName("scale")->Arg(1)->Arg(10)->Arg(100);
}

void BM_RefreshWorld(benchmark::State& state) {
    const CWorldSize size = ScaledWorld(state.range(0));
    CInProcessHost host;
    // Loading the library and sizing the world come before the allocation window and the timing
    // loop, so neither counts towards the refresh.
    host.SetWorld(size);
    const CAllocationWindow allocations;
    for (auto _ : state) host.UpdateWorld();
    allocations.Report(state, "record", RecordCount(size));
}
BENCHMARK(BM_RefreshWorld)->Apply(WorldScales);

void BM_RefreshWorldFloor(benchmark::State& state) {
    const CWorldSize size = ScaledWorld(state.range(0));
    CInProcessHost host;
    host.SetWorld(size);
    CWorldFloor world;
    const CAllocationWindow allocations;
    // The floor calls the host's callback directly, without sending the plug-in a message. The
    // host object is still needed, since Answer reaches the world through the current host.
    for (auto _ : state) world.Refresh(&CInProcessHost::Answer);
    allocations.Report(state, "record", RecordCount(size));
}
BENCHMARK(BM_RefreshWorldFloor)->Apply(WorldScales);

}  // namespace
