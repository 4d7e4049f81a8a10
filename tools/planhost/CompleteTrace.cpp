/*
 * Finishes the trace of a run whose child process did not end normally. The end event is printed
 * first; then, if the child left a trace file, that file is cut to whole lines, given the end
 * event and replayed through the expected-trace comparison and the report. Last, the file is
 * renamed to the wanted record file or deleted. A failure in the comparison or the report is told
 * on the error stream and does not stop the other steps.
 */
#include "planhost/CompleteTrace.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <system_error>

#include "hostkit/ProtocolNames.h"
#include "planhost/CExpectSink.h"
#include "planhost/CReplacedFile.h"
#include "planhost/CScenario.h"
#include "planhost/EscapeForTerminal.h"
#include "planhost/StrictJson.h"
#include "planhost/TraceEvent.h"
#include "planhost/report/CReportSink.h"

namespace {

// The message the end concerns: the one under way, else the last sent (an
// unload comes after IPC_DESTROY); none while the library was loading.
void WriteEnd(CTraceLine& line, const CChildOutcome& outcome, const std::string& what) {
    const std::int32_t message = outcome.m_inMessage ? outcome.m_message : outcome.m_lastMessage;
    const char* name = MessageName(message);
    line.Begin("problem");
    line.Text("request", name != nullptr ? name : message == 0 ? "none" : "message");
    line.Int("code", message);
    line.Text("what", what);
}

// A child killed while it wrote a line leaves it cut: the trace ends with
// the last whole line.
void CutToWholeLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    if (text.empty() || text.back() == '\n') return;
    const std::string::size_type last = text.rfind('\n');
    std::error_code ignored;
    // Keeps the last newline itself: in "{a}\n{b" it stands at index 3, so 4 bytes remain. A file
    // without a newline becomes empty.
    std::filesystem::resize_file(path, last == std::string::npos ? 0 : last + 1, ignored);
}

// A scenario that cannot be loaded gives an empty description, so the report is still written.
std::string Description(const std::string& scenarioPath) {
    CScenario scenario;
    std::string error;
    return LoadScenario(scenarioPath, scenario, error) ? scenario.m_description : std::string();
}

// Every line of the trace, in order, to the comparison and then the page.
void Replay(const std::string& path, CExpectSink* expect, CReportSink* report) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        CTraceEvent event;
        std::string why;
        if (!ParseJsonWithin(line, event, why)) continue;
        const auto number = event.find("cycle");
        // Only the event that starts a cycle passes its number on. {"event":"cycle","cycle":3}
        // gives 3, while a no_submit event, which also has a "cycle" member, gives -1.
        const bool cycle = event.value("event", "") == "cycle" && number != event.end() && number->is_number_integer();
        if (expect != nullptr) expect->EmitLine(line, cycle ? number->get<long long>() : -1);
        if (report != nullptr) report->EmitEvent(event);
    }
}

}  // namespace

void CompleteTrace(const COptions& options, const CChildOutcome& outcome, const std::string& what) {
    CTraceLine end;
    WriteEnd(end, outcome, what);
    if (options.m_output == EOutput::kJson) std::cout << end.JsonLine();
    if (options.m_output == EOutput::kText) std::cout << end.Readable() << '\n';
    std::cout.flush();

    const std::string& path = outcome.m_filePath;
    // Without a trace file there is nothing to compare, report or keep, and the printed event is
    // all.
    if (path.empty()) return;
    // Must precede the append, or the end event would be joined to a half-written line.
    CutToWholeLines(path);
    {
        // The block closes the stream, so the added line is in the file before Replay opens it.
        std::ofstream out(path, std::ios::binary | std::ios::app);
        out << end.JsonLine();
    }
    std::string error;
    std::optional<CExpectSink> expect;
    if (!options.m_expectTrace.empty()) {
        expect.emplace();
        if (!expect->Load(options.m_expectTrace, error)) {
            std::cerr << "planhost: " << EscapeForTerminal(error) << '\n';
            expect.reset();
        }
    }
    std::optional<CReportSink> report;
    if (!options.m_report.empty()) {
        report.emplace(options.m_scenario, Description(options.m_scenario));
        if (!report->Open(options.m_report, error)) {
            std::cerr << "planhost: " << EscapeForTerminal(error) << '\n';
            report.reset();
        } else if (expect) {
            // Connected before the replay starts. As expect is declared ahead of report, it is
            // also destroyed after it.
            report->ShowComparison(*expect);
        }
    }
    Replay(path, expect ? &*expect : nullptr, report ? &*report : nullptr);
    std::string difference;
    // Under --quiet only a difference is worth a line, as in a whole run.
    if (expect && (!expect->Matches(difference) || options.m_output != EOutput::kQuiet)) {
        std::cerr << "planhost: " << EscapeForTerminal(options.m_scenario) << ": " << difference << '\n';
    }
    if (report && !report->Finish(error)) std::cerr << "planhost: " << EscapeForTerminal(error) << '\n';
    if (options.m_recordFile.empty()) {
        // With no record file asked for, the trace has served its purpose; it is also removed when
        // the rename below fails.
        std::remove(path.c_str());
    } else if (!RenameOver(path, options.m_recordFile)) {
        std::cerr << "planhost: " << EscapeForTerminal(options.m_recordFile) << ": cannot write the record file\n";
        std::remove(path.c_str());
    }
}
