/*
 * Decodes the controller's binary replies into plain structs and builds the frame that writes its
 * memory. The parsers read at fixed offsets through Gen2Bytes, which handles byte order and
 * bounds, so they report no error for a short reply: missing bytes become zeros. A caller that
 * must tell a short reply from real zeros has to check the size itself.
 */
#include "devices/gen2/gen2_records.h"

#include <bit>
#include <string>

namespace orbisk {

uint16_t Gen2Bytes::UInt16(size_t at) const
{
    return static_cast<uint16_t>(UInt8(at) | (UInt8(at + 1) << 8));
}

uint32_t Gen2Bytes::UInt32(size_t at) const
{
    // Each byte is widened before the shift, since a byte of 0x80 or more shifted by 24 would not
    // fit an int. Bytes 78 56 34 12 give 0x12345678. If the reply ends inside the field, the low
    // bytes present are kept.
    return static_cast<uint32_t>(UInt8(at)) | (static_cast<uint32_t>(UInt8(at + 1)) << 8) |
           (static_cast<uint32_t>(UInt8(at + 2)) << 16) | (static_cast<uint32_t>(UInt8(at + 3)) << 24);
}

int32_t Gen2Bytes::Int32(size_t at) const
{
    return static_cast<int32_t>(UInt32(at));
}

float Gen2Bytes::Float(size_t at) const
{
    return std::bit_cast<float>(UInt32(at));
}

double Gen2Bytes::Double(size_t at) const
{
    // The low word comes first; the high word must be 64 bits wide before it is shifted by 32.
    return std::bit_cast<double>(static_cast<uint64_t>(UInt32(at)) | static_cast<uint64_t>(UInt32(at + 4))
                                                                         << 32);
}

std::vector<ControllerAxis> ParseGen2AxisTable(const uint8_t* data, size_t size)
{
    const Gen2Bytes bytes(data, size);
    std::vector<ControllerAxis> axes;
    const size_t count = bytes.UInt8(0);
    // The count is not relied on alone: with a count of 3 in 60 bytes, entries end at 25, 49 and
    // 73, so two are taken. An empty reply has count 0.
    for (size_t k = 0; k < count && 1 + kGen2AxisEntrySize * (k + 1) <= size; ++k) {
        const size_t at = 1 + kGen2AxisEntrySize * k;
        ControllerAxis axis;
        axis.sourceKind = bytes.Int8(at);
        axis.axisIndex = static_cast<uint8_t>(k);
        axis.motorIndex = bytes.UInt8(at + 1);
        axis.channelMask = bytes.UInt8(at + 2);
        axis.axisFlag = bytes.UInt8(at + 3);
        axis.positionUnitMask = bytes.UInt16(at + 4);
        axis.loadUnitMask = bytes.UInt16(at + 6);
        std::string name;
        // A name filling all 16 bytes has no terminating zero, so the length limit ends it at the
        // entry's edge.
        for (size_t i = 0; i < 16 && bytes.UInt8(at + 8 + i) != 0; ++i)
            name.push_back(static_cast<char>(bytes.UInt8(at + 8 + i)));
        axis.SetName(name);
        axes.push_back(axis);
    }
    return axes;
}

Gen2MotorInfo ParseGen2MotorInfo(const uint8_t* data, size_t size)
{
    const Gen2Bytes bytes(data, size);
    Gen2MotorInfo info;
    info.flag = bytes.UInt8(0) != 0;
    info.scale = bytes.Float(1);
    info.paired = bytes.UInt8(5) != 0;
    info.partner = bytes.UInt8(6);
    info.excluded = bytes.UInt8(7) != 0;
    info.value8 = bytes.Int8(8);
    info.directDrive = bytes.UInt8(9) != 0;
    info.flag10 = bytes.UInt8(10) != 0;
    info.value11 = bytes.Int8(11);
    info.value12 = bytes.UInt8(12);
    // The doubles start at the unaligned offset 13; code 3 is read at 13 + 24 = 37.
    for (size_t i = 0; i < info.rates.size(); ++i)
        info.rates[i] = bytes.Double(13 + 8 * i);
    return info;
}

bool IsPlausibleGen2MotorScale(double scale)
{
    // NaN fails both comparisons and infinity the second; zero is accepted.
    return scale >= 0.0 && scale <= kGen2MaxMotorScale;
}

Gen2LoadCellRom ParseGen2LoadCellRom(const uint8_t* data, size_t size)
{
    const Gen2Bytes bytes(data, size);
    Gen2LoadCellRom rom;
    rom.serialNumber = bytes.Int32(0);
    rom.factoryFactor = bytes.Float(4);
    rom.capacity = bytes.Float(8);
    rom.programmed = bytes.Int32(12);
    rom.kind = bytes.UInt8(16);
    rom.field20 = bytes.Float(20);
    rom.further1 = bytes.Float(24);
    rom.sign = bytes.Int8(28);
    rom.further2 = bytes.Float(32);
    return rom;
}

Gen2LoadCellEeprom ParseGen2LoadCellEeprom(const uint8_t* data, size_t size)
{
    const Gen2Bytes bytes(data, size);
    Gen2LoadCellEeprom block;
    // The two floats of a channel are interleaved over the first 64 bytes, and the markers follow.
    // A marker cut off reads as 0, so IsValid rejects that channel.
    for (size_t k = 0; k < 8; ++k) {
        block.constantB[k] = bytes.Float(8 * k);
        block.secondValue[k] = bytes.Float(8 * k + 4);
        block.marker[k] = bytes.UInt8(64 + k);
    }
    block.constantA = bytes.Float(72);
    block.headerValue = bytes.Float(76);
    return block;
}

Gen2CalibrationList ParseGen2CalibrationList(const uint8_t* data, size_t size)
{
    const Gen2Bytes bytes(data, size);
    Gen2CalibrationList list{};
    // Entries keep their slot order, 8 bytes each, 160 in all.
    for (size_t i = 0; i < kGen2CalibrationCount; ++i)
        list[i] = {bytes.Int32(8 * i), bytes.Float(8 * i + 4)};
    return list;
}

std::vector<uint8_t> Gen2MemoryWriteFrame(uint16_t address, const uint8_t* data, size_t size)
{
    std::vector<uint8_t> frame{0x1E, 0x01, static_cast<uint8_t>(address >> 8),
                               static_cast<uint8_t>(address & 0xFF)};
    // Unlike the address, the count goes low byte first: 160 becomes A0 00 00 00. The header takes
    // 8 bytes, so Gen2Link's raw frame limit of 256 leaves room for 248 data bytes.
    for (int i = 0; i < 4; ++i)
        frame.push_back(static_cast<uint8_t>((static_cast<uint64_t>(size) >> (8 * i)) & 0xFF));
    frame.insert(frame.end(), data, data + size);
    return frame;
}

} // namespace orbisk
