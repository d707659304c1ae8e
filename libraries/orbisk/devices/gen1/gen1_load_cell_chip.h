#pragma once

#include <array>
#include <cstdint>

namespace orbisk {

// What the 1-Wire identification chip of a load cell holds in its memory.
struct Gen1LoadCellChip
{
    int32_t serialNumber = 0;
    float calibrationFactor = 0.0f;
    float capacity = 0.0f; // hundredths of a newton
};

constexpr int kGen1ChipRead = 1;
constexpr int kGen1ChipMissing = -1; // no chip answered, or its ROM code is corrupt
constexpr int kGen1ChipCorrupt = -2; // the memory checksum does not match

// The ROM code is good when byte 7 is the CRC-8 of bytes 0-6.
bool Gen1RomCodeValid(const std::array<uint8_t, 8>& rom);
// kGen1ChipRead with the fields, or kGen1ChipCorrupt when byte 127 is not the
// complement of the CRC-8 of bytes 0-126.
int ParseGen1ChipMemory(const std::array<uint8_t, 128>& memory, Gen1LoadCellChip& chip);

} // namespace orbisk
