/*
 * Collects a child's output in its shared record and writes it to descriptor 1 when the buffer
 * fills or the stream is flushed. No put area is set up, so single characters arrive through
 * overflow, which hands them to xsputn. WriteOutChildOutput empties the record for either side,
 * relying on the length being stored after the bytes it counts.
 */
#include "CChildOutput.h"

#include <cerrno>
#include <cstring>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

bool WriteAll(const char* data, std::size_t size) {
    while (size > 0) {
#if defined(_WIN32)
        const int n = _write(1, data, static_cast<unsigned>(size));
#else
        const ssize_t n = write(1, data, size);
        // A signal before anything was written is no failure; the same bytes are tried again.
        if (n < 0 && errno == EINTR) continue;
#endif
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool WriteOutChildOutput(CChildRecord& record) {
    const std::uint32_t length = record.m_outputLength.load(std::memory_order_acquire);
    // The acquire load pairs with the release store in xsputn, so the counted bytes are visible.
    // The limit keeps a damaged length from reading past the buffer.
    const bool written = WriteAll(record.m_output, length < CChildRecord::kOutputBytes ? length : CChildRecord::kOutputBytes);
    // Emptied even after a failed write, so those bytes are not tried again.
    record.m_outputLength.store(0, std::memory_order_release);
    return written;
}

std::streamsize CChildOutput::xsputn(const char* data, std::streamsize count) {
    std::streamsize done = 0;
    while (done < count) {
        std::uint32_t length = m_record.m_outputLength.load(std::memory_order_relaxed);
        if (length == CChildRecord::kOutputBytes) {
            if (!WriteOutChildOutput(m_record)) return done;
            length = 0;
        }
        const std::streamsize room = CChildRecord::kOutputBytes - length;
        // With a buffer of 8 bytes holding 6, a write of 5 copies 2, writes out the full 8, then
        // copies the remaining 3 at the start.
        const std::streamsize part = count - done < room ? count - done : room;
        std::memcpy(m_record.m_output + length, data + done, static_cast<std::size_t>(part));
        // The bytes first, then their count: the parent reads the count.
        m_record.m_outputLength.store(length + static_cast<std::uint32_t>(part), std::memory_order_release);
        done += part;
    }
    return done;
}

CChildOutput::int_type CChildOutput::overflow(int_type c) {
    // An eof argument carries no character, so success is reported without storing anything.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

int CChildOutput::sync() { return WriteOutChildOutput(m_record) ? 0 : -1; }
