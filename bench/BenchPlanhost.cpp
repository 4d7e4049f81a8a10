// planhost's cycle through the host kit (answering, judging, and tracing as
// text, as JSON or not at all) beside the plug-in's own cycle with the bare
// in-process host; planhost's world refresh as the world grows tenfold, with
// the plug-in and with a plug-in that only asks in its place; and the host's
// change-text applier on many front inserts.
#include <benchmark/benchmark.h>

#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "bench/BenchCounters.h"
#include "bench/CInProcessHost.h"
#include "hostkit/ApplyChanges.h"
#include "hostkit/ChangeText.h"
#include "loader/CPluginLibrary.h"
#include "planhost/CScenario.h"
#include "planhost/CTraceObserver.h"
#include "planhost/PlayScenario.h"
#include "planhost/TraceSinks.h"

namespace {

constexpr long long kCyclesPerRun = 100;

// Takes every character and keeps none: the cost of formatting stays, the
// cost of a terminal or a disk does not.
class CDiscardBuffer : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

CScenario MatchScenario(std::int32_t players, std::int32_t flags, std::vector<EHostMessage> send) {
    CScenario scenario;
    CHostSkill kick{"Kick", {"f"}};
    for (int i = 0; i < 3; ++i) scenario.m_plan.Insert(-1, kick);
    CCycle cycle;
    cycle.m_state = 1;
    cycle.m_send = std::move(send);
    for (std::int32_t i = 0; i < players; ++i) {
        CPlayerData player;
        player.m_id = i + 1;
        player.m_scalar = 0.5 * i;
        player.m_vec1 = {1.0 * i, 2.0, 3.0, 1};
        cycle.m_world.AddPlayer(i % 2, player);
    }
    for (std::int32_t k = 0; k < flags; ++k) {
        CFlagData flag;
        flag.m_id = 500 + k;
        flag.m_vec1 = {-1.0 * k, 0.5, 0.0, 2};
        cycle.m_world.AddFlag(flag);
    }
    scenario.m_cycles.push_back(std::move(cycle));
    return scenario;
}

IPCProcessMsgFn LoadPlugin(std::unique_ptr<CPluginLibrary>& library) {
    std::string error;
    library = CPluginLibrary::Open(SKILLPLANNER_PLUGIN_PATH, error);
    if (!library) throw std::runtime_error(error);
    return library->Entry();
}

enum class EMode { kQuiet, kText, kJson };

void PlayRuns(benchmark::State& state, const CScenario& scenario, EMode mode, const char* item, std::int64_t items) {
    std::unique_ptr<CPluginLibrary> library;
    const IPCProcessMsgFn entry = LoadPlugin(library);
    CDiscardBuffer discard;
    std::ostream out(&discard);
    CStreamSink sink(out, mode == EMode::kJson ? ETraceFormat::kJson : ETraceFormat::kText);
    CTraceObserver trace;
    trace.AddSink(sink);
    CScenarioObserver quiet;
    CScenarioObserver* observer = mode == EMode::kQuiet ? &quiet : &trace;
    long long breaches = 0;
    const CAllocationWindow allocations;
    for (auto _ : state) {
        CScenarioAnswers answers(scenario.m_plan);
        breaches += PlayScenario(entry, scenario, kCyclesPerRun, answers, observer, nullptr);
    }
    allocations.Report(state, item, items);
    if (breaches != 0) state.SkipWithError("the plug-in broke the protocol");
}

// A match: 22 + 22 players, 20 flags, a refresh and a planning step.
void BM_PlanhostCycle(benchmark::State& state) {
    const CScenario scenario =
        MatchScenario(44, 20, {EHostMessage::kUpdateWorld, EHostMessage::kPlanAction});
    PlayRuns(state, scenario, static_cast<EMode>(state.range(0)), "cycle", kCyclesPerRun);
}
BENCHMARK(BM_PlanhostCycle)->Apply([](benchmark::internal::Benchmark* bench) {
    WithMinimum(bench)->ArgName("quiet0_text1_json2")->Arg(0)->Arg(1)->Arg(2);
});

// The same cycle, the plug-in alone with the bare host.
void BM_PluginCycle(benchmark::State& state) {
    CInProcessHost host;
    host.SetPlanText("Kick(\"f\"), Kick(\"f\"), Kick(\"f\")");
    host.SetState(1);
    host.SetWorld({22, 22, 20});
    const CAllocationWindow allocations;
    for (auto _ : state) {
        for (long long i = 0; i < kCyclesPerRun; ++i) {
            host.UpdateWorld();
            host.PlanAction();
        }
    }
    allocations.Report(state, "cycle", kCyclesPerRun);
}
BENCHMARK(BM_PluginCycle)->Apply([](benchmark::internal::Benchmark* bench) { WithMinimum(bench); });

// One refresh of a world of N players under planhost: linear in N.
void BM_PlanhostWorld(benchmark::State& state) {
    const auto players = static_cast<std::int32_t>(state.range(0));
    const CScenario scenario = MatchScenario(players, 0, {EHostMessage::kUpdateWorld});
    std::unique_ptr<CPluginLibrary> library;
    const IPCProcessMsgFn entry = LoadPlugin(library);
    long long breaches = 0;
    const CAllocationWindow allocations;
    for (auto _ : state) {
        CScenarioAnswers answers(scenario.m_plan);
        breaches += PlayScenario(entry, scenario, 1, answers, nullptr, nullptr);
    }
    allocations.Report(state, "player", players);
    if (breaches != 0) state.SkipWithError("the plug-in broke the protocol");
}
BENCHMARK(BM_PlanhostWorld)->Apply([](benchmark::internal::Benchmark* bench) {
    WithMinimum(bench)->ArgName("players")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
});

// A plug-in that makes the world requests and keeps nothing: what is left is
// planhost's own side (decoding, rules, answers), which must be linear. The
// plug-in's own lists grow 32 slots at a time, which is not.
std::vector<std::int32_t> g_askedIds;

void AskWorld() {
    std::int32_t counts[2] = {0, 0};
    PlayerIdsArgs ids = {&counts[0], &counts[1], nullptr, nullptr};
    CHostSession::Callback(IPC_GET_PLAYER_IDS, nullptr, &ids);
    g_askedIds.resize(static_cast<std::size_t>(counts[0]) + static_cast<std::size_t>(counts[1]) + 1);
    ids.pIds1 = g_askedIds.data();
    ids.pIds2 = g_askedIds.data() + counts[0];
    CHostSession::Callback(IPC_GET_PLAYER_IDS, nullptr, &ids);

    double scalar = 0.0;
    IPCVector3D vec1 = {};
    IPCVector3D vec2 = {};
    PlayerDataArgs data = {&scalar, &vec1, &vec2};
    for (std::uint8_t first : {std::uint8_t{1}, std::uint8_t{0}}) {
        const std::int32_t* list = first != 0 ? ids.pIds1 : ids.pIds2;
        for (std::int32_t i = 0; i < counts[first != 0 ? 0 : 1]; ++i) {
            std::int32_t id = list[i];
            PlayerKeyArgs key = {&first, &id};
            CHostSession::Callback(IPC_GET_PLAYER, &key, &data);
        }
    }
    std::int32_t flags = 0;
    FlagListArgs flagArgs = {&flags, nullptr, nullptr, nullptr};
    CHostSession::Callback(IPC_GET_FLAGS, nullptr, &flagArgs);
}

void IPC_CDECL AskingPlugin(std::int32_t msg, void*, void* lparam) {
    if (msg == IPC_CREATE) *static_cast<CreateArgs*>(lparam)->pReply = 3;
    if (msg == IPC_UPDATE_WORLD) AskWorld();
}

void BM_PlanhostWorldAskingOnly(benchmark::State& state) {
    const auto players = static_cast<std::int32_t>(state.range(0));
    const CScenario scenario = MatchScenario(players, 0, {EHostMessage::kUpdateWorld});
    long long breaches = 0;
    const CAllocationWindow allocations;
    for (auto _ : state) {
        CScenarioAnswers answers(scenario.m_plan);
        breaches += PlayScenario(&AskingPlugin, scenario, 1, answers, nullptr, nullptr);
    }
    allocations.Report(state, "player", players);
    if (breaches != 0) state.SkipWithError("the asking plug-in broke the protocol");
}
BENCHMARK(BM_PlanhostWorldAskingOnly)->Apply([](benchmark::internal::Benchmark* bench) {
    WithMinimum(bench)->ArgName("players")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
});

// The same refresh, the plug-in alone with the bare host.
void BM_PluginWorld(benchmark::State& state) {
    const auto players = static_cast<std::int32_t>(state.range(0));
    CInProcessHost host;
    host.SetWorld({players / 2, players - players / 2, 0});
    const CAllocationWindow allocations;
    for (auto _ : state) host.UpdateWorld();
    allocations.Report(state, "player", players);
}
BENCHMARK(BM_PluginWorld)->Apply([](benchmark::internal::Benchmark* bench) {
    WithMinimum(bench)->ArgName("players")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
});

// A change text of N inserts at the front, parsed and applied: linear in N.
void BM_ApplyFrontInserts(benchmark::State& state) {
    const auto inserts = static_cast<int>(state.range(0));
    std::string text;
    for (int i = 0; i < inserts; ++i) text += i == 0 ? "insert 0 Kick(\"f\")" : ", insert 0 Kick(\"f\")";
    for (auto _ : state) {
        CHostPlan plan;
        std::string error;
        const CChangeParse parsed = ParseChangeText(text);
        if (!ApplyChanges(plan, parsed.m_commands, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(plan.GetCount());
    }
    state.counters["time_per_insert"] = benchmark::Counter(
        static_cast<double>(inserts), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ApplyFrontInserts)->Apply([](benchmark::internal::Benchmark* bench) {
    WithMinimum(bench)->ArgName("inserts")->Arg(1000)->Arg(10000)->Arg(100000);
});

}  // namespace
