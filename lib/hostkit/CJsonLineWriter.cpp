#include "CJsonLineWriter.h"

#include <charconv>
#include <cmath>
#include <cstring>
// Only for its double formatter, so that numbers stay what nlohmann's dump
// always made of them, digit for digit; the header needs no linking.
#include <nlohmann/json.hpp>

#include "LosslessText.h"

namespace {

const char kHexDigits[] = "0123456789abcdef";

}  // namespace

void CJsonLineWriter::Separate() {
    if (m_buffer.empty()) return;
    const char last = m_buffer.back();
    if (last != '{' && last != '[' && last != ':' && last != '\n') m_buffer += ',';
}

void CJsonLineWriter::BeginObject() {
    Separate();
    m_buffer += '{';
}

void CJsonLineWriter::BeginArray() {
    Separate();
    m_buffer += '[';
}

void CJsonLineWriter::Key(std::string_view name) {
    Separate();
    AppendJsonString(m_buffer, name);
    m_buffer += ':';
}

void CJsonLineWriter::Int(std::int64_t value) {
    Separate();
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    m_buffer.append(digits, static_cast<std::size_t>(end - digits));
}

void CJsonLineWriter::Double(double value) {
    Separate();
    if (!std::isfinite(value)) {
        m_buffer += "null";
        return;
    }
    char digits[64];
    const char* end = nlohmann::detail::to_chars(digits, digits + sizeof digits, value);
    m_buffer.append(digits, static_cast<std::size_t>(end - digits));
}

void CJsonLineWriter::DoubleBits(double value) {
    Separate();
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    m_buffer += "\"0x";
    for (int shift = 60; shift >= 0; shift -= 4) m_buffer += kHexDigits[(bits >> shift) & 0xf];
    m_buffer += '"';
}

void CJsonLineWriter::Text(std::string_view bytes) {
    Separate();
    AppendLosslessText(m_buffer, bytes);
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
