/*
 * Writes output to a temporary file named after the target and the process id, then renames it
 * over the target; a non-empty m_temporary means the destructor still has a file to remove.
 */
#include "planhost/CReplacedFile.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

long ProcessId() {
#if defined(_WIN32)
    return static_cast<long>(GetCurrentProcessId());
#else
    return static_cast<long>(getpid());
#endif
}

}  // namespace

bool RenameOver(const std::string& from, const std::string& target) {
#if defined(_WIN32)
    return MoveFileExW(fs::path(from).wstring().c_str(), fs::path(target).wstring().c_str(),
                       MOVEFILE_REPLACE_EXISTING) != 0;
#else
    return std::rename(from.c_str(), target.c_str()) == 0;
#endif
}

std::string TemporaryPathFor(const std::string& path) {
    const fs::path target(path);
    // Beside the target, so that the rename stays on one file system.
    const std::string name = "." + target.filename().string() + ".planhost-" + std::to_string(ProcessId()) + ".tmp";
    return (target.parent_path() / name).string();
}

CReplacedFile::~CReplacedFile() {
    if (m_temporary.empty()) return;
    // Closed first because Windows refuses to delete a file that this stream still holds open.
    m_stream.close();
    std::error_code ignored;
    fs::remove(m_temporary, ignored);
}

bool CReplacedFile::Open(const std::string& path) {
    m_path = path;
    m_temporary = TemporaryPathFor(path);
    m_stream.open(m_temporary, std::ios::binary | std::ios::trunc);
    if (m_stream) return true;
    m_temporary.clear();
    return false;
}

bool CReplacedFile::Commit() {
    m_stream.close();
    // Closing flushes what is still buffered, so a full disk may show only now. On either failure
    // m_temporary stays set, and the destructor removes the file.
    if (m_stream.fail() || !RenameOver(m_temporary, m_path)) return false;
    m_temporary.clear();
    return true;
}
