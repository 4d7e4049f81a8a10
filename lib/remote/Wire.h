// The byte form of what crosses between the judge and the plug-in's process:
// little-endian integers and counted byte strings, nothing else. The reader
// trusts nothing: every read is bounded by the bytes it was given, and a read
// past them fails the whole frame rather than returning a guess.
#ifndef SKILLPLANNER_LIB_REMOTE_WIRE_H
#define SKILLPLANNER_LIB_REMOTE_WIRE_H

#include <cstddef>
#include <cstdint>
#include <string>

class CWireWriter {
public:
    void U8(std::uint8_t value) { m_bytes.push_back(static_cast<char>(value)); }
    void U32(std::uint32_t value);
    void I32(std::int32_t value) { U32(static_cast<std::uint32_t>(value)); }
    void U64(std::uint64_t value);
    void Bool(bool value) { U8(value ? 1 : 0); }
    // A count, then the bytes.
    void Bytes(const void* bytes, std::size_t size);
    void Text(const std::string& text) { Bytes(text.data(), text.size()); }

    // A counted part written in place: Open leaves room for its count,
    // Close writes it (one copy less than Text of another writer's frame,
    // for a replayed message's log of some 30 requests).
    std::size_t OpenPart() {
        U32(0);
        return m_bytes.size();
    }
    void ClosePart(std::size_t start);
    // A value written before, written over in place.
    void SetU8(std::size_t at, std::uint8_t value) { m_bytes[at] = static_cast<char>(value); }
    void SetU32(std::size_t at, std::uint32_t value);

    const std::string& Frame() const { return m_bytes; }
    void Clear() { m_bytes.clear(); }

private:
    std::string m_bytes;
};

class CWireReader {
public:
    CWireReader(const char* bytes, std::size_t size) : m_bytes(bytes), m_size(size) {}
    explicit CWireReader(const std::string& frame) : CWireReader(frame.data(), frame.size()) {}

    // Each gives 0 (or an empty text) once a read went past the end.
    std::uint8_t U8();
    std::uint32_t U32();
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    std::uint64_t U64();
    // Anything but 0 or 1 fails the frame.
    bool Bool();
    // Fails the frame for a count above limit.
    std::string Text(std::size_t limit);
    // The same, as a place in the frame: no copy.
    CWireReader Part(std::size_t limit);
    // A count of entries that follow, each at least entryBytes long: fails
    // the frame for a count the rest of the frame cannot hold, so that no
    // reader allocates for entries that are not there.
    std::uint32_t Count(std::size_t entryBytes);

    // Every read stayed inside the frame and nothing was left over.
    bool Complete() const { return m_ok && m_at == m_size; }
    bool Ok() const { return m_ok; }
    void Fail() { m_ok = false; }

private:
    const char* m_bytes;
    std::size_t m_size;
    std::size_t m_at = 0;
    bool m_ok = true;
};

#endif  // SKILLPLANNER_LIB_REMOTE_WIRE_H
