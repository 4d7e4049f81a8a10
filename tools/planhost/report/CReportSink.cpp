/*
 * Passes the run's events to the page writer and writes the page at the end. Open comes first,
 * then ShowComparison if wanted, then the events, then Finish, which renders into the replaced
 * file and commits it.
 */
#include "planhost/report/CReportSink.h"

#include <cerrno>
#include <cstring>

namespace {

std::string FileName(const std::string& path) {
    const std::string::size_type slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Callers set errno to 0 before the work, so that a reason left by an earlier call is not
// reported; a failure that leaves it 0 gets the general text.
std::string Reason() { return errno != 0 ? std::strerror(errno) : "write error"; }

}  // namespace

CReportSink::CReportSink(const std::string& scenarioPath, const std::string& description)
    : m_writer(FileName(scenarioPath), description) {}

bool CReportSink::Open(const std::string& path, std::string& error) {
    m_path = path;
    errno = 0;
    if (m_file.Open(path)) return true;
    error = path + ": cannot write the report: " + Reason();
    return false;
}

bool CReportSink::Finish(std::string& error) {
    // A trace longer than the run differs after the run's last event.
    NoteDifference();
    if (m_expect != nullptr) m_writer.SetDifferenceCount(m_expect->GetDifferingCount());
    errno = 0;
    m_writer.Write(m_file.Stream());
    if (m_file.Commit()) return true;
    error = m_path + ": cannot write the report: " + Reason();
    return false;
}

void CReportSink::Emit(const CTraceLine& event) {
    // The page walks the events' members; it reads them back from the line.
    EmitEvent(CTraceEvent::parse(event.Json()));
}

void CReportSink::EmitEvent(const CTraceEvent& event) {
    // The event goes in before its difference, so the writer receives the difference directly
    // after the event that caused it.
    m_writer.Add(event);
    NoteDifference();
}

void CReportSink::NoteDifference() {
    if (m_expect == nullptr || m_differenceShown || !m_expect->HasDiffered()) return;
    m_writer.AddDifference(m_expect->GetFirstDifference());
    m_differenceShown = true;
}
