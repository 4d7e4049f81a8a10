// The two ways the skill text reader takes characters from a stream.
//
// SkippingRead behaves exactly as the stream's formatted extraction of one
// char with white space skipped (`in >> c` in the classic locale), RawRead as
// `in.get(c)`; both take the characters straight from the stream's buffer,
// which keeps the reader close to the cost of a plain pass over the text.
#ifndef SKILLPLANNER_SKILLS_CHARREADS_H
#define SKILLPLANNER_SKILLS_CHARREADS_H

#include <istream>
#include <streambuf>
#include <string>

// Space, tab, line feed, vertical tab, form feed, carriage return.
inline bool IsTextSpace(int ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }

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

#endif  // SKILLPLANNER_SKILLS_CHARREADS_H
