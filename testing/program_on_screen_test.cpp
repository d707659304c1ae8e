#include "testing/program_on_screen.h"
#include "testing/shell_signals.h"
#include "testing/test_files.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

namespace {

using orbisk::test::ProgramOnScreen;

// A connection to the screen's server whose setup has not been sent yet, as a
// program's that is still starting.
int ConnectionBeingMade(const ProgramOnScreen& screen)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(screen.Display());
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the server has closed `fd` within `ms`.
bool ClosedWithin(int fd, int ms)
{
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, ms) <= 0)
        return false;
    char byte = 0;
    return ::recv(fd, &byte, 1, MSG_DONTWAIT) == 0;
}

} // namespace

// Looking for a window is a client of the screen that comes and goes; a
// program still making its connection meanwhile keeps it.
TEST(ProgramOnScreenTest, AProgramConnectingWhileAWindowIsLookedForKeepsItsConnection)
{
    ProgramOnScreen screen;
    ASSERT_TRUE(screen.HasScreen());
    const int connection = ConnectionBeingMade(screen);
    ASSERT_GE(connection, 0) << std::strerror(errno);
    EXPECT_FALSE(screen.WaitForWindow("^no such window$", std::chrono::milliseconds(300)));
    EXPECT_FALSE(ClosedWithin(connection, 1000)) << "the server dropped the connection being made";
    ::close(connection);
}

// A program on the screen gets the signals that end it as a shell's command
// does, whatever the test runner was started to ignore (nohup's hang-up, the
// Ctrl-C of a script's background job): a test that ends it so depends on
// the program, not on how the tests were started.
class ProgramOnScreenSignalTest : public ::testing::TestWithParam<int>
{
};

TEST_P(ProgramOnScreenSignalTest, AnEndingSignalTheRunnerIgnoresStillEndsTheProgram)
{
    const orbisk::test::SignalDisposition runnerIgnores(GetParam(), SIG_IGN);
    const orbisk::test::ScratchFolder profile("program-on-screen-signal");
    ProgramOnScreen screen;
    ASSERT_TRUE(screen.HasScreen());
    ASSERT_TRUE(screen.Start("sleep", {"600"}, profile.Path()));
    screen.Signal(GetParam());
    const std::optional<int> status = screen.WaitForEnd(std::chrono::seconds(30));
    ASSERT_TRUE(status.has_value()) << "the program runs on after "
                                    << "SIG" << sigabbrev_np(GetParam());
    EXPECT_TRUE(WIFSIGNALED(*status));
    EXPECT_EQ(WTERMSIG(*status), GetParam());
}

INSTANTIATE_TEST_SUITE_P(EndingSignals, ProgramOnScreenSignalTest,
                         ::testing::Values(SIGHUP, SIGINT, SIGQUIT, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(sigabbrev_np(info.param));
                         });
