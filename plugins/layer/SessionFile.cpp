#include "layer/SessionFile.h"

#include <ctime>
#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#include <process.h>
#else
#include <unistd.h>
#endif

namespace {

// Tries of a taken name before giving up: more would only mean a folder
// that someone else fills with names like the layer's.
constexpr int kNameTries = 100;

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

bool Exists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}

}  // namespace

ESessionFile OpenSessionFile(CRecordingWriter& writer, const CNativePath& folder, long long session,
                             const std::string& plugin, std::string& error) {
    const std::filesystem::path where(folder);
    std::error_code made;
    std::filesystem::create_directories(where, made);
    if (made) {
        error = "cannot make the record folder " + PathText(folder) + ": " + made.message();
        return ESessionFile::kNoFolder;
    }
    const std::time_t now = std::time(nullptr);
    CRecordingHeader header;
    header.m_plugin = plugin;
    header.m_pid = ProcessId();
    header.m_time = TimeText(now, false);
    const std::string stem = "skillplanner-layer-" + std::to_string(header.m_pid) + "-" + TimeText(now, true) + "-" +
                             std::to_string(session);
    for (int attempt = 1; attempt <= kNameTries; ++attempt) {
        const std::string name = stem + (attempt == 1 ? "" : "-" + std::to_string(attempt)) + ".skrec";
        const std::filesystem::path path = where / Native(name);
        if (Exists(path)) continue;
        std::string reason;
        if (writer.Open(path.native(), header, reason)) return ESessionFile::kOpen;
        error = "cannot record into " + PathText(path.native()) + ": " + reason;
        return ESessionFile::kNoFile;
    }
    error = "cannot make a recording in " + PathText(folder) + ": " + std::to_string(kNameTries) +
            " names of this process and second are taken";
    return ESessionFile::kNoFile;
}
