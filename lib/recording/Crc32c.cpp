// CRC-32C, table-driven eight bytes at a time: a cycle's ~900 bytes in well
// under a microsecond, beside the writer's few microseconds a cycle.
#include <array>
#include <cstring>

#include "recording/RecordingFormat.h"

namespace recording {
namespace {

using CTables = std::array<std::array<std::uint32_t, 256>, 8>;

CTables MakeTables() {
    CTables tables{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t crc = i;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0x82F63B78u & (0u - (crc & 1)));
        tables[0][i] = crc;
    }
    for (std::size_t t = 1; t < 8; ++t)
        for (std::uint32_t i = 0; i < 256; ++i)
            tables[t][i] = (tables[t - 1][i] >> 8) ^ tables[0][tables[t - 1][i] & 0xFF];
    return tables;
}

const CTables& Tables() {
    static const CTables s_tables = MakeTables();
    return s_tables;
}

}  // namespace

std::uint32_t ExtendCrc32c(std::uint32_t crc, const void* data, std::size_t size) {
    const CTables& t = Tables();
    const auto* p = static_cast<const unsigned char*>(data);
    crc = ~crc;
    for (; size >= 8; size -= 8, p += 8) {
        std::uint32_t low;
        std::uint32_t high;
        std::memcpy(&low, p, 4);
        std::memcpy(&high, p + 4, 4);
        low ^= crc;  // little-endian targets only (RecordingWriter.cpp checks)
        crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
              t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^ t[1][(high >> 16) & 0xFF] ^ t[0][high >> 24];
    }
    for (; size > 0; --size, ++p) crc = (crc >> 8) ^ t[0][(crc ^ *p) & 0xFF];
    return ~crc;
}

namespace {

// CRC-8, polynomial 0x07, a byte at a time: the header check is stored at
// every request.
std::array<std::uint8_t, 256> MakeCrc8Table() {
    std::array<std::uint8_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80) ? ((crc << 1) ^ 0x07) & 0xFF : (crc << 1) & 0xFF;
        table[i] = static_cast<std::uint8_t>(crc);
    }
    return table;
}

}  // namespace

std::uint8_t HeaderCheck(std::uint16_t length, std::uint8_t type) {
    static const std::array<std::uint8_t, 256> s_table = MakeCrc8Table();
    std::uint8_t crc = s_table[length & 0xFF];
    crc = s_table[crc ^ (length >> 8)];
    return s_table[crc ^ type];
}

}  // namespace recording
