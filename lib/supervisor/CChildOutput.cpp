/*
 * Moves bytes from a stream into a shared channel and from there to a descriptor. The stream
 * buffer has no put area of its own, so single characters come through overflow and blocks through
 * xsputn, and both end in the channel. WriteOutChannel empties it, called by the child on a full
 * buffer or a flush, and by WriteOutChildOutput for what remained.
 */
#include "supervisor/CChildOutput.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
#if defined(_WIN32)
        const int n = _write(fd, data, static_cast<unsigned>(size));
#else
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
#endif
        // A write may take only part, so the loop goes on from there; 0 counts as failure, or it
        // could spin forever.
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool WriteOutChannel(CChildChannel& channel, int fd) {
    const std::uint32_t length = channel.m_length.load(std::memory_order_acquire);
    const bool written =
        WriteAll(fd, channel.m_bytes, length < CChildChannel::kBytes ? length : CChildChannel::kBytes);
    // Emptied even after a failed write: the bytes not taken are dropped, not tried again.
    channel.m_length.store(0, std::memory_order_release);
    return written;
}

void WriteOutChildOutput(CChildRecord& record) {
    WriteOutChannel(record.m_output, 1);
    const std::string path = record.FilePath();
    if (path.empty() || record.m_file.m_length.load(std::memory_order_acquire) == 0) return;
#if defined(_WIN32)
    const int fd = _open(path.c_str(), _O_WRONLY | _O_APPEND | _O_BINARY);
#else
    // Appends without O_CREAT or O_TRUNC: the rest follows what the child already wrote, and a
    // file since removed is not made anew.
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
#endif
    if (fd < 0) return;
    WriteOutChannel(record.m_file, fd);
#if defined(_WIN32)
    _close(fd);
#else
    close(fd);
#endif
}

std::streamsize CChildOutput::xsputn(const char* data, std::streamsize count) {
    std::streamsize done = 0;
    while (done < count) {
        std::uint32_t length = m_channel.m_length.load(std::memory_order_relaxed);
        if (length == CChildChannel::kBytes) {
            if (!WriteOutChannel(m_channel, m_fd)) return done;
            length = 0;
        }
        // With 65000 bytes held and 1000 to write, 536 fill the channel, it is written out, and
        // the other 464 start it again.
        const std::streamsize room = CChildChannel::kBytes - length;
        const std::streamsize part = count - done < room ? count - done : room;
        std::memcpy(m_channel.m_bytes + length, data + done, static_cast<std::size_t>(part));
        // The bytes first, then their count: the parent reads the count.
        m_channel.m_length.store(length + static_cast<std::uint32_t>(part), std::memory_order_release);
        done += part;
    }
    return done;
}

CChildOutput::int_type CChildOutput::overflow(int_type c) {
    // eof means no character to put, which succeeds without writing.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

int CChildOutput::sync() { return WriteOutChannel(m_channel, m_fd) ? 0 : -1; }
