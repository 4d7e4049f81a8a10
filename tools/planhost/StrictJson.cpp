/*
 * Parses JSON under stricter rules than nlohmann's own and says where a text breaks them.
 * ParseStrictJson feeds SAX events to CStrictHandler, which writes straight into the caller's
 * document and keeps a stack of frames, one for each open array or object. Syntax errors come back
 * as a false result with an offset, turned into line and column; broken rules are thrown as
 * CStrictError with a JSON path. ParseJsonWithin is the lighter way in: nlohmann's DOM parser with
 * only the depth limit added.
 */
#include "planhost/StrictJson.h"

#include <cstring>
#include <set>
#include <vector>

namespace {

using nlohmann::json;

// Thrown from the handler with the JSON path of the culprit.
struct CStrictError {
    std::string m_path;
    std::string m_what;
};

// 18446744073709551616, one past the largest unsigned 64-bit value, has no point or exponent and
// so counts as integral; 1e20 does not.
bool LooksIntegral(const std::string& token) { return token.find_first_of(".eE") == std::string::npos; }

// Builds the document like nlohmann's own DOM parser, checking each event.
class CStrictHandler : public nlohmann::json_sax<json> {
public:
    CStrictHandler(json& root, const CArrayCap* cap) : m_root(root), m_cap(cap) {}

    std::string m_parseError;
    std::size_t m_parseOffset = 0;

    bool null() override { return Put(json(nullptr)); }
    bool boolean(bool value) override { return Put(json(value)); }
    bool number_integer(number_integer_t value) override { return Put(json(value)); }
    bool number_unsigned(number_unsigned_t value) override { return Put(json(value)); }
    bool number_float(number_float_t value, const string_t& token) override {
        // The lexer falls back to a double for an integer too long for 64
        // bits, which would read back as a different integer.
        if (LooksIntegral(token)) throw CStrictError{Path(), "an integer beyond 64 bits: " + token};
        return Put(json(value));
    }
    bool string(string_t& value) override {
        if (value.find('\0') != std::string::npos) {
            throw CStrictError{Path(), "a text holding a NUL character (\\u0000), which a C text cannot carry"};
        }
        return Put(json(std::move(value)));
    }
    bool binary(binary_t& value) override { return Put(json(value)); }
    bool start_object(std::size_t) override { return Open(json::object()); }
    bool key(string_t& name) override {
        CFrame& frame = m_frames.back();
        // The set belongs to the frame, so the same name may appear again in another object.
        if (!frame.m_keys.insert(name).second) {
            throw CStrictError{PathOf(m_frames.size(), name), "a member given twice"};
        }
        frame.m_key = name;
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(json::array()); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) override {
        // The position is one past the character that stopped the lexer; a
        // number too large is pointed at from its first digit.
        const std::size_t back = e.id == 406 ? token.size() : 1;
        m_parseOffset = position >= back ? position - back : 0;
        m_parseError = e.id == 406 ? "a number beyond the range of a double" : WithoutTag(e.what());
        return false;
    }

private:
    struct CFrame {
        json* m_value;
        std::set<std::string> m_keys;
        std::string m_key;
        std::size_t m_count = 0;
    };

    // nlohmann's messages start with an "[json.exception...]" tag that says
    // nothing to a scenario's author, and repeat the position.
    static std::string WithoutTag(const std::string& message) {
        std::string out = message;
        const std::string::size_type tag = out.find("] ");
        if (tag != std::string::npos) out = out.substr(tag + 2);
        const std::string::size_type colon = out.find(": ");
        return colon != std::string::npos && out.compare(0, 11, "parse error") == 0 ? out.substr(colon + 2) : out;
    }

    // Names a slot in the frame at depth by walking the frames above it. An enclosing array has
    // already counted its open item, hence m_count - 1: inside the second object of "cycles",
    // member "b" gives "/cycles/1/b".
    std::string PathOf(std::size_t depth, const std::string& last) const {
        std::string path;
        for (std::size_t i = 1; i < depth; ++i) {
            const CFrame& frame = m_frames[i - 1];
            path += "/" + (frame.m_value->is_object() ? frame.m_key : std::to_string(frame.m_count - 1));
        }
        return path + "/" + last;
    }
    // Where the value being read goes.
    std::string Path() const {
        if (m_frames.empty()) return "/";
        const CFrame& top = m_frames.back();
        // The value is not yet placed, so in an array its index is m_count itself. Callers must
        // therefore ask for the path before Place() counts the value.
        return PathOf(m_frames.size(), top.m_value->is_object() ? top.m_key : std::to_string(top.m_count));
    }

    // Stores the value in the innermost open container and returns its address there. The address
    // stays good while the value is open, because its parent gets no further item until the
    // matching Close().
    json* Place(json&& value) {
        if (m_frames.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        CFrame& top = m_frames.back();
        ++top.m_count;
        // Two open frames mean the root and one of its direct members. With m_most 3, the fourth
        // item throws before it is stored, and if it is a container its contents are never read.
        if (m_cap != nullptr && m_frames.size() == 2 && top.m_count > m_cap->m_most && top.m_value->is_array() &&
            m_frames[0].m_value->is_object() && m_frames[0].m_key == m_cap->m_member) {
            throw CStrictError{"/" + m_cap->m_member, m_cap->m_why};
        }
        if (top.m_value->is_object()) return &((*top.m_value)[top.m_key] = std::move(value));
        top.m_value->push_back(std::move(value));
        return &top.m_value->back();
    }
    bool Put(json&& value) {
        Place(std::move(value));
        return true;
    }
    bool Open(json&& container) {
        // With 64 containers open, the 65th is refused before it is placed.
        if (m_frames.size() == kMaxJsonDepth) throw CStrictError{Path(), TooDeepText()};
        // Place() has to run before the push, while the parent is still the top frame.
        m_frames.push_back(CFrame{Place(std::move(container)), {}, {}, 0});
        return true;
    }
    bool Close() {
        m_frames.pop_back();
        return true;
    }

    json& m_root;
    const CArrayCap* m_cap;
    std::vector<CFrame> m_frames;
};

}  // namespace

std::string TooDeepText() {
    return "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels, the most planhost reads";
}

bool ParseJsonWithin(std::string_view text, nlohmann::ordered_json& value, std::string& why) {
    struct CTooDeep {};
    const auto within = [](int depth, nlohmann::ordered_json::parse_event_t event, nlohmann::ordered_json&) {
        const bool opens = event == nlohmann::ordered_json::parse_event_t::object_start ||
                           event == nlohmann::ordered_json::parse_event_t::array_start;
        // The root container opens at depth 0, so depth 64 is the 65th level, the same limit as in
        // CStrictHandler. Returning false would only discard the value and parse on; throwing ends
        // the parse.
        if (opens && static_cast<std::size_t>(depth) >= kMaxJsonDepth) throw CTooDeep{};
        return true;
    };
    try {
        value = nlohmann::ordered_json::parse(text, within);
    } catch (const CTooDeep&) {
        why = TooDeepText();
        return false;
    } catch (const nlohmann::ordered_json::exception& e) {
        why = e.what();
        return false;
    }
    return true;
}

std::string LineAndColumn(const std::string& text, std::size_t offset) {
    std::size_t line = 1;
    std::size_t column = 1;
    // Columns count bytes, so a multi-byte UTF-8 character takes several. An offset past the end
    // gives the position just after the text.
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

bool ParseStrictJson(const std::string& text, nlohmann::json& document, std::string& error, const CArrayCap* cap) {
    // Checked ahead of the parse because nlohmann's lexer takes a NUL as the end of input and
    // would leave what follows unread.
    const std::string::size_type nul = text.find('\0');
    if (nul != std::string::npos) {
        error = LineAndColumn(text, nul) + ": a NUL byte in the file";
        return false;
    }
    // The handler fills document as it goes, so after a failure it may hold part of the input.
    CStrictHandler handler(document, cap);
    try {
        if (!json::sax_parse(text, &handler)) {
            error = "malformed JSON at " + LineAndColumn(text, handler.m_parseOffset) + ": " + handler.m_parseError;
            return false;
        }
    } catch (const CStrictError& e) {
        error = e.m_path + ": " + e.m_what;
        return false;
    }
    return true;
}
