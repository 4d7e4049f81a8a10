#include "TraceSinks.h"

void CStreamSink::Emit(const CTraceEvent& event) {
    m_out << (m_format == ETraceFormat::Json ? EventToJson(event) : EventToText(event)) << '\n';
}

void CProblemSink::Emit(const CTraceEvent& event) {
    if (event.value("event", "") == "problem") m_out << EventToText(event) << '\n';
}
