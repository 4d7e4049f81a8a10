#include "skills/SkillTextScanner.h"

#include <memory>
#include <string>
#include <utility>

#include "containers/OwnedElements.h"
#include "skills/CHighSkill.h"

namespace skill_text {

namespace {

// Passes over everything up to a name's first character and takes it; false
// when the text ends, or holds a NUL, first.
bool ReadNameStart(CTextScanner& text, char& first) {
    return text.SkippingReadUntil(first, nullptr, char_class::kNameStart | char_class::kNul) && first != '\0';
}

// The longest value that a std::string holds without a block of its own.
std::size_t InPlaceCapacity() {
    static const std::size_t kCapacity = std::string().capacity();
    return kCapacity;
}

}  // namespace

bool ReadSkillName(CTextScanner& text, char& first, std::string_view& rest, std::string& scratch) {
    if (!ReadNameStart(text, first)) return false;

    const char* begin = nullptr;
    const char* end = nullptr;
    if (text.PeekRun(char_class::kOpen, begin, end)) {
        text.SkipTo(end + 1);
        rest = std::string_view(begin, static_cast<std::size_t>(end - begin));
        return true;
    }
    scratch.clear();
    char c = 0;
    text.SkippingReadUntil(c, &scratch, char_class::kOpen);
    rest = scratch;
    return true;
}

std::string ReadQuotedValue(CTextScanner& text, char& next) {
    std::string value;
    char c = 0;
    for (;;) {
        if (!text.SkippingReadUntil(c, &value, char_class::kQuote)) break;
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

namespace {

// ReadQuotedValue, as the stored parameter, with a value that stands in the
// text in one piece, its closing quote and the character after it taken
// straight from the text.
std::unique_ptr<std::string> ReadValue(CTextScanner& text, char& next) {
    const char* begin = nullptr;
    const char* end = nullptr;
    if (text.PeekRun(char_class::kQuote, begin, end)) {
        const int after = text.PeekAt(end + 1);
        if (after != std::char_traits<char>::eof() && !IsTextSpace(after) && after != '"') {
            next = std::char_traits<char>::to_char_type(after);
            // The value's own block, when it needs one, is made before the
            // scanner moves on and the string object after, as the reads
            // would have it.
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

}  // namespace skill_text

void CHighSkill::ReadParams(skill_text::CTextScanner& text) {
    using namespace skill_text::char_class;
    ClearParams();
    char c = 0;
    if (!text.SkippingReadUntil(c, nullptr, kQuote | kClose) || c == ')') return;

    for (;;) {
        char next = 0;
        AddOwned(m_params, skill_text::ReadValue(text, next));
        if (next == ')') return;
        // The blank after the comma and the next value's opening quote, in
        // the written form; whatever they are, they are dropped.
        if (!text.RawRead(c) || !text.RawRead(c)) return;
    }
}
