#pragma once

#include "cameras/camera.h"
#include "devices/axis_unit_code.h"
#include "devices/controller_system.h"
#include "devices/gen2/vt_gen2.h"
#include "testing/machine_codes_guard.h"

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
    // When this is false, CheckVelocity returns at once without an error.
    bool HasMotorRecords() const override { return m_Records; }
    // The axis is ignored, so the limit from the motor scale is the same for each axis: 2.5 gives
    // 2500 um/s for a ramp and 1500 for a sinusoid.
    double GetMotorRecordScale(int) const override { return m_Scale; }
    double GetMotorRecordRate(int, int code) const override { return m_RatePerCode * code; }
    // Returning 0 reports a successful read; CheckPressureRegulator takes any other result as a
    // capacity of 0.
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

// A camera that only tells its frame rate and frame size.
class RatedCamera final : public orbisk::Camera
{
public:
    RatedCamera(double frameRate, int32_t width, int32_t height)
        : Camera(0, 0, 0, 0, 0), m_FrameRate(frameRate), m_Width(width), m_Height(height)
    {
    }
    void ReadSettings(std::istream&, int32_t, std::string&) override {}
    void WriteSettings(std::ostream&) override {}
    int32_t Open() override { return -1; }
    int32_t Initialize() override { return -1; }
    int32_t Close() override { return 1; }
    int32_t Capture(orbisk::Image&) override { return -1; }
    int32_t CreateImage(std::unique_ptr<orbisk::Image>&, int32_t) override { return -1; }
    void AdjustGain(double) override {}
    double GetFocus() override { return 0; }
    int32_t SetFocus(int32_t) override { return -1; }
    double GetAspectRatio() override { return 1.0; }
    int32_t SetIntProperty(int32_t) override { return -1; }
    int32_t SetGain(int32_t) override { return -1; }
    double ReadShutter() override { return 0; }
    int32_t SetShutter(double) override { return -1; }
    std::string GetFormatText() override { return {}; }
    // Reads the field on each call, so a rate changed by a test reaches the model at its next
    // refresh.
    double GetFrameRate() override { return m_FrameRate; }
    void SetAutoShutter(bool) override {}
    void SetAutoGain(bool) override {}
    int32_t GetMsToNextFrame() override { return 0; }
    std::string GetTypeName() const override { return "Rated"; }
    int32_t GetWidth() override { return m_Width; }
    int32_t GetHeight() override { return m_Height; }
    std::string GetHintText(int32_t) override { return {}; }
    void SetMode(uint8_t) override {}

    double m_FrameRate;
    int32_t m_Width;
    int32_t m_Height;

protected:
    int32_t GrabPeriodMs() const override { return 100; }
    int32_t RingSize() const override { return 0; }
};

// The default kind 0 is an ordinary axis; kind 5 makes it a pressure regulator. The remaining
// fields keep the defaults of ControllerAxis.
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
    // Bits are joined with OR, so the order of the codes and repeated codes make no difference,
    // and an empty list gives 0. The cast is needed because OR promotes to int.
    uint16_t bits = 0;
    for (int code : codes)
        bits = static_cast<uint16_t>(bits | orbisk::AxisUnitBit(code));
    return bits;
}

// Tests of the editors, on a planar biaxial machine unless they say otherwise;
// the process-wide machine codes are restored after each.
class MachineCodesTest : public ::testing::Test
{
protected:
    // A derived fixture that overrides SetUp has to call this one, or its tests run with whatever
    // codes were set before.
    void SetUp() override { SetMachine(orbisk::kSystemPryllox, 0); }
    static void SetMachine(int32_t systemType, uint8_t subType)
    {
        orbisk::ControllerSystemType = systemType;
        orbisk::ControllerSubType = subType;
    }

private:
    // As a member, the guard is built before SetUp changes the codes and destroyed after the test
    // has finished.
    orbisk::test::MachineCodesGuard m_Codes;
};

} // namespace brascot::testing
