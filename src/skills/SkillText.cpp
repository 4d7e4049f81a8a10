#include "skills/SkillText.h"

#include <istream>
#include <memory>
#include <ostream>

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

// The stream readers make only the stream's own reads: `in >> c` for a
// skipping read and `in.get(c)` for a raw one. Whatever the stream does at
// its end, on a failing buffer or under its exception mask is therefore what
// its own extraction does.

std::string ReadSkillName(std::istream& in) {
    char c = 0;
    do {
        if (!(in >> c) || c == '\0') return std::string();
    } while (!IsNameStart(c));

    std::string name(1, c);
    while (in >> c && c != '(') name += c;
    return name;
}

std::string ReadQuotedValue(std::istream& in, char& next) {
    std::string value;
    char c = 0;
    while (in >> c) {
        if (c != '"') {
            value += c;
            continue;
        }
        if (!(in >> c)) break;
        if (c != '"') {
            next = c;
            return value;
        }
        value += '"';
    }
    next = ')';
    return value;
}

void CHighSkill::Read(std::istream& in) {
    ClearParams();
    char c = 0;
    do {
        if (!(in >> c) || c == ')') return;
    } while (c != '"');

    for (;;) {
        char next = 0;
        AddOwned(m_params, std::make_unique<std::string>(ReadQuotedValue(in, next)));
        // The blank after the comma and the next value's opening quote, in
        // the written form; whatever they are, they are dropped.
        if (next == ')' || !in.get(c) || !in.get(c)) return;
    }
}
