#include "skills/SkillText.h"

#include <cstring>
#include <ostream>
#include <utility>

#include "skills/CHighSkill.h"
#include "skills/SkillTextScanner.h"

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
    skill_text::CTextScanner text(in);
    return ReadSkillName(text);
}

std::string ReadSkillName(skill_text::CTextScanner& text) {
    using namespace skill_text::char_class;
    char c = 0;
    if (!text.SkippingReadUntil(c, nullptr, kNameStart | kNul) || c == '\0') return std::string();

    std::string name;
    name += c;
    text.SkippingReadUntil(c, &name, kOpen);
    return name;
}

std::string ReadQuotedValue(std::istream& in, char& next) {
    skill_text::CTextScanner text(in);
    return ReadQuotedValue(text, next);
}

std::string ReadQuotedValue(skill_text::CTextScanner& text, char& next) {
    std::string value;
    char c = 0;
    for (;;) {
        if (!text.SkippingReadUntil(c, &value, skill_text::char_class::kQuote)) break;
        if (!text.SkippingRead(c)) break;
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
    skill_text::CTextScanner text(in);
    ReadParams(text);
}

void CHighSkill::ReadParams(skill_text::CTextScanner& text) {
    using namespace skill_text::char_class;
    ClearParams();
    char c = 0;
    if (!text.SkippingReadUntil(c, nullptr, kQuote | kClose) || c == ')') return;

    for (;;) {
        char next = 0;
        AppendParam(ReadQuotedValue(text, next));
        if (next == ')') return;
        // The blank after the comma and the next value's opening quote, in
        // the written form; whatever they are, they are dropped.
        if (!text.RawRead(c) || !text.RawRead(c)) return;
    }
}
