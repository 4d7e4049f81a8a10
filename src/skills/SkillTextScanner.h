// The plan reader's way through a plan text: CTextScanner and the skill text
// readers over it. Internal to the plan reader; the skill text format's own
// readers take a std::istream (skills/SkillText.h).
//
// Over a range the reads need no stream: SkippingRead is what the stream's
// formatted extraction of one char with white space skipped gives (`in >> c`
// in the classic locale), RawRead is `in.get(c)`, and the end of the range is
// the end of the text. SkippingReadUntil is a run of skipping reads that
// scans the characters in place, and a name or a value that stands in the
// text in one piece is taken where it stands.
#ifndef SKILLPLANNER_SKILLS_SKILLTEXTSCANNER_H
#define SKILLPLANNER_SKILLS_SKILLTEXTSCANNER_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace skill_text {

// Space, tab, line feed, vertical tab, form feed, carriage return.
constexpr bool IsTextSpace(int ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }

// The classes of a byte that the reader tells apart, as bits; one table
// look-up per character keeps the scanning loops short.
namespace char_class {
inline constexpr std::uint8_t kSpace = 1;
inline constexpr std::uint8_t kNameStart = 2;  // an ASCII letter, digit or underscore
inline constexpr std::uint8_t kNul = 4;
inline constexpr std::uint8_t kOpen = 8;    // (
inline constexpr std::uint8_t kClose = 16;  // )
inline constexpr std::uint8_t kQuote = 32;  // "
}  // namespace char_class

constexpr std::array<std::uint8_t, 256> MakeCharClasses() {
    std::array<std::uint8_t, 256> classes{};
    for (int ch = 0; ch < 256; ++ch) {
        if (IsTextSpace(ch)) classes[ch] |= char_class::kSpace;
        if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_') {
            classes[ch] |= char_class::kNameStart;
        }
    }
    classes[0] = char_class::kNul;
    classes['('] = char_class::kOpen;
    classes[')'] = char_class::kClose;
    classes['"'] = char_class::kQuote;
    return classes;
}

inline constexpr std::array<std::uint8_t, 256> kCharClasses = MakeCharClasses();

inline std::uint8_t ClassOf(char c) { return kCharClasses[static_cast<unsigned char>(c)]; }

class CTextScanner {
public:
    // The text is [begin, end); it must outlive the scanner.
    CTextScanner(const char* begin, const char* end) : m_next(begin), m_end(end) {}

    CTextScanner(const CTextScanner&) = delete;
    CTextScanner& operator=(const CTextScanner&) = delete;

    // Passes over white space and takes the next character; false at the end
    // of the text.
    bool SkippingRead(char& c) {
        while (m_next != m_end) {
            const char ch = *m_next++;
            if ((ClassOf(ch) & char_class::kSpace) == 0) {
                c = ch;
                return true;
            }
        }
        return false;
    }

    // Takes the next character, whatever it is; false at the end of the text.
    bool RawRead(char& c) {
        if (m_next == m_end) return false;
        c = *m_next++;
        return true;
    }

    // Skipping reads until one gives a character of one of the classes in
    // stop (which never holds kSpace); that character is consumed and stored
    // in c. The characters passed over that are not white space are appended
    // to out, when out is not null, in the order read. False at the end of
    // the text.
    bool SkippingReadUntil(char& c, std::string* out, std::uint8_t stop) {
        const std::uint8_t passOver = char_class::kSpace | stop;
        for (;;) {
            const char* q = m_next;
            while (q != m_end && (ClassOf(*q) & passOver) == 0) ++q;
            // Appended before the scanner moves on, so that a failed growth
            // leaves the run unread.
            if (out != nullptr) out->append(m_next, static_cast<std::size_t>(q - m_next));
            m_next = q;
            if (q == m_end) return false;
            ++m_next;
            if ((ClassOf(*q) & char_class::kSpace) != 0) continue;
            c = *q;
            return true;
        }
    }

    // The run of characters from where the scanner stands up to the first
    // one of the classes in stop, when no white space comes before it: the
    // run is [begin, end) and *end is the stop character. Consumes nothing;
    // false otherwise. What a run of skipping reads would collect, without
    // the reads.
    bool PeekRun(std::uint8_t stop, const char*& begin, const char*& end) const {
        const std::uint8_t passOver = char_class::kSpace | stop;
        const char* q = m_next;
        while (q != m_end && (ClassOf(*q) & passOver) == 0) ++q;
        if (q == m_end || (ClassOf(*q) & stop) == 0) return false;
        begin = m_next;
        end = q;
        return true;
    }

    // The character at p, when p lies before the end of the text (as the
    // end of a run that PeekRun gave, or one past it); eof otherwise.
    int PeekAt(const char* p) const {
        return p < m_end ? std::char_traits<char>::to_int_type(*p) : std::char_traits<char>::eof();
    }

    // Consumes the text up to p, which lies in it.
    void SkipTo(const char* p) { m_next = p; }

private:
    const char* m_next;
    const char* m_end;
};

// ReadSkillName over a scanner, for a reader that only looks the name up:
// false for the empty name, otherwise the name is first followed by rest.
// rest points into the text when the name stands there in one piece, else
// into scratch; it is valid until the next read.
bool ReadSkillName(CTextScanner& text, char& first, std::string_view& rest, std::string& scratch);

// ReadQuotedValue over a scanner.
std::string ReadQuotedValue(CTextScanner& text, char& next);

}  // namespace skill_text

#endif  // SKILLPLANNER_SKILLS_SKILLTEXTSCANNER_H
