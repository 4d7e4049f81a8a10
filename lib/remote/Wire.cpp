/*
 * Packs values onto the end of one string and takes them back in the same order. Integers are
 * split and joined by shifts, so the result does not depend on the machine's byte order. In the
 * reader a failed read clears m_ok for good and later reads fail too, so a caller can take a run
 * of fields and check once at the end.
 */
#include "remote/Wire.h"

#include <cstring>

// One append a value: a replayed cycle writes and reads some thousand of
// them on each side, which a byte at a time made the replay's largest cost.
void CWireWriter::U32(std::uint32_t value) {
    char bytes[4];
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(value >> (8 * i));
    m_bytes.append(bytes, 4);
}

void CWireWriter::U64(std::uint64_t value) {
    char bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>(value >> (8 * i));
    m_bytes.append(bytes, 8);
}

// start is what OpenPart returned, just past the count. On an empty writer that is 4; after 10
// more bytes the size is 14 and 10 is written at 0.
void CWireWriter::ClosePart(std::size_t start) { SetU32(start - 4, static_cast<std::uint32_t>(m_bytes.size() - start)); }

void CWireWriter::SetU32(std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) m_bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}

void CWireWriter::Bytes(const void* bytes, std::size_t size) {
    U32(static_cast<std::uint32_t>(size));
    m_bytes.append(static_cast<const char*>(bytes), size);
}

std::uint8_t CWireReader::U8() {
    if (!m_ok || m_at == m_size) {
        m_ok = false;
        return 0;
    }
    return static_cast<std::uint8_t>(m_bytes[m_at++]);
}

std::uint32_t CWireReader::U32() {
    if (!m_ok || m_size - m_at < 4) {
        m_ok = false;
        return 0;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(m_bytes + m_at);
    m_at += 4;
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::uint64_t CWireReader::U64() {
    // Low half in its own statement: operands of one | have no fixed order.
    const std::uint64_t low = U32();
    return low | static_cast<std::uint64_t>(U32()) << 32;
}

bool CWireReader::Bool() {
    const std::uint8_t value = U8();
    if (value > 1) m_ok = false;
    return value == 1;
}

std::string CWireReader::Text(std::size_t limit) {
    const std::uint32_t size = U32();
    if (!m_ok || size > limit || m_size - m_at < size) {
        m_ok = false;
        return std::string();
    }
    std::string text(m_bytes + m_at, size);
    m_at += size;
    return text;
}

std::uint32_t CWireReader::Count(std::size_t entryBytes) {
    const std::uint32_t count = U32();
    if (!m_ok) return 0;
    // Dividing cannot overflow as count * entryBytes could: with 10 bytes left and entries of 4, a
    // count of 2 passes and 3 fails.
    if (entryBytes != 0 && count > (m_size - m_at) / entryBytes) {
        m_ok = false;
        return 0;
    }
    return count;
}

CWireReader CWireReader::Part(std::size_t limit) {
    const std::uint32_t size = U32();
    if (!m_ok || size > limit || m_size - m_at < size) {
        // The failure is noted in this reader only; the empty part returned still says Ok.
        m_ok = false;
        return CWireReader(m_bytes, 0);
    }
    CWireReader part(m_bytes + m_at, size);
    m_at += size;
    return part;
}
