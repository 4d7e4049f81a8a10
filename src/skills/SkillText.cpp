#include "skills/SkillText.h"

#include <memory>
#include <ostream>
#include <string_view>
#include <utility>

#include "containers/OwnedElements.h"
#include "skills/CHighSkill.h"
#include "skills/SkillTextScanner.h"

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

namespace {

// Passes over everything up to a name's first character and takes it; false
// when the text ends, or holds a NUL, first.
bool ReadNameStart(skill_text::CTextScanner& text, char& first) {
    using namespace skill_text::char_class;
    return text.SkippingReadUntil(first, nullptr, kNameStart | kNul) && first != '\0';
}

// The longest value that a std::string holds without a block of its own.
std::size_t InPlaceCapacity() {
    static const std::size_t capacity = std::string().capacity();
    return capacity;
}

// ReadQuotedValue, as the stored parameter, with a value that stands in the
// text in one piece, its closing quote and the character after it taken
// straight from the view.
std::unique_ptr<std::string> ReadValue(skill_text::CTextScanner& text, char& next) {
    const char* begin = nullptr;
    const char* end = nullptr;
    if (text.PeekRun(skill_text::char_class::kQuote, begin, end)) {
        const int after = text.PeekAt(end + 1);
        if (after != std::char_traits<char>::eof() && !skill_text::IsTextSpace(after) && after != '"') {
            next = std::char_traits<char>::to_char_type(after);
            // The value's own block, when it needs one, is made before the
            // scanner moves on and the string object after, as the reads
            // would have it. The view stays valid until the next read.
            if (static_cast<std::size_t>(end - begin) <= InPlaceCapacity()) {
                text.SkipTo(end + 2);
                return std::make_unique<std::string>(begin, end);
            }
            std::string value(begin, end);
            text.SkipTo(end + 2);
            return std::make_unique<std::string>(std::move(value));
        }
    }
    return std::make_unique<std::string>(ReadQuotedValue(text, next));
}

}  // namespace

std::string ReadSkillName(skill_text::CTextScanner& text) {
    char c = 0;
    if (!ReadNameStart(text, c)) return std::string();

    std::string name;
    name += c;
    text.SkippingReadUntil(c, &name, skill_text::char_class::kOpen);
    return name;
}

bool ReadSkillName(skill_text::CTextScanner& text, char& first, std::string_view& rest, std::string& scratch) {
    if (!ReadNameStart(text, first)) return false;

    const char* begin = nullptr;
    const char* end = nullptr;
    if (text.PeekRun(skill_text::char_class::kOpen, begin, end)) {
        text.SkipTo(end + 1);
        rest = std::string_view(begin, static_cast<std::size_t>(end - begin));
        return true;
    }
    scratch.clear();
    char c = 0;
    text.SkippingReadUntil(c, &scratch, skill_text::char_class::kOpen);
    rest = scratch;
    return true;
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
        AddOwned(m_params, ReadValue(text, next));
        if (next == ')') return;
        // The blank after the comma and the next value's opening quote, in
        // the written form; whatever they are, they are dropped.
        if (!text.RawRead(c) || !text.RawRead(c)) return;
    }
}
