// Compares the events of a run, byte for byte, with a recorded --json trace.
// The trace is read line by line as the run goes, so that its memory is its
// longest line, not the file.
#ifndef SKILLPLANNER_TOOLS_PLANHOST_CEXPECTSINK_H
#define SKILLPLANNER_TOOLS_PLANHOST_CEXPECTSINK_H

#include <istream>
#include <memory>
#include <string>

#include "TraceEvent.h"

class CExpectSink : public CTraceSink {
public:
    // Opens the trace (a regular file of at most kMaxTraceBytes) and checks
    // it; on failure returns false with the path and the reason in error.
    bool Load(const std::string& path, std::string& error);
    // The same for a trace held by any stream; errors start with name. Each
    // line, split at "\n" alone (a "\r" belongs to the line and must match),
    // must be a JSON object without a NUL byte: otherwise false with the
    // line, the column and the reason.
    bool SetTrace(std::unique_ptr<std::istream> trace, const std::string& name, std::string& error);

    void Emit(const CTraceLine& event) override;

    // After the run: true when every event matched, with the count in
    // report; otherwise report gives the first difference (event number,
    // cycle, expected and actual line, a marker under the first differing
    // column) and how many further events differ. Reads the trace's rest.
    bool Matches(std::string& report);
    // The comparison as it stands, told as Matches would tell it were the run
    // to end here (the next line of the trace is read ahead for it): for a
    // run whose plug-in may end the process before Matches.
    std::string SoFar();

private:
    // The next line of the trace into m_expected; false at its end.
    bool NextExpected();
    void Differs(const char* expected, const std::string& actual);

    std::unique_ptr<std::istream> m_trace;
    std::string m_expected;
    std::size_t m_count = 0;
    long long m_cycle = 0;
    std::size_t m_differing = 0;
    std::string m_first;  // the report of the first difference
    // SoFar read the next line ahead: m_expected holds it (when
    // m_peekedLine), and NextExpected hands it out first.
    bool m_peeked = false;
    bool m_peekedLine = false;
};

#endif  // SKILLPLANNER_TOOLS_PLANHOST_CEXPECTSINK_H
