/*
 * Writes events to an output stream as they arrive: a JSON line already carries its newline and
 * goes out in one write, while WriteLine adds the newline to a readable line.
 */
#include "planhost/TraceSinks.h"

namespace {

void WriteLine(std::ostream& out, std::string_view line) {
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    out.put('\n');
}

}  // namespace

void CStreamSink::Emit(const CTraceLine& event) {
    if (m_format == ETraceFormat::kJson) {
        const std::string_view line = event.JsonLine();
        m_out.write(line.data(), static_cast<std::streamsize>(line.size()));
        return;
    }
    WriteLine(m_out, event.Readable());
}

void CProblemSink::Emit(const CTraceLine& event) {
    if (event.Is("problem")) WriteLine(m_out, event.Readable());
}
