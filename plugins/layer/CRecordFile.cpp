#include "CRecordFile.h"

#include <cerrno>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// Room kept for the cap's own line.
constexpr std::uint64_t kCapLineRoom = 64;

}  // namespace

bool CRecordFile::Create(const CNativePath& path, std::string& error) {
    Close();
#if defined(_WIN32)
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = "cannot create the recording " + PathText(path) + ": error " + std::to_string(GetLastError());
        return false;
    }
    m_handle = handle;
#else
    m_fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        error = "cannot create the recording " + path + ": " + std::strerror(errno);
        return false;
    }
#endif
    m_written = 0;
    m_capped = false;
    return true;
}

void CRecordFile::WriteLine(std::string_view line) {
    if (!IsOpen() || m_capped) return;
    if (m_written + line.size() + kCapLineRoom > kMaxRecordingBytes) {
        m_capped = true;
        WriteAll("{\"capped\":" + std::to_string(m_written) + "}\n");
        return;
    }
    if (WriteAll(line)) {
        m_written += line.size();
    } else {
        m_capped = true;  // a full disk: stop rather than leave a hole
    }
}

bool CRecordFile::WriteAll(std::string_view bytes) {
    const char* at = bytes.data();
    std::size_t left = bytes.size();
    // One call writes it all to a regular file; the loop is for the rare
    // short write.
    while (left != 0) {
#if defined(_WIN32)
        DWORD done = 0;
        if (!WriteFile(static_cast<HANDLE>(m_handle), at, static_cast<DWORD>(left), &done, nullptr)) return false;
#else
        const ssize_t done = write(m_fd, at, left);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
#endif
        at += done;
        left -= static_cast<std::size_t>(done);
    }
    return true;
}

void CRecordFile::Close() {
#if defined(_WIN32)
    if (m_handle != nullptr) CloseHandle(static_cast<HANDLE>(m_handle));
    m_handle = nullptr;
#else
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
#endif
}
