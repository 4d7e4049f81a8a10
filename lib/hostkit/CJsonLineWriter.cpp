#include "CJsonLineWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
// Only for its double formatter, so that numbers stay what nlohmann's dump
// always made of them, digit for digit; the header needs no linking.
#include <nlohmann/json.hpp>

#include "LosslessText.h"

namespace {

const char kHexDigits[] = "0123456789abcdef";
// The longest integer ("-9223372036854775808") and double ("-2.2250738585072014e-308").
constexpr std::size_t kMaxIntLength = 20;
constexpr std::size_t kMaxDoubleLength = 32;

char* WriteInt(char* out, std::int64_t value) { return std::to_chars(out, out + kMaxIntLength, value).ptr; }

char* WriteDouble(char* out, double value) {
    if (!std::isfinite(value)) return std::copy_n("null", 4, out);
    // Whole numbers below 10^15, the usual coordinates and ids, print as
    // their integer with ".0", which is what the formatter makes of them.
    if (std::fabs(value) < 1e15) {
        const auto whole = static_cast<std::int64_t>(value);
        if (static_cast<double>(whole) == value && (whole != 0 || !std::signbit(value))) {
            out = WriteInt(out, whole);
            return std::copy_n(".0", 2, out);
        }
    }
    return nlohmann::detail::to_chars(out, out + kMaxDoubleLength, value);
}

}  // namespace

void CJsonLineWriter::Grow(std::size_t count) {
    m_buffer.resize(std::max(m_buffer.size() * 2, m_size + count + 4096));
}

void CJsonLineWriter::Int(std::int64_t value) {
    Separate();
    m_size = static_cast<std::size_t>(WriteInt(Room(kMaxIntLength), value) - m_buffer.data());
}

void CJsonLineWriter::Double(double value) {
    Separate();
    m_size = static_cast<std::size_t>(WriteDouble(Room(kMaxDoubleLength), value) - m_buffer.data());
}

void CJsonLineWriter::DoubleBits(const double& value) {
    Separate();
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    char* out = Room(20);
    *out++ = '"';
    *out++ = '0';
    *out++ = 'x';
    for (int shift = 60; shift >= 0; shift -= 4) *out++ = kHexDigits[(bits >> shift) & 0xf];
    *out++ = '"';
    m_size = static_cast<std::size_t>(out - m_buffer.data());
}

void CJsonLineWriter::Text(std::string_view bytes) {
    Separate();
    char* out = Room(LosslessTextBound(bytes.size()));
    m_size = static_cast<std::size_t>(WriteLosslessText(out, bytes) - m_buffer.data());
}

void AppendJsonInt(std::string& out, std::int64_t value) {
    char digits[kMaxIntLength];
    out.append(digits, static_cast<std::size_t>(WriteInt(digits, value) - digits));
}

void AppendJsonDouble(std::string& out, double value) {
    char digits[kMaxDoubleLength];
    out.append(digits, static_cast<std::size_t>(WriteDouble(digits, value) - digits));
}

bool DoubleFromBits(std::string_view text, double& value) {
    if (text.size() != 18 || text[0] != '0' || text[1] != 'x') return false;
    std::uint64_t bits = 0;
    for (std::size_t i = 2; i < text.size(); ++i) {
        const char* digit = std::strchr(kHexDigits, text[i]);
        if (digit == nullptr || *digit == '\0') return false;
        bits = (bits << 4) | static_cast<std::uint64_t>(digit - kHexDigits);
    }
    std::memcpy(&value, &bits, sizeof value);
    return true;
}
