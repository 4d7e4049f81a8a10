/*
 * Ties a file descriptor, a stream buffer and the record's path together for as long as the file
 * is open. The path stands in the record only during that time, which tells the parent whether
 * there is a file to complete.
 */
#include "supervisor/CChildFile.h"

#include <fcntl.h>
#if defined(_WIN32)
#include <io.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

namespace {

int OpenEmptied(const std::string& path) {
#if defined(_WIN32)
    return _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
#else
    return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
#endif
}

bool CloseFd(int fd) {
#if defined(_WIN32)
    return _close(fd) == 0;
#else
    return close(fd) == 0;
#endif
}

}  // namespace

CChildFile::~CChildFile() {
    if (IsOpen()) Close();
}

bool CChildFile::Open(CChildRecord& record, const std::string& path) {
    // Before opening, so that a path too long for the record leaves the file untouched.
    if (!record.SetFilePath(path)) return false;
    m_fd = OpenEmptied(path);
    if (m_fd < 0) {
        record.SetFilePath(std::string());
        return false;
    }
    m_record = &record;
    m_buffer = std::make_unique<CChildOutput>(record.m_file, m_fd);
    m_stream.rdbuf(m_buffer.get());
    return true;
}

bool CChildFile::Close() {
    m_stream.flush();
    // Read before the buffer is detached, as rdbuf(nullptr) sets badbit.
    const bool written = static_cast<bool>(m_stream);
    m_stream.rdbuf(nullptr);
    // Nothing is left for the parent to write out.
    m_record->SetFilePath(std::string());
    const bool closed = CloseFd(m_fd);
    m_fd = -1;
    return written && closed;
}
