#include "hostkit/CJsonLineWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
// Only for its double formatter, so that numbers stay what nlohmann's dump
// always made of them, digit for digit; the header needs no linking.
#include <nlohmann/json.hpp>

#include "hostkit/LosslessText.h"

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// Each byte's two hexadecimal digits, so that a double's bits take eight
// copies rather than sixteen lookups.
struct CHexPairs {
    char m_text[512];
    constexpr CHexPairs() : m_text() {
        for (int byte = 0; byte < 256; ++byte) {
            m_text[2 * byte] = kHexDigits[byte >> 4];
            m_text[2 * byte + 1] = kHexDigits[byte & 0xf];
        }
    }
};
constexpr CHexPairs kHexPairTable;
const char* const kHexPairs = kHexPairTable.m_text;
// n / 1000 as "12.345", "-0.5", "0.001": the fraction without its
// trailing zeros, never empty (whole numbers took the other path).
char* WriteThousandths(char* out, std::int64_t n) {
    if (n < 0) {
        *out++ = '-';
        n = -n;
    }
    out = std::to_chars(out, out + kMaxJsonIntLength, n / 1000).ptr;
    *out++ = '.';
    std::int64_t fraction = n % 1000;
    int digits = 3;
    while (fraction % 10 == 0) fraction /= 10, --digits;
    for (int i = digits - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    return out + digits;
}

}  // namespace

char* WriteJsonInt(char* out, std::int64_t value) { return std::to_chars(out, out + kMaxJsonIntLength, value).ptr; }

char* WriteJsonDouble(char* out, double value) {
    if (!std::isfinite(value)) return std::copy_n("null", 4, out);
    if (std::fabs(value) < 1e15) {
        // Whole numbers below 10^15, the usual ids and coordinates, print as
        // their integer with ".0", which is what the formatter makes of them.
        const auto whole = static_cast<std::int64_t>(value);
        if (static_cast<double>(whole) == value && (whole != 0 || !std::signbit(value))) {
            out = WriteJsonInt(out, whole);
            return std::copy_n(".0", 2, out);
        }
        // So do thousandths below 10^9: value is the double nearest n / 1000,
        // and any other decimal of as few digits lies far outside its
        // rounding interval, so n / 1000 is the shortest text for it.
        if (std::fabs(value) >= 1e-3 && std::fabs(value) < 1e9) {
            const double scaled = value * 1000;
            const auto thousandths = static_cast<std::int64_t>(scaled + (scaled < 0 ? -0.5 : 0.5));
            if (static_cast<double>(thousandths) / 1000 == value) return WriteThousandths(out, thousandths);
        }
    }
    return nlohmann::detail::to_chars(out, out + kMaxJsonDoubleLength, value);
}

void CJsonLineWriter::Grow(std::size_t count) {
    m_buffer.resize(std::max(m_buffer.size() * 2, m_size + count + 4096));
}

void CJsonLineWriter::Int(std::int64_t value) {
    Separate();
    m_size = static_cast<std::size_t>(WriteJsonInt(Room(kMaxJsonIntLength), value) - m_buffer.data());
}

void CJsonLineWriter::Double(double value) {
    Separate();
    m_size = static_cast<std::size_t>(WriteJsonDouble(Room(kMaxJsonDoubleLength), value) - m_buffer.data());
}

char* WriteDoubleBits(char* out, const double& value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return WriteBitsOfDouble(out, bits);
}

char* WriteBitsOfDouble(char* out, std::uint64_t bits) {
    // The digits after the last non-zero one are left out: a reader pads
    // them back. Whole, half and zero values, common in a game's world, take
    // a few characters instead of sixteen.
    int digits = 1;
    if (bits != 0) {
        const int zeros = __builtin_ctzll(bits) / 4;
        digits = 16 - zeros;
        bits >>= 4 * zeros;
    }
    out[0] = '"';
    out[1] = '0';
    out[2] = 'x';
    char* const end = out + 3 + digits;
    char* at = end;
    for (int left = digits; left >= 2; left -= 2, bits >>= 8) {
        at -= 2;
        std::memcpy(at, &kHexPairs[2 * (bits & 0xff)], 2);
    }
    if (at != out + 3) *--at = kHexDigits[bits & 0xf];
    *end = '"';
    return end + 1;
}

void CJsonLineWriter::DoubleBits(const double& value) {
    Separate();
    m_size = static_cast<std::size_t>(WriteDoubleBits(Room(kMaxDoubleBitsLength), value) - m_buffer.data());
}

void CJsonLineWriter::Text(std::string_view bytes) {
    Separate();
    char* out = Room(LosslessTextBound(bytes.size()));
    m_size = static_cast<std::size_t>(WriteLosslessText(out, bytes) - m_buffer.data());
}

void AppendJsonInt(std::string& out, std::int64_t value) {
    char digits[kMaxJsonIntLength];
    out.append(digits, static_cast<std::size_t>(WriteJsonInt(digits, value) - digits));
}

void AppendJsonDouble(std::string& out, double value) {
    char digits[kMaxJsonDoubleLength];
    out.append(digits, static_cast<std::size_t>(WriteJsonDouble(digits, value) - digits));
}

bool DoubleFromBits(std::string_view text, double& value) {
    if (text.size() < 3 || text.size() > 18 || text[0] != '0' || text[1] != 'x') return false;
    std::uint64_t bits = 0;
    for (std::size_t i = 2; i < 18; ++i) {
        int digit = 0;
        if (i < text.size()) {
            const char c = text[i];
            if (c >= '0' && c <= '9') {
                digit = c - '0';
            } else if (c >= 'a' && c <= 'f') {
                digit = c - 'a' + 10;
            } else {
                return false;
            }
        }
        bits = (bits << 4) | static_cast<std::uint64_t>(digit);
    }
    std::memcpy(&value, &bits, sizeof value);
    return true;
}
