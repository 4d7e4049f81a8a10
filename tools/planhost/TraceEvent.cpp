/*
 * Holds one trace event as a name and an ordered run of members, and renders it on demand as a
 * JSON line or a readable line. Begin resets the event, the typed setters append members through
 * Add, and the sinks then ask for Json, JsonLine or Readable. Each rendering is kept behind its
 * own flag, which Begin clears, so all members have to be added before the first rendering: a
 * later one would not appear. Vectors, ids, flags and texts are read through pointers and views at
 * rendering time.
 */
#include "planhost/TraceEvent.h"

#include <algorithm>
#include <cstring>

#include "hostkit/LosslessText.h"

namespace {

// N counts the literal's closing NUL, so N - 1 characters are copied. The position after them is
// returned, which lets calls nest; the caller must have reserved the room.
template <std::size_t N>
char* WriteLiteral(char* out, const char (&text)[N]) {
    return std::copy(text, text + N - 1, out);
}

// Room for the longest vector: three doubles, one integer and the fixed text, which takes 5 + 5 +
// 5 + 7 + 1 = 23 characters with the closing brace, within the 24 added here. A longer member name
// in WriteVector needs a larger number here.
constexpr std::size_t kMaxVectorLength = 3 * kMaxJsonDoubleLength + kMaxJsonIntLength + 24;

char* WriteVector(char* out, const IPCVector3D& vector) {
    out = WriteJsonDouble(WriteLiteral(out, "{\"x\":"), vector.x);
    out = WriteJsonDouble(WriteLiteral(out, ",\"y\":"), vector.y);
    out = WriteJsonDouble(WriteLiteral(out, ",\"z\":"), vector.z);
    out = WriteJsonInt(WriteLiteral(out, ",\"tag\":"), vector.tag);
    *out++ = '}';
    return out;
}

// The most frequent value of a trace, written in place in one piece.
void WriteVector(CJsonLineWriter& json, const IPCVector3D& vector) {
    // BeginValue reserves for the worst case; EndValue is told the position really reached.
    json.EndValue(WriteVector(json.BeginValue(kMaxVectorLength), vector));
}

// "key": before a member's value, in the same piece as the value: member
// names are printable ASCII without '"' or '\\'.
char* WriteKey(char* out, std::string_view key) {
    *out++ = '"';
    out = std::copy(key.begin(), key.end(), out);
    *out++ = '"';
    *out++ = ':';
    return out;
}

void ShowVector(std::string& out, const IPCVector3D& vector) {
    out += "{x=";
    AppendJsonDouble(out, vector.x);
    out += ", y=";
    AppendJsonDouble(out, vector.y);
    out += ", z=";
    AppendJsonDouble(out, vector.z);
    out += ", tag=";
    AppendJsonInt(out, vector.tag);
    out += '}';
}

// The code is cut to 32 bits first, so -1 shows as 0xffffffff and at most 8 digits are stored.
// Digits come out lowest first and are then appended backwards: 0x400 is stored as 0, 0, 4. The do
// loop runs once even for 0, which gives 0x0.
void ShowHex(std::string& out, std::int64_t code) {
    static const char kDigits[] = "0123456789abcdef";
    char text[16];
    std::size_t length = 0;
    auto value = static_cast<std::uint32_t>(code);
    do {
        text[length++] = kDigits[value & 0xf];
        value >>= 4;
    } while (value != 0);
    out += "0x";
    while (length > 0) out += text[--length];
}

}  // namespace

// The name's pointer is kept, not its characters, so the name must live as long as the event is
// used. Old members stay in the array, but m_count hides them.
void CTraceLine::Begin(const char* name) {
    m_name = name;
    m_count = 0;
    m_jsonWritten = false;
    m_readableWritten = false;
}

// Sets the key and the kind only. The slot's other fields may still hold values of an earlier
// event, so a reader must go by m_kind to know which field counts.
CTraceLine::CMember& CTraceLine::Add(std::string_view key, EKind kind) {
    // The array has kMaxMembers slots; at() throws std::out_of_range for one member more instead
    // of writing past the end.
    CMember& member = m_members.at(m_count++);
    member.m_key = key;
    member.m_kind = kind;
    return member;
}

void CTraceLine::Int(std::string_view key, std::int64_t value) { Add(key, EKind::kInt).m_int = value; }
void CTraceLine::Double(std::string_view key, double value) { Add(key, EKind::kDouble).m_double = value; }
void CTraceLine::Text(std::string_view key, std::string_view bytes) { Add(key, EKind::kText).m_text = bytes; }
void CTraceLine::Vector(std::string_view key, const IPCVector3D& vector) { Add(key, EKind::kVector).m_vector = &vector; }
void CTraceLine::Flags(std::string_view key, const FlagListArgs& flags) { Add(key, EKind::kFlags).m_flags = &flags; }

void CTraceLine::Ids(std::string_view key, const std::int32_t* ids, std::int32_t count) {
    CMember& member = Add(key, EKind::kIds);
    member.m_ids = ids;
    // An id list keeps its length in m_int, the field that integer members use for their value.
    member.m_int = count;
}

bool CTraceLine::Is(const char* name) const { return std::strcmp(m_name, name) == 0; }

const CTraceLine::CMember* CTraceLine::Find(std::string_view key) const {
    for (std::size_t i = 0; i < m_count; ++i) {
        if (m_members[i].m_key == key) return &m_members[i];
    }
    return nullptr;
}

// The kind is checked because m_int also holds the length of an id list: asking for such a member
// gives 0, not its length.
std::int64_t CTraceLine::IntOf(std::string_view key) const {
    const CMember* member = Find(key);
    return member != nullptr && member->m_kind == EKind::kInt ? member->m_int : 0;
}

// Relies on JsonLine ending in exactly one newline character. The view points into m_json's
// buffer, so it is good only until the next event is rendered.
std::string_view CTraceLine::Json() const {
    const std::string_view line = JsonLine();
    return line.substr(0, line.size() - 1);
}

std::string_view CTraceLine::JsonLine() const {
    if (m_jsonWritten) return m_json.Buffer();
    m_json.Clear();
    m_json.BeginObject();
    // Event names are the protocol's names and planhost's own words:
    // printable ASCII, as they stand in the lossless form.
    const std::string_view name(m_name);
    // The quoted key and its colon take 8 characters and the name's own quotes 2, so 12 is enough
    // besides the name.
    char* out = WriteKey(m_json.BeginValue(name.size() + 12), "event");
    *out++ = '"';
    out = std::copy(name.begin(), name.end(), out);
    *out++ = '"';
    m_json.EndValue(out);
    for (std::size_t i = 0; i < m_count; ++i) {
        const CMember& member = m_members[i];
        // Numbers and vectors, nearly every member, go in one piece with
        // their key.
        const std::size_t key = member.m_key.size() + 3;
        // The + 3 in key stands for the two quotes and the colon that WriteKey puts around the
        // member's name.
        switch (member.m_kind) {
            case EKind::kInt: {
                char* out = WriteKey(m_json.BeginValue(key + kMaxJsonIntLength), member.m_key);
                m_json.EndValue(WriteJsonInt(out, member.m_int));
                // continue goes on to the next member; leaving the switch with break would write
                // the key a second time below.
                continue;
            }
            case EKind::kDouble: {
                char* out = WriteKey(m_json.BeginValue(key + kMaxJsonDoubleLength), member.m_key);
                m_json.EndValue(WriteJsonDouble(out, member.m_double));
                continue;
            }
            case EKind::kVector: {
                char* out = WriteKey(m_json.BeginValue(key + kMaxVectorLength), member.m_key);
                m_json.EndValue(WriteVector(out, *member.m_vector));
                continue;
            }
            default: break;
        }
        m_json.Key(member.m_key);
        switch (member.m_kind) {
            // These three kinds were finished above and do not get here.
            case EKind::kInt:
            case EKind::kDouble:
            case EKind::kVector: break;
            case EKind::kText: m_json.Text(member.m_text); break;
            case EKind::kIds:
                m_json.BeginArray();
                for (std::int64_t k = 0; k < member.m_int; ++k) m_json.Int(member.m_ids[k]);
                m_json.EndArray();
                break;
            case EKind::kFlags: {
                const FlagListArgs& flags = *member.m_flags;
                m_json.BeginArray();
                // pIds, ppVec1 and ppVec2 are parallel arrays: entry k of each belongs to the same
                // flag, and each needs *pCount entries. A count of 0 gives an empty array.
                for (std::int32_t k = 0; k < *flags.pCount; ++k) {
                    m_json.BeginObject();
                    m_json.Key("id"), m_json.Int(flags.pIds[k]);
                    m_json.Key("vec1"), WriteVector(m_json, *flags.ppVec1[k]);
                    m_json.Key("vec2"), WriteVector(m_json, *flags.ppVec2[k]);
                    m_json.EndObject();
                }
                m_json.EndArray();
                break;
            }
        }
    }
    m_json.EndObject();
    m_json.EndLine();
    m_jsonWritten = true;
    return m_json.Buffer();
}

// " key=value" for each member but skip; a text at the end of the line needs
// no quotes to show where it ends, so it is shown as " key: text".
void CTraceLine::WriteReadableMembers(std::string& out, std::string_view skip) const {
    for (std::size_t i = 0; i < m_count; ++i) {
        const CMember& member = m_members[i];
        if (member.m_key == skip) continue;
        out += ' ';
        out += member.m_key;
        // The test is on the last place in the event, not the last member shown: if the skipped
        // member came last, a text before it would still take the = form. An empty text takes that
        // form too.
        if (member.m_kind == EKind::kText && i + 1 == m_count && !member.m_text.empty()) {
            out += ": ";
            AppendPrintableText(out, member.m_text);
            continue;
        }
        out += '=';
        switch (member.m_kind) {
            case EKind::kInt: AppendJsonInt(out, member.m_int); break;
            case EKind::kDouble: AppendJsonDouble(out, member.m_double); break;
            case EKind::kText: AppendLosslessText(out, member.m_text); break;
            case EKind::kVector: ShowVector(out, *member.m_vector); break;
            case EKind::kIds:
                out += '[';
                for (std::int64_t k = 0; k < member.m_int; ++k) {
                    if (k != 0) out += ", ";
                    AppendJsonInt(out, member.m_ids[k]);
                }
                out += ']';
                break;
            case EKind::kFlags: {
                const FlagListArgs& flags = *member.m_flags;
                out += '[';
                for (std::int32_t k = 0; k < *flags.pCount; ++k) {
                    if (k != 0) out += ", ";
                    out += "{id=";
                    AppendJsonInt(out, flags.pIds[k]);
                    out += ", vec1=";
                    ShowVector(out, *flags.ppVec1[k]);
                    out += ", vec2=";
                    ShowVector(out, *flags.ppVec2[k]);
                    out += '}';
                }
                out += ']';
                break;
            }
        }
    }
}

const std::string& CTraceLine::Readable() const {
    if (m_readableWritten) return m_readable;
    std::string& out = m_readable;
    out.clear();
    if (Is("cycle")) {
        out += "cycle ";
        AppendJsonInt(out, IntOf("cycle"));
        // The cycle number already stands at the front of the line, so it is skipped among the
        // members.
        WriteReadableMembers(out, "cycle");
    } else if (Is("plan")) {
        const std::int64_t count = IntOf("count");
        const CMember* text = Find("text");
        out += "  plan after cycle ";
        AppendJsonInt(out, IntOf("cycle"));
        out += " (";
        AppendJsonInt(out, count);
        // One skill gives "(1 skill): ", while 0 and 2 give "(0 skills): " and "(2 skills): ".
        out += count == 1 ? " skill): " : " skills): ";
        if (text != nullptr) AppendPrintableText(out, text->m_text);
    } else if (Is("no_submit")) {
        const CMember* why = Find("why");
        out += "  no submit in cycle ";
        AppendJsonInt(out, IntOf("cycle"));
        out += ": ";
        if (why != nullptr) AppendPrintableText(out, why->m_text);
    } else if (Is("problem")) {
        out += "  !! problem:";
        WriteReadableMembers(out, {});
    } else {
        const std::int64_t code = IntOf("code");
        // Codes below 0x400 are the host's messages. An event without an integer code reads as 0
        // here, so it is shown on the host's side with (0x0).
        out += code < 0x400 ? "host -> " : "    plug-in -> ";
        out += m_name;
        out += " (";
        ShowHex(out, code);
        out += ')';
        WriteReadableMembers(out, "code");
    }
    m_readableWritten = true;
    return out;
}
