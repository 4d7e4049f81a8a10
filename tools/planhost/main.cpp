// planhost: a reference game host for skillplanner plug-ins.
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "CExpectSink.h"
#include "CHost.h"
#include "CPluginLibrary.h"
#include "CReportSink.h"
#include "CScenario.h"
#include "Options.h"
#include "Platform.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitMismatch = 1;
constexpr int kExitBadInput = 2;

class CStreamSink : public CTraceSink {
public:
    CStreamSink(std::ostream& out, bool json) : m_out(out), m_json(json) {}
    void Emit(const CTraceEvent& event) override {
        m_out << (m_json ? EventToJson(event) : EventToText(event)) << '\n';
    }

private:
    std::ostream& m_out;
    bool m_json;
};

// --quiet: the routine events are not even built, but a plug-in's breach of
// the protocol is still worth a line on stderr.
class CProblemsOnlySink : public CTraceSink {
public:
    void Emit(const CTraceEvent& event) override {
        if (event.value("event", "") == "problem") std::cerr << EventToText(event) << '\n';
    }
    bool IsRecording() const override { return false; }
};

int Fail(const std::string& message) {
    std::cerr << "planhost: " << message << '\n';
    return kExitBadInput;
}

// A progress line on stderr, redrawn at most every 1% so that it costs
// nothing next to the cycles themselves.
CHost::ProgressFn MakeProgress(long long repeat) {
    if (repeat <= 1 || !IsTerminal(stderr)) return nullptr;
    return [last = -1LL](long long done, long long total) mutable {
        const long long percent = total == 0 ? 100 : done * 100 / total;
        if (percent == last && done != total) return;
        last = percent;
        std::fprintf(stderr, "\rcycle %lld of %lld (%lld%%)%s", done, total, percent,
                     done == total ? "\n" : "");
        std::fflush(stderr);
    };
}

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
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

    CScenario scenario;
    if (!LoadScenario(options.m_scenario, scenario, error)) return Fail(error);

    CExpectSink expect;
    if (options.m_output == EOutput::Expect && !expect.Load(options.m_expectTrace, error)) return Fail(error);

    const std::string pluginPath =
        options.m_plugin.empty() ? ExecutableDirectory(argv[0]) + DefaultPluginFileName() : options.m_plugin;
    const std::unique_ptr<CPluginLibrary> library = CPluginLibrary::Open(pluginPath, error);
    if (!library) return Fail(error);

    CStreamSink text(std::cout, options.m_output == EOutput::Json);
    CProblemsOnlySink quiet;
    CTraceSink* sink = &text;
    if (options.m_output == EOutput::Quiet) sink = &quiet;
    if (options.m_output == EOutput::Expect) sink = &expect;

    std::optional<CReportSink> reportSink;
    if (!options.m_report.empty()) {
        reportSink.emplace(options.m_scenario, *sink);
        if (!reportSink->Open(options.m_report, error)) return Fail(error);
        sink = &*reportSink;
    }

    CHost host(library->Entry(), *sink);
    host.Play(scenario, options.m_repeat, MakeProgress(options.m_repeat));
    if (reportSink && !reportSink->Finish(error)) return Fail(error);

    if (options.m_output == EOutput::Expect) {
        std::string report;
        const bool matches = expect.Matches(report);
        (matches ? std::cout : std::cerr) << "planhost: " << options.m_scenario << ": " << report << '\n';
        return matches ? kExitOk : kExitMismatch;
    }
    if (options.m_output == EOutput::Quiet) std::cout << host.GetPlan().ToText() << '\n';
    std::cout.flush();
    if (host.GetProblemCount() != 0) {
        std::cerr << "planhost: the plug-in broke the protocol " << host.GetProblemCount() << " time(s)\n";
        return kExitMismatch;
    }
    return kExitOk;
}
