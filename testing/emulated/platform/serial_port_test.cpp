#include "platform/serial_port.h"

#include "platform/clock.h"
#include "platform/message_log.h"

#include "emulators/core/emulator.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <vector>

namespace orbisk {
namespace {

using emulators::Emulator;
using emulators::EmulatorFault;
using emulators::LineEchoModel;

class SerialTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Emulator.Start());
        m_Settings.shortTimeouts = true;
        m_Settings.shortTimeoutMs = 100;
        ASSERT_EQ(m_Serial.Open(m_Emulator.PortPath(), m_Settings), SERIAL_OK);
    }
    void TearDown() override { m_Serial.CloseSerialPort(); }

    void Send(const std::string& text)
    {
        ASSERT_EQ(m_Serial.Send(text.data(), text.size(), false, nullptr), 0);
    }

    Emulator m_Emulator{std::make_unique<LineEchoModel>()};
    SerialSettings m_Settings;
    Serial m_Serial;
};

TEST_F(SerialTest, ReadsEchoedLineWithoutItsCarriageReturn)
{
    Send("REV 1.05\r");
    char buffer[64];
    size_t received = 99;
    ASSERT_EQ(m_Serial.ReadLine(buffer, sizeof buffer, received, false, nullptr), SERIAL_OK);
    EXPECT_EQ(std::string(buffer), "REV 1.05");
    EXPECT_EQ(received, 8u);
}

TEST_F(SerialTest, ReplyOfOnlyCarriageReturnIsEmptyLine)
{
    Send("\r");
    char buffer[16] = "xxxx";
    size_t received = 99;
    ASSERT_EQ(m_Serial.ReadLine(buffer, sizeof buffer, received, false, nullptr), SERIAL_OK);
    EXPECT_EQ(received, 0u);
    EXPECT_STREQ(buffer, "");
}

TEST_F(SerialTest, ReplyOfExactlyCapacityFillsBufferAndLeavesCarriageReturn)
{
    Send("abcd\r");
    char buffer[4];
    size_t received = 0;
    EXPECT_EQ(m_Serial.ReadLine(buffer, sizeof buffer, received, false, nullptr), SERIAL_BUFFER_FULL);
    EXPECT_EQ(received, 4u);
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    // The carriage return was never read: it is the next, empty line.
    EXPECT_EQ(m_Serial.ReadLine(buffer, sizeof buffer, received, false, nullptr), SERIAL_OK);
    EXPECT_EQ(received, 0u);
}

TEST_F(SerialTest, SilentPeerTimesOutWithinShortSetting)
{
    char buffer[16];
    size_t received = 0;
    EXPECT_EQ(m_Serial.ReadLine(buffer, sizeof buffer, received, false, nullptr), SERIAL_READ_TIMEOUT);
    EXPECT_EQ(m_Serial.Read(buffer, 4, received, false, nullptr), SERIAL_READ_TIMEOUT);
    EXPECT_EQ(received, 0u);
}

TEST_F(SerialTest, ShortBinaryReplyTimesOutWithCountReceived)
{
    m_Emulator.InjectFault(EmulatorFault::Short);
    Send("abcdef\r");
    char buffer[8];
    size_t received = 0;
    EXPECT_EQ(m_Serial.Read(buffer, 7, received, false, nullptr), SERIAL_READ_TIMEOUT);
    EXPECT_EQ(received, 3u);
    EXPECT_EQ(std::string(buffer, 3), "abc");
    // Part of a reply and then nothing cannot be read: not a silent link.
    EXPECT_EQ(m_Serial.LastFailure(), SerialFault::Garbled);
}

TEST_F(SerialTest, GarbledReplyKeepsItsLength)
{
    m_Emulator.InjectFault(EmulatorFault::Garbled);
    Send("REV 1\r");
    char buffer[16];
    size_t received = 0;
    ASSERT_EQ(m_Serial.ReadLine(buffer, sizeof buffer, received, false, nullptr), SERIAL_OK);
    EXPECT_STREQ(buffer, "?????");
}

TEST_F(SerialTest, ReadsExactByteCount)
{
    Send(std::string("\x01\x00\xff\r", 4));
    unsigned char buffer[4];
    size_t received = 0;
    ASSERT_EQ(m_Serial.Read(buffer, 4, received, false, nullptr), SERIAL_OK);
    EXPECT_EQ(received, 4u);
    EXPECT_EQ(buffer[1], 0x00);
    EXPECT_EQ(buffer[2], 0xff);
}

TEST_F(SerialTest, DroppedLinkGivesReadError)
{
    m_Emulator.DropLink();
    char buffer[16];
    size_t received = 0;
    std::ostringstream log;
    EXPECT_EQ(m_Serial.ReadLine(buffer, sizeof buffer, received, true, &log), SERIAL_READ_ERROR);
    EXPECT_NE(log.str().find("\tSerial Port Receive ERROR\t"), std::string::npos);
    EXPECT_EQ(m_Serial.Read(buffer, 2, received, false, nullptr), SERIAL_READ_ERROR);
}

TEST_F(SerialTest, ReadUntilCountsTheLimitBeforeTheTerminator)
{
    struct Case
    {
        std::string reply;
        int limit;
        int result;
        std::string text;
    };
    const Case cases[] = {
        {"123456789\n", 10, SERIAL_LIMIT_REACHED, "unchanged"},
        {"12345\n", 10, SERIAL_OK, "12345\n"},
        {"\xC1\xC2\n", 30, SERIAL_OK, "AB\n"}, // bit 7 cleared
    };
    for (const Case& c : cases) {
        Send(c.reply + "\r");
        std::string text = "unchanged";
        EXPECT_EQ(m_Serial.ReadUntil('\n', c.limit, text), c.result) << c.reply;
        EXPECT_EQ(text, c.text) << c.reply;
        m_Serial.ClearBuffers();
        std::string rest;
        while (m_Serial.ReadUntil('\r', 79, rest) == SERIAL_OK) {
        }
    }
}

TEST_F(SerialTest, ReadUntilOnSilenceFails)
{
    std::string text;
    EXPECT_EQ(m_Serial.ReadUntil('\n', 10, text), SERIAL_IO_FAILED);
}

TEST_F(SerialTest, WriteStringAppendsLineEnds)
{
    ASSERT_EQ(m_Serial.WriteString("T?", true, false), SERIAL_OK);
    char buffer[16];
    size_t received = 0;
    ASSERT_EQ(m_Serial.ReadLine(buffer, sizeof buffer, received, false, nullptr), SERIAL_OK);
    EXPECT_STREQ(buffer, "T?");
}

TEST_F(SerialTest, EchoesTrafficToDeviceLog)
{
    std::ostringstream log;
    m_Serial.SetLogTimeBase(ProcessMs());
    const std::string command = "D\r";
    ASSERT_EQ(m_Serial.Send(command.data(), command.size(), true, &log), SERIAL_OK);
    char buffer[16];
    size_t received = 0;
    ASSERT_EQ(m_Serial.ReadLine(buffer, sizeof buffer, received, true, &log), SERIAL_OK);
    const std::string text = log.str();
    EXPECT_EQ(text.rfind("D\r\tSend\t", 0), 0u) << text;
    EXPECT_NE(text.find("\nD<CR>\tReceive\t"), std::string::npos) << text;
}

TEST_F(SerialTest, OpeningAnOpenLinkKeepsEarlierConfiguration)
{
    SerialSettings other;
    other.longTimeouts = true;
    EXPECT_EQ(m_Serial.Open("/dev/null", other), SERIAL_OK);
    EXPECT_EQ(m_Serial.ReadTimeoutMs(), 100);
    EXPECT_EQ(m_Serial.PortName(), m_Emulator.PortPath());
}

TEST_F(SerialTest, ClosingTwiceReportsNotOpen)
{
    EXPECT_EQ(m_Serial.CloseSerialPort(), SERIAL_OK);
    EXPECT_EQ(m_Serial.CloseSerialPort(), SERIAL_NOT_OPEN);
    EXPECT_EQ(m_Serial.ClearBuffers(), SERIAL_NOT_OPEN);
    // Reading a closed link fails at once rather than waiting.
    char buffer[4];
    size_t received = 0;
    EXPECT_EQ(m_Serial.ReadLine(buffer, sizeof buffer, received, false, nullptr), SERIAL_READ_ERROR);
    EXPECT_EQ(m_Serial.Send("x", 1, false, nullptr), SERIAL_IO_FAILED);
    // The port can be opened again after closing: the exclusive hold was lifted.
    EXPECT_EQ(m_Serial.Open(m_Emulator.PortPath(), m_Settings), SERIAL_OK);
}

TEST_F(SerialTest, SecondLinkOnTheSamePortIsRefused)
{
    Serial second;
    EXPECT_EQ(second.Open(m_Emulator.PortPath(), m_Settings), SERIAL_OPEN_FAILED);
    EXPECT_FALSE(second.IsOpen());
    EXPECT_EQ(second.Fault(), SerialFault::PortBusy);
    // The refusal lifts nothing of the holder's: a third is refused too, and
    // the first link goes on.
    Serial third;
    EXPECT_EQ(third.Open(m_Emulator.PortPath(), m_Settings), SERIAL_OPEN_FAILED);
    EXPECT_EQ(third.Fault(), SerialFault::PortBusy);
    Send("abc\r");
    char buffer[8];
    size_t received = 0;
    EXPECT_EQ(m_Serial.ReadLine(buffer, sizeof buffer, received, false, nullptr), SERIAL_OK);
    // Once the holder closes, the port opens.
    EXPECT_EQ(m_Serial.CloseSerialPort(), SERIAL_OK);
    EXPECT_EQ(second.Open(m_Emulator.PortPath(), m_Settings), SERIAL_OK);
    EXPECT_EQ(second.Fault(), SerialFault::None);
    second.CloseSerialPort();
}

// Each way a link fails is told by the kind of its failure; the fault a
// driver notes is the first one, until the link is opened again.
TEST_F(SerialTest, FailuresAreToldByTheirKind)
{
    char buffer[4];
    size_t received = 0;
    EXPECT_EQ(m_Serial.LastFailure(), SerialFault::None);
    EXPECT_EQ(m_Serial.ReadLine(buffer, sizeof buffer, received, false, nullptr), SERIAL_READ_TIMEOUT);
    EXPECT_EQ(m_Serial.LastFailure(), SerialFault::Silent);
    m_Serial.NoteLastFailure();
    Send("abcdef\r");
    EXPECT_EQ(m_Serial.ReadLine(buffer, sizeof buffer, received, false, nullptr), SERIAL_BUFFER_FULL);
    EXPECT_EQ(m_Serial.LastFailure(), SerialFault::Garbled);
    m_Serial.NoteLastFailure();
    EXPECT_EQ(m_Serial.Fault(), SerialFault::Silent);
    m_Serial.ClearFault();
    EXPECT_EQ(m_Serial.Fault(), SerialFault::None);
    // The rest of the long reply is a line of its own.
    EXPECT_EQ(m_Serial.ReadLine(buffer, sizeof buffer, received, false, nullptr), SERIAL_OK);

    m_Emulator.DropLink();
    EXPECT_EQ(m_Serial.ReadLine(buffer, sizeof buffer, received, false, nullptr), SERIAL_READ_ERROR);
    EXPECT_EQ(m_Serial.LastFailure(), SerialFault::Dropped);
    m_Serial.NoteLastFailure();
    EXPECT_EQ(m_Serial.Fault(), SerialFault::Dropped);
    EXPECT_STREQ(SerialFaultText(m_Serial.Fault()), "the link was lost");
    m_Serial.CloseSerialPort();
    m_Emulator.Stop();
    ASSERT_TRUE(m_Emulator.Start());
    ASSERT_EQ(m_Serial.Open(m_Emulator.PortPath(), m_Settings), SERIAL_OK);
    EXPECT_EQ(m_Serial.Fault(), SerialFault::None);
    EXPECT_EQ(m_Serial.LastFailure(), SerialFault::None);
}

// While a device connects, every failure is the link's fault at once: a
// reply too long to read, and a link that drops, as well as a silence.
TEST_F(SerialTest, WhileConnectingEveryFailureIsTheLinksFault)
{
    char buffer[4];
    size_t received = 0;
    m_Serial.SetConnecting(true);
    Send("abcdef\r");
    EXPECT_EQ(m_Serial.ReadLine(buffer, sizeof buffer, received, false, nullptr), SERIAL_BUFFER_FULL);
    EXPECT_EQ(m_Serial.Fault(), SerialFault::Garbled);
    EXPECT_TRUE(m_Serial.IsFailFast());
    m_Serial.CloseSerialPort();
    ASSERT_EQ(m_Serial.Open(m_Emulator.PortPath(), m_Settings), SERIAL_OK);
    EXPECT_EQ(m_Serial.Fault(), SerialFault::None);
    m_Emulator.DropLink();
    while (!m_Emulator.LinkDropped())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::string reply;
    EXPECT_NE(m_Serial.ReadUntil('\r', 10, reply), SERIAL_OK);
    EXPECT_EQ(m_Serial.Fault(), SerialFault::Dropped);
}

// A driver that goes on writing to a lost link leaves one line in the log,
// not one a write; a link opened afresh tells its own failure again.
TEST_F(SerialTest, AFailedWriteIsLoggedOnceUntilTheLinkIsOpenedAgain)
{
    std::ostringstream console;
    MessageLog::SetConsole(&console);
    const auto told = [&console] {
        const std::string text = console.str();
        size_t count = 0;
        for (size_t at = text.find("WriteFile failed"); at != std::string::npos;
             at = text.find("WriteFile failed", at + 1))
            ++count;
        return count;
    };
    m_Emulator.DropLink();
    while (!m_Emulator.LinkDropped())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(m_Serial.WriteString("PING", true, false), SERIAL_IO_FAILED);
    EXPECT_EQ(told(), 1u);
    m_Serial.CloseSerialPort();
    m_Emulator.Stop();
    ASSERT_TRUE(m_Emulator.Start());
    ASSERT_EQ(m_Serial.Open(m_Emulator.PortPath(), m_Settings), SERIAL_OK);
    m_Emulator.DropLink();
    while (!m_Emulator.LinkDropped())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(m_Serial.WriteString("PING", true, false), SERIAL_IO_FAILED);
    EXPECT_EQ(m_Serial.WriteString("PING", true, false), SERIAL_IO_FAILED);
    EXPECT_EQ(told(), 2u);
    MessageLog::SetConsole(nullptr);
}

// In a run the first failure is the link's fault, and from then on nothing
// waits for the peer: lines still go out, reads fail at once.
TEST_F(SerialTest, AFailFastLinkWaitsNoMoreOnceItHasFailed)
{
    m_Serial.SetFailFast(true);
    m_Emulator.InjectFault(EmulatorFault::Silence, 1);
    Send("a\r");
    char buffer[8];
    size_t received = 0;
    EXPECT_EQ(m_Serial.ReadLine(buffer, sizeof buffer, received, false, nullptr), SERIAL_READ_TIMEOUT);
    EXPECT_EQ(m_Serial.Fault(), SerialFault::Silent);
    m_Serial.SetReadTimeoutMs(20000);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(m_Serial.Read(buffer, 8, received, false, nullptr), SERIAL_READ_TIMEOUT);
    std::string text;
    EXPECT_EQ(m_Serial.ReadUntil('\n', 10, text), SERIAL_IO_FAILED);
    // Neither read waits more than half a second, the most a stop's path may wait for a reply.
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
            .count();
    EXPECT_LE(ms, 500) << "the reads took " << ms << " ms";
    Send("b\r");
    // The line reached the device: its echo is read once waiting is allowed again.
    m_Serial.SetFailFast(false);
    m_Serial.SetReadTimeoutMs(1000);
    ASSERT_EQ(m_Serial.ReadLine(buffer, sizeof buffer, received, false, nullptr), SERIAL_OK);
    EXPECT_STREQ(buffer, "b");
}

// A reply that comes after its wait ended: on a link whose peer only answers
// commands it is dropped as the next command goes, which then reads its own
// answer instead of running one reply behind; on another link the peer's
// bytes are all kept.
TEST_F(SerialTest, ALateReplyIsDroppedBeforeTheNextCommandOnlyOnARequestReplyLink)
{
    struct Case
    {
        bool requestReply;
        std::vector<std::string> lines; // read after the next command
    };
    const Case cases[] = {{false, {"late", "next"}}, {true, {"next"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requestReply ? "request-reply" : "any link");
        m_Serial.SetRequestReply(c.requestReply);
        m_Emulator.InjectFault(EmulatorFault::Stall, -1);
        const int repliesBefore = m_Emulator.RepliesSent();
        Send("late\r");
        char buffer[16];
        size_t received = 0;
        ASSERT_EQ(m_Serial.ReadLine(buffer, sizeof buffer, received, false, nullptr), SERIAL_READ_TIMEOUT);
        m_Emulator.ClearFaults();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (m_Emulator.RepliesSent() == repliesBefore && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_GT(m_Emulator.RepliesSent(), repliesBefore);
        Send("next\r");
        for (const std::string& line : c.lines) {
            ASSERT_EQ(m_Serial.ReadLine(buffer, sizeof buffer, received, false, nullptr), SERIAL_OK);
            EXPECT_EQ(std::string(buffer), line);
        }
        EXPECT_EQ(m_Serial.ReadLine(buffer, sizeof buffer, received, false, nullptr), SERIAL_READ_TIMEOUT);
    }
}

// A peer that sends a byte every few milliseconds and never ends its line.
class TrickleModel final : public emulators::DeviceModel
{
public:
    void Receive(std::string_view, emulators::ReplySink&) override {}
    void Tick(int64_t nowMs, emulators::ReplySink& out) override
    {
        if (nowMs - m_LastMs >= 5) {
            m_LastMs = nowMs;
            out.Send("x");
        }
    }

private:
    int64_t m_LastMs = 0;
};

// A bound set from another thread ends the wait in progress, whether the
// peer is silent or trickles bytes that never make a reply; lifted, the
// link's own time-out holds again.
TEST(SerialBoundWaits, EndAWaitInProgress)
{
    using namespace std::chrono;
    for (const bool trickle : {false, true}) {
        SCOPED_TRACE(trickle ? "trickle" : "silent");
        Emulator emulator(trickle ? std::unique_ptr<emulators::DeviceModel>(std::make_unique<TrickleModel>())
                                  : std::make_unique<LineEchoModel>());
        ASSERT_TRUE(emulator.Start());
        SerialSettings settings;
        settings.longTimeouts = true; // 20 s a byte
        Serial serial;
        ASSERT_EQ(serial.Open(emulator.PortPath(), settings), SERIAL_OK);
        std::vector<char> buffer(1 << 20);
        size_t received = 0;
        int result = SERIAL_OK;
        std::thread reader(
            [&] { result = serial.ReadLine(buffer.data(), buffer.size(), received, false, nullptr); });
        std::this_thread::sleep_for(milliseconds(100));
        const auto bounded = steady_clock::now();
        serial.BoundWaits(50);
        reader.join();
        EXPECT_EQ(result, SERIAL_READ_TIMEOUT);
        // No wait on a stop's path is longer than half a second (the bound itself is 50 ms).
        const auto ms = duration_cast<milliseconds>(steady_clock::now() - bounded).count();
        EXPECT_LE(ms, 500) << "the wait ended " << ms << " ms after it was bounded";
        // Later waits keep to the bound too.
        EXPECT_EQ(serial.ReadLine(buffer.data(), buffer.size(), received, false, nullptr),
                  SERIAL_READ_TIMEOUT);
        EXPECT_EQ(serial.WaitBoundMs(), 50);
        serial.BoundWaits(0);
        EXPECT_EQ(serial.WaitBoundMs(), 0);
        serial.CloseSerialPort();
    }
}

// A stop's bound leaves a wait already under way only a quarter of it, so that
// the stop it holds the link from goes out within the bound; a wait that
// begins after the bound (the stop's own reply) has all of it.
TEST(SerialBoundWaits, LeaveAWaitUnderWayAQuarter)
{
    using namespace std::chrono;
    Emulator emulator(std::make_unique<LineEchoModel>());
    ASSERT_TRUE(emulator.Start());
    SerialSettings settings;
    settings.longTimeouts = true; // 20 s a byte
    Serial serial;
    ASSERT_EQ(serial.Open(emulator.PortPath(), settings), SERIAL_OK);
    char buffer[64];
    size_t received = 0;
    std::thread reader([&] { serial.ReadLine(buffer, sizeof buffer, received, false, nullptr); });
    std::this_thread::sleep_for(milliseconds(100));
    const auto bounded = steady_clock::now();
    serial.BoundWaits(500);
    reader.join();
    const auto underWay = duration_cast<milliseconds>(steady_clock::now() - bounded).count();
    EXPECT_LT(underWay, 400) << "the wait under way ended " << underWay << " ms after the bound";
    const auto started = steady_clock::now();
    EXPECT_EQ(serial.ReadLine(buffer, sizeof buffer, received, false, nullptr), SERIAL_READ_TIMEOUT);
    const auto next = duration_cast<milliseconds>(steady_clock::now() - started).count();
    EXPECT_GE(next, 490) << "a later wait ended after " << next << " ms";
    serial.CloseSerialPort();
}

TEST(SerialSettings, LongTimeoutsWinOverShort)
{
    SerialSettings settings;
    EXPECT_EQ(settings.ReadTimeoutMs(), 500);
    settings.shortTimeouts = true;
    EXPECT_EQ(settings.ReadTimeoutMs(), 20);
    settings.longTimeouts = true;
    EXPECT_EQ(settings.ReadTimeoutMs(), 20000);
}

TEST(SerialOpen, RefusesPathsThatAreNoSerialDevice)
{
    const std::string file = ::testing::TempDir() + "not_a_port";
    std::ofstream(file) << "x";
    for (const std::string& name : {file, std::string("/dev/null"), std::string("/etc/passwd"),
                                    std::string("/dev/pts/../null"), std::string("/dev/ttyNoSuchPort")}) {
        Serial serial;
        EXPECT_EQ(serial.Open(name, SerialSettings{}), SERIAL_OPEN_FAILED) << name;
        EXPECT_FALSE(serial.IsOpen()) << name;
        EXPECT_EQ(serial.CloseSerialPort(), SERIAL_NOT_OPEN) << name;
    }
}

// The log names the port that could not be opened and why, or says that
// there was none; the link keeps why as its fault.
TEST(SerialOpen, TheRefusalNamesThePortAndWhy)
{
    std::ostringstream console;
    MessageLog::SetConsole(&console);
    const struct
    {
        std::string name;
        SerialFault fault;
        std::string told;
    } cases[] = {
        {"/dev/ttyNoSuchPort", SerialFault::PortMissing,
         "Serial port /dev/ttyNoSuchPort: the port is not there (unplugged, or no such port); not opened.\n"},
        {"/dev/null", SerialFault::NotSerial, "Serial port /dev/null: not a serial device; not opened.\n"},
        {"", SerialFault::PortNotNamed, "No serial port was named or detected for the device; not opened.\n"},
    };
    for (const auto& c : cases) {
        console.str("");
        Serial serial;
        EXPECT_EQ(serial.Open(c.name, SerialSettings{}), SERIAL_OPEN_FAILED) << c.name;
        EXPECT_EQ(console.str(), c.told);
        EXPECT_EQ(serial.Fault(), c.fault) << c.name;
        EXPECT_TRUE(IsPortOpenFault(serial.Fault()));
    }
    MessageLog::SetConsole(nullptr);
}

// What the system says when a port will not open, as the reason told.
TEST(SerialOpen, AnOpenFailureIsToldByItsCause)
{
    const std::pair<int, SerialFault> cases[] = {
        {EACCES, SerialFault::NoPermission}, {EPERM, SerialFault::NoPermission},
        {EBUSY, SerialFault::PortBusy},      {EWOULDBLOCK, SerialFault::PortBusy},
        {ENOENT, SerialFault::PortMissing},  {ENXIO, SerialFault::PortMissing},
        {ENODEV, SerialFault::PortMissing},  {ENOTTY, SerialFault::NotSerial},
        {EINVAL, SerialFault::SetupFailed},
    };
    for (const auto& [error, fault] : cases)
        EXPECT_EQ(PortOpenFault(error), fault) << error;
    EXPECT_STREQ(SerialFaultText(SerialFault::PortBusy), "the port is in use by another program");
    EXPECT_STREQ(SerialFaultText(SerialFault::NoPermission), "no permission to open the port");
    EXPECT_FALSE(IsPortOpenFault(SerialFault::Garbled));
}

TEST(SerialOpen, AcceptsALinkToAPseudoTerminal)
{
    const std::string link = ::testing::TempDir() + "serial_link_test_port";
    emulators::EmulatorOptions options;
    options.linkPath = link;
    Emulator emulator(std::make_unique<LineEchoModel>(), options);
    ASSERT_TRUE(emulator.Start());
    EXPECT_TRUE(IsOpenablePortName(link));
    Serial serial;
    EXPECT_EQ(serial.Open(link, SerialSettings{}), SERIAL_OK);
    EXPECT_EQ(serial.CloseSerialPort(), SERIAL_OK);
}

// A reply to whoever held the port before (a test that was closed, a driver
// that gave up waiting) is no answer to this link's first command.
TEST(SerialOpen, ReadsNothingThatArrivedBeforeItOpened)
{
    Emulator emulator(std::make_unique<LineEchoModel>());
    ASSERT_TRUE(emulator.Start());
    {
        const int earlier = ::open(emulator.PortPath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(earlier, 0);
        ASSERT_EQ(::write(earlier, "old\r", 4), 4);
        pollfd reply{earlier, POLLIN, 0};
        const int ready = ::poll(&reply, 1, 30000);
        ::close(earlier);
        ASSERT_EQ(ready, 1);
    }
    SerialSettings settings;
    settings.shortTimeouts = true;
    settings.shortTimeoutMs = 2000;
    Serial serial;
    ASSERT_EQ(serial.Open(emulator.PortPath(), settings), SERIAL_OK);
    ASSERT_EQ(serial.Send("new\r", 4, false, nullptr), 0);
    char buffer[16];
    size_t received = 0;
    ASSERT_EQ(serial.ReadLine(buffer, sizeof buffer, received, false, nullptr), SERIAL_OK);
    EXPECT_EQ(std::string(buffer), "new");
}

} // namespace
} // namespace orbisk
