// A streaming writer of JSON lines: each call appends its piece to one
// std::string buffer, so that a line costs no JSON objects and, once the
// buffer has grown, no allocation. Commas are placed by the writer; the
// caller only nests Begin/End pairs properly and gives a Key before each
// member's value.
//
// Numbers are written exactly as planhost's traces always wrote them: integers
// in decimal, doubles as the shortest text that reads back to the same double
// ("0.5", "1e+20", "-0.0", integral values with ".0"), NaN and the infinities
// as null. DoubleBits writes a double's exact bits instead ("0x7ff4000000000001"
// as a JSON string), for NaN payloads and every other value a reader must get
// back bit for bit. Texts go in their lossless form (LosslessText.h).
//
//     CJsonLineWriter line;
//     line.BeginObject();
//     line.Key("event"), line.Text("IPC_LOG");
//     line.Key("kind"), line.Int(2);
//     line.EndObject();
//     line.EndLine();            // line.Buffer() == "{\"event\":\"IPC_LOG\",\"kind\":2}\n"
//     out.write(line.Buffer().data(), line.Buffer().size());
//     line.Clear();
#ifndef SKILLPLANNER_HOSTKIT_CJSONLINEWRITER_H
#define SKILLPLANNER_HOSTKIT_CJSONLINEWRITER_H

#include <cstdint>
#include <string>
#include <string_view>

class CJsonLineWriter {
public:
    // Empties the buffer and keeps its memory.
    void Clear() { m_buffer.clear(); }
    // What was written since the last Clear.
    const std::string& Buffer() const { return m_buffer; }

    void BeginObject();
    void EndObject() { m_buffer += '}'; }
    void BeginArray();
    void EndArray() { m_buffer += ']'; }
    // A member's name: plain ASCII, written as a JSON string.
    void Key(std::string_view name);

    void Int(std::int64_t value);
    void Double(double value);
    void DoubleBits(double value);
    // Any bytes, in the lossless form.
    void Text(std::string_view bytes);
    // Ends the line with "\n"; the next value starts a new line.
    void EndLine() { m_buffer += '\n'; }

private:
    // A comma before a value or key that follows another in its object or array.
    void Separate();

    std::string m_buffer;
};

// Reads what DoubleBits wrote (the string's content, without its quotes):
// false when it is not "0x" and 16 hexadecimal digits.
bool DoubleFromBits(std::string_view text, double& value);

#endif  // SKILLPLANNER_HOSTKIT_CJSONLINEWRITER_H
