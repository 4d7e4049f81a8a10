#include "CReportSink.h"

#include <cerrno>
#include <cstring>
#include <sstream>

namespace {

std::string FileName(const std::string& path) {
    const std::string::size_type slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The scenario was read once already; a file that reads differently now
// just gives no description.
std::string ScenarioDescription(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const CTraceEvent scenario = CTraceEvent::parse(text.str(), nullptr, false);
    if (!scenario.is_object()) return {};
    const auto found = scenario.find("description");
    return found != scenario.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::string Reason() { return errno != 0 ? std::strerror(errno) : "write error"; }

}  // namespace

CReportSink::CReportSink(const std::string& scenarioPath)
    : m_writer(FileName(scenarioPath), ScenarioDescription(scenarioPath)) {}

bool CReportSink::Open(const std::string& path, std::string& error) {
    m_path = path;
    errno = 0;
    m_file.open(path, std::ios::binary | std::ios::trunc);
    if (m_file) return true;
    error = path + ": cannot write the report: " + Reason();
    return false;
}

bool CReportSink::Finish(std::string& error) {
    errno = 0;
    m_writer.Write(m_file);
    m_file.close();
    if (!m_file.fail()) return true;
    error = m_path + ": cannot write the report: " + Reason();
    return false;
}

void CReportSink::Emit(const CTraceEvent& event) {
    m_writer.Add(event);
}
