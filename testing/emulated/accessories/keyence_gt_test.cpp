/*
 * Runs the contact sensor driver against an emulated amplifier on a pseudo-terminal, and its
 * settings and port search without a device. The emulated tests change the amplifier's state
 * through Machine, then check the reading, the commands sent, the log and the questions put to the
 * user. The fixture starts the emulator and sets the port name but leaves Connect to the test, so
 * state that must affect the connection has to be set before it.
 */
#include "devices/accessories/keyence_gt.h"

#include "emulators/accessories/keyence_model.h"
#include "testing/emulated/accessory_fixture.h"

#include <cmath>
#include <sstream>

namespace orbisk {
namespace {

using KeyenceTest = AccessoryFixture<emulators::KeyenceModel, KeyenceGT>;

TEST_F(KeyenceTest, DisplacementInMicrometresSignedByLocation)
{
    Machine([](emulators::KeyenceState& s) { s.displacementMm = -0.0125; });
    ASSERT_EQ(m_Device.Connect(), 0);
    // The list is compared before a reading is asked for, so this is the exact sequence that
    // Connect alone sends.
    EXPECT_EQ(Commands(), (std::vector<std::string>{"M0", "M0", "AW,103,0", "SR,00,103", "M0"}));
    // -0.0125 mm times 1000 is -12.5 um with the sign kept; "Location Far" below turns the same
    // state into 12.5.
    EXPECT_DOUBLE_EQ(m_Device.GetDisplacement(), -12.5);

    KeyenceGT far;
    // The text starts at the port because ReadSettings gets the id as an argument and expects the
    // type to be consumed already.
    std::istringstream in(m_Emulator.PortPath() + "\tLocation Far\n");
    std::string token;
    far.ReadSettings(in, 2, token);
    far.SetReplyTimeoutMs(250);
    // Both drivers use the same pseudo-terminal, so the first lets go of it before the second
    // connects.
    m_Device.Disconnect();
    ASSERT_EQ(far.Connect(), 0);
    EXPECT_DOUBLE_EQ(far.GetDisplacement(), 12.5);
    far.Disconnect();
}

// An amplifier set to 38400 baud is silent at 9600 until the port is opened
// again at its rate.
TEST_F(KeyenceTest, TheFasterRateIsTriedWhenTheSlowOneIsSilent)
{
    Machine([](emulators::KeyenceState& s) {
        s.answerBaudRate = 38400;
        s.displacementMm = 0.25;
    });
    ASSERT_EQ(m_Device.Connect(), 0);
    EXPECT_EQ(Machine([](emulators::KeyenceState& s) { return s.lineBaudRate; }), 38400);
    EXPECT_DOUBLE_EQ(m_Device.GetDisplacement(), 250.0);
    // The change of rate happens without asking the user, since the connect succeeds in the end.
    EXPECT_TRUE(m_Ui.Questions().empty());
}

TEST_F(KeyenceTest, NoAnswerFailsTheConnectAndGivesNoReading)
{
    Machine([](emulators::KeyenceState& s) { s.silent = true; });
    EXPECT_EQ(m_Device.Connect(), -1);
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text.rfind("Keyence GT Contact Sensor Not Communicating\n", 0), 0u);
    EXPECT_EQ(LogCount("KeyenceGT (device 0) on port \"" + m_Emulator.PortPath() + "\": connection failed\n"),
              1u);

    // Connected, then the sensor goes quiet: no plausible number.
    Machine([](emulators::KeyenceState& s) { s.silent = false; });
    ASSERT_EQ(m_Device.Connect(), 0);
    Machine([](emulators::KeyenceState& s) { s.silent = true; });
    EXPECT_TRUE(std::isnan(m_Device.GetDisplacement()));
}

TEST(KeyenceSettingsTest, BlocksAndPortSearch)
{
    const struct
    {
        std::string block;
        std::string written;
    } cases[] = {
        {"1\tKeyenceGT\tCOM3\n", "1\tKeyenceGT\tCOM3\n"},
        {"2\tKeyenceGT\t/dev/ttyUSB1\tAutoDetectCOM\tAxis 2\tLocation Far\n",
         "2\tKeyenceGT\t/dev/ttyUSB1\tAutoDetectCOM\tAxis 2\tLocation Far\n"},
        {"3\tKeyenceGT\tCOM4\tAxis 1\tLocation Near\n", "3\tKeyenceGT\tCOM4\n"},
    };
    for (const auto& c : cases) {
        // The reader learns that a block has ended by meeting the next block's id, so it hands
        // that token back; "9" must come out in `token`.
        std::istringstream in(c.block + "9 next");
        int32_t id = 0;
        std::string type;
        in >> id >> type;
        KeyenceGT sensor;
        std::string token;
        sensor.ReadSettings(in, id, token);
        EXPECT_EQ(token, "9");
        std::ostringstream out;
        sensor.WriteSettings(out);
        EXPECT_EQ(out.str(), c.written);
    }

    // The entry the default sensor must take comes second, so picking the first of the list would
    // fail.
    const std::vector<SerialPortInfo> ports{{"\\\\?\\usb#keygt003#1", "", "", "", true, "", "/dev/ttyUSB5"},
                                            {"\\\\?\\usb#keygt002#1", "", "", "", true, "", "/dev/ttyUSB4"}};
    KeyenceGT normal;
    EXPECT_TRUE(normal.AutoDetect(ports));
    EXPECT_EQ(normal.GetPortName(), "/dev/ttyUSB4");
    KeyenceGT specified;
    specified.SetAutoDetect(false);
    specified.SetPortName("COM9");
    EXPECT_FALSE(specified.AutoDetect(ports));
    EXPECT_EQ(specified.GetPortName(), "COM9");
    KeyenceGT shear;
    std::istringstream in("COM2\tAutoDetectCOM\tAxis 2\n");
    std::string token;
    shear.ReadSettings(in, 4, token);
    // This is the very entry the default sensor accepted, so the axis alone makes the search fail,
    // and the port read from the block stays.
    EXPECT_FALSE(shear.AutoDetect({ports[1]})); // no serial port for axis 2; USB is not available here
    EXPECT_EQ(shear.GetPortName(), "COM2");
}

} // namespace
} // namespace orbisk
