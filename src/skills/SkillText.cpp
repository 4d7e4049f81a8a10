#include "skills/SkillText.h"

#include <cstring>
#include <ostream>
#include <utility>

#include "skills/CHighSkill.h"
#include "skills/SkillTextScanner.h"

std::ostream& operator<<(std::ostream& out, const CHighSkill& skill) { return out << skill.ToString(); }

namespace {

// Appends value up to its end or its first NUL, with every double quote
// doubled; the runs between quotes go in one piece.
void AppendEscaped(std::string& out, const std::string& value) {
    const char* p = value.c_str();
    const char* const end = p + std::strlen(p);  // stops at an embedded NUL
    for (;;) {
        const char* quote = static_cast<const char*>(std::memchr(p, '"', static_cast<std::size_t>(end - p)));
        if (quote == nullptr) break;
        out.append(p, static_cast<std::size_t>(quote + 1 - p));
        out += '"';
        p = quote + 1;
    }
    out.append(p, static_cast<std::size_t>(end - p));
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
        AppendParam(std::make_unique<std::string>(ReadQuotedValue(text, next)));
        if (next == ')') return;
        // The blank after the comma and the next value's opening quote, in
        // the written form; whatever they are, they are dropped.
        if (!text.RawRead(c) || !text.RawRead(c)) return;
    }
}
