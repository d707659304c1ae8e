/*
 * Computes the CRC byte by byte through a table of 256 remainders that is built at compile time.
 */
#include "devices/one_wire_crc.h"

#include <array>

namespace orbisk {

namespace {

constexpr std::array<uint8_t, 256> MakeTable()
{
    std::array<uint8_t, 256> table{};
    for (int value = 0; value < 256; ++value) {
        uint8_t crc = static_cast<uint8_t>(value);
        // Eight shifts, lowest bit first; 0x8C is the reflected polynomial. Value 1 ends as 0x5E.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) != 0 ? static_cast<uint8_t>((crc >> 1) ^ 0x8C) : static_cast<uint8_t>(crc >> 1);
        table[static_cast<size_t>(value)] = crc;
    }
    return table;
}

constexpr std::array<uint8_t, 256> kTable = MakeTable();

} // namespace

uint8_t OneWireCrc8(const uint8_t* bytes, size_t count)
{
    uint8_t crc = 0;
    // An empty input leaves the CRC at 0.
    for (size_t i = 0; i < count; ++i)
        crc = kTable[crc ^ bytes[i]];
    return crc;
}

} // namespace orbisk
