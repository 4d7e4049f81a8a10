/*
 * Appends numbers, doubles and texts to a string as JSON, and reads the last two back. A double
 * travels as its bit pattern and a text as one code point per byte, so neither decimal rounding
 * nor the text's encoding can change a value.
 */
#include "RecordValues.h"

#include <cstring>

namespace {

const char kHex[] = "0123456789abcdef";

}  // namespace

void AppendInt(std::string& out, long long value) {
    char digits[24];
    char* end = digits + sizeof digits;
    char* at = end;
    // Negated as unsigned, because the magnitude of the lowest long long does not fit a long long.
    unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value);
    do {
        *--at = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *--at = '-';
    out.append(at, end);
}

void AppendDouble(std::string& out, double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    char text[18];
    text[0] = text[17] = '"';
    // Filled from the last digit back, so the highest comes first: 1.0 gives "3ff0000000000000".
    for (int i = 16; i >= 1; --i) {
        text[i] = kHex[bits & 0xf];
        bits >>= 4;
    }
    out.append(text, sizeof text);
}

bool ReadDouble(const std::string& digits, double& value) {
    if (digits.size() != 16) return false;
    std::uint64_t bits = 0;
    for (const char c : digits) {
        const char* at = std::strchr(kHex, c);
        // strchr also finds the terminator, so a null character needs its own test. Capital digits
        // are refused.
        if (c == '\0' || at == nullptr) return false;
        bits = bits << 4 | static_cast<std::uint64_t>(at - kHex);
    }
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

void AppendText(std::string& out, const char* text) {
    out += '"';
    const char* run = text;
    for (const char* at = text;; ++at) {
        const auto byte = static_cast<unsigned char>(*at);
        if (byte >= 0x20 && byte < 0x7f && byte != '"' && byte != '\\') continue;
        // Flushes the plain bytes gathered since the last escape in one piece. The terminator
        // passes here too, so the tail is not lost.
        out.append(run, at);
        if (byte == 0) break;
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += static_cast<char>(byte);
        } else {
            const char escaped[] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xf]};
            out.append(escaped, sizeof escaped);
        }
        run = at + 1;
    }
    out += '"';
}

bool ReadText(const std::string& decoded, std::string& bytes) {
    bytes.clear();
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        const auto lead = static_cast<unsigned char>(decoded[i]);
        if (lead < 0x80) {
            bytes += static_cast<char>(lead);
        } else if ((lead == 0xc2 || lead == 0xc3) && i + 1 < decoded.size()) {
            const auto next = static_cast<unsigned char>(decoded[++i]);
            // Two lead bytes cover U+0080 to U+00FF. For c3 a9 the lead gives c0 and the next byte
            // 29, together the byte e9.
            bytes += static_cast<char>((lead & 0x03) << 6 | (next & 0x3f));
        } else {
            return false;
        }
    }
    return true;
}
