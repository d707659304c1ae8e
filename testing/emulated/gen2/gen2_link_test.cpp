/*
 * Sends commands through the link over a serial port whose other end is the emulator, and checks
 * replies, failures and refusals. The link and the test share m_Status: a failure in the exchange
 * leaves a serial code there, and while it is not 0 later commands are refused before they reach
 * the port. Setting it back to 0 makes the link usable again. The emulator runs beside the test,
 * so its frames and memory are read under LockModel().
 */
#include "devices/gen2/gen2_link.h"

#include "emulators/core/emulator.h"
#include "emulators/gen2/gen2_model.h"
#include "platform/headless_ui_service.h"
#include "platform/number_text.h"

#include <gtest/gtest.h>

#include <thread>

namespace orbisk {
namespace {

using emulators::EmulatorFault;

class Gen2LinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Emulator.Start());
        SerialSettings settings;
        settings.longTimeouts = true;
        settings.longTimeoutMs = 200;
        settings.keepLineSettings = true;
        ASSERT_EQ(m_Serial.Open(m_Emulator.PortPath(), settings), SERIAL_OK);
        m_Link.SetUiService(&m_Ui);
    }
    void TearDown() override { m_Serial.CloseSerialPort(); }

    // Takes no lock itself: the caller holds LockModel() while it uses the reference.
    emulators::Gen2State& State() { return static_cast<emulators::Gen2Model&>(m_Emulator.Model()).State(); }
    size_t FramesReceived()
    {
        auto lock = m_Emulator.LockModel();
        return State().frames.size();
    }

    emulators::Emulator m_Emulator{std::make_unique<emulators::Gen2Model>()};
    Serial m_Serial;
    int32_t m_Status = 0;
    // Declared after m_Serial and m_Status, because members are built in this order and the link
    // is given both.
    Gen2Link m_Link{m_Serial, m_Status};
    HeadlessUiService m_Ui;
};

TEST_F(Gen2LinkTest, QueriesTextAndBinaryReplies)
{
    std::string reply;
    ASSERT_EQ(m_Link.QueryText("QueryRev(2)", reply), 0);
    EXPECT_EQ(reply, "REV 4.75");
    ASSERT_EQ(m_Link.QueryText(Gen2Command('c', FormatC("(%d)", 4)), reply), 0);
    EXPECT_EQ(reply, "0");
    unsigned char rom[36];
    ASSERT_EQ(m_Link.QueryBinary(Gen2Command('T', "(200)"), rom, sizeof rom, 36), 0);
    // Low byte first: 0xE9 + 0x03 * 256 = 233 + 768 = 1001.
    EXPECT_EQ(rom[0] | rom[1] << 8, 1001);
    EXPECT_EQ(m_Link.SendCommand(Gen2Command('@')), 0);
}

TEST_F(Gen2LinkTest, FirstFailureShowsOneBoxAndLaterCommandsAreRefused)
{
    m_Emulator.InjectFault(EmulatorFault::Silence);
    EXPECT_EQ(m_Link.SendCommand(Gen2Command('@')), 1);
    EXPECT_EQ(m_Status, SERIAL_READ_TIMEOUT);
    // Taken after the failed command, so the count must stay the same through the refused ones.
    const size_t sent = FramesReceived();
    std::string reply;
    EXPECT_EQ(m_Link.QueryText("QueryRev(0)", reply), -1);
    char buffer[4];
    EXPECT_EQ(m_Link.QueryBinary(Gen2Command('C', "(0,4)"), buffer, sizeof buffer, 4), -1);
    EXPECT_EQ(FramesReceived(), sent); // nothing more reached the port
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(
        m_Ui.Questions()[0].text,
        "Communication Error.\n\nPlease power cycle veltrane device\nand exit and restart this software.");
    EXPECT_EQ(m_Ui.Questions()[0].caption, "Error");
}

TEST_F(Gen2LinkTest, FaultsGiveTheirSerialCodes)
{
    struct Case
    {
        const char* name;
        std::function<void()> inject;
        bool binary;
        int status;
    };
    const Case cases[] = {
        {"short binary", [&] { m_Emulator.InjectFault(EmulatorFault::Short); }, true, SERIAL_READ_TIMEOUT},
        {"over-long line",
         [&] {
             auto lock = m_Emulator.LockModel();
             State().overLongLine = true;
         },
         false, SERIAL_BUFFER_FULL},
        {"dropped link", [&] { m_Emulator.InjectFault(EmulatorFault::DropLink); }, false, SERIAL_READ_ERROR},
    };
    for (const Case& c : cases) {
        // A code left by the previous case would make the link refuse this command.
        m_Status = 0;
        c.inject();
        char buffer[36];
        const int result = c.binary ? m_Link.QueryBinary(Gen2Command('T', "(200)"), buffer, sizeof buffer, 36)
                                    : m_Link.SendCommand(Gen2Command('a', "(0)"));
        EXPECT_EQ(result, 1) << c.name;
        EXPECT_EQ(m_Status, c.status) << c.name;
        // Bytes left from a broken reply would otherwise be read as the next case's answer.
        m_Serial.ClearBuffers();
    }
}

TEST_F(Gen2LinkTest, RawFramesAboveTheLimitAreRefusedUntouched)
{
    const std::string tooLong(257, '\x1E');
    const size_t before = FramesReceived();
    EXPECT_EQ(m_Link.SendRawBytes(tooLong.data(), tooLong.size()), 1);
    // The status stays 0, so the write below needs no reset.
    EXPECT_EQ(m_Status, 0);
    EXPECT_EQ(FramesReceived(), before);
    // The explicit length keeps the zero byte, at which a plain C string would end.
    std::string write("\x1E\x01\x15\x00", 4);
    // 0xF8 is 248, the number of data bytes; with the 8 bytes before them the frame is exactly 256
    // long, the largest accepted.
    write += std::string("\xF8\x00\x00\x00", 4) + std::string(248, '\x11');
    ASSERT_EQ(write.size(), 256u);
    EXPECT_EQ(m_Link.SendRawBytes(write.data(), write.size()), 0);
    auto lock = m_Emulator.LockModel();
    EXPECT_EQ(State().memory[0x1500 + 247], 0x11);
}

TEST_F(Gen2LinkTest, ReplyLargerThanTheBufferIsRefused)
{
    char buffer[8];
    // 49 bytes cannot fit in 8, and the refusal leaves the link usable.
    EXPECT_EQ(m_Link.QueryBinary(Gen2Command('x'), buffer, sizeof buffer, 49), -1);
    EXPECT_EQ(m_Status, 0);
}

TEST_F(Gen2LinkTest, CommandsOfTwoThreadsKeepTheirReplies)
{
    // The two expected texts differ, so a reply handed to the wrong thread counts as a mismatch.
    std::atomic<int> mismatches{0};
    auto ask = [&](std::string frame, std::string expected) {
        for (int i = 0; i < 40; ++i) {
            std::string reply;
            if (m_Link.QueryText(frame, reply) != 0 || reply != expected)
                ++mismatches;
        }
    };
    std::thread first(ask, "QueryRev(2)", "REV 4.75");
    std::thread second(ask, Gen2Command('a', "(0)"), "3700");
    first.join();
    second.join();
    EXPECT_EQ(mismatches.load(), 0);
}

} // namespace
} // namespace orbisk
