/*
 * Keeps one result per check and turns it into a queued log text and, if a file is open, a JSON
 * line. Finish, Unjudged, Skip and NotReachedCheck all pass through Ends, which lets only the
 * first result of a check count and silences checks that were not selected. Log texts wait in
 * m_log until TakeLog, while file lines are written at once. Restart resets the results for a new
 * run but keeps the selection and the file, so one file can hold several runs.
 */
#include "probe/CProbeReport.h"

#include <cstdlib>

#include "hostkit/CDecodedRequest.h"
#include "probe/ProbeChecks.h"

namespace {

std::string JsonText(const std::string& text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte >= 0x7f) {
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Names joined by commas; unknown names are told on standard error, since
// the host's log is not the place for the probe's own setup.
std::vector<bool> ReadSelection(const char* only, std::size_t count) {
    // Unset and empty both select every check. A list in which no name is known selects none.
    if (only == nullptr || *only == '\0') return std::vector<bool>(count, true);
    std::vector<bool> selected(count, false);
    const std::string names = only;
    std::size_t start = 0;
    // The bound includes the size itself, so a trailing comma yields one last empty name, which is
    // passed over silently. For "a,b" start goes 0, 2, 4 and stops, as 4 is above the size of 3.
    while (start <= names.size()) {
        std::size_t end = names.find(',', start);
        if (end == std::string::npos) end = names.size();
        const std::string name = names.substr(start, end - start);
        const std::size_t check = CheckIndex(name);
        if (check < count) {
            selected[check] = true;
        } else if (!name.empty()) {
            std::fprintf(stderr, "skillplanner-probe: SKILLPLANNER_PROBE_ONLY names no check \"%s\"\n", name.c_str());
        }
        start = end + 1;
    }
    return selected;
}

}  // namespace

CProbeReport::CProbeReport()
    : m_selected(ReadSelection(std::getenv("SKILLPLANNER_PROBE_ONLY"), ProbeChecks().size())),
      m_finished(ProbeChecks().size(), false) {
    const char* path = std::getenv("SKILLPLANNER_PROBE_REPORT");
    if (path == nullptr || *path == '\0') return;
    // Opening empties an existing file, and binary mode keeps line ends as a single \n on every
    // platform. If it fails, m_file stays null and WriteLine does nothing; the log still works.
    m_file = std::fopen(path, "wb");
    if (m_file == nullptr) std::fprintf(stderr, "skillplanner-probe: cannot write the report to %s\n", path);
}

CProbeReport::~CProbeReport() {
    if (m_file != nullptr) std::fclose(m_file);
}

void CProbeReport::Restart() {
    m_finished.assign(m_finished.size(), false);
    m_log.clear();
    m_passed = m_failed = m_warnings = m_skipped = m_notReached = 0;
    m_summarized = false;
}

// Marks the check finished before looking at the selection, so unselected checks also end and
// AllFinished can become true. The range test comes first, so callers may index ProbeChecks() once
// this returns true.
bool CProbeReport::Ends(std::size_t check) {
    if (check >= m_finished.size() || m_finished[check]) return false;
    m_finished[check] = true;
    return Selected(check);
}

std::string CProbeReport::FindingLine(const char* result, std::size_t check, const std::string& why) {
    std::string line = std::string(result) + " " + ProbeChecks()[check].m_name + ": " + why;
    if (line.size() > kMaxLogText) line.resize(kMaxLogText);
    return line;
}

void CProbeReport::Finish(std::size_t check, const CRuleVerdict& verdict) {
    if (!Ends(check)) return;
    const CProbeCheck& info = ProbeChecks()[check];
    const std::string line = FormatVerdict(info.m_name, info.m_class, verdict, info.m_statement.c_str());
    const char* result = "PASS";
    // The class of the check decides what a broken rule counts as: a warning for kWarn, a failure
    // for anything else.
    if (verdict.m_kept) {
        ++m_passed;
    } else if (info.m_class == ERuleClass::kWarn) {
        ++m_warnings;
        result = "WARN";
    } else {
        ++m_failed;
        result = "FAIL";
    }
    Record(check, result, line);
}

void CProbeReport::Unjudged(std::size_t check, const std::string& why) {
    if (!Ends(check)) return;
    ++m_warnings;
    Record(check, "WARN", FindingLine("WARN", check, why));
}

void CProbeReport::Skip(std::size_t check, const std::string& why) {
    if (!Ends(check)) return;
    ++m_skipped;
    Record(check, "SKIP", FindingLine("SKIP", check, why));
}

void CProbeReport::NotReachedCheck(std::size_t check, const std::string& why) {
    if (!Ends(check)) return;
    ++m_notReached;
    const std::string& name = ProbeChecks()[check].m_name;
    const std::string line = FindingLine("NOT REACHED", check, why);
    // Does the work of Record itself, because the event has another name and carries no result
    // member.
    m_log.push_back(line);
    WriteLine("{\"event\":\"not_reached\",\"check\":" + JsonText(name) + ",\"line\":" + JsonText(line) + "}");
}

void CProbeReport::Record(std::size_t check, const char* result, const std::string& line) {
    m_log.push_back(line);
    WriteLine("{\"event\":\"check\",\"check\":" + JsonText(ProbeChecks()[check].m_name) + ",\"result\":\"" +
              result + "\",\"line\":" + JsonText(line) + "}");
}

bool CProbeReport::AllFinished() const {
    for (const bool finished : m_finished) {
        if (!finished) return false;
    }
    return true;
}

// The log text leaves out skipped and not reached counts of zero, as in "probe: 12 passed, 0
// failed, 1 warnings, 2 skipped"; the JSON line carries both numbers regardless.
void CProbeReport::Summarize() {
    if (m_summarized) return;
    m_summarized = true;
    std::string line = "probe: " + std::to_string(m_passed) + " passed, " + std::to_string(m_failed) + " failed, " +
                       std::to_string(m_warnings) + " warnings";
    if (m_skipped != 0) line += ", " + std::to_string(m_skipped) + " skipped";
    if (m_notReached != 0) line += ", " + std::to_string(m_notReached) + " not reached";
    m_log.push_back(line);
    WriteLine("{\"event\":\"summary\",\"passed\":" + std::to_string(m_passed) + ",\"failed\":" +
              std::to_string(m_failed) + ",\"warnings\":" + std::to_string(m_warnings) + ",\"line\":" +
              JsonText(line) + ",\"skipped\":" + std::to_string(m_skipped) + ",\"not_reached\":" +
              std::to_string(m_notReached) + "}");
}

void CProbeReport::NotReached(const std::string& reached) {
    // After a summary nothing is pending, so there is nothing to tell.
    if (m_summarized) return;
    for (std::size_t check = 0; check < m_finished.size(); ++check) {
        // The checks are only listed: they are neither marked finished nor counted nor queued for
        // the log, and a later Restart resets them.
        if (m_finished[check] || !Selected(check)) continue;
        const std::string& name = ProbeChecks()[check].m_name;
        const std::string line = "NOT REACHED " + name + ": " + reached;
        std::fprintf(stderr, "skillplanner-probe: %s\n", line.c_str());
        WriteLine("{\"event\":\"not_reached\",\"check\":" + JsonText(name) + ",\"line\":" + JsonText(line) + "}");
    }
    std::fflush(stderr);
}

std::vector<std::string> CProbeReport::TakeLog() {
    std::vector<std::string> taken;
    // The swap leaves m_log empty and ready for texts that arrive while the caller is still
    // sending these.
    taken.swap(m_log);
    return taken;
}

void CProbeReport::WriteLine(const std::string& json) {
    if (m_file == nullptr) return;
    std::fputs(json.c_str(), m_file);
    std::fputc('\n', m_file);
    // Flushed line by line, so that the lines written so far are in the file even if the host
    // process then crashes.
    std::fflush(m_file);
}
