// The bytes of events as the writer builds them and the reader takes them
// apart: varints (7 bits a byte, low first), bytes, little-endian words.
#ifndef SKILLPLANNER_LIB_RECORDING_CBYTECURSOR_H
#define SKILLPLANNER_LIB_RECORDING_CBYTECURSOR_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace recording {

// Appends; clear() keeps the room, so that a steady session allocates nothing.
class CByteSink {
public:
    void Clear() { m_bytes.clear(); }
    void Byte(std::uint8_t byte) { m_bytes.push_back(byte); }
    void Varint(std::uint64_t value) {
        while (value >= 0x80) {
            m_bytes.push_back(static_cast<std::uint8_t>(value | 0x80));
            value >>= 7;
        }
        m_bytes.push_back(static_cast<std::uint8_t>(value));
    }
    void Bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), p, p + size);
    }
    void Text(const std::string& text) {
        Varint(text.size());
        Bytes(text.data(), text.size());
    }
    // Room for size bytes at the end, returned for the caller to fill.
    std::uint8_t* Extend(std::size_t size) {
        m_bytes.resize(m_bytes.size() + size);
        return m_bytes.data() + m_bytes.size() - size;
    }
    // Room for at most most bytes, written through the pointer, then Close
    // with the count used.
    std::uint8_t* Open(std::size_t most) {
        m_open = m_bytes.size();
        m_bytes.resize(m_open + most);
        return m_bytes.data() + m_open;
    }
    void Close(std::size_t used) { m_bytes.resize(m_open + used); }
    std::size_t Size() const { return m_bytes.size(); }
    const std::uint8_t* Data() const { return m_bytes.data(); }
    std::uint8_t* Data() { return m_bytes.data(); }

private:
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_open = 0;
};

// Reads; once a read runs past the end, Ok() stays false and reads give 0.
class CByteSource {
public:
    CByteSource(const std::uint8_t* data, std::size_t size) : m_at(data), m_end(data + size) {}
    bool Ok() const { return m_ok; }
    bool AtEnd() const { return m_at == m_end; }
    std::size_t Left() const { return static_cast<std::size_t>(m_end - m_at); }
    void Fail() {
        m_ok = false;
        m_at = m_end;
    }

    std::uint8_t Byte() {
        if (m_at == m_end) {
            Fail();
            return 0;
        }
        return *m_at++;
    }
    std::uint64_t Varint() {
        std::uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t byte = Byte();
            value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0) return value;
        }
        Fail();
        return 0;
    }
    const std::uint8_t* Bytes(std::size_t size) {
        if (Left() < size) {
            Fail();
            return nullptr;
        }
        const std::uint8_t* bytes = m_at;
        m_at += size;
        return bytes;
    }
    // A text of at most limit bytes.
    bool Text(std::string& text, std::uint64_t limit) {
        const std::uint64_t size = Varint();
        if (!m_ok || size > limit || size > Left()) {
            Fail();
            return false;
        }
        text.assign(reinterpret_cast<const char*>(Bytes(static_cast<std::size_t>(size))),
                    static_cast<std::size_t>(size));
        return true;
    }

private:
    const std::uint8_t* m_at;
    const std::uint8_t* m_end;
    bool m_ok = true;
};

}  // namespace recording

#endif  // SKILLPLANNER_LIB_RECORDING_CBYTECURSOR_H
