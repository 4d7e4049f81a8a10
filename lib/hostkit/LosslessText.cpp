/*
 * Turns 8-bit text into ASCII JSON or into the readable trace form, and a decoded byte string back
 * into bytes. The walks over UTF-8 step by the length DecodeUtf8 returns, where 0 marks a stray
 * byte. The JSON writer begins with a quoted string and, at the first stray byte, starts over from
 * the same position with the bytes object. The pointer writers do not check for room, so the
 * caller provides it beforehand, as AppendLosslessText does.
 */
#include "hostkit/LosslessText.h"

#include <algorithm>
#include <cstdint>

namespace {

const char kHexDigits[] = "0123456789abcdef";

// The length of the UTF-8 sequence that starts at bytes[at], with its code
// point; 0 when no valid sequence starts there.
std::size_t DecodeUtf8(std::string_view bytes, std::size_t at, std::uint32_t& codePoint) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    std::size_t length = 0;
    std::uint32_t low = 0;  // the smallest code point of this length: shorter forms are overlong
    if ((lead & 0xe0) == 0xc0) {
        length = 2, low = 0x80, codePoint = lead & 0x1f;
    } else if ((lead & 0xf0) == 0xe0) {
        length = 3, low = 0x800, codePoint = lead & 0x0f;
    } else if ((lead & 0xf8) == 0xf0) {
        length = 4, low = 0x10000, codePoint = lead & 0x07;
    } else {
        return 0;
    }
    // Callers keep at below the size, so the subtraction cannot wrap. A sequence cut off by the
    // end of the text counts as invalid.
    if (bytes.size() - at < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[at + i]);
        if ((next & 0xc0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (next & 0x3f);
    }
    // The bytes c0 af give 0x2f, below the 0x80 of two-byte forms, and ed a0 80 gives 0xd800, a
    // surrogate: both are refused. codePoint then still holds the refused value, so callers go by
    // the length.
    if (codePoint < low || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff)) return 0;
    return length;
}

char* WriteEscapedUnit(char* out, std::uint32_t unit) {
    *out++ = '\\';
    *out++ = 'u';
    for (int shift = 12; shift >= 0; shift -= 4) *out++ = kHexDigits[(unit >> shift) & 0xf];
    return out;
}

// One character of a JSON string, at most 12 characters written; code points
// past U+FFFF as a surrogate pair.
char* WriteJsonCharacter(char* out, std::uint32_t codePoint) {
    char shortForm = 0;
    switch (codePoint) {
        case '"': shortForm = '"'; break;
        case '\\': shortForm = '\\'; break;
        case '\b': shortForm = 'b'; break;
        case '\f': shortForm = 'f'; break;
        case '\n': shortForm = 'n'; break;
        case '\r': shortForm = 'r'; break;
        case '\t': shortForm = 't'; break;
        default: break;
    }
    if (shortForm != 0) {
        *out++ = '\\';
        *out++ = shortForm;
        return out;
    }
    if (codePoint >= 0x20 && codePoint < 0x7f) {
        *out++ = static_cast<char>(codePoint);
        return out;
    }
    if (codePoint <= 0xffff) return WriteEscapedUnit(out, codePoint);
    // 0xd7c0 is 0xd800 less 0x40, which takes off the 0x10000 that surrogate pairs do not count.
    // U+1F600 gives 0xd7c0 + 0x7d = d83d, then 0xdc00 + 0x200 = de00.
    out = WriteEscapedUnit(out, 0xd7c0 + (codePoint >> 10));
    return WriteEscapedUnit(out, 0xdc00 + (codePoint & 0x3ff));
}

// Bytes from 0x80 up fail whether char is signed (negative, below 0x20) or unsigned (above 0x7f).
bool IsPlainAscii(char c) { return c >= 0x20 && c < 0x7f && c != '"' && c != '\\'; }

// Ten opening characters, two closing ones and at most six for each byte: the 6 * length + 12 of
// LosslessTextBound.
char* WriteByteString(char* out, std::string_view bytes) {
    const std::string_view open = "{\"bytes\":\"";
    out = std::copy(open.begin(), open.end(), out);
    for (const char c : bytes) {
        if (IsPlainAscii(c)) {
            *out++ = c;
        } else {
            out = WriteJsonCharacter(out, static_cast<unsigned char>(c));
        }
    }
    *out++ = '"';
    *out++ = '}';
    return out;
}

}  // namespace

char* WriteLosslessText(char* out, std::string_view bytes) {
    // Written as a string in one pass; a byte outside UTF-8 takes it back.
    char* const start = out;
    *out++ = '"';
    std::uint32_t codePoint = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        // Runs of plain characters, the usual case, are copied whole.
        std::size_t plain = at;
        while (plain < bytes.size() && IsPlainAscii(bytes[plain])) ++plain;
        out = std::copy(bytes.data() + at, bytes.data() + plain, out);
        at = plain;
        // DecodeUtf8 reads bytes[at] at once, so the end must be caught here.
        if (at == bytes.size()) break;
        const std::size_t length = DecodeUtf8(bytes, at, codePoint);
        if (length == 0) return WriteByteString(start, bytes);
        out = WriteJsonCharacter(out, codePoint);
        at += length;
    }
    *out++ = '"';
    return out;
}

void AppendLosslessText(std::string& out, std::string_view bytes) {
    const std::size_t start = out.size();
    // Grown to the worst case, then cut to the end actually reached. bytes must not point into
    // out, whose storage may move here.
    out.resize(start + LosslessTextBound(bytes.size()));
    out.resize(static_cast<std::size_t>(WriteLosslessText(&out[start], bytes) - out.data()));
}

bool BytesFromByteString(std::string_view utf8, std::string& bytes) {
    bytes.clear();
    std::uint32_t codePoint = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t length = DecodeUtf8(utf8, at, codePoint);
        // Each character gives one byte, so c3 a9 (U+00E9) becomes e9. On failure bytes keeps what
        // was read before the bad character.
        if (length == 0 || codePoint > 0xff) return false;
        bytes += static_cast<char>(codePoint);
        at += length;
    }
    return true;
}

void AppendPrintableText(std::string& out, std::string_view bytes) {
    std::uint32_t codePoint = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        const std::size_t length = DecodeUtf8(bytes, at, codePoint);
        // Doubling the backslash keeps a text that holds a backslash and an n apart from an
        // escaped line feed.
        if (byte == '\\') {
            out += "\\\\";
        } else if (byte == '\n') {
            out += "\\n";
        } else if (length == 0 || byte < 0x20 || byte == 0x7f) {
            out += "\\x";
            out += kHexDigits[byte >> 4];
            out += kHexDigits[byte & 0xf];
        } else {
            out.append(bytes.data() + at, length);
            at += length;
            continue;
        }
        // After an escape only one byte is passed, so decoding resumes at the very next one: e2 41
        // shows as \xe2A.
        ++at;
    }
}
