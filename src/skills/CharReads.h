// The two ways the skill text reader takes characters from a stream.
//
// SkippingRead behaves exactly as the stream's formatted extraction of one
// char with white space skipped (`in >> c` in the classic locale), RawRead as
// `in.get(c)`; both take the characters straight from the stream's buffer.
// SkippingReadUntil is a run of skipping reads that scans the buffer's get
// area in place, which keeps the reader close to the cost of a plain pass
// over the text.
#ifndef SKILLPLANNER_SKILLS_CHARREADS_H
#define SKILLPLANNER_SKILLS_CHARREADS_H

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <streambuf>
#include <string>

// Space, tab, line feed, vertical tab, form feed, carriage return.
constexpr bool IsTextSpace(int ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }

// Passes over white space and takes the next character. At the end of the
// text it sets eofbit and failbit and returns false; a stream that is not
// good takes nothing and gets failbit.
inline bool SkippingRead(std::istream& in, char& c) {
    if (!in.good()) {
        in.setstate(std::ios::failbit);
        return false;
    }
    std::streambuf* buf = in.rdbuf();
    for (;;) {
        const int ch = buf->sbumpc();
        if (ch == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit | std::ios::failbit);
            return false;
        }
        if (!IsTextSpace(ch)) {
            c = std::char_traits<char>::to_char_type(ch);
            return true;
        }
    }
}

// Takes the next character, whatever it is.
inline bool RawRead(std::istream& in, char& c) {
    if (!in.good()) {
        in.setstate(std::ios::failbit);
        return false;
    }
    const int ch = in.rdbuf()->sbumpc();
    if (ch == std::char_traits<char>::eof()) {
        in.setstate(std::ios::eofbit | std::ios::failbit);
        return false;
    }
    c = std::char_traits<char>::to_char_type(ch);
    return true;
}

namespace char_reads_detail {

// The get area of any stream buffer. Member pointers formed through a derived
// class may name the protected members of its base.
class CGetArea : public std::streambuf {
public:
    static const char* Next(std::streambuf* buf) { return (buf->*&CGetArea::gptr)(); }
    static const char* End(std::streambuf* buf) { return (buf->*&CGetArea::egptr)(); }
    static void Advance(std::streambuf* buf, int count) { (buf->*&CGetArea::gbump)(count); }
};

}  // namespace char_reads_detail

// The classes of a byte that the reader tells apart, as bits; one table look-up
// per character keeps the scanning loops short.
enum : std::uint8_t {
    kCharSpace = 1,
    kCharNameStart = 2,  // an ASCII letter, digit or underscore
    kCharNul = 4,
    kCharOpen = 8,    // (
    kCharClose = 16,  // )
    kCharQuote = 32,  // "
};

constexpr std::array<std::uint8_t, 256> MakeCharClasses() {
    std::array<std::uint8_t, 256> classes{};
    for (int ch = 0; ch < 256; ++ch) {
        if (IsTextSpace(ch)) classes[ch] |= kCharSpace;
        if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_') {
            classes[ch] |= kCharNameStart;
        }
    }
    classes[0] = kCharNul;
    classes['('] = kCharOpen;
    classes[')'] = kCharClose;
    classes['"'] = kCharQuote;
    return classes;
}

inline constexpr std::array<std::uint8_t, 256> kCharClasses = MakeCharClasses();

inline std::uint8_t CharClass(char c) { return kCharClasses[static_cast<unsigned char>(c)]; }

// Skipping reads until one gives a character of one of the classes in stop;
// that character is consumed and stored in c. The characters passed over that
// are not white space are appended to out, when out is not null, in the order
// read. Returns false, with eofbit and failbit set, at the end of the text; a
// stream that is not good takes nothing and gets failbit.
inline bool SkippingReadUntil(std::istream& in, char& c, std::string* out, std::uint8_t stop) {
    using char_reads_detail::CGetArea;
    if (!in.good()) {
        in.setstate(std::ios::failbit);
        return false;
    }
    std::streambuf* buf = in.rdbuf();
    const std::uint8_t passOver = kCharSpace | stop;
    for (;;) {
        const char* p = CGetArea::Next(buf);
        const char* end = CGetArea::End(buf);
        if (p == end) {
            // Nothing buffered: one read the ordinary way, which refills.
            const int ch = buf->sbumpc();
            if (ch == std::char_traits<char>::eof()) {
                in.setstate(std::ios::eofbit | std::ios::failbit);
                return false;
            }
            if (IsTextSpace(ch)) continue;
            c = std::char_traits<char>::to_char_type(ch);
            if ((CharClass(c) & stop) != 0) return true;
            if (out != nullptr) out->push_back(c);
            continue;
        }
        // gbump counts in int.
        end = p + std::min<std::ptrdiff_t>(end - p, INT_MAX);
        const char* q = p;
        while (q != end && (CharClass(*q) & passOver) == 0) ++q;
        // Appended before the stream moves on, so that a failed growth leaves
        // the run unread.
        if (out != nullptr) out->append(p, static_cast<std::size_t>(q - p));
        CGetArea::Advance(buf, static_cast<int>(q - p));
        if (q == end) continue;
        CGetArea::Advance(buf, 1);
        if ((CharClass(*q) & kCharSpace) != 0) continue;
        c = *q;
        return true;
    }
}

#endif  // SKILLPLANNER_SKILLS_CHARREADS_H
