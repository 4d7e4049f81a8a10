// Compares the events of a run, byte for byte, with a recorded --json trace.
// The trace is read line by line as the run goes, so that its memory is its
// longest line, not the file.
#ifndef SKILLPLANNER_TOOLS_PLANHOST_CEXPECTSINK_H
#define SKILLPLANNER_TOOLS_PLANHOST_CEXPECTSINK_H

#include <istream>
#include <memory>
#include <string>
#include <string_view>

#include "planhost/TraceEvent.h"

// The first event of a run that differs from the expected trace, as the
// comparison tells it: the lines are the raw bytes, not yet escaped.
struct CTraceDifference {
    std::size_t m_event = 0;  // counted from 1 over the run's events
    long long m_cycle = 0;    // the last cycle started before it; 0 before any
    std::string m_expected;   // "(end of trace)" when the trace had no more
    std::string m_actual;     // "(end of run)" when the run had no more
    std::size_t m_column = 0;  // the first differing byte, counted from 0
};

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
    // The same for an event read back from a trace file: its JSON line, and
    // its cycle number when it is a cycle event (-1 otherwise).
    void EmitLine(std::string_view line, long long cycle);

    // After the run: true when every event matched, with the count in
    // report; otherwise report gives the first difference (event number,
    // cycle, expected and actual line, a marker under the first differing
    // column) and how many further events differ. Reads the trace's rest.
    bool Matches(std::string& report);
    // Whether an event has differed yet (after Matches: also a line the run
    // never reached), and the first that did.
    bool HasDiffered() const { return m_differing != 0; }
    const CTraceDifference& GetFirstDifference() const { return m_firstDifference; }
    // How many events differ, the first included, as far as compared.
    std::size_t GetDifferingCount() const { return m_differing; }

private:
    // The next line of the trace into m_expected; false at its end.
    bool NextExpected();
    void Differs(const char* expected, const std::string& actual);
    // Keeps the first difference, and its report in m_first.
    void NoteFirst(std::size_t number, const std::string& expected, const std::string& actual, bool ended);

    std::unique_ptr<std::istream> m_trace;
    std::string m_expected;
    std::size_t m_count = 0;
    long long m_cycle = 0;
    std::size_t m_differing = 0;
    CTraceDifference m_firstDifference;
    std::string m_first;  // the report of the first difference
};

#endif  // SKILLPLANNER_TOOLS_PLANHOST_CEXPECTSINK_H
