/*
 * Compares the events of a run with an expected trace, line by line. Loading reads the whole trace
 * once, to refuse a malformed or oversized one before the run, and then rewinds the same stream.
 * Each emitted event takes the next expected line; the first difference is kept as a report and
 * later ones are only counted. Matches has to come last, since it uses up the rest of the trace to
 * count the lines the run never produced.
 */
#include "planhost/CExpectSink.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "planhost/EscapeForTerminal.h"
#include "planhost/InputFile.h"
#include "planhost/StrictJson.h"

namespace {

// Shown in a report in place of a line, for whichever side ended first.
const char kEndOfTrace[] = "(end of trace)";
const char kEndOfRun[] = "(end of run)";

// Accepts any JSON, remembers where and why it stopped.
class CLineChecker : public nlohmann::json_sax<nlohmann::json> {
public:
    std::size_t m_position = 0;
    std::string m_why;
    std::size_t m_depth = 0;
    bool m_tooDeep = false;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return Open(); }
    bool key(string_t&) override { return true; }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override {
        // nlohmann counts the bytes read, so one is taken off to get an offset from 0; CheckLine
        // adds it back for the column.
        m_position = position > 0 ? position - 1 : 0;
        // nlohmann's message starts with a tag and repeats the position.
        m_why = e.what();
        const std::string::size_type colon = m_why.rfind(": ");
        if (colon != std::string::npos) m_why = m_why.substr(colon + 2);
        return false;
    }

private:
    // Returning false stops the parse, and m_tooDeep tells CheckLine that depth was the cause, not
    // syntax. A depth of exactly kMaxJsonDepth still passes.
    bool Open() {
        m_tooDeep = ++m_depth > kMaxJsonDepth;
        return !m_tooDeep;
    }
    bool Close() {
        --m_depth;
        return true;
    }
};

// Empty when the line is a JSON object without a NUL; else "column C: why".
std::string CheckLine(const std::string& line) {
    // Differs takes the expected line as a C string, so a NUL inside it would cut the report
    // short.
    const std::string::size_type nul = line.find('\0');
    if (nul != std::string::npos) return "column " + std::to_string(nul + 1) + ": a NUL byte in the trace";
    const std::string::size_type start = line.find_first_not_of(" \t\r");
    CLineChecker checker;
    if (!nlohmann::json::sax_parse(line, &checker)) {
        if (checker.m_tooDeep) return TooDeepText();
        return "column " + std::to_string(checker.m_position + 1) + ": malformed JSON: " + EscapeForTerminal(checker.m_why);
    }
    // A blank line has already failed the parse, so start is a valid index here.
    if (line[start] != '{') return "column " + std::to_string(start + 1) + ": not an event (a JSON object)";
    return std::string();
}

// When one text is the beginning of the other, the result is the shorter length: "abc" and "abcd"
// give 3.
std::size_t FirstDifference(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return i;
}

// The lines of one difference, shown escaped, a marker under the first
// differing column (a valid line has no byte to escape before it).
std::string DifferenceReport(std::size_t number, long long cycle, const std::string& expected,
                             const std::string& actual, bool ended, std::size_t column) {
    // Both labels are 12 characters wide, so the marker lands under the differing character:
    // column 3 gives 15 spaces and is printed as column 4.
    std::string report = "event " + std::to_string(number) + " (cycle " + std::to_string(cycle) + ") differs\n" +
                         "  expected: " + EscapeForTerminal(expected) + "\n" + "  actual:   " +
                         EscapeForTerminal(actual) + "\n" + std::string(12 + column, ' ') + "^ column " +
                         std::to_string(column + 1);
    if (!ended && !expected.empty() && expected.back() == '\r' && (actual.empty() || actual.back() != '\r')) {
        report += "\n  the expected line ends in a CR (\\r): was the trace converted to CR LF line ends?";
    }
    return report;
}

}  // namespace

bool CExpectSink::Load(const std::string& path, std::string& error) {
    if (!CheckInputFile(path, kMaxTraceBytes, "expected trace", error)) return false;
    // Binary mode keeps CR bytes that a text stream may drop on Windows, so that they show up in
    // the comparison.
    auto file = std::make_unique<std::ifstream>(path, std::ios::binary);
    if (!*file) {
        error = path + ": cannot open the expected trace";
        return false;
    }
    return SetTrace(std::move(file), path, error);
}

bool CExpectSink::SetTrace(std::unique_ptr<std::istream> trace, const std::string& name, std::string& error) {
    m_trace = std::move(trace);
    std::size_t lineNumber = 0;
    std::size_t bytes = 0;
    while (NextExpected()) {
        ++lineNumber;
        // The 1 is for the line feed that getline removed. A last line without one is counted a
        // byte too long, which is why the limit below allows one more.
        bytes += m_expected.size() + 1;
        if (bytes > kMaxTraceBytes + 1) {
            error = TooLarge(name, kMaxTraceBytes, "expected trace");
            return false;
        }
        const std::string problem = CheckLine(m_expected);
        if (!problem.empty()) {
            error = name + ": line " + std::to_string(lineNumber) + ", " + problem;
            return false;
        }
    }
    // The stream turns a line that cannot grow in memory into a read error.
    if (m_trace->bad()) {
        error = name + ": line " + std::to_string(lineNumber + 1) +
                ": cannot read the expected trace (a read error, or a line too long for this process's memory)";
        return false;
    }
    // Back to the start for the comparison.
    m_trace->clear();
    // Works only after the clear: reading to the end set the fail bit, and seekg does nothing on a
    // failed stream.
    m_trace->seekg(0);
    return true;
}

// Overwrites m_expected. Without a trace it returns false, so each emitted event counts as a
// difference.
bool CExpectSink::NextExpected() {
    return m_trace != nullptr && static_cast<bool>(std::getline(*m_trace, m_expected));
}

// Only a cycle event carries a new number; -1 keeps the current cycle for the others.
void CExpectSink::Emit(const CTraceLine& event) { EmitLine(event.Json(), event.Is("cycle") ? event.IntOf("cycle") : -1); }

void CExpectSink::EmitLine(std::string_view line, long long cycle) {
    ++m_count;
    if (cycle >= 0) m_cycle = cycle;
    if (!NextExpected()) return Differs(nullptr, std::string(line));
    // The bytes are compared, not the JSON values, so another key order or spacing is a difference
    // too.
    if (m_expected != line) Differs(m_expected.c_str(), std::string(line));
}

void CExpectSink::Differs(const char* expected, const std::string& actual) {
    // Tests the count from before this difference, so only the first one goes on to NoteFirst.
    if (m_differing++ != 0) return;
    NoteFirst(m_count, expected != nullptr ? expected : kEndOfTrace, actual, expected == nullptr);
}

void CExpectSink::NoteFirst(std::size_t number, const std::string& expected, const std::string& actual, bool ended) {
    // An end marker is no line to compare with, so the column is 0.
    const std::size_t column = ended ? 0 : FirstDifference(expected, actual);
    m_firstDifference = {number, m_cycle, expected, actual, column};
    m_first = DifferenceReport(number, m_cycle, expected, actual, ended, column);
}

bool CExpectSink::Matches(std::string& report) {
    // Lines the run never reached differ too; the first of them may be the
    // first difference.
    if (NextExpected()) {
        // After 5 matching events, the first line left over is reported as event 6.
        if (m_differing == 0) NoteFirst(m_count + 1, m_expected, kEndOfRun, true);
        ++m_differing;
        while (NextExpected()) ++m_differing;
    }
    if (m_differing == 0) {
        report = std::to_string(m_count) + " events match";
        return true;
    }
    report = m_first;
    // The first is already in the report, so 3 differences read as 2 further ones.
    if (m_differing > 1) report += "\n  " + std::to_string(m_differing - 1) + " further events differ";
    return false;
}
