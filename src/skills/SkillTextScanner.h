// CTextScanner: the character reads of the skill text reader, over a plain
// range of characters or over a stream's buffer.
//
// SkippingRead behaves exactly as the stream's formatted extraction of one
// char with white space skipped (`in >> c` in the classic locale), RawRead as
// `in.get(c)`; SkippingReadUntil is a run of skipping reads that scans the
// characters in place. Over a range the end of the range is the end of the
// text. Over a stream the scanner reads the buffer's get area directly, lets
// the buffer refill when it runs dry, sets eofbit and failbit where the
// stream operations would, and gives the stream back, positioned behind the
// last character taken, when it goes out of scope (also when a read throws).
#ifndef SKILLPLANNER_SKILLS_SKILLTEXTSCANNER_H
#define SKILLPLANNER_SKILLS_SKILLTEXTSCANNER_H

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <streambuf>
#include <string>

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

namespace detail {

// The get area of any stream buffer. Member pointers formed through a derived
// class may name the protected members of its base.
class CGetArea : public std::streambuf {
public:
    static const char* Next(std::streambuf* buf) { return (buf->*&CGetArea::gptr)(); }
    static const char* End(std::streambuf* buf) { return (buf->*&CGetArea::egptr)(); }
    static void Advance(std::streambuf* buf, int count) { (buf->*&CGetArea::gbump)(count); }
};

}  // namespace detail

class CTextScanner {
public:
    // The text is [begin, end); it must outlive the scanner.
    CTextScanner(const char* begin, const char* end) : m_next(begin), m_end(end) {}

    // Continues where in stands. A stream that is not good gives nothing, and
    // every read then sets failbit, as the stream operations do.
    explicit CTextScanner(std::istream& in) : m_in(&in) {
        if (!in.good()) {
            m_ended = true;
            return;
        }
        m_buf = in.rdbuf();
        TakeGetArea();
    }

    CTextScanner(const CTextScanner&) = delete;
    CTextScanner& operator=(const CTextScanner&) = delete;
    ~CTextScanner() { GiveBack(); }

    // Passes over white space and takes the next character; false at the end
    // of the text.
    bool SkippingRead(char& c) {
        for (;;) {
            int ch = 0;
            if (!Take(ch)) return false;
            if (!IsTextSpace(ch)) {
                c = std::char_traits<char>::to_char_type(ch);
                return true;
            }
        }
    }

    // Takes the next character, whatever it is; false at the end of the text.
    bool RawRead(char& c) {
        int ch = 0;
        if (!Take(ch)) return false;
        c = std::char_traits<char>::to_char_type(ch);
        return true;
    }

    // Skipping reads until one gives a character of one of the classes in
    // stop; that character is consumed and stored in c. The characters passed
    // over that are not white space are appended to out, when out is not
    // null, in the order read. False at the end of the text.
    bool SkippingReadUntil(char& c, std::string* out, std::uint8_t stop) {
        if (m_ended) return Stopped();
        const std::uint8_t passOver = char_class::kSpace | stop;
        for (;;) {
            if (m_next == m_end) {
                const int ch = Refill();
                if (ch == std::char_traits<char>::eof()) return false;
                if (IsTextSpace(ch)) continue;
                c = std::char_traits<char>::to_char_type(ch);
                if ((ClassOf(c) & stop) != 0) return true;
                if (out != nullptr) out->push_back(c);
                continue;
            }
            const char* q = m_next;
            while (q != m_end && (ClassOf(*q) & passOver) == 0) ++q;
            // Appended before the scanner moves on, so that a failed growth
            // leaves the run unread.
            if (out != nullptr) out->append(m_next, static_cast<std::size_t>(q - m_next));
            m_next = q;
            if (q == m_end) continue;
            ++m_next;
            if ((ClassOf(*q) & char_class::kSpace) != 0) continue;
            c = *q;
            return true;
        }
    }

    // The run of characters from where the scanner stands up to the first
    // one of the classes in stop, when that character stands in the view
    // with no white space before it: the run is [begin, end) and *end is the
    // stop character. Consumes nothing; false otherwise. What a run of
    // skipping reads would collect, without the reads.
    bool PeekRun(std::uint8_t stop, const char*& begin, const char*& end) const {
        const std::uint8_t passOver = char_class::kSpace | stop;
        const char* q = m_next;
        while (q != m_end && (ClassOf(*q) & passOver) == 0) ++q;
        if (q == m_end || (ClassOf(*q) & stop) == 0 || m_ended) return false;
        begin = m_next;
        end = q;
        return true;
    }

    // The character at p in the view, when p lies in it (as the end of a
    // run that PeekRun gave, or one past it); eof otherwise.
    int PeekAt(const char* p) const { return p < m_end ? Traits::to_int_type(*p) : Traits::eof(); }

    // Consumes the view up to p, which lies in it.
    void SkipTo(const char* p) { m_next = p; }

private:
    using Traits = std::char_traits<char>;

    // One character, from the view or through a refill; false at the end.
    bool Take(int& ch) {
        if (m_ended) return Stopped();
        if (m_next != m_end) {
            ch = Traits::to_int_type(*m_next++);
            return true;
        }
        ch = Refill();
        return ch != Traits::eof();
    }

    // A read after the end of the text, or on a stream that was not good.
    bool Stopped() {
        if (m_in != nullptr) m_in->setstate(std::ios::failbit);
        return false;
    }

    // The view is spent: one character the stream's own way, which refills
    // its buffer, or eof at the end of the text.
    int Refill() {
        if (m_buf == nullptr) {
            m_ended = true;
            return Traits::eof();
        }
        GiveBack();
        const int ch = m_buf->sbumpc();
        if (ch == Traits::eof()) {
            m_ended = true;
            m_in->setstate(std::ios::eofbit | std::ios::failbit);
            return ch;
        }
        TakeGetArea();
        return ch;
    }

    void TakeGetArea() {
        m_next = m_taken = detail::CGetArea::Next(m_buf);
        m_end = detail::CGetArea::End(m_buf);
    }

    // Moves the stream's buffer past what the view has consumed.
    void GiveBack() noexcept {
        if (m_buf == nullptr) return;
        std::ptrdiff_t consumed = m_next - m_taken;
        for (; consumed > INT_MAX; consumed -= INT_MAX) detail::CGetArea::Advance(m_buf, INT_MAX);  // gbump counts in int
        detail::CGetArea::Advance(m_buf, static_cast<int>(consumed));
        m_taken = m_next;
    }

    const char* m_next = nullptr;
    const char* m_end = nullptr;
    std::istream* m_in = nullptr;     // null over a range
    std::streambuf* m_buf = nullptr;  // null over a range or a stream that was not good
    const char* m_taken = nullptr;    // where the stream's buffer stands in the view
    bool m_ended = false;
};

}  // namespace skill_text

#endif  // SKILLPLANNER_SKILLS_SKILLTEXTSCANNER_H
