// The trace sinks that write: a stream of text or JSON lines, and the
// problems alone for a run that prints nothing else.
#ifndef SKILLPLANNER_TOOLS_PLANHOST_TRACESINKS_H
#define SKILLPLANNER_TOOLS_PLANHOST_TRACESINKS_H

#include <ostream>

#include "planhost/TraceEvent.h"

enum class ETraceFormat { kText, kJson };

// One line per event, ended by "\n" alone on every platform (the stream must
// be in binary mode for that on Windows).
class CStreamSink : public CTraceSink {
public:
    CStreamSink(std::ostream& out, ETraceFormat format) : m_out(out), m_format(format) {}
    void Emit(const CTraceLine& event) override;

private:
    std::ostream& m_out;
    ETraceFormat m_format;
};

// The problem events only, as text lines.
class CProblemSink : public CTraceSink {
public:
    explicit CProblemSink(std::ostream& out) : m_out(out) {}
    void Emit(const CTraceLine& event) override;

private:
    std::ostream& m_out;
};

#endif  // SKILLPLANNER_TOOLS_PLANHOST_TRACESINKS_H
