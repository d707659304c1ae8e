/*
 * Checks the driver that sends text over a serial link: the bytes that reach an emulated far end,
 * the device log, a failed connect, and the settings and port search. The far end records one
 * growing stream, so the tests compare everything received so far, not separate lines. Bytes may
 * still be on their way when SendLine returns, hence the bounded wait before a comparison.
 */
#include "devices/accessories/labview_device.h"

#include "emulators/accessories/line_recorder_model.h"
#include "testing/emulated/accessory_fixture.h"
#include "testing/test_files.h"

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace orbisk {
namespace {

class LabviewTest : public AccessoryFixture<emulators::LineRecorderModel, CLabviewDevice>
{
protected:
    // The string is copied while the model is locked, so the caller can compare it while the far
    // end goes on receiving.
    std::string Received()
    {
        auto lock = m_Emulator.LockModel();
        return static_cast<emulators::LineRecorderModel&>(m_Emulator.Model()).Bytes();
    }
    // Waits (bounded) until the far end has `size` bytes.
    std::string ReceivedWhenAt(size_t size)
    {
        // When time runs out, the bytes so far are returned and the caller's comparison shows what
        // is missing.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::string bytes = Received();
        while (bytes.size() < size && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            bytes = Received();
        }
        return bytes;
    }
};

TEST_F(LabviewTest, LinesArriveAtTheOtherEndAsSent)
{
    // The process id keeps test processes that run at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("labview_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Path and logging are set before Connect; the driver adds "_LabviewDevice.log" to this path,
    // as the check of the file below shows.
    m_Device.SetDeviceLogPath(folder / "Run1");
    m_Device.SetLogging(true);
    ASSERT_EQ(m_Device.Connect(), 1);
    const std::string twenty = "12345678901234567890";
    EXPECT_EQ(m_Device.SendLine(twenty), 0);
    EXPECT_EQ(ReceivedWhenAt(20), twenty); // no line end added
    EXPECT_EQ(m_Device.SendLine("Set 2 starts\r\n"), 0);
    // The 20 bytes from before plus 14 new ones, the line end included, make 34.
    EXPECT_EQ(ReceivedWhenAt(34), twenty + "Set 2 starts\r\n");
    EXPECT_EQ(m_Device.SendLine(std::string(CLabviewDevice::kMaxLine + 1, 'x')), SERIAL_LIMIT_REACHED);

    // The device log is closed at disconnect, so the next connect logs again.
    m_Device.Disconnect();
    EXPECT_NE(test::ReadFileBytes(folder / "Run1_LabviewDevice.log").find(twenty), std::string::npos);
    ASSERT_EQ(m_Device.Connect(), 1);
    EXPECT_TRUE(m_Device.IsLogging());
    EXPECT_EQ(LogCount("Cannot Create or Open Device Log file."), 0u);
    m_Device.Disconnect();
    std::filesystem::remove_all(folder);
}

TEST_F(LabviewTest, APortThatDoesNotOpenFailsTheConnect)
{
    // This replaces the emulator's port that SetUp has set, so the running far end plays no part.
    m_Device.SetPortName("/dev/nonexistent-tty");
    EXPECT_EQ(m_Device.Connect(), -1);
    EXPECT_EQ(LogCount("LabviewDevice (device 0) on port \"/dev/nonexistent-tty\": connection failed\n"), 1u);
}

TEST(LabviewSettingsTest, BlocksAndPortSearch)
{
    CLabviewDevice link;
    // "AutoDetectCOM" stands where a port name could be, and the "4" that opens the next block
    // must come back in `token`.
    std::istringstream in("AutoDetectCOM\t9600\tLogging\n4\tVirtualCamera");
    std::string token;
    link.ReadSettings(in, 3, token);
    EXPECT_EQ(token, "4");
    EXPECT_TRUE(link.IsAutoDetect());
    EXPECT_TRUE(link.IsLogging());
    std::ostringstream out;
    link.WriteSettings(out);
    EXPECT_EQ(out.str(), "3\tLabviewDevice\tAutoDetectCOM\t9600\tLogging\n");

    CLabviewDevice named;
    std::istringstream second("COM12\t115200\n");
    named.ReadSettings(second, 5, token);
    EXPECT_EQ(named.GetPortName(), "COM12");
    EXPECT_FALSE(named.IsAutoDetect());
    EXPECT_EQ(named.GetBaudRate(), 115200);

    // With auto-detection on and no pair in the list the old port stays.
    link.SetPortName("/dev/pts/7");
    // The two searches differ in the third field: a plain USB serial port is passed over, while
    // the com0com entry is taken even though its flag is false.
    EXPECT_FALSE(link.AutoDetect({{"", "", "USB Serial Port", "", true, "", "/dev/ttyUSB0"}}));
    EXPECT_EQ(link.GetPortName(), "/dev/pts/7");
    EXPECT_TRUE(link.AutoDetect({{"", "", "com0com - serial port emulator", "", false, "", "/dev/pts/9"}}));
    EXPECT_EQ(link.GetPortName(), "/dev/pts/9");
}

} // namespace
} // namespace orbisk
