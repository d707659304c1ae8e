/*
 * Checks how the driver reads, validates and writes the controller's settings: heater, image
 * scale, control loops, load cell zeros and factors, EEPROM and calibration list. Values planted
 * in the emulated machine before connecting test what the driver takes over; values changed
 * afterwards test single reads. Writes are checked by the exact command frames or by the machine's
 * state. Out-of-range values are either replaced by a neutral default or refused with -1.
 */
#include "testing/emulated/gen2_fixture.h"

#include <cmath>
#include <cstring>

namespace orbisk {
namespace {

using emulators::Gen2State;

// Does not connect in SetUp, so each test can first prepare the machine that Connect will read.
class Gen2Config : public Gen2Fixture
{
};

TEST_F(Gen2Config, HeaterSetPointIsSentOnlyWhenItDiffers)
{
    ASSERT_EQ(m_Controller.Connect(), 1);
    struct Case
    {
        double present;
        bool sent;
    };
    // The set point is 37: a difference of 0.004 is left alone, one of 0.02 is sent. The return
    // value tells which happened.
    for (const Case c : {Case{37.004, false}, Case{37.02, true}}) {
        Machine([&](Gen2State& s) { s.heater[5] = c.present; });
        const size_t from = FrameCount();
        EXPECT_EQ(m_Controller.UpdateTemperatureSetPoint(), c.sent ? 1 : 0);
        EXPECT_EQ(Sent(from, "^s(0,5,37.000000)"), c.sent) << c.present;
    }
}

TEST_F(Gen2Config, ImageScaleOutsideItsRangeReadsAsOne)
{
    ASSERT_EQ(m_Controller.Connect(), 1);
    // Both 0 and 20000 lie outside the range and read as 1.0. The value 2.5 is exact in binary, so
    // comparing it with == below is reliable.
    for (const float stored : {0.0f, 20000.0f, 2.5f}) {
        Machine([&](Gen2State& s) { s.eepromFloats[4874] = stored; });
        EXPECT_DOUBLE_EQ(m_Controller.ReadImageScale(), stored == 2.5f ? 2.5 : 1.0);
    }
    EXPECT_EQ(m_Controller.SetImageScale(std::nan("")), -1);
}

TEST_F(Gen2Config, CommandsAreFormattedWithoutTheLocale)
{
    ASSERT_EQ(m_Controller.Connect(), 1);
    const size_t from = FrameCount();
    // The value goes out as one byte: 300 - 256 = 44.
    m_Controller.SetConfigValue(5, 300);
    m_Controller.SetControlGain(21, 2, 0.5);
    m_Controller.SendImageStrain(1, 1.234, 2.5, 1);
    m_Controller.SetExternalSyncPulse();
    // A divisor that is set switches the pulse on and is added as third argument; before that the
    // command carries only 0,0.
    m_Controller.m_SyncPulseDivisor = 4;
    m_Controller.SetExternalSyncPulse();
    // The whole list is compared, so an extra frame or a changed order fails too.
    EXPECT_EQ(FramesSince(from),
              (std::vector<std::string>{"^p(5,44)", "^w(1000,21,2,0.500)", "^w(1,1,1.23,2.50,1)",
                                        "SetExternalSyncPulse(0,0)", "SetExternalSyncPulse(0,1,4)"}));
}

TEST_F(Gen2Config, ControlLoopsAreReadByANewObjectAndWrittenWhenSetBefore)
{
    // For loop 1 the position mode is read under key 1, the load mode under 11 and the load gains
    // under 21. The write further down puts both mode and gains of load loop 2 under 22.
    Machine([](Gen2State& s) {
        s.controlModes[1] = 3;
        s.controlModes[11] = 4;
        s.controlGains[{21, 1}] = 0.25;
    });
    ASSERT_EQ(m_Controller.Connect(), 1);
    EXPECT_EQ(m_Controller.m_Loops[1].position.mode, 3);
    EXPECT_EQ(m_Controller.m_Loops[1].load.mode, 4);
    EXPECT_DOUBLE_EQ(m_Controller.m_Loops[1].load.gains[1], 0.25);
    // Values just read count as unchanged; only a later edit makes them differ.
    EXPECT_FALSE(m_Controller.MotionControlSettingsChanged());
    m_Controller.m_Loops[0].position.gains[0] = 2.0;
    EXPECT_TRUE(m_Controller.MotionControlSettingsChanged());

    vtGen2 preset;
    preset.SetByteTimeoutMs(300);
    preset.SetPollIntervals(0, 2);
    // Set before Connect, these values must go to the machine instead of being overwritten by what
    // it holds.
    preset.m_Loops[2].load.mode = 6;
    preset.m_Loops[2].load.gains = {1.0, 2.0, 3.0};
    // The port has to be released before the second object can open it.
    m_Controller.Disconnect();
    preset.AutoDetect(m_Ports);
    ASSERT_EQ(preset.Connect(), 1);
    Machine([](Gen2State& s) {
        EXPECT_EQ(s.controlModes[22], 6);
        // The inner parentheses are needed: the preprocessor would otherwise split the macro's
        // arguments at the comma inside the braces.
        EXPECT_DOUBLE_EQ((s.controlGains[{22, 2}]), 3.0);
    });
    preset.Disconnect();
}

TEST_F(Gen2Config, LoadCellsAreZeroedOnTheirReadings)
{
    Machine([](Gen2State& s) {
        // With no specimen the cells read just these raw offsets, so zeroing must find 12 and -30
        // and store them in both driver and machine.
        s.machine.rawZero = {12, -30, 0, 0, 0, 0};
        s.machine.specimenAttached = false;
    });
    ASSERT_EQ(m_Controller.Connect(), 1);
    EXPECT_EQ(m_Controller.ZeroLoadCells(), 0);
    EXPECT_NEAR(m_Controller.m_LoadCells[0].zeroOffset, 12.0, 1e-6);
    EXPECT_NEAR(m_Controller.m_LoadCells[1].zeroOffset, -30.0, 1e-6);
    Machine([](Gen2State& s) {
        EXPECT_FLOAT_EQ(s.loadCells[0].zeroOffset, 12.0f);
        EXPECT_FLOAT_EQ(s.loadCells[1].zeroOffset, -30.0f);
        EXPECT_EQ((s.switches[{0, -1}]), 0);
    });
    // Started at 1.0 so that a zero afterwards must have been written by the read.
    double load0 = 1.0;
    double load1 = 1.0;
    ASSERT_EQ(m_Controller.ReadAveragedLoads(load0, load1, 10), 0);
    EXPECT_NEAR(load0, 0.0, 1e-6);
    EXPECT_NEAR(load1, 0.0, 1e-6);
}

TEST_F(Gen2Config, ZeroOffsetsOutsideTheRangeAreCleared)
{
    Machine([](Gen2State& s) { s.loadCells[0].zeroOffset = 5000.0f; });
    ASSERT_EQ(m_Controller.Connect(), 1);
    EXPECT_DOUBLE_EQ(m_Controller.m_LoadCells[0].zeroOffset, 0.0);
}

TEST_F(Gen2Config, CalibrationFactorsOutsideTheirRangeAreRefused)
{
    ASSERT_EQ(m_Controller.Connect(), 1);
    const double scale = m_Controller.m_LoadCells[0].scale;
    // NaN is included because it passes any check written only as "below minimum or above
    // maximum".
    for (const double factor : {0.0, 4.99, 100.5, std::nan("")}) {
        EXPECT_EQ(m_Controller.SetCalibrationFactor(0, factor), -1) << factor;
        EXPECT_DOUBLE_EQ(m_Controller.m_LoadCells[0].scale, scale);
    }
    const size_t from = FrameCount();
    EXPECT_EQ(m_Controller.SetCalibrationFactor(0, 60.0), 0);
    // The scale is inversely proportional to the factor, so going from 30 to 60 halves it.
    EXPECT_NEAR(m_Controller.m_LoadCells[0].scale, scale / 2.0, 1e-9);
    EXPECT_TRUE(Sent(from, "^F(0,1,60.000000)"));
}

TEST_F(Gen2Config, EepromAndCalibrationListRoundTrip)
{
    ASSERT_EQ(m_Controller.Connect(), 1);
    EXPECT_EQ(m_Controller.WriteLoadCellEeprom(3, 4.5, 1.0, 120.0, 2.0), 1);
    double a = 0, header = 0, b = 0, second = 0;
    EXPECT_EQ(m_Controller.ReadLoadCellEeprom(3, a, header, b, second), 1);
    EXPECT_DOUBLE_EQ(a, 4.5);
    EXPECT_DOUBLE_EQ(b, 120.0);
    EXPECT_EQ(m_Controller.ClearLoadCellEeprom(3), 1);
    // After clearing, the read returns 0 for an empty entry, in contrast to the 1 for a filled one
    // and the -1 for a null block.
    EXPECT_EQ(m_Controller.ReadLoadCellEeprom(3, a, header, b, second), 0);
    EXPECT_EQ(m_Controller.ReadLoadCellEepromBlock(nullptr), -1);

    m_Controller.PushLoadCellCalibration(4242, 33.0);
    ASSERT_EQ(m_Controller.SaveLoadCellCalibrations(), 0);
    // Overwrites position 0 in the driver's list, so finding 4242 there again proves that it came
    // back from the controller.
    m_Controller.SetLoadCellCalibration(0, 1, 1.0);
    ASSERT_EQ(m_Controller.LoadCalibrationList(), 0);
    EXPECT_EQ(m_Controller.FindLoadCellCalibration(4242), 0);
    // 255 stands for a serial number that is not in the list.
    EXPECT_EQ(m_Controller.FindLoadCellCalibration(77), 255);
}

TEST_F(Gen2Config, LoadCellFoundInTheListTakesItsFactor)
{
    Machine([](Gen2State& s) {
        s.loadCells[0].storedSerial = 5;
        // The list entry for serial 1001 at position 2.
        const uint32_t serial = 1001;
        const float factor = 40.0f;
        uint32_t bits = 0;
        // Copies the float's bit pattern without breaking the aliasing rules. An entry has 8
        // bytes, serial then factor, so position 2 starts at 2 * 8 = 16. The shifts store the low
        // byte first on any host: 1001 becomes E9 03 00 00.
        std::memcpy(&bits, &factor, 4);
        for (int i = 0; i < 4; ++i) {
            s.memory[0x1560 + 16 + i] = static_cast<uint8_t>(serial >> (8 * i));
            s.memory[0x1560 + 20 + i] = static_cast<uint8_t>(bits >> (8 * i));
        }
    });
    ASSERT_EQ(m_Controller.Connect(), 1);
    // The stored serial 5 differs from the cell's own 1001, which marks the cell as changed,
    // triggers the list lookup and updates the stored serial.
    EXPECT_EQ(m_Controller.m_LoadCells[0].changed, 1);
    EXPECT_DOUBLE_EQ(m_Controller.m_LoadCells[0].calibrationFactor, 40.0);
    Machine([](Gen2State& s) { EXPECT_EQ(s.loadCells[0].storedSerial, 1001); });
}

} // namespace
} // namespace orbisk
