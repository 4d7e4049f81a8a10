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
#include "planhost/CompleteTrace.h"
#include "planhost/DumpRecording.h"
#include "planhost/EscapeForTerminal.h"
#include "planhost/InProcess.h"
#include "planhost/Options.h"
#include "planhost/Platform.h"
#include "planhost/PlayScenario.h"
#include "planhost/Replay.h"
#include "planhost/SameFile.h"
#include "planhost/TraceSinks.h"
#include "planhost/report/CReportSink.h"
#include "planhost/report/ReplayReport.h"
#include "supervisor/CChildFile.h"
#include "supervisor/OwnThreads.h"
#include "supervisor/Supervise.h"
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

// A trace file of the run's own, for a run that compares or shows its trace
// but does not record it.
std::string OwnTracePath() {
    std::error_code error;
    const std::filesystem::path directory = std::filesystem::temp_directory_path(error);
    return TemporaryPathFor((directory / "planhost-trace.jsonl").string());
}

// The run's JSON trace, written through the shared record whenever the run
// records, compares or shows it, so that the parent can complete it should
// the plug-in end the process. With --record it is the record file's
// temporary file, otherwise a temporary file of its own; either goes unless
// Keep renamed it into place.
class CTraceFile {
public:
    CTraceFile(const COptions& options, CChildRecord& record) : m_target(options.m_recordFile), m_record(record) {}
    CTraceFile(const CTraceFile&) = delete;
    CTraceFile& operator=(const CTraceFile&) = delete;
    ~CTraceFile() {
        if (m_file.IsOpen()) m_file.Close();
        if (!m_path.empty()) std::remove(m_path.c_str());
    }

    bool Open() {
        m_path = m_target.empty() ? OwnTracePath() : TemporaryPathFor(m_target);
        if (m_file.Open(m_record, m_path)) return true;
        m_path.clear();
        return false;
    }
    bool IsOpen() const { return m_file.IsOpen(); }
    std::ostream& Stream() { return m_file.Stream(); }
    // Closes the trace; with --record, renames it over the record file.
    bool Keep() {
        if (!m_file.Close()) return false;
        if (m_target.empty()) return true;
        if (!RenameOver(m_path, m_target)) return false;
        m_path.clear();
        return true;
    }

private:
    std::string m_target;
    CChildRecord& m_record;
    CChildFile m_file;
    std::string m_path;
};

// The run itself, in the supervised child: everything it prints, records
// and compares, and its exit status.
int PlayInChild(const COptions& options, const std::string& pluginPath, CChildRecord& record) {
    CSessionProgress& progress = record.m_progress;
    std::string error;
    CScenario scenario;
    if (!LoadScenario(options.m_scenario, scenario, error)) return Fail(error);

    const bool expecting = !options.m_expectTrace.empty();
    CExpectSink expect;
    if (expecting && !expect.Load(options.m_expectTrace, error)) return Fail(error);

    // Open before the library loads, so that a crash while it loads is
    // traced too.
    CTraceFile traceFile(options, record);
    if ((!options.m_recordFile.empty() || expecting || !options.m_report.empty()) && !traceFile.Open()) {
        return Fail(options.m_recordFile.empty() ? "cannot write a temporary trace file"
                                                 : options.m_recordFile + ": cannot write the record file");
    }

    const int threadsBefore = CountOwnThreads();
    progress.SetPhase(ESessionPhase::kLoading);
    std::unique_ptr<CPluginLibrary> library = CPluginLibrary::Open(pluginPath, error);
    progress.SetPhase(ESessionPhase::kRunning);
    if (!library) return Fail(error);

    CTraceObserver trace;
    CStreamSink printed(std::cout, options.m_output == EOutput::kJson ? ETraceFormat::kJson : ETraceFormat::kText);
    CProblemSink problems(std::cerr);
    CStreamSink traced(traceFile.Stream(), ETraceFormat::kJson);
    if (options.m_output != EOutput::kQuiet) trace.AddSink(printed);
    if (traceFile.IsOpen()) trace.AddSink(traced);
    if (expecting) trace.AddSink(expect);
    std::optional<CReportSink> report;
    if (!options.m_report.empty()) {
        report.emplace(options.m_scenario, scenario.m_description);
        if (!report->Open(options.m_report, error)) return Fail(error);
        record.AddLeftover(report->TemporaryPath());
        if (expecting) report->ShowComparison(expect);
        trace.AddSink(*report);
    }
    const bool tracing = options.m_output != EOutput::kQuiet || traceFile.IsOpen();
    if (tracing && options.m_output == EOutput::kQuiet) trace.AddSink(problems);
    CBreachPrinter breaches;
    CScenarioObserver* observer = tracing ? static_cast<CScenarioObserver*>(&trace) : &breaches;

    // The plug-in has no threads of its own: one still running after the
    // grace time is a breach, and its code stays loaded under it.
    bool threadsLeft = false;
    CRunWatch watch;
    watch.m_progress = &progress;
    watch.m_afterDestroy = [&](CHostSession& session) {
        const int left = WaitForOwnThreads(threadsBefore);
        if (left == 0) return;
        threadsLeft = true;
        session.ReportBreach(IPC_DESTROY, "the plug-in left " + std::to_string(left) + " thread" +
                                              (left == 1 ? "" : "s") + " running after IPC_DESTROY");
    };
    CScenarioAnswers answers(scenario.m_plan);
    const long long broken = PlayScenario(library->Entry(), scenario, options.m_repeat, answers, observer,
                                          MakeProgress(options.m_repeat), &watch);
    // In-process, the library stays too, so that a leak checker at the
    // process's end still finds the names of the plug-in's functions.
    if (threadsLeft || options.m_inProcess) {
        g_neverUnloaded = library.release();
    } else {
        progress.SetPhase(ESessionPhase::kUnloading);
        library.reset();
        progress.SetPhase(ESessionPhase::kRunning);
    }

    if (options.m_output == EOutput::kQuiet) std::cout << answers.Plan().ToText() << '\n';
    std::cout.flush();
    if (!std::cout) return Fail("cannot write to the standard output");
    if (traceFile.IsOpen() && !traceFile.Keep()) {
        return Fail(options.m_recordFile.empty() ? "cannot write a temporary trace file"
                                                 : options.m_recordFile + ": cannot write the record file");
    }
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
    return status;
}

// The parent's verdict on the child that ran the scenario or the replay; a
// scenario run (its options given) whose plug-in ended the process gets its
// trace completed and its files written.
int JudgeRun(const CChildOutcome& outcome, const CSupervision& supervision, const COptions* scenarioRun = nullptr) {
    if (outcome.m_end == EChildEnd::kFinished) {
        return outcome.m_status == kExitOk || outcome.m_status == kExitBroken ? static_cast<int>(outcome.m_status)
                                                                               : kExitBadInput;
    }
    for (const std::string& path : outcome.m_leftovers) std::remove(path.c_str());
    const std::string what = ChildEndText(outcome, supervision);
    // Nothing of the plug-in ran yet: the fault is planhost's own, and the
    // files given stay as they were.
    if (outcome.m_end == EChildEnd::kNotStarted || outcome.m_phase == ESessionPhase::kStarting) {
        if (!outcome.m_filePath.empty()) std::remove(outcome.m_filePath.c_str());
        return Fail(what);
    }
    std::cerr << "planhost: " << what << '\n'
              << "planhost: the plug-in broke the protocol " << outcome.m_breaches + 1 << " time(s)\n";
    if (scenarioRun != nullptr) CompleteTrace(*scenarioRun, outcome, what);
    return kExitBroken;
}

// Everything but the out-of-memory catch: the options, the validator, and
// the scenario's run in a supervised child judged here.
int Run(int argc, char** argv) {
    std::string task;
    const bool child = TakeChildRole(argc, argv, task);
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
    supervision.m_arguments.assign(argv + 1, argv + argc);
    const std::string pluginPath = PluginPath(options, argv[0]);
    if (options.m_validate && options.m_list) {
        ListChecks(options.m_output == EOutput::kJson);
        return kExitOk;
    }
    if (options.m_validate) {
        if (child) RunAsChild(ValidatorWork(task, pluginPath));
        CValidateOptions validate;
        validate.m_json = options.m_output == EOutput::kJson;
        validate.m_strict = options.m_strict;
        validate.m_only = options.m_onlyChecks;
        validate.m_skip = options.m_skipChecks;
        return Validate(pluginPath, validate, supervision);
    }
    if (!options.m_dump.empty()) return DumpRecording(options.m_dump, std::cout);
    if (!options.m_replay.empty()) {
        // The replay drives the plug-in too: in a supervised child, judged here.
        const CReplayOptions replay{options.m_replay, options.m_plugin, options.m_countDifferences};
        const CSupervisedWork work{"replay", [&](CChildRecord& record) { return ReplayInChild(replay, record); }};
        if (child) RunAsChild(work);
        return ReplayWithReport(replay, options.m_report, [&] {
            return JudgeReplay(replay, Supervise(work, supervision), supervision);
        });
    }
    if (!child && !RefuseSharedFiles({{"the scenario", options.m_scenario}, {"--expect", options.m_expectTrace},
                                      {"--plugin", pluginPath}},
                                     {{"--record", options.m_recordFile}, {"--report", options.m_report}}, error)) {
        return Fail(error);
    }
    const CSupervisedWork work{"run", [&](CChildRecord& record) {
                                   try {
                                       return PlayInChild(options, pluginPath, record);
                                   } catch (const std::bad_alloc&) {
                                       return Fail("out of memory: the run needs more memory than this process can have");
                                   }
                               }};
    if (options.m_inProcess) return RunInProcess(work);
    if (child) RunAsChild(work);
    return JudgeRun(Supervise(work, supervision), supervision, &options);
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
