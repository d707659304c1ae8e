#include "orbisk-qt/quit_signals.h"
#include "testing/shell_signals.h"

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace orbisk {
namespace {

std::atomic<int> g_HandledBefore{0};

extern "C" void HandlerBefore(int)
{
    ++g_HandledBefore;
}

using Disposition = test::SignalDisposition;

class QuitSignalsTest : public ::testing::TestWithParam<int>
{
};

TEST_P(QuitSignalsTest, ASignalToEndIsOneCallOnTheGuiThread)
{
    Disposition started(GetParam(), SIG_DFL);
    int calls = 0;
    QuitSignals quitSignals([&] { ++calls; });
    std::raise(GetParam());
    std::raise(GetParam());
    EXPECT_EQ(calls, 0); // not inside the handler
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls > 0; }, 10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
    // A later signal is a request again.
    std::raise(GetParam());
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls == 2; }, 10000));
}

TEST_P(QuitSignalsTest, TheHandlerThatWasThereComesBack)
{
    struct sigaction before = {};
    before.sa_handler = &HandlerBefore;
    sigemptyset(&before.sa_mask);
    struct sigaction original = {};
    sigaction(GetParam(), &before, &original);
    g_HandledBefore = 0;
    {
        int calls = 0;
        QuitSignals quitSignals([&] { ++calls; });
        std::raise(GetParam());
        ASSERT_TRUE(QTest::qWaitFor([&] { return calls == 1; }, 10000));
        EXPECT_EQ(g_HandledBefore, 0);
    }
    std::raise(GetParam());
    EXPECT_EQ(g_HandledBefore, 1);
    sigaction(GetParam(), &original, nullptr);
}

// Started with nohup, the program keeps the hang-up ignored while it runs
// and after; a stop asked by Ctrl-C or a termination is heard even when the
// program was started to ignore it (a script's background command).
TEST_P(QuitSignalsTest, OnlyAHangUpIgnoredAtTheStartStaysIgnored)
{
    const bool hangUp = GetParam() == SIGHUP;
    Disposition started(GetParam(), SIG_IGN);
    {
        int calls = 0;
        QuitSignals quitSignals([&] { ++calls; });
        EXPECT_EQ(Disposition::Now(GetParam()) == SIG_IGN, hangUp);
        if (!hangUp) {
            std::raise(GetParam());
            ASSERT_TRUE(QTest::qWaitFor([&] { return calls == 1; }, 10000));
        }
    }
    EXPECT_EQ(Disposition::Now(GetParam()), SIG_IGN);
}

// Writing into a pipe whose reader has gone fails with EPIPE instead of
// ending the process.
TEST(BrokenPipes, OutputToAGoneReaderFailsInsteadOfEndingTheProgram)
{
    Disposition started(SIGPIPE, SIG_DFL);
    IgnoreBrokenPipes();
    int output[2] = {-1, -1};
    ASSERT_EQ(::pipe2(output, O_CLOEXEC), 0);
    ::close(output[0]);
    const char byte = 'x';
    EXPECT_EQ(::write(output[1], &byte, 1), -1);
    EXPECT_EQ(errno, EPIPE);
    ::close(output[1]);
}

TEST(QuitSignalsEnd, AHandlerOnAnotherThreadNeverWritesIntoAPipeMadeAfterTheEnd)
{
    // The handler from before takes the signals between the objects.
    struct sigaction counting = {};
    counting.sa_handler = &HandlerBefore;
    sigemptyset(&counting.sa_mask);
    struct sigaction original = {};
    sigaction(SIGTERM, &counting, &original);
    std::atomic<bool> stop{false};
    std::thread signaller([&] {
        while (!stop)
            std::raise(SIGTERM); // handled on this thread
    });
    int stray = 0;
    for (int i = 0; i < 2000; ++i) {
        {
            QuitSignals quitSignals([] {});
        }
        // Takes the numbers the ended object's pipe had.
        int later[2] = {-1, -1};
        ASSERT_EQ(::pipe2(later, O_CLOEXEC | O_NONBLOCK), 0);
        char byte = 0;
        if (::read(later[0], &byte, 1) == 1)
            ++stray;
        ::close(later[0]);
        ::close(later[1]);
    }
    stop = true;
    signaller.join();
    sigaction(SIGTERM, &original, nullptr);
    EXPECT_EQ(stray, 0);
}

INSTANTIATE_TEST_SUITE_P(EndingSignals, QuitSignalsTest, ::testing::ValuesIn(QuitSignals::kSignals),
                         [](const ::testing::TestParamInfo<int>& info) {
                             switch (info.param) {
                             case SIGTERM:
                                 return "SIGTERM";
                             case SIGINT:
                                 return "SIGINT";
                             default:
                                 return "SIGHUP";
                             }
                         });

} // namespace
} // namespace orbisk
