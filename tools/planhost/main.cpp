// planhost: a reference game host for skillplanner plug-ins.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "common/ExitStatus.h"
#include "loader/CPluginLibrary.h"
#include "planhost/CExpectSink.h"
#include "planhost/CReplacedFile.h"
#include "planhost/CScenario.h"
#include "planhost/CScenarioAnswers.h"
#include "planhost/CTraceObserver.h"
#include "planhost/DumpRecording.h"
#include "planhost/EscapeForTerminal.h"
#include "planhost/InProcess.h"
#include "planhost/Options.h"
#include "planhost/Platform.h"
#include "planhost/PlayScenario.h"
#include "planhost/Replay.h"
#include "planhost/ReplayScript.h"
#include "planhost/SameFile.h"
#include "planhost/TraceSinks.h"
#include "planhost/report/CReportSink.h"
#include "planhost/report/ReplayReport.h"
#include "hostkit/CPluginLost.h"
#include "remote/CRemotePlugin.h"
#include "remote/CScriptHost.h"
#include "supervisor/CPlayerProcess.h"
#include "validator/Validate.h"

namespace {

// A library deliberately never unloaded, not even at exit (the process ends
// soon), held where a leak checker sees that it is not lost.
CPluginLibrary* g_neverUnloaded = nullptr;

int Fail(const std::string& message) {
    std::cerr << "planhost: " << EscapeForTerminal(message) << '\n';
    return kExitBadInput;
}

// --quiet with nothing to compare or record: no event is built, but a
// plug-in's breach of the protocol is still worth a line on stderr.
class CBreachPrinter : public CScenarioObserver {
public:
    void OnBreach(const CBreach& breach) override {
        WriteBreach(m_line, breach);
        std::cerr << m_line.Readable() << '\n';
    }

private:
    CTraceLine m_line;
};

// A progress line on stderr, redrawn at most every 1% so that it costs
// nothing next to the cycles themselves.
ProgressFn MakeProgress(long long repeat) {
    if (repeat <= 1 || !IsTerminal(stderr)) return nullptr;
    return [last = -1LL](long long done, long long total) mutable {
        const long long percent = total == 0 ? 100 : done * 100 / total;
        if (percent == last && done != total) return;
        last = percent;
        std::fprintf(stderr, "\rcycle %lld of %lld (%lld%%)%s", done, total, percent, done == total ? "\n" : "");
        std::fflush(stderr);
    };
}

std::string PluginPath(const COptions& options, const char* argv0) {
    return options.m_plugin.empty() ? DefaultPluginPath(ExecutableDirectory(argv0)) : PluginFilePath(options.m_plugin);
}

// A plug-in that ended, hung or broke its channel: the end becomes the
// trace's last event, a problem like every other breach, and the run goes on
// to write and compare what it traced.
void TellLost(const CChildOutcome& outcome, const CSupervision& supervision, CScenarioObserver* observer,
              bool& lost, long long& breaches) {
    lost = true;
    const std::string what = ChildEndText(outcome, supervision);
    std::cerr << "planhost: " << what << '\n';
    breaches = outcome.m_breaches + 1;
    CTraceObserver* trace = dynamic_cast<CTraceObserver*>(observer);
    if (trace != nullptr) trace->OnRunEnded(outcome.m_inMessage ? outcome.m_message : outcome.m_lastMessage, what);
}

// The run: the host side here, the plug-in in a player process of its own
// (or, in-process, here too); everything it prints, records and compares,
// and its exit status.
int PlayRun(const COptions& options, const std::string& pluginPath, const CSupervision& supervision) {
    std::string error;
    CScenario scenario;
    if (!LoadScenario(options.m_scenario, scenario, error)) return Fail(error);

    const bool expecting = !options.m_expectTrace.empty();
    CExpectSink expect;
    if (expecting && !expect.Load(options.m_expectTrace, error)) return Fail(error);

    CReplacedFile recorded;
    if (!options.m_recordFile.empty() && !recorded.Open(options.m_recordFile)) {
        return Fail(options.m_recordFile + ": cannot write the record file");
    }

    CTraceObserver trace;
    CStreamSink printed(std::cout, options.m_output == EOutput::kJson ? ETraceFormat::kJson : ETraceFormat::kText);
    CProblemSink problems(std::cerr);
    std::optional<CStreamSink> traced;
    if (recorded.IsOpen()) traced.emplace(recorded.Stream(), ETraceFormat::kJson);
    if (options.m_output != EOutput::kQuiet) trace.AddSink(printed);
    if (traced) trace.AddSink(*traced);
    if (expecting) trace.AddSink(expect);
    std::optional<CReportSink> report;
    if (!options.m_report.empty()) {
        report.emplace(options.m_scenario, scenario.m_description);
        if (!report->Open(options.m_report, error)) return Fail(error);
        if (expecting) report->ShowComparison(expect);
        trace.AddSink(*report);
    }
    const bool tracing = options.m_output != EOutput::kQuiet || traced || expecting || report;
    if (tracing && options.m_output == EOutput::kQuiet) trace.AddSink(problems);
    CBreachPrinter breachPrinter;
    CScenarioObserver* observer = tracing ? static_cast<CScenarioObserver*>(&trace) : &breachPrinter;

    CScenarioAnswers answers(scenario.m_plan);
    long long broken = 0;
    bool lost = false;
    if (options.m_inProcess) {
        std::unique_ptr<CPluginLibrary> library = CPluginLibrary::Open(pluginPath, error);
        if (!library) return Fail(error);
        broken = PlayScenario(library->Entry(), scenario, options.m_repeat, answers, observer,
                              MakeProgress(options.m_repeat));
        // The library stays, so that a leak checker at the process's end
        // still finds the names of the plug-in's functions.
        g_neverUnloaded = library.release();
    } else {
        CPlayerProcess player(supervision, false);
        try {
            if (!player.Start(pluginPath, error)) return Fail(error);
            CRemotePlugin remote(player);
            CRunWatch watch;
            watch.m_progress = &player.Progress();
            watch.m_started = [&remote](CHostSession& session) {
                remote.OnForeignCall(
                    [&session](std::int32_t code, bool outside) { session.ReportForeignRequest(code, outside); });
                remote.OnLateReply([&session](std::int32_t msg) { session.ReportLateReply(msg); });
            };
            // The plug-in has no threads or processes of its own: one still
            // running after the grace time is a breach.
            const int threadsBefore = player.Threads();
            bool leftRunning = false;
            watch.m_afterDestroy = [&](CHostSession& session) {
                const std::string left = player.WhatIsLeft(threadsBefore);
                remote.CollectForeignCalls();
                leftRunning = !left.empty();
                if (leftRunning) session.ReportBreach(IPC_DESTROY, left);
            };
            broken = PlayScenario(&CRemotePlugin::Entry, scenario, options.m_repeat, answers, observer,
                                  MakeProgress(options.m_repeat), &watch);
            // Its code stays under a thread left running: the player is
            // ended, never unloaded.
            if (!leftRunning) player.Finish();
        } catch (const CPluginLost&) {
            // The judge's own limit (a world larger than the channel): no
            // verdict, and not the plug-in's fault.
            if (player.Outcome().m_end == EChildEnd::kNotStarted) return Fail(ChildEndText(player.Outcome(), supervision));
            TellLost(player.Outcome(), supervision, observer, lost, broken);
        }
    }

    if (options.m_output == EOutput::kQuiet && !lost) std::cout << answers.Plan().ToText() << '\n';
    std::cout.flush();
    if (!std::cout) return Fail("cannot write to the standard output");
    if (recorded.IsOpen() && !recorded.Commit()) return Fail(options.m_recordFile + ": cannot write the record file");
    // The page shows the comparison's end too.
    std::string difference;
    const bool matches = !expecting || expect.Matches(difference);
    if (report && !report->Finish(error)) return Fail(error);

    int status = kExitOk;
    const char* const mark = options.m_inProcess ? kInProcessMark : "";
    if (broken != 0) {
        std::cerr << "planhost: the plug-in broke the protocol " << broken << " time(s)" << mark << '\n';
        status = kExitBroken;
    }
    if (expecting) {
        // Under --quiet only a difference is worth a line.
        if (!matches || options.m_output != EOutput::kQuiet) {
            std::cerr << "planhost: " << EscapeForTerminal(options.m_scenario) << ": " << difference << mark << '\n';
        }
        if (!matches) status = kExitBroken;
    }
    if (options.m_inProcess) {
        std::cerr << "planhost: in-process: not a verdict; without --in-process planhost judges the run\n";
        return kExitBadInput;
    }
    return status;
}

// Everything but the out-of-memory catch: the options, the validator, the
// replay, and the scenario's run, each judged here with the plug-in in a
// player process of its own.
int Run(int argc, char** argv) {
    // The replay's player plays its messages from their scripts.
    static CReplayScriptHost replayScripts;
    SetScriptHost(&replayScripts);
    TakePlayerRole(argc, argv);
    COptions options;
    std::string error;
    if (!ParseOptions(argc, argv, options, error)) return Fail(error + " (try planhost --help)");
    if (options.m_help) {
        std::cout << Usage();
        return kExitOk;
    }
    if (options.m_version) {
        std::cout << "planhost " << PLANHOST_VERSION << '\n';
        return kExitOk;
    }

    CSupervision supervision;
    supervision.m_timeout = std::chrono::seconds(options.m_timeoutSeconds);
    const std::string pluginPath = PluginPath(options, argv[0]);
    if (options.m_validate && options.m_list) {
        ListChecks(options.m_output == EOutput::kJson);
        return kExitOk;
    }
    if (options.m_validate) {
        CValidateOptions validate;
        validate.m_json = options.m_output == EOutput::kJson;
        validate.m_strict = options.m_strict;
        validate.m_only = options.m_onlyChecks;
        validate.m_skip = options.m_skipChecks;
        return Validate(pluginPath, validate, supervision);
    }
    if (!options.m_dump.empty()) return DumpRecording(options.m_dump, std::cout);
    if (!options.m_replay.empty()) {
        const CReplayOptions replay{options.m_replay, options.m_plugin, options.m_countDifferences};
        return ReplayWithReport(replay, options.m_report, [&] { return Replay(replay, supervision); });
    }
    if (!RefuseSharedFiles({{"the scenario", options.m_scenario}, {"--expect", options.m_expectTrace},
                            {"--plugin", pluginPath}},
                           {{"--record", options.m_recordFile}, {"--report", options.m_report}}, error)) {
        return Fail(error);
    }
    return PlayRun(options, pluginPath, supervision);
}

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    UseBinaryStdout();
    // Every accepted input fits in memory; running out anyway is bad input
    // for this machine, told as such, never an abort.
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        return Fail("out of memory: the run needs more memory than this process can have");
    }
}
