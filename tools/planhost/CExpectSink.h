// Compares the events of a run, byte for byte, with a recorded --json trace.
#ifndef SKILLPLANNER_TOOLS_PLANHOST_CEXPECTSINK_H
#define SKILLPLANNER_TOOLS_PLANHOST_CEXPECTSINK_H

#include <string>
#include <vector>

#include "TraceEvent.h"

class CExpectSink : public CTraceSink {
public:
    // Reads the trace (a regular file of at most kMaxTraceBytes); on failure
    // returns false with the reason in error.
    bool Load(const std::string& path, std::string& error);
    // Splits a trace text into its lines at "\n"; anything else, a "\r"
    // included, belongs to the line and must match.
    void SetTrace(const std::string& text);

    void Emit(const CTraceLine& event) override;

    // After the run: true when every event matched, with the count in
    // report; otherwise report gives the first difference (event number,
    // cycle, expected and actual line, a marker under the first differing
    // column) and how many further events differ.
    bool Matches(std::string& report) const;

private:
    void Differs(const std::string& expected, const std::string& actual);

    std::vector<std::string> m_expected;
    std::size_t m_count = 0;
    long long m_cycle = 0;
    std::size_t m_differing = 0;
    std::string m_first;  // the report of the first difference
};

#endif  // SKILLPLANNER_TOOLS_PLANHOST_CEXPECTSINK_H
