#include "emulators/core/emulator.h"

#include "platform/clock.h"
#include "platform/serial_port.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace emulators {
namespace {

// A driver's side of an echoing device: one line out, its echo back.
class PlannedFaultTest : public ::testing::Test
{
protected:
    void Open(const EmulatorFaultPlan& plan)
    {
        EmulatorOptions options;
        options.faultPlan = plan;
        m_Emulator = std::make_unique<Emulator>(std::make_unique<LineEchoModel>(), options);
        ASSERT_TRUE(m_Emulator->Start());
        orbisk::SerialSettings settings;
        settings.shortTimeouts = true;
        settings.shortTimeoutMs = 200;
        ASSERT_EQ(m_Serial.Open(m_Emulator->PortPath(), settings), orbisk::SERIAL_OK);
    }
    void TearDown() override { m_Serial.CloseSerialPort(); }
    // The serial result of one exchange and the reply line.
    int Exchange(const std::string& line, std::string& reply)
    {
        const std::string sent = line + "\r";
        if (const int result = m_Serial.Send(sent.data(), sent.size(), false, nullptr); result != 0)
            return result;
        char buffer[64];
        size_t received = 0;
        const int result = m_Serial.ReadLine(buffer, sizeof buffer, received, false, nullptr);
        reply.assign(buffer, received);
        return result;
    }

    std::unique_ptr<Emulator> m_Emulator;
    orbisk::Serial m_Serial;
};

TEST_F(PlannedFaultTest, BeginsAfterTheChosenReplyAndLasts)
{
    struct Case
    {
        EmulatorFault fault;
        int result;
        std::string reply;
    };
    const Case cases[] = {
        {EmulatorFault::Silence, orbisk::SERIAL_READ_TIMEOUT, ""},
        {EmulatorFault::Garbled, orbisk::SERIAL_OK, "???"},
        {EmulatorFault::DropLink, orbisk::SERIAL_READ_ERROR, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        Open({c.fault, 2, -1});
        std::string reply;
        for (int i = 0; i < 2; ++i) {
            ASSERT_EQ(Exchange("abc", reply), orbisk::SERIAL_OK);
            EXPECT_EQ(reply, "abc");
        }
        for (int i = 0; i < 2; ++i) {
            const int result = Exchange("abc", reply);
            // A dropped link may already refuse the second line.
            if (c.fault == EmulatorFault::DropLink && i == 1)
                EXPECT_NE(result, orbisk::SERIAL_OK);
            else
                EXPECT_EQ(result, c.result);
            if (result == orbisk::SERIAL_OK) {
                EXPECT_EQ(reply, c.reply);
            }
        }
        m_Serial.CloseSerialPort();
    }
}

// A fault planned at a byte cuts into the reply it falls in: the bytes
// before it go out as they were, those after it are garbled, or never come.
TEST_F(PlannedFaultTest, BeginsAtTheChosenByteInsideAReply)
{
    Open({EmulatorFault::Garbled, -1, -1, 6});
    std::string reply;
    ASSERT_EQ(Exchange("abcd", reply), orbisk::SERIAL_OK);
    EXPECT_EQ(reply, "abcd");
    EXPECT_EQ(m_Emulator->ReplyBytes(), 5);
    ASSERT_EQ(Exchange("efgh", reply), orbisk::SERIAL_OK);
    EXPECT_EQ(reply, "e???");
    ASSERT_EQ(Exchange("ijkl", reply), orbisk::SERIAL_OK);
    EXPECT_EQ(reply, "????");
    m_Serial.CloseSerialPort();

    Open({EmulatorFault::Silence, -1, -1, 7});
    ASSERT_EQ(Exchange("abcd", reply), orbisk::SERIAL_OK);
    EXPECT_EQ(Exchange("efgh", reply), orbisk::SERIAL_READ_TIMEOUT);
    EXPECT_EQ(reply, "ef");
}

TEST_F(PlannedFaultTest, BeginsAtTheChosenTime)
{
    Open({EmulatorFault::DropLink, -1, 100});
    std::string reply;
    EXPECT_EQ(Exchange("abc", reply), orbisk::SERIAL_OK);
    for (int i = 0; i < 400 && !m_Emulator->LinkDropped(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(m_Emulator->LinkDropped());
    EXPECT_NE(Exchange("abc", reply), orbisk::SERIAL_OK);
}

// A stalled device neither answers nor takes what is sent to it.
TEST_F(PlannedFaultTest, AStalledDeviceTakesNothing)
{
    Open({});
    m_Emulator->InjectFault(EmulatorFault::Stall, -1);
    std::string reply;
    EXPECT_EQ(Exchange("abc", reply), orbisk::SERIAL_READ_TIMEOUT);
    const int replies = m_Emulator->RepliesSent();
    m_Emulator->ClearFaults();
    // What waited in the line is read once the device takes bytes again.
    EXPECT_EQ(Exchange("def", reply), orbisk::SERIAL_OK);
    EXPECT_EQ(reply, "abc");
    EXPECT_GT(m_Emulator->RepliesSent(), replies);
}

// A reply the emulator's thread was kept from giving (here by a model held
// three times as long as the reply wait) is no silence: the wait counts only
// the time the thread could run. A device silent while it runs still times out.
TEST_F(PlannedFaultTest, AReplyTheEmulatorsThreadWasKeptFromGivingIsWaitedFor)
{
    Open({});
    std::atomic<bool> held{false};
    std::thread holder([&] {
        const auto model = m_Emulator->LockModel();
        held = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
    });
    while (!held)
        std::this_thread::yield();
    std::string reply;
    EXPECT_EQ(Exchange("abc", reply), orbisk::SERIAL_OK);
    EXPECT_EQ(reply, "abc");
    holder.join();
    m_Emulator->InjectFault(EmulatorFault::Silence, -1);
    const int64_t start = orbisk::ProcessMs();
    EXPECT_EQ(Exchange("abc", reply), orbisk::SERIAL_READ_TIMEOUT);
    EXPECT_GE(orbisk::ProcessMs() - start, 200);
}

// A port is a peer of this process only while its emulator runs.
TEST(EmulatorPeer, IsKnownByItsPortWhileTheEmulatorRuns)
{
    Emulator emulator(std::make_unique<LineEchoModel>());
    ASSERT_TRUE(emulator.Start());
    const std::string port = emulator.PortPath();
    EXPECT_NE(orbisk::FindSerialPeer(port), nullptr);
    emulator.Stop();
    EXPECT_EQ(orbisk::FindSerialPeer(port), nullptr);
}

TEST(EmulatorFaultWords, NameEachFault)
{
    EmulatorFault fault = EmulatorFault::None;
    EXPECT_TRUE(ParseEmulatorFault("drop", fault));
    EXPECT_EQ(fault, EmulatorFault::DropLink);
    EXPECT_TRUE(ParseEmulatorFault("silence", fault));
    EXPECT_EQ(fault, EmulatorFault::Silence);
    EXPECT_TRUE(ParseEmulatorFault("garbage", fault));
    EXPECT_EQ(fault, EmulatorFault::Garbled);
    EXPECT_TRUE(ParseEmulatorFault("stall", fault));
    EXPECT_EQ(fault, EmulatorFault::Stall);
    EXPECT_FALSE(ParseEmulatorFault("Drop", fault));
    EXPECT_FALSE(ParseEmulatorFault("", fault));
}

} // namespace
} // namespace emulators
