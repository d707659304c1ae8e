/*
 * Checks the temperature controller driver against an emulated TC200: readings and their display,
 * the set point sent and stored, a connect without an answer, and the settings and port search. A
 * reading goes two ways, as a number to the caller and as text with a code to the callback, and
 * both are compared. The tests change the emulated state between calls and connect by themselves,
 * since the fixture only prepares the port.
 */
#include "devices/accessories/thor_temp_control_tc200.h"

#include "emulators/accessories/tc200_model.h"
#include "platform/number_text.h"
#include "platform/ui_callback.h"
#include "testing/emulated/accessory_fixture.h"

#include <cmath>
#include <sstream>

namespace orbisk {
namespace {

// Keeps the readouts in order of arrival. The callback is a plain function with a context pointer,
// so Collect is static and gets its object back from `self`.
struct Readouts
{
    static void Collect(std::string text, int code, void* self)
    {
        static_cast<Readouts*>(self)->received.emplace_back(code, std::move(text));
    }
    std::vector<std::pair<int, std::string>> received;
};

using Tc200Test = AccessoryFixture<emulators::Tc200Model, ThorTempControlTC200>;

TEST_F(Tc200Test, TemperatureIsReadAndShown)
{
    Readouts readouts;
    // The callback is set before Connect because connecting already sends a readout: the first of
    // the two "24.5" entries below is that one.
    m_Device.SetUiCallback(&Readouts::Collect, &readouts);
    ASSERT_EQ(m_Device.Connect(), 1);
    EXPECT_DOUBLE_EQ(m_Device.GetTemperature(), 24.5);
    Machine([](emulators::Tc200State& s) { s.actual = 37.25; });
    // Only one decimal survives: 37.25 lies exactly between two values and goes to the even digit,
    // 37.2.
    EXPECT_DOUBLE_EQ(m_Device.GetTemperature(), 37.2);

    // Without its value line the reading is no number, shown as "NC".
    Machine([](emulators::Tc200State& s) { s.failValueLine = true; });
    EXPECT_TRUE(std::isnan(m_Device.GetTemperature()));
    const std::vector<std::pair<int, std::string>> expected{
        {kUiTemperature, "24.5"}, {kUiTemperature, "24.5"}, {kUiTemperature, "37.2"}, {kUiTemperature, "NC"}};
    EXPECT_EQ(readouts.received, expected);
}

TEST_F(Tc200Test, SetPointIsSentWithOneDecimalAndKept)
{
    ASSERT_EQ(m_Device.Connect(), 1);
    // Without this the commands of the connection would be in the list compared below.
    ForgetCommands();
    EXPECT_EQ(m_Device.SetTemperature(25.25), 0);
    EXPECT_EQ(Commands(), std::vector<std::string>{FormatC("tset=%.1f", 25.25)});
    // The controller gets one decimal, but the driver and its settings keep the full 25.25.
    EXPECT_EQ(m_Device.GetTemperatureSetPoint(), 25.25);
    std::ostringstream out;
    m_Device.WriteSettings(out);
    EXPECT_EQ(out.str(),
              "0\tThorTempControlTC200\t" + m_Emulator.PortPath() + "\tAutoDetectCOM\tTemperature\t25.25\n");

    // A set point the controller must not get is not sent.
    EXPECT_EQ(m_Device.SetTemperature(250), -1);
    EXPECT_EQ(m_Device.SetTemperature(std::nan("")), -1);
    // The one command is still the accepted set point from above; a refused value neither adds a
    // command nor replaces the kept one.
    EXPECT_EQ(Commands().size(), 1u);
    EXPECT_EQ(m_Device.GetTemperatureSetPoint(), 25.25);
}

TEST_F(Tc200Test, NoAnswerFailsTheConnect)
{
    // The fault is in place before Connect, so even the first exchange goes unanswered.
    m_Emulator.InjectFault(emulators::EmulatorFault::Silence, -1);
    EXPECT_EQ(m_Device.Connect(), -1);
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text.rfind("Thor Temperature Controller Not Communicating\n", 0), 0u);
    EXPECT_EQ(LogCount("ThorTempControlTC200 (device 0) on port \"" + m_Emulator.PortPath() +
                       "\": connection failed\n"),
              1u);
}

TEST(Tc200SettingsTest, BlocksAndPortSearch)
{
    ThorTempControlTC200 controller;
    std::istringstream in("COM5\tAutoDetectCOM\n7\tKeyenceGT");
    std::string token;
    controller.ReadSettings(in, 6, token);
    EXPECT_EQ(token, "7");
    // The block names no temperature, so the default of 37 stays and is written out with the
    // block.
    EXPECT_EQ(controller.GetTemperatureSetPoint(), 37.0);
    std::ostringstream out;
    controller.WriteSettings(out);
    EXPECT_EQ(out.str(), "6\tThorTempControlTC200\tCOM5\tAutoDetectCOM\tTemperature\t37\n");

    // Found by its device path only.
    const std::vector<SerialPortInfo> ports{
        {"\\\\?\\usb#vid_1313&pid_80f8#x", "", "", "USB\\VID_1313&PID_80F8", true, "", "/dev/ttyACM2"},
        {"\\\\?\\ftdibus#thor2002#0000", "", "", "", true, "", "/dev/ttyUSB2"}};
    EXPECT_TRUE(controller.AutoDetect(ports));
    EXPECT_EQ(controller.GetPortName(), "/dev/ttyUSB2");
    // Offered alone, the first entry is still refused, so the success above came from the second
    // one's path and not from its place in the list.
    EXPECT_FALSE(controller.AutoDetect({ports[0]}));
}

} // namespace
} // namespace orbisk
