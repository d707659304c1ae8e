#pragma once

#include "devices/controller_axis.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace orbisk {

// Reads the little-endian fields of a binary reply byte by byte; a field
// beyond the end reads as 0, so a short reply can never be overrun.
class Gen2Bytes
{
public:
    Gen2Bytes(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    uint8_t UInt8(size_t at) const { return at < m_Size ? m_Data[at] : 0; }
    int8_t Int8(size_t at) const { return static_cast<int8_t>(UInt8(at)); }
    uint16_t UInt16(size_t at) const;
    int32_t Int32(size_t at) const;
    uint32_t UInt32(size_t at) const;
    float Float(size_t at) const;
    double Double(size_t at) const;
    size_t Size() const { return m_Size; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
};

constexpr size_t kGen2AxisEntrySize = 24;
constexpr size_t kGen2AxisTableCapacity = 512;

// The axis table reply of 'x': a count, then 24-byte entries. Only entries
// that lie wholly inside the reply are taken.
std::vector<ControllerAxis> ParseGen2AxisTable(const uint8_t* data, size_t size);

// One motor's information reply of 'y' (189 bytes).
struct Gen2MotorInfo
{
    static constexpr size_t kReplySize = 189;

    bool flag = false;
    float scale = 0.0f; // um per 256 counts
    bool paired = false;
    uint8_t partner = 0;
    bool excluded = false; // not a stepper
    int32_t value8 = 0;
    bool directDrive = false;
    bool flag10 = false;
    int32_t value11 = 0;
    uint8_t value12 = 0;
    // The motor's accelerations (um/s^2), indexed by an acceleration code of
    // the motion settings (1 to 10; entry 0 unused).
    std::array<double, 11> rates{};
};
Gen2MotorInfo ParseGen2MotorInfo(const uint8_t* data, size_t size);
// A motor scale a machine can have: finite, not negative, and at most
// kGen2MaxMotorScale um per 256 counts (the machines here use 0.1 to 3). Any
// other value, converted, would give meaningless positions.
constexpr double kGen2MaxMotorScale = 1000.0;
bool IsPlausibleGen2MotorScale(double scale);

// The identification chip of a load sensor ('T', 36 bytes).
struct Gen2LoadCellRom
{
    static constexpr size_t kReplySize = 36;

    int32_t serialNumber = 0;
    float factoryFactor = 0.0f;
    float capacity = 0.0f;
    int32_t programmed = 0; // 1: the record is valid
    uint8_t kind = 0;
    float field20 = 0.0f;
    float further1 = 0.0f;
    int8_t sign = 0;
    float further2 = 0.0f;
};
Gen2LoadCellRom ParseGen2LoadCellRom(const uint8_t* data, size_t size);

// The load-cell block of the controller's EEPROM (96 bytes at 0x1500).
struct Gen2LoadCellEeprom
{
    static constexpr uint16_t kAddress = 0x1500;
    static constexpr size_t kSize = 96;
    static constexpr uint8_t kValidMarker = 0xA0;

    std::array<float, 8> constantB{};
    std::array<float, 8> secondValue{};
    std::array<uint8_t, 8> marker{};
    float constantA = 0.0f;
    float headerValue = 0.0f;

    bool IsValid(size_t channel) const { return channel < 8 && marker[channel] == kValidMarker; }
};
Gen2LoadCellEeprom ParseGen2LoadCellEeprom(const uint8_t* data, size_t size);

// The twenty user calibrations kept in the controller's memory.
struct Gen2Calibration
{
    int32_t serialNumber = 0;
    float factor = 0.0f;
    bool operator==(const Gen2Calibration&) const = default;
};
constexpr uint16_t kGen2CalibrationListAddress = 0x1560;
constexpr size_t kGen2CalibrationCount = 20;
using Gen2CalibrationList = std::array<Gen2Calibration, kGen2CalibrationCount>;
Gen2CalibrationList ParseGen2CalibrationList(const uint8_t* data, size_t size);

// A binary memory write frame: 0x1E 0x01, address high byte first, count
// low byte first, then the data.
std::vector<uint8_t> Gen2MemoryWriteFrame(uint16_t address, const uint8_t* data, size_t size);

} // namespace orbisk
