/*
 * Exercises the shared parts of Device through a small subclass, and the choice of controller type
 * through installed port lists. Settings tests parse a block from a string and check both the
 * fields and the token left for the next reader. Port tests pass records straight to AutoDetect,
 * while the type tests must install a list first, because ControllerDetectDeviceType takes no
 * ports and enumerates them itself. The log test works on real files in a temporary folder, which
 * it removes at the end.
 */
#include "devices/device.h"
#include "devices/device_type.h"

#include "platform/message_log.h"
#include "platform/serial_port_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace orbisk {
namespace {

// A device with a port field, one positional value and a continuation item, in
// the manner of the accessory devices.
class TestDevice final : public Device
{
public:
    int rate = 0;
    int continuationValue = 0;

    void ReadSettings(std::istream& in, int32_t id, std::string& token) override
    {
        // The id and type name are already consumed by the caller, so the stream starts at the
        // port field.
        m_Id = id;
        ReadPortField(in);
        in >> rate;
        // Returning false hands the word back as the look-ahead token; returning true tells the
        // loop that the item and its value are consumed.
        ReadLookAhead(in, token, [this](const std::string& keyword, std::istream& stream) {
            if (keyword != "Extra") {
                return false;
            }
            stream >> continuationValue;
            return true;
        });
    }
    void WriteSettings(std::ostream& out) override
    {
        out << BlockStart(m_AutoDetect ? "AutoDetectCOM" : m_PortName) + "\t" + std::to_string(rate) +
                   LoggingItem() + "\n";
    }
    int Connect() override { return 0; }
    int Initialize() override { return 0; }
    void ApplySettings() override {}
    void Disconnect() override {}
    void ClearBuffers() override {}
    std::string GetTypeName() const override { return "LabviewDevice"; }
    bool AutoDetect(const std::vector<SerialPortInfo>& ports) override
    {
        // "PID_003" is a partial product id, so it matches both PID_0036 and PID_0037, but only
        // together with the vendor id.
        return DetectPort(ports, SerialPortField::HardwareId, {"VID_2341", "PID_003"}, "LabviewDevice");
    }
};

TEST(DeviceTest, SettingsBlockLeavesTheNextWordInTheToken)
{
    // The port word turns auto-detect on, 9600 goes to the rate, "Logging" is consumed, and "4"
    // stops the look-ahead; "PiezoXYZ" stays in the stream.
    std::istringstream in("AutoDetectCOM 9600\tLogging\n4\tPiezoXYZ");
    TestDevice device;
    std::string token;
    device.ReadSettings(in, 3, token);
    EXPECT_EQ(device.GetId(), 3);
    EXPECT_TRUE(device.IsAutoDetect());
    EXPECT_EQ(device.rate, 9600);
    EXPECT_TRUE(device.IsLogging());
    EXPECT_EQ(token, "4");

    std::ostringstream out;
    device.WriteSettings(out);
    EXPECT_EQ(out.str(), "3\tLabviewDevice\tAutoDetectCOM\t9600\tLogging\n");
}

TEST(DeviceTest, ContinuationItemsInAnyOrderAndTheEndOfTheFile)
{
    // "Extra" takes the 7 with it, so the loop goes on to "Logging" and stops at the section
    // keyword.
    std::istringstream in("/dev/ttyUSB3 115200\tExtra 7\tLogging\nBEGIN_CAMERAS");
    TestDevice device;
    std::string token;
    device.ReadSettings(in, 1, token);
    EXPECT_EQ(device.GetPortName(), "/dev/ttyUSB3");
    EXPECT_FALSE(device.IsAutoDetect());
    EXPECT_EQ(device.continuationValue, 7);
    EXPECT_TRUE(device.IsLogging());
    EXPECT_EQ(token, "BEGIN_CAMERAS");

    // Reading 9600 runs into the end of the input, so the look-ahead finds no word at all.
    std::istringstream last("COM4 9600");
    TestDevice atEnd;
    token = "before";
    atEnd.ReadSettings(last, 2, token);
    EXPECT_TRUE(last.eof());
    EXPECT_FALSE(atEnd.IsLogging());
}

SerialPortInfo Port(const char* name, const char* hardwareId)
{
    SerialPortInfo port;
    port.portName = name;
    port.hardwareId = hardwareId;
    return port;
}

TEST(DeviceTest, AutoDetectTakesTheFirstMatchingPortOnlyWhenOn)
{
    // The first record has another vendor id; the second and third both match, which lets the test
    // tell the first match from a later one.
    const std::vector<SerialPortInfo> ports = {Port("/dev/ttyACM0", "USB\\VID_03EB&PID_2404"),
                                               Port("/dev/ttyACM1", "USB\\VID_2341&PID_0036"),
                                               Port("/dev/ttyACM2", "USB\\VID_2341&PID_0037")};
    TestDevice device;
    device.SetPortName("/dev/ttyS0");
    // Auto-detect is still off, so the call fails although the list holds matching ports.
    EXPECT_FALSE(device.AutoDetect(ports));
    EXPECT_EQ(device.GetPortName(), "/dev/ttyS0");
    device.SetAutoDetect(true);
    // Now the search runs, but over the one record that does not match, and the old port name has
    // to stay.
    EXPECT_FALSE(device.AutoDetect({ports[0]}));
    EXPECT_EQ(device.GetPortName(), "/dev/ttyS0");
    EXPECT_TRUE(device.AutoDetect(ports));
    EXPECT_EQ(device.GetPortName(), "/dev/ttyACM1");
}

TEST(DeviceTest, DeviceLogOpensOnceAndNamesTheType)
{
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("device_log_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    TestDevice device;
    device.SetDeviceLogPath(folder / "Run1");
    EXPECT_EQ(device.GetDeviceLogPath(), folder / "Run1_LabviewDevice.log");
    device.SetLogging(true);
    ASSERT_EQ(device.OpenDeviceLog(), 1);
    EXPECT_NE(device.DeviceLog(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(device.GetDeviceLogPath()));

    // A second open without a close turns logging off.
    EXPECT_EQ(device.OpenDeviceLog(), 0);
    EXPECT_FALSE(device.IsLogging());
    EXPECT_EQ(device.DeviceLog(), nullptr);
    // The file is still open although logging is off, so it is closed before the folder is
    // removed.
    device.CloseDeviceLog();

    TestDevice nowhere;
    // The folder "missing" is not created, and opening a stream creates no folders, so the open
    // fails.
    nowhere.SetDeviceLogPath(folder / "missing" / "Run1");
    nowhere.SetLogging(true);
    EXPECT_EQ(nowhere.OpenDeviceLog(), 0);
    EXPECT_FALSE(nowhere.IsLogging());
    std::filesystem::remove_all(folder);
}

class DetectTypeTest : public ::testing::Test
{
protected:
    // Drops the installed list after each test of this fixture, so that its ports do not carry
    // over to the next.
    void TearDown() override { SetSerialPortList(nullptr); }
    static void Install(std::vector<SerialPortInfo> ports)
    {
        SetSerialPortList(std::make_shared<FixedSerialPortList>(std::move(ports)));
    }
};

TEST_F(DetectTypeTest, SecondGenerationFirstThenFtdiElseSecondGeneration)
{
    Install({});
    EXPECT_EQ(ControllerDetectDeviceType(), kDeviceVtGen2);
    Install({Port("/dev/ttyUSB0", "FTDIBUS\\COMPORT&VID_0403&PID_6001")});
    EXPECT_EQ(ControllerDetectDeviceType(), kDeviceVtGen1);
    // The FTDI record comes first in the list, yet the second generation wins: the order of the
    // searches decides, not the order of the ports.
    Install({Port("/dev/ttyUSB0", "FTDIBUS\\COMPORT&VID_0403&PID_6001"),
             Port("/dev/ttyACM0", "USB\\VID_03EB&PID_2404")});
    EXPECT_EQ(ControllerDetectDeviceType(), kDeviceVtGen2);
}

TEST(DeviceTypeTest, TypeNames)
{
    EXPECT_EQ(DeviceTypeName(kDeviceVtVirtual), "vtVirtual");
    EXPECT_EQ(DeviceTypeName(kDeviceVtGen2), "vtGen2");
    EXPECT_EQ(DeviceTypeName(kDeviceNubrenta), "Nubrenta");
    // The auto-detect code has no case of its own and falls to the default, an empty name.
    EXPECT_EQ(DeviceTypeName(kDeviceAutoDetectController), "");
}

} // namespace
} // namespace orbisk
