#include "remote/Wire.h"

#include <cstring>

void CWireWriter::U32(std::uint32_t value) {
    for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(value >> (8 * i)));
}

void CWireWriter::U64(std::uint64_t value) {
    for (int i = 0; i < 8; ++i) U8(static_cast<std::uint8_t>(value >> (8 * i)));
}

void CWireWriter::Bytes(const void* bytes, std::size_t size) {
    U32(static_cast<std::uint32_t>(size));
    m_bytes.append(static_cast<const char*>(bytes), size);
}

bool CWireReader::Take(void* out, std::size_t size) {
    if (!m_ok || m_size - m_at < size) {
        m_ok = false;
        std::memset(out, 0, size);
        return false;
    }
    std::memcpy(out, m_bytes + m_at, size);
    m_at += size;
    return true;
}

std::uint8_t CWireReader::U8() {
    unsigned char byte = 0;
    Take(&byte, 1);
    return byte;
}

std::uint32_t CWireReader::U32() {
    unsigned char bytes[4];
    Take(bytes, 4);
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | bytes[i];
    return value;
}

std::uint64_t CWireReader::U64() {
    unsigned char bytes[8];
    Take(bytes, 8);
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | bytes[i];
    return value;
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
    if (entryBytes != 0 && count > (m_size - m_at) / entryBytes) {
        m_ok = false;
        return 0;
    }
    return count;
}
