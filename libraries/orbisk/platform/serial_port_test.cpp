/*
 * Exercises the serial link against an emulator that echoes each line sent to it. The fixture
 * opens one link with 100 ms waits; a test then sends a line ended by CR, which brings the echo,
 * and takes it back through one of the read calls, or injects a fault first to see how the read
 * fails. Tests outside the fixture check the time-out settings and which port names may be opened,
 * with links of their own.
 */
#include "platform/serial_port.h"

#include "platform/clock.h"

#include "emulators/core/emulator.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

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
    // Closed here because destroying a link does not close it. It runs before the members are
    // destroyed, so the emulator still exists.
    void TearDown() override { m_Serial.CloseSerialPort(); }

    void Send(const std::string& text)
    {
        // A failed ASSERT leaves only this helper; the calling test goes on and then fails at its
        // read.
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
    // Starts at a value the reply cannot produce, so the check below proves that the call wrote
    // the count.
    size_t received = 99;
    ASSERT_EQ(m_Serial.ReadLine(buffer, sizeof buffer, received, false, nullptr), SERIAL_OK);
    EXPECT_EQ(std::string(buffer), "REV 1.05");
    EXPECT_EQ(received, 8u);
}

TEST_F(SerialTest, ReplyOfOnlyCarriageReturnIsEmptyLine)
{
    Send("\r");
    // Prefilled so that the empty string below can only come from the terminating zero that
    // ReadLine writes.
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
    // Four characters fill the buffer and leave no room for a terminating zero, so the length must
    // be given.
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
    // Seven bytes are asked for, six letters and the CR, which Read counts like any other byte.
    // Three come, and the wait for the fourth runs out.
    EXPECT_EQ(m_Serial.Read(buffer, 7, received, false, nullptr), SERIAL_READ_TIMEOUT);
    EXPECT_EQ(received, 3u);
    EXPECT_EQ(std::string(buffer, 3), "abc");
}

TEST_F(SerialTest, GarbledReplyKeepsItsLength)
{
    m_Emulator.InjectFault(EmulatorFault::Garbled);
    Send("REV 1\r");
    char buffer[16];
    size_t received = 0;
    ASSERT_EQ(m_Serial.ReadLine(buffer, sizeof buffer, received, false, nullptr), SERIAL_OK);
    // The five characters of "REV 1" come back as five question marks. The CR survives, so the
    // read ends as a normal line: garbling shows in the text, not in the result code.
    EXPECT_STREQ(buffer, "?????");
}

TEST_F(SerialTest, ReadsExactByteCount)
{
    // The explicit length keeps the zero byte; without it the string would end after \x01.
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
    // The error persists: a second read, through the other call, meets it too.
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
    // With a limit of 10, nine digits and the newline make ten bytes, and the tenth reaches the
    // limit although it is the terminator; the caller's text then stays as it was. "12345\n" has
    // six bytes and passes. In the last case 0xC1 with bit 7 cleared is 0x41, 'A'.
    const Case cases[] = {
        {"123456789\n", 10, SERIAL_LIMIT_REACHED, "unchanged"},
        {"12345\n", 10, SERIAL_OK, "12345\n"},
        {"\xC1\xC2\n", 30, SERIAL_OK, "AB\n"}, // bit 7 cleared
    };
    for (const Case& c : cases) {
        // The emulator answers on CR, so one is added after the newline that ReadUntil looks for.
        Send(c.reply + "\r");
        std::string text = "unchanged";
        EXPECT_EQ(m_Serial.ReadUntil('\n', c.limit, text), c.result) << c.reply;
        EXPECT_EQ(text, c.text) << c.reply;
        m_Serial.ClearBuffers();
        std::string rest;
        // Part of the echo may arrive after the buffers were cleared. Reading on until a wait runs
        // out keeps it from being taken for the next case's reply.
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
    // A search from the end limited to position 0 can match only at the start, so this is a prefix
    // test. The sent CR is logged raw, while the received one appears as "<CR>".
    EXPECT_EQ(text.rfind("D\r\tSend\t", 0), 0u) << text;
    EXPECT_NE(text.find("\nD<CR>\tReceive\t"), std::string::npos) << text;
}

TEST_F(SerialTest, OpeningAnOpenLinkKeepsEarlierConfiguration)
{
    SerialSettings other;
    other.longTimeouts = true;
    // A closed link refuses /dev/null, so success here shows that an open link does not look at
    // the name at all.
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
    // Both links live in one process, so the hold has to work between two openings and not just
    // between programs.
    EXPECT_EQ(second.Open(m_Emulator.PortPath(), m_Settings), SERIAL_OPEN_FAILED);
    EXPECT_FALSE(second.IsOpen());
}

TEST(SerialSettings, LongTimeoutsWinOverShort)
{
    SerialSettings settings;
    EXPECT_EQ(settings.ReadTimeoutMs(), 500);
    settings.shortTimeouts = true;
    EXPECT_EQ(settings.ReadTimeoutMs(), 20);
    // The short setting stays on, so the next check shows which of the two wins.
    settings.longTimeouts = true;
    EXPECT_EQ(settings.ReadTimeoutMs(), 20000);
}

TEST(SerialOpen, RefusesPathsThatAreNoSerialDevice)
{
    const std::string file = ::testing::TempDir() + "not_a_port";
    std::ofstream(file) << "x";
    // In turn: a regular file, devices and files that are no terminal, a path that starts with an
    // allowed prefix but leads out of it to /dev/null, and a well-formed name with no device
    // behind it.
    for (const std::string& name : {file, std::string("/dev/null"), std::string("/etc/passwd"),
                                    std::string("/dev/pts/../null"), std::string("/dev/ttyNoSuchPort")}) {
        Serial serial;
        EXPECT_EQ(serial.Open(name, SerialSettings{}), SERIAL_OPEN_FAILED) << name;
        EXPECT_FALSE(serial.IsOpen()) << name;
        EXPECT_EQ(serial.CloseSerialPort(), SERIAL_NOT_OPEN) << name;
    }
}

TEST(SerialOpen, AcceptsALinkToAPseudoTerminal)
{
    const std::string link = ::testing::TempDir() + "serial_link_test_port";
    Emulator emulator(std::make_unique<LineEchoModel>(), {link});
    ASSERT_TRUE(emulator.Start());
    // The link's own path has none of the allowed /dev prefixes; it passes because of what it
    // resolves to.
    EXPECT_TRUE(IsOpenablePortName(link));
    Serial serial;
    EXPECT_EQ(serial.Open(link, SerialSettings{}), SERIAL_OK);
    EXPECT_EQ(serial.CloseSerialPort(), SERIAL_OK);
}

} // namespace
} // namespace orbisk
