// Compares the events of a run with a recorded --json trace.
#ifndef SKILLPLANNER_TOOLS_PLANHOST_CEXPECTSINK_H
#define SKILLPLANNER_TOOLS_PLANHOST_CEXPECTSINK_H

#include <string>
#include <vector>

#include "TraceEvent.h"

class CExpectSink : public CTraceSink {
public:
    // Reads the trace; on failure returns false with the reason in error.
    bool Load(const std::string& path, std::string& error);
    // Splits a trace text into its lines, a trailing "\r" dropped from each
    // (traces written under Windows end their lines with CRLF).
    void SetTrace(const std::string& text);

    void Emit(const CTraceEvent& event) override;

    // After the run: true when every event matched; otherwise the first
    // difference (event number, expected, got) is in report.
    bool Matches(std::string& report) const;

private:
    std::vector<std::string> m_expected;
    std::size_t m_count = 0;
    bool m_differs = false;
    std::string m_report;
};

#endif  // SKILLPLANNER_TOOLS_PLANHOST_CEXPECTSINK_H
