#include "skills/SkillText.h"

#include <istream>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

#include "containers/OwnedElements.h"
#include "skills/CHighSkill.h"

std::ostream& operator<<(std::ostream& out, const CHighSkill& skill) { return out << skill.ToString(); }

namespace {

// Appends value up to its end or its first NUL, with every double quote
// doubled.
void AppendEscaped(std::string& out, const std::string& value) {
    for (const char c : value) {
        if (c == '\0') break;
        if (c == '"') out += '"';
        out += c;
    }
}

// An ASCII letter, digit or underscore: what a name begins with.
bool IsNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

std::string EscapeQuotes(const std::string& value) {
    std::string escaped;
    AppendEscaped(escaped, value);
    return escaped;
}

std::string CHighSkill::ToString() const {
    std::string text = GetName();
    text += '(';
    const int count = m_params.GetCount();
    for (int i = 0; i < count; ++i) {
        text += '"';
        AppendEscaped(text, *m_params.GetAt(i));
        text += '"';
        if (i != count - 1) text += ", ";
    }
    text += ')';
    return text;
}

namespace {

// The characters of a skill text as the readers take them from a stream:
// straight from its buffer, a pointer step a character in its get area, in
// place of a formatted extraction per character (`in >> c` builds a sentry
// for every character; read that way, a planning step of 1,000 skills took
// 0.2 ms of a 10 ms cycle, 2.4 times its floor). The stream acts as under its own extraction: a
// stream that is not good reads nothing, its skipws flag decides whether a
// skipping read passes over white space, the end of the text sets eofbit
// and failbit, and a buffer that throws sets badbit, its exception passing
// on when the stream's exception mask asks for badbit.
class CTextSource {
public:
    explicit CTextSource(std::istream& in)
        : m_in(in), m_buffer(in.rdbuf()), m_skipsWhite((in.flags() & std::ios::skipws) != 0) {
        const std::istream::sentry sentry(in, true);
        m_ended = !sentry;
    }

    // `in.get(c)`: the next character, whatever it is; false at the end.
    bool RawRead(char& c) {
        if (m_ended) return false;
        std::char_traits<char>::int_type ch = std::char_traits<char>::eof();
        try {
            ch = m_buffer->sbumpc();
        } catch (...) {
            m_ended = true;
            if (SetBadbitAsksToPassOn()) throw;
            return false;
        }
        if (std::char_traits<char>::eq_int_type(ch, std::char_traits<char>::eof())) {
            m_ended = true;
            m_in.setstate(std::ios::eofbit | std::ios::failbit);
            return false;
        }
        c = std::char_traits<char>::to_char_type(ch);
        return true;
    }

    // `in >> c`: passes over white space and takes the next character.
    bool SkippingRead(char& c) {
        while (RawRead(c)) {
            if (!m_skipsWhite || !IsTextSpace(c)) return true;
        }
        return false;
    }

private:
    // Sets badbit; true when the exception mask asks for the buffer's
    // exception to pass on (setstate then throws a failure of its own).
    bool SetBadbitAsksToPassOn() {
        try {
            m_in.setstate(std::ios::badbit);
        } catch (const std::ios_base::failure&) {
            return true;
        }
        return false;
    }

    std::istream& m_in;
    std::streambuf* m_buffer;
    bool m_skipsWhite;
    bool m_ended = false;
};

std::string ReadValue(CTextSource& in, char& next) {
    std::string value;
    char c = 0;
    while (in.SkippingRead(c)) {
        if (c != '"') {
            value += c;
            continue;
        }
        if (!in.SkippingRead(c)) break;
        if (c != '"') {
            next = c;
            return value;
        }
        value += '"';
    }
    next = ')';
    return value;
}

}  // namespace

std::string ReadSkillName(std::istream& stream) {
    CTextSource in(stream);
    char c = 0;
    do {
        if (!in.SkippingRead(c) || c == '\0') return std::string();
    } while (!IsNameStart(c));

    std::string name(1, c);
    while (in.SkippingRead(c) && c != '(') name += c;
    return name;
}

std::string ReadQuotedValue(std::istream& stream, char& next) {
    CTextSource in(stream);
    return ReadValue(in, next);
}

void CHighSkill::Read(std::istream& stream) {
    ClearParams();
    CTextSource in(stream);
    char c = 0;
    do {
        if (!in.SkippingRead(c) || c == ')') return;
    } while (c != '"');

    for (;;) {
        char next = 0;
        AddOwned(m_params, std::make_unique<std::string>(ReadValue(in, next)));
        // The blank after the comma and the next value's opening quote, in
        // the written form; whatever they are, they are dropped.
        if (next == ')' || !in.RawRead(c) || !in.RawRead(c)) return;
    }
}
