/*
 * Checks the one-wire checksum, the parsing of parameter words and the decoding of load-cell chip
 * memory against fixed bytes, with no device attached. ChipMemory builds an image that passes its
 * checksum, and the chip test then damages single bytes to see the image refused.
 */
#include "devices/gen1/gen1_load_cell_chip.h"
#include "devices/gen1/gen1_parameter_memory.h"
#include "devices/one_wire_crc.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace orbisk {
namespace {

TEST(OneWireCrc, MatchesTheDallasExampleRom)
{
    const uint8_t rom[] = {0x02, 0x1C, 0xB8, 0x01, 0x00, 0x00, 0x00};
    EXPECT_EQ(OneWireCrc8(rom, sizeof rom), 0xA2);
    EXPECT_TRUE(Gen1RomCodeValid({0x02, 0x1C, 0xB8, 0x01, 0x00, 0x00, 0x00, 0xA2}));
    // One bit off in the last byte, which holds the checksum of the seven before it.
    EXPECT_FALSE(Gen1RomCodeValid({0x02, 0x1C, 0xB8, 0x01, 0x00, 0x00, 0x00, 0xA3}));
}

TEST(Gen1Word, RepliesParseInEitherCaseAndNeedFourBytes)
{
    EXPECT_EQ(ParseGen1Word("0A ff 3C 00"), (Gen1Word{0x0A, 0xFF, 0x3C, 0x00}));
    EXPECT_EQ(ParseGen1Word("1 2 3 4\r"), (Gen1Word{1, 2, 3, 4}));
    EXPECT_FALSE(ParseGen1Word("0A FF 3C"));
    EXPECT_FALSE(ParseGen1Word("0A FF 3C GG"));
    EXPECT_FALSE(ParseGen1Word("0A FF 3C 100"));
    EXPECT_FALSE(ParseGen1Word(""));
    // The last byte is the highest, so 0x84 sets the sign bit and the integer is negative.
    EXPECT_EQ(Gen1WordInt({0x01, 0x02, 0x03, 0x84}), static_cast<int32_t>(0x84030201));
    EXPECT_EQ(Gen1WordFloat({0x00, 0x00, 0x80, 0x3F}), 1.0f);
    // (2 * 16 + 3) * 4 = 140, which is 0x8C.
    EXPECT_EQ(Gen1WordAddress(2, 3), 0x8C);
    EXPECT_EQ(Gen1BlockAddress(5), 0x140);
}

TEST(Gen1Word, ZeroOffsetsOutsideTheirRangeAreStoredAsZero)
{
    EXPECT_EQ(Gen1StoredZeroOffset(-100000.0), -100000.0f);
    EXPECT_EQ(Gen1StoredZeroOffset(100000.5), 0.0f);
    EXPECT_EQ(Gen1StoredZeroOffset(std::nan("")), 0.0f);
}

std::array<uint8_t, 128> ChipMemory(int32_t serial, float factor, float capacity)
{
    std::array<uint8_t, 128> memory{};
    const auto put = [&memory](size_t at, uint32_t value) {
        for (size_t i = 0; i < 4; ++i)
            memory[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    put(0, static_cast<uint32_t>(serial));
    put(4, std::bit_cast<uint32_t>(factor));
    put(8, std::bit_cast<uint32_t>(capacity));
    // The last byte holds the complement of the checksum over the 127 bytes before it, so it must
    // be computed after the fields are in place.
    memory[127] = static_cast<uint8_t>(~OneWireCrc8(memory.data(), 127));
    return memory;
}

TEST(Gen1LoadCellChip, AGoodChipGivesItsValuesACorruptOneMinusTwo)
{
    std::array<uint8_t, 128> memory = ChipMemory(4711, 31.5f, 2500.0f);
    Gen1LoadCellChip chip;
    ASSERT_EQ(ParseGen1ChipMemory(memory, chip), kGen1ChipRead);
    EXPECT_EQ(chip.serialNumber, 4711);
    EXPECT_EQ(chip.calibrationFactor, 31.5f);
    EXPECT_EQ(chip.capacity, 2500.0f);
    memory[127] ^= 0x01;
    EXPECT_EQ(ParseGen1ChipMemory(memory, chip), kGen1ChipCorrupt);
    // A fresh image, so that byte 50 is the only thing wrong with it.
    memory = ChipMemory(4711, 31.5f, 2500.0f);
    memory[50] = 1; // an unused byte still counts
    EXPECT_EQ(ParseGen1ChipMemory(memory, chip), kGen1ChipCorrupt);
}

} // namespace
} // namespace orbisk
