#include "skills/SkillText.h"

#include <cstring>
#include <ostream>
#include <utility>

#include "skills/CHighSkill.h"
#include "skills/CharReads.h"

std::ostream& operator<<(std::ostream& out, const CHighSkill& skill) { return out << skill.ToString(); }

std::string EscapeQuotes(const std::string& value) {
    const char* const begin = value.c_str();
    const char* const end = begin + std::strlen(begin);  // stops at an embedded NUL
    std::string escaped;
    escaped.reserve(static_cast<std::size_t>(end - begin) + 2);
    for (const char* p = begin; p != end; ++p) {
        if (*p == '"') escaped += '"';
        escaped += *p;
    }
    return escaped;
}

std::string CHighSkill::ToString() const {
    std::string text = GetName();
    text += '(';
    const int count = m_params.GetCount();
    for (int i = 0; i < count; ++i) {
        text += '"';
        text += EscapeQuotes(*m_params.GetAt(i));
        text += '"';
        if (i != count - 1) text += ", ";
    }
    text += ')';
    return text;
}

std::string ReadSkillName(std::istream& in) {
    char c = 0;
    if (!SkippingReadUntil(in, c, nullptr, kCharNameStart | kCharNul) || c == '\0') return std::string();

    std::string name;
    name += c;
    SkippingReadUntil(in, c, &name, kCharOpen);
    return name;
}

std::string ReadQuotedValue(std::istream& in, char& next) {
    std::string value;
    char c = 0;
    for (;;) {
        if (!SkippingReadUntil(in, c, &value, kCharQuote)) break;
        if (!SkippingRead(in, c)) break;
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
    if (!SkippingReadUntil(in, c, nullptr, kCharQuote | kCharClose) || c == ')') return;

    for (;;) {
        char next = 0;
        AppendParam(ReadQuotedValue(in, next));
        if (next == ')') return;
        // The blank after the comma and the next value's opening quote, in
        // the written form; whatever they are, they are dropped.
        if (!RawRead(in, c) || !RawRead(in, c)) return;
    }
}
