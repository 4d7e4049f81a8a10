// A streaming writer of JSON lines: each call appends its piece to one
// buffer, so that a line costs no JSON objects and, once the buffer has
// grown, no allocation. Commas are placed by the writer; the caller only
// nests Begin/End pairs properly and gives a Key before each member's value.
//
// Numbers are written exactly as planhost's traces always wrote them: integers
// in decimal, doubles as the shortest text that reads back to the same double
// ("0.5", "1e+20", "-0.0", integral values with ".0"), NaN and the infinities
// as null. DoubleBits writes a double's exact bits instead, as a JSON string of
// "0x" and the bits' 16 hexadecimal digits without the zeros that end them
// ("0x7ff4000000000001", 1.0 as "0x3ff", 0.0 as "0x0"), for NaN payloads and
// every other value a reader must get back bit for bit. Texts go in their
// lossless form (LosslessText.h).
//
//     CJsonLineWriter line;
//     line.BeginObject();
//     line.Key("event"), line.Text("IPC_LOG");
//     line.Key("kind"), line.Int(2);
//     line.EndObject();
//     line.EndLine();            // line.Buffer() == "{\"event\":\"IPC_LOG\",\"kind\":2}\n"
//     out.write(line.Buffer().data(), line.Buffer().size());
//     line.Clear();
#ifndef SKILLPLANNER_LIB_HOSTKIT_CJSONLINEWRITER_H
#define SKILLPLANNER_LIB_HOSTKIT_CJSONLINEWRITER_H

#include <cstdint>
#include <string>
#include <string_view>

class CJsonLineWriter {
public:
    // Empties the buffer and keeps its memory.
    void Clear() {
        m_size = 0;
        m_follows = false;
    }
    // What was written since the last Clear; valid until the next call.
    std::string_view Buffer() const { return {m_buffer.data(), m_size}; }

    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }
    // A member's name: printable ASCII without '"' or '\\', written as it is.
    void Key(std::string_view name) {
        Separate();
        char* out = Room(name.size() + 3);
        *out++ = '"';
        // Names are a few characters: a loop beats a call.
        for (const char c : name) *out++ = c;
        *out++ = '"';
        *out++ = ':';
        m_size += name.size() + 3;
        m_follows = false;
    }

    void Int(std::int64_t value);
    void Double(double value);
    // By reference: on 32-bit x86 a double passed by value may go through
    // the x87 registers, which turn a signalling NaN into a quiet one.
    void DoubleBits(const double& value);
    // Any bytes, in the lossless form.
    void Text(std::string_view bytes);
    // A value of at most count characters written in place by the caller
    // (with the functions below): BeginValue places the comma and returns
    // where to write; EndValue takes the end of what was written.
    char* BeginValue(std::size_t count) {
        Separate();
        return Room(count);
    }
    void EndValue(const char* end) { m_size = static_cast<std::size_t>(end - m_buffer.data()); }

    // A place in the line to come back to: Rewind drops everything written
    // after Mark, as if it had never been written.
    struct CMark {
        std::size_t m_size;
        bool m_follows;
    };
    CMark Mark() const { return {m_size, m_follows}; }
    void Rewind(CMark mark) {
        m_size = mark.m_size;
        m_follows = mark.m_follows;
    }

    // Ends the line with "\n"; the next value starts a new line.
    void EndLine() {
        *Room(1) = '\n';
        ++m_size;
        m_follows = false;
    }

private:
    // Space for count more characters at the end, written in place.
    char* Room(std::size_t count) {
        if (m_buffer.size() - m_size < count) Grow(count);
        return &m_buffer[m_size];
    }
    void Grow(std::size_t count);
    // A comma before a value or key that follows another in its object or array.
    void Separate() {
        if (m_follows) {
            *Room(1) = ',';
            ++m_size;
        }
        m_follows = true;
    }
    void Open(char bracket) {
        Separate();
        *Room(1) = bracket;
        ++m_size;
        m_follows = false;
    }
    void Close(char bracket) {
        *Room(1) = bracket;
        ++m_size;
        m_follows = true;
    }

    // Characters up to m_size are the lines; the rest is room, grown in
    // steps so that writing in place needs no check per character.
    std::string m_buffer;
    std::size_t m_size = 0;
    // The last piece was a value: the next value or key needs a comma.
    bool m_follows = false;
};

// The numbers alone, as the writer writes them, for other line formats and
// for values written in place: at most kMaxJsonIntLength and
// kMaxJsonDoubleLength characters, returning the end.
constexpr std::size_t kMaxJsonIntLength = 20;
constexpr std::size_t kMaxJsonDoubleLength = 32;
char* WriteJsonInt(char* out, std::int64_t value);
char* WriteJsonDouble(char* out, double value);
// What DoubleBits writes, quotes included: at most kMaxDoubleBitsLength.
constexpr std::size_t kMaxDoubleBitsLength = 20;
char* WriteDoubleBits(char* out, const double& value);
// The same from a double's bits, read out of it with memcpy.
char* WriteBitsOfDouble(char* out, std::uint64_t bits);
void AppendJsonInt(std::string& out, std::int64_t value);
void AppendJsonDouble(std::string& out, double value);

// Reads what DoubleBits wrote (the string's content, without its quotes),
// the digits left out taken as zeros: false when it is not "0x" and 1 to 16
// lower-case hexadecimal digits.
bool DoubleFromBits(std::string_view text, double& value);

#endif  // SKILLPLANNER_LIB_HOSTKIT_CJSONLINEWRITER_H
