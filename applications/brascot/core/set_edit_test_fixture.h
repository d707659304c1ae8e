#pragma once

#include "devices/axis_unit_code.h"
#include "devices/controller_system.h"
#include "devices/gen2/vt_gen2.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace brascot::testing {

// A second-generation controller with motor records and a pressure
// regulator as its tests set them, without a link.
class RecordedGen2 final : public orbisk::vtGen2
{
public:
    bool HasMotorRecords() const override { return m_Records; }
    double GetMotorRecordScale(int) const override { return m_Scale; }
    double GetMotorRecordRate(int, int code) const override { return m_RatePerCode * code; }
    int GetAuxiliarySettings(int, int32_t& value, double& scale) override
    {
        value = m_RegulatorUnits;
        scale = m_RegulatorCapacity;
        return 0;
    }

    bool m_Records = true;
    double m_Scale = 2.5;          // 2500 um/s for Ramp
    double m_RatePerCode = 1000.0; // um/s^2 for each step of the acceleration code
    int32_t m_RegulatorUnits = orbisk::kUnitPsi;
    double m_RegulatorCapacity = 10.0;
};

inline orbisk::ControllerAxis MakeAxis(const std::string& name, uint8_t channels, uint16_t positionUnits,
                                       uint16_t loadUnits, int32_t kind = 0)
{
    orbisk::ControllerAxis axis;
    axis.SetName(name);
    axis.channelMask = channels;
    axis.positionUnitMask = positionUnits;
    axis.loadUnitMask = loadUnits;
    axis.sourceKind = kind;
    return axis;
}

inline constexpr uint16_t UnitBits(std::initializer_list<int> codes)
{
    uint16_t bits = 0;
    for (int code : codes)
        bits = static_cast<uint16_t>(bits | orbisk::AxisUnitBit(code));
    return bits;
}

// Keeps the process-wide machine codes of a test to itself.
class MachineCodesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SystemType = orbisk::ControllerSystemType.load();
        m_SubType = orbisk::ControllerSubType.load();
        SetMachine(orbisk::kSystemPryllox, 0);
    }
    void TearDown() override
    {
        orbisk::ControllerSystemType = m_SystemType;
        orbisk::ControllerSubType = m_SubType;
    }
    static void SetMachine(int32_t systemType, uint8_t subType)
    {
        orbisk::ControllerSystemType = systemType;
        orbisk::ControllerSubType = subType;
    }

private:
    int32_t m_SystemType = -1;
    uint8_t m_SubType = 255;
};

} // namespace brascot::testing
