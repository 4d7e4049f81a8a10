#include "CExpectSink.h"

#include <fstream>
#include <sstream>

namespace {

// Equal as JSON values, so that member order and spacing in a hand-edited
// trace do not matter.
bool SameEvent(const std::string& expected, const std::string& got) {
    if (expected == got) return true;
    const nlohmann::json parsedExpected = nlohmann::json::parse(expected, nullptr, false);
    return !parsedExpected.is_discarded() && parsedExpected == nlohmann::json::parse(got);
}

}  // namespace

bool CExpectSink::Load(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot open the expected trace";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    SetTrace(text.str());
    return true;
}

void CExpectSink::SetTrace(const std::string& text) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) m_expected.push_back(line);
    }
}

void CExpectSink::Emit(const CTraceEvent& event) {
    const std::size_t number = ++m_count;
    if (m_differs) return;
    const std::string got = EventToJson(event);
    const std::string expected = number <= m_expected.size() ? m_expected[number - 1] : "(end of trace)";
    if (number > m_expected.size() || !SameEvent(expected, got)) {
        m_differs = true;
        m_report =
            "event " + std::to_string(number) + " differs\n  expected: " + expected + "\n  got:      " + got;
    }
}

bool CExpectSink::Matches(std::string& report) const {
    if (m_differs) {
        report = m_report;
        return false;
    }
    if (m_count < m_expected.size()) {
        report = "event " + std::to_string(m_count + 1) + " differs\n  expected: " + m_expected[m_count] +
                 "\n  got:      (end of run)";
        return false;
    }
    report = std::to_string(m_count) + " events match";
    return true;
}
