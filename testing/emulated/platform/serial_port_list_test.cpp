/*
 * Checks how serial ports are described, searched and listed. Facts about a port are composed into
 * a hardware ID and a device path, and a search then picks a record by substrings of one such
 * field. Records can also come from a text of extra entries or from the installed list, which is
 * shared state, so the test that replaces it must put it back.
 */
#include "platform/serial_port_list.h"

#include "emulators/core/emulator.h"

#include <gtest/gtest.h>

namespace orbisk {
namespace {

TEST(SerialPortInfo, ComposesTheTextsDriversMatchOn)
{
    struct Case
    {
        SerialPortFacts facts;
        std::string hardwareId;
        std::string devicePath;
    };
    // An ftdi_sio path joins its parts with plus signs and adds an "a" to the lower-cased serial,
    // so FT12XYZ gives ft12xyza; a cdc_acm path adds nothing. A port that is not USB gets neither
    // text.
    const Case cases[] = {
        {{"/dev/ttyACM0", true, 0x03EB, 0x2404, "A1B2", "Controller", "", "", "cdc_acm"},
         "USB\\VID_03EB&PID_2404",
         "\\\\?\\usb#vid_03eb&pid_2404#a1b2#{86e0d1e0-8089-11d0-9ce4-08003e301f73}"},
        {{"/dev/ttyUSB0", true, 0x104D, 0x3000, "FT12XYZ", "Piezo", "", "", "ftdi_sio"},
         "FTDIBUS\\COMPORT&VID_104D&PID_3000",
         "\\\\?\\ftdibus#vid_104d+pid_3000+ft12xyza#0000#{86e0d1e0-8089-11d0-9ce4-08003e301f73}"},
        // No serial number: the product word stands in, lower case, no separators.
        {{"/dev/ttyUSB1", true, 0x0403, 0x6001, "", "Thor 2002#B", "", "", "ftdi_sio"},
         "FTDIBUS\\COMPORT&VID_0403&PID_6001",
         "\\\\?\\ftdibus#vid_0403+pid_6001+thor_2002_ba#0000#{86e0d1e0-8089-11d0-9ce4-08003e301f73}"},
        {{"/dev/ttyS0", false, 0, 0, "", "", "", "ttyS0", "serial8250"}, "", ""},
    };
    for (const Case& c : cases) {
        const SerialPortInfo info = ComposeSerialPortInfo(c.facts);
        EXPECT_EQ(info.hardwareId, c.hardwareId);
        EXPECT_EQ(info.devicePath, c.devicePath);
        EXPECT_EQ(info.portName, c.facts.portName);
    }
}

TEST(SerialPortInfo, FindsFirstRecordContainingEverySubstring)
{
    const std::vector<SerialPortInfo> ports = {
        {"", "", "Arduino Uno", "USB\\VID_2341&PID_0036", false, "", "/dev/ttyACM1"},
        {"\\\\?\\usb#vid_03eb&pid_2404#x#{}", "", "", "USB\\VID_03EB&PID_2404", false, "", "/dev/ttyACM0"},
        {"", "", "", "USB\\VID_03EB&PID_2404", false, "", "/dev/ttyACM2"},
    };
    // Records 1 and 2 both match; the lower index wins.
    EXPECT_EQ(FindSerialPort(ports, SerialPortField::HardwareId, {"VID_03EB", "PID_2404"}), 1);
    // PID_003 matches as a part of PID_0036.
    EXPECT_EQ(FindSerialPort(ports, SerialPortField::HardwareId, {"VID_2341", "PID_003"}), 0);
    EXPECT_EQ(FindSerialPort(ports, SerialPortField::Description, {"Arduino"}), 0);
    EXPECT_EQ(FindSerialPort(ports, SerialPortField::Description, {"arduino"}), -1); // case-sensitive
    EXPECT_EQ(FindSerialPort(ports, SerialPortField::DevicePath, {"torvanel"}), -1);
    EXPECT_EQ(FindSerialPort({}, SerialPortField::HardwareId, {"VID_03EB"}), -1);
}

TEST(SerialPortList, ExtraEntriesKeepOnlyTerminalDevices)
{
    emulators::Emulator emulator(std::make_unique<emulators::LineEchoModel>());
    ASSERT_TRUE(emulator.Start());
    // Semicolons part the entries and bars their fields: port, hardware ID, description, device
    // path, the last two optional. Of the four pieces, /etc/passwd is no terminal and one is
    // empty, which leaves two, though both name the same port.
    const std::string text =
        emulator.PortPath() + "|USB\\VID_03EB&PID_2404;/etc/passwd|USB\\VID_03EB&PID_2404;;" +
        emulator.PortPath() + "|FTDIBUS\\COMPORT&VID_0403&PID_6001|Torvanel|\\\\?\\torvanel";
    const std::vector<SerialPortInfo> ports = ParseSerialPortEntries(text);
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports[0].portName, emulator.PortPath());
    EXPECT_EQ(ports[0].hardwareId, "USB\\VID_03EB&PID_2404");
    EXPECT_EQ(ports[1].description, "Torvanel");
    EXPECT_EQ(ports[1].devicePath, "\\\\?\\torvanel");
}

TEST(SerialPortList, EnumerateReadsTheInstalledList)
{
    const SerialPortInfo port{"", "", "d", "USB\\VID_03EB&PID_2404", false, "", "/dev/pts/99"};
    SetSerialPortList(std::make_shared<FixedSerialPortList>(std::vector<SerialPortInfo>{port}));
    // Starts with three blank records to show that enumerating replaces the contents instead of
    // appending.
    std::vector<SerialPortInfo> ports(3);
    SerialPortsEnumerate(ports);
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0], port);
    SetSerialPortList(nullptr);
    // The system list runs without ports or permissions and never throws.
    SerialPortsEnumerate(ports);
}

} // namespace
} // namespace orbisk
