#include "CSessionRecorder.h"

#include <ctime>

#include "RecordValues.h"

#if defined(_WIN32)
#include <process.h>
#else
#include <unistd.h>
#endif

namespace {

long long ProcessId() {
#if defined(_WIN32)
    return _getpid();
#else
    return getpid();
#endif
}

// UTC, compact for a file name ("20240131T235959Z") or readable.
std::string TimeText(std::time_t now, bool compact) {
    std::tm parts{};
#if defined(_WIN32)
    gmtime_s(&parts, &now);
#else
    gmtime_r(&now, &parts);
#endif
    char text[32];
    std::strftime(text, sizeof text, compact ? "%Y%m%dT%H%M%SZ" : "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

CNativePath Native(const std::string& ascii) { return CNativePath(ascii.begin(), ascii.end()); }

}  // namespace

bool CSessionRecorder::Start(const CNativePath& prefix, const std::string& plugin, std::string& error) {
    // Sessions of one process within one second differ by their number.
    static long long s_session = 0;
    const std::time_t now = std::time(nullptr);
    const std::string stem = "-" + std::to_string(ProcessId()) + "-" + TimeText(now, true) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        const CNativePath path = prefix + Native(stem + std::to_string(++s_session) + ".jsonl");
        if (m_file.Create(path, error)) break;
    }
    if (!m_file.IsOpen()) return false;
    m_frames.clear();
    m_tally.clear();
    m_line = "{\"recording\":\"skillplanner-layer\",\"version\":1,\"plugin\":";
    AppendText(m_line, plugin.c_str());
    m_line += ",\"pid\":";
    AppendInt(m_line, ProcessId());
    m_line += ",\"time\":\"" + TimeText(now, false) + "\"}";
    m_file.WriteLine(m_line);
    m_line.clear();
    return true;
}

void CSessionRecorder::OpenChild() {
    CFrame& parent = m_frames.back();
    if (parent.m_listOpen) {
        m_line += ',';
        return;
    }
    m_line += parent.m_request ? ",\"nested\":[" : ",\"requests\":[";
    parent.m_listOpen = true;
}

void CSessionRecorder::BeginMessage(std::int32_t msg, int args) {
    if (!m_frames.empty()) OpenChild();
    m_line += "{\"msg\":";
    AppendInt(m_line, msg);
    if (args >= 0) {
        m_line += ",\"args\":";
        AppendInt(m_line, args);
    }
    m_frames.push_back(CFrame{});
}

void CSessionRecorder::EndMessage(const std::int32_t* reply, const std::vector<std::string>& breaches) {
    if (m_frames.empty()) return;
    if (m_frames.back().m_listOpen) m_line += ']';
    m_line += ",\"returned\":{";
    if (reply != nullptr) {
        m_line += "\"reply\":";
        AppendInt(m_line, *reply);
    }
    if (!breaches.empty()) {
        m_line += reply != nullptr ? ",\"breaches\":[" : "\"breaches\":[";
        for (std::size_t i = 0; i < breaches.size(); ++i) {
            if (i != 0) m_line += ',';
            AppendText(m_line, breaches[i].c_str());
        }
        m_line += ']';
    }
    m_line += '}';
    m_frames.pop_back();
    if (m_frames.empty() && !m_tally.empty()) {
        m_line += ",\"tally\":[" + m_tally + "]";
        m_tally.clear();
    }
    m_line += '}';
    WriteLineIfDone();
}

void CSessionRecorder::Tally(const std::string& breach, long long count) {
    if (!m_tally.empty()) m_tally += ',';
    m_tally += "{\"breach\":";
    AppendText(m_tally, breach.c_str());
    m_tally += ",\"count\":";
    AppendInt(m_tally, count);
    m_tally += '}';
}

std::string& CSessionRecorder::BeginRequest() {
    if (m_frames.empty()) {
        m_line += "{\"outside\":";
    } else {
        OpenChild();
    }
    m_line += "{\"in\":";
    m_frames.push_back(CFrame{true, false});
    return m_line;
}

std::string& CSessionRecorder::HostSide() {
    m_hostSide.clear();
    return m_hostSide;
}

void CSessionRecorder::EndRequest() {
    if (m_frames.empty()) return;
    if (m_frames.back().m_listOpen) m_line += ']';
    if (!m_hostSide.empty()) {
        m_line += ",\"out\":";
        m_line += m_hostSide;
        m_hostSide.clear();
    }
    m_line += '}';
    m_frames.pop_back();
    if (m_frames.empty()) {
        if (!m_tally.empty()) m_line += ",\"tally\":[" + m_tally + "]";
        m_tally.clear();
        m_line += '}';
    }
    WriteLineIfDone();
}

void CSessionRecorder::WriteLineIfDone() {
    if (!m_frames.empty()) return;
    m_file.WriteLine(m_line);
    m_line.clear();
}
