/*
 * Turns 8-bit protocol texts into the JSON and readable-trace forms and turns the byte form back
 * into bytes. DecodeUtf8 is the shared step: the test, both writers and the reader walk a text
 * with it, and each decides for itself what a failed decode means. AppendLosslessText picks the
 * form by running IsUtf8 over the whole text first, so AppendJsonString gets valid input from it.
 * The functions append to the caller's string and keep no state between calls.
 */
#include "LosslessText.h"

#include <cstdint>

namespace {

const char kHexDigits[] = "0123456789abcdef";

// The length of the UTF-8 sequence that starts at bytes[at], with its code
// point; 0 when no valid sequence starts there.
std::size_t DecodeUtf8(std::string_view bytes, std::size_t at, std::uint32_t& codePoint) {
    // The caller guarantees at < bytes.size(). After a return of 0, codePoint may hold a
    // half-built value and must not be used.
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
    // Subtracting from the size cannot wrap, since at lies inside the text. A sequence cut off by
    // the end of the text is refused before its missing bytes are read.
    if (bytes.size() - at < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[at + i]);
        if ((next & 0xc0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (next & 0x3f);
    }
    // The bytes C0 80 decode to 0, below the 0x80 that a two-byte form must reach, so they are
    // refused. Without this check one character would have several encodings. Surrogates are
    // refused because they are halves of a UTF-16 pair, not characters.
    if (codePoint < low || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff)) return 0;
    return length;
}

void AppendEscapedUnit(std::string& out, std::uint32_t unit) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHexDigits[(unit >> shift) & 0xf];
}

// One character of a JSON string; code points past U+FFFF as a surrogate pair.
void AppendJsonCharacter(std::string& out, std::uint32_t codePoint) {
    switch (codePoint) {
        case '"': out += "\\\""; return;
        case '\\': out += "\\\\"; return;
        case '\b': out += "\\b"; return;
        case '\f': out += "\\f"; return;
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        case '\t': out += "\\t"; return;
        default: break;
    }
    if (codePoint >= 0x20 && codePoint < 0x7f) {
        out += static_cast<char>(codePoint);
    } else if (codePoint <= 0xffff) {
        AppendEscapedUnit(out, codePoint);
    } else {
        // 0xd7c0 is 0xd800 less 0x40, which takes off the 0x10000 offset in the same addition.
        // U+1F600 gives 0xd7c0 + 0x7d = 0xd83d and 0xdc00 + 0x200 = 0xde00.
        AppendEscapedUnit(out, 0xd7c0 + (codePoint >> 10));
        AppendEscapedUnit(out, 0xdc00 + (codePoint & 0x3ff));
    }
}

// A byte from 0x80 up fails whether char is signed or not: it is either negative, below 0x20, or
// above 0x7f.
bool IsPlainAscii(char c) { return c >= 0x20 && c < 0x7f && c != '"' && c != '\\'; }

}  // namespace

bool IsUtf8(std::string_view bytes) {
    std::uint32_t codePoint = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = DecodeUtf8(bytes, at, codePoint);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

void AppendJsonString(std::string& out, std::string_view utf8) {
    out += '"';
    std::uint32_t codePoint = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        // Runs of plain characters, the usual case, are copied whole.
        std::size_t plain = at;
        while (plain < utf8.size() && IsPlainAscii(utf8[plain])) ++plain;
        out.append(utf8.data() + at, plain - at);
        at = plain;
        if (at == utf8.size()) break;
        const std::size_t length = DecodeUtf8(utf8, at, codePoint);
        // A byte that starts no valid sequence becomes U+FFFD and is stepped over alone, so the
        // loop moves on and the output stays valid JSON even when the precondition is broken.
        AppendJsonCharacter(out, length == 0 ? 0xfffd : codePoint);
        at += length == 0 ? 1 : length;
    }
    out += '"';
}

void AppendLosslessText(std::string& out, std::string_view bytes) {
    if (IsUtf8(bytes)) return AppendJsonString(out, bytes);
    out += "{\"";
    out += kBytesMember;
    out += "\":\"";
    for (const char c : bytes) {
        if (IsPlainAscii(c)) {
            out += c;
        } else {
            AppendJsonCharacter(out, static_cast<unsigned char>(c));
        }
    }
    out += "\"}";
}

// Undoes the byte form once JSON has been decoded: C3 BE is U+00FE and yields the single byte FE.
// On false, bytes holds what was converted before the offending character.
bool BytesFromByteString(std::string_view utf8, std::string& bytes) {
    bytes.clear();
    std::uint32_t codePoint = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t length = DecodeUtf8(utf8, at, codePoint);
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
        // Doubling the backslash keeps the escapes unambiguous: a text holding a backslash and an
        // n shows as \\n, a line feed as \n.
        if (byte == '\\') {
            out += "\\\\";
        } else if (byte == '\n') {
            // The escaping branches use up one byte each, so after a bad lead byte decoding starts
            // again at the very next byte. Only a valid sequence is copied and skipped whole.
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
        ++at;
    }
}
