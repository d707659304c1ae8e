/*
 * Checks the decoders for the controller's binary replies and the builder of its memory write
 * frame against byte buffers laid out by hand. Each decoding test starts from a zeroed buffer,
 * sets a few bytes at fixed offsets, partly through a helper for floats, and compares the parsed
 * fields. The offsets written here therefore pin down the wire layout, and a change to a record's
 * layout has to be made in both places.
 */
#include "devices/gen2/gen2_records.h"

#include <gtest/gtest.h>

#include <bit>

namespace orbisk {
namespace {

void PutFloat(std::vector<uint8_t>& bytes, size_t at, float value)
{
    // Shifting the bit pattern out low byte first gives the wire order whatever the byte order of
    // the host.
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    for (size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(bits >> (8 * i));
}

TEST(Gen2Records, AxisTableTakesOnlyWholeEntries)
{
    std::vector<uint8_t> reply(1 + 2 * kGen2AxisEntrySize, 0);
    reply[0] = 3;    // claims three entries, carries two
    reply[1] = 0xFB; // source kind -5
    reply[2] = 1;
    reply[3] = 3;
    reply[5] = 0x12;
    reply[6] = 0x00;
    reply[7] = 0x24;
    reply[8] = 0x01;
    reply[9] = 'S';
    reply[10] = 't';
    // The second entry starts at byte 25, after the count byte and one entry of 24 bytes, and its
    // motor index is the entry's second byte.
    reply[25 + 1] = 2;
    const std::vector<ControllerAxis> axes = ParseGen2AxisTable(reply.data(), reply.size());
    ASSERT_EQ(axes.size(), 2u);
    EXPECT_EQ(axes[0].sourceKind, -5);
    EXPECT_EQ(axes[0].motorIndex, 1);
    EXPECT_EQ(axes[0].channelMask, 3);
    EXPECT_EQ(axes[0].positionUnitMask, 0x0012);
    EXPECT_EQ(axes[0].loadUnitMask, 0x0124);
    EXPECT_EQ(axes[0].name, "St");
    EXPECT_EQ(axes[1].axisIndex, 1);
    EXPECT_EQ(axes[1].motorIndex, 2);
}

TEST(Gen2Records, LoadCellRomFieldsAreLittleEndian)
{
    std::vector<uint8_t> reply(36, 0);
    reply[0] = 0x39;
    reply[1] = 0x30; // 12345
    PutFloat(reply, 4, 31.5f);
    PutFloat(reply, 8, 50000.0f);
    reply[12] = 1;
    reply[16] = 4;
    PutFloat(reply, 24, 2.0f);
    // A single 0xFF must read as -1, so the sign is a signed byte and not part of a wider integer,
    // which would give 255.
    reply[28] = 0xFF;
    PutFloat(reply, 32, 7.0f);
    const Gen2LoadCellRom rom = ParseGen2LoadCellRom(reply.data(), reply.size());
    EXPECT_EQ(rom.serialNumber, 12345);
    EXPECT_FLOAT_EQ(rom.factoryFactor, 31.5f);
    EXPECT_FLOAT_EQ(rom.capacity, 50000.0f);
    EXPECT_EQ(rom.programmed, 1);
    EXPECT_EQ(rom.kind, 4);
    EXPECT_FLOAT_EQ(rom.further1, 2.0f);
    EXPECT_EQ(rom.sign, -1);
    EXPECT_FLOAT_EQ(rom.further2, 7.0f);
    // A short reply reads as zeros past its end.
    EXPECT_EQ(ParseGen2LoadCellRom(reply.data(), 12).programmed, 0);
}

TEST(Gen2Records, EepromBlockAndCalibrationList)
{
    std::vector<uint8_t> block(96, 0);
    PutFloat(block, 8, 103.5f);
    // The validity markers start at byte 64, one byte per constant, so this one makes index 1
    // valid and leaves index 0 invalid.
    block[65] = 0xA0;
    PutFloat(block, 72, 5.0f);
    const Gen2LoadCellEeprom eeprom = ParseGen2LoadCellEeprom(block.data(), block.size());
    EXPECT_FLOAT_EQ(eeprom.constantB[1], 103.5f);
    EXPECT_TRUE(eeprom.IsValid(1));
    EXPECT_FALSE(eeprom.IsValid(0));
    EXPECT_FLOAT_EQ(eeprom.constantA, 5.0f);

    std::vector<uint8_t> list(160, 0);
    // Entry 19 is the last of twenty entries of eight bytes, with the integer first and the float
    // four bytes in.
    list[8 * 19] = 7;
    PutFloat(list, 8 * 19 + 4, 42.0f);
    const Gen2CalibrationList calibrations = ParseGen2CalibrationList(list.data(), list.size());
    EXPECT_EQ(calibrations[19], (Gen2Calibration{7, 42.0f}));
}

TEST(Gen2Records, MemoryWriteFrameLayout)
{
    const uint8_t marker = 0xA0;
    // The address 0x1541 goes out high byte first, unlike the little-endian fields of the replies.
    const std::vector<uint8_t> frame = Gen2MemoryWriteFrame(0x1541, &marker, 1);
    EXPECT_EQ(frame, (std::vector<uint8_t>{0x1E, 0x01, 0x15, 0x41, 1, 0, 0, 0, 0xA0}));
}

} // namespace
} // namespace orbisk
