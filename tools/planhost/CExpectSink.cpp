#include "CExpectSink.h"

#include "InputFile.h"

namespace {

const char kEndOfTrace[] = "(end of trace)";
const char kEndOfRun[] = "(end of run)";

std::size_t FirstDifference(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return i;
}

// The lines of one difference, a marker under its first differing column.
std::string DifferenceReport(std::size_t number, long long cycle, const std::string& expected,
                             const std::string& actual) {
    const bool ended = expected == kEndOfTrace || actual == kEndOfRun;
    const std::size_t column = ended ? 0 : FirstDifference(expected, actual);
    return "event " + std::to_string(number) + " (cycle " + std::to_string(cycle) + ") differs\n" +
           "  expected: " + expected + "\n" + "  actual:   " + actual + "\n" + std::string(12 + column, ' ') +
           "^ column " + std::to_string(column + 1);
}

}  // namespace

bool CExpectSink::Load(const std::string& path, std::string& error) {
    std::string text;
    if (!ReadInputFile(path, kMaxTraceBytes, "expected trace", text, error)) return false;
    SetTrace(text);
    return true;
}

void CExpectSink::SetTrace(const std::string& text) {
    std::string::size_type start = 0;
    while (start < text.size()) {
        std::string::size_type end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        m_expected.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

void CExpectSink::Emit(const CTraceLine& event) {
    ++m_count;
    if (event.Is("cycle")) m_cycle = event.IntOf("cycle");
    const std::string actual(event.Json());
    if (m_count > m_expected.size()) return Differs(kEndOfTrace, actual);
    if (m_expected[m_count - 1] != actual) Differs(m_expected[m_count - 1], actual);
}

void CExpectSink::Differs(const std::string& expected, const std::string& actual) {
    if (m_differing++ == 0) m_first = DifferenceReport(m_count, m_cycle, expected, actual);
}

bool CExpectSink::Matches(std::string& report) const {
    std::size_t differing = m_differing;
    std::string first = m_first;
    // Lines the run never reached differ too; the first of them may be the
    // first difference.
    if (m_count < m_expected.size()) {
        if (differing == 0) first = DifferenceReport(m_count + 1, m_cycle, m_expected[m_count], kEndOfRun);
        differing += m_expected.size() - m_count;
    }
    if (differing == 0) {
        report = std::to_string(m_count) + " events match";
        return true;
    }
    report = first;
    if (differing > 1) report += "\n  " + std::to_string(differing - 1) + " further events differ";
    return false;
}
