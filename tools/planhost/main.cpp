// planhost: a reference game host for skillplanner plug-ins.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "CExpectSink.h"
#include "CPluginLibrary.h"
#include "CReportSink.h"
#include "CScenario.h"
#include "CScenarioAnswers.h"
#include "CTraceObserver.h"
#include "Options.h"
#include "Platform.h"
#include "PlayScenario.h"
#include "Replay.h"
#include "TraceSinks.h"
#include "Validate.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitBroken = 1;
constexpr int kExitBadInput = 2;

int Fail(const std::string& message) {
    std::cerr << "planhost: " << message << '\n';
    return kExitBadInput;
}

// --quiet with nothing to compare or record: no event is built, but a
// plug-in's breach of the protocol is still worth a line on stderr.
class CBreachPrinter : public CScenarioObserver {
public:
    void OnBreach(const CBreach& breach) override { std::cerr << EventToText(BreachEvent(breach)) << '\n'; }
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

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    UseBinaryStdout();
    COptions options;
    std::string error;
    if (!ParseOptions(argc, argv, options, error)) return Fail(error + " (try planhost --help)");
    if (options.m_help) {
        std::cout << kUsage;
        return kExitOk;
    }
    if (options.m_version) {
        std::cout << "planhost " << PLANHOST_VERSION << '\n';
        return kExitOk;
    }

    if (!options.m_replay.empty()) return Replay(options.m_replay, options.m_plugin);
    if (options.m_validate) return Validate(PluginPath(options, argv[0]), options.m_output == EOutput::Json);

    CScenario scenario;
    if (!LoadScenario(options.m_scenario, scenario, error)) return Fail(error);

    const bool expecting = !options.m_expectTrace.empty();
    CExpectSink expect;
    if (expecting && !expect.Load(options.m_expectTrace, error)) return Fail(error);

    const std::string pluginPath = PluginPath(options, argv[0]);
    const std::unique_ptr<CPluginLibrary> library = CPluginLibrary::Open(pluginPath, error);
    if (!library) return Fail(error);

    std::ofstream record;
    if (!options.m_recordFile.empty()) {
        record.open(options.m_recordFile, std::ios::binary | std::ios::trunc);
        if (!record) return Fail(options.m_recordFile + ": cannot write the record file");
    }

    CTraceObserver trace;
    CStreamSink printed(std::cout, options.m_output == EOutput::Json ? ETraceFormat::Json : ETraceFormat::Text);
    CProblemSink problems(std::cerr);
    CStreamSink recorded(record, ETraceFormat::Json);
    if (options.m_output != EOutput::Quiet) trace.AddSink(printed);
    if (record.is_open()) trace.AddSink(recorded);
    if (expecting) trace.AddSink(expect);
    std::optional<CReportSink> report;
    if (!options.m_report.empty()) {
        report.emplace(options.m_scenario, scenario.m_description);
        if (!report->Open(options.m_report, error)) return Fail(error);
        trace.AddSink(*report);
    }
    const bool tracing =
        options.m_output != EOutput::Quiet || record.is_open() || expecting || report.has_value();
    if (tracing && options.m_output == EOutput::Quiet) trace.AddSink(problems);
    CBreachPrinter breaches;
    CScenarioObserver* observer = tracing ? static_cast<CScenarioObserver*>(&trace) : &breaches;

    CScenarioAnswers answers(scenario.m_plan);
    EndRunAsBreachOnAbort();
    const long long broken = PlayScenario(library->Entry(), scenario, options.m_repeat, answers, observer,
                                          MakeProgress(options.m_repeat));

    if (options.m_output == EOutput::Quiet) std::cout << answers.Plan().ToText() << '\n';
    std::cout.flush();
    if (!std::cout) return Fail("cannot write to the standard output");
    if (record.is_open()) {
        record.close();
        if (!record) return Fail(options.m_recordFile + ": cannot write the record file");
    }
    if (report && !report->Finish(error)) return Fail(error);

    int status = kExitOk;
    if (broken != 0) {
        std::cerr << "planhost: the plug-in broke the protocol " << broken << " time(s)\n";
        status = kExitBroken;
    }
    if (expecting) {
        std::string difference;
        const bool matches = expect.Matches(difference);
        // Under --quiet only a difference is worth a line.
        if (!matches || options.m_output != EOutput::Quiet) {
            std::cerr << "planhost: " << options.m_scenario << ": " << difference << '\n';
        }
        if (!matches) status = kExitBroken;
    }
    return status;
}
