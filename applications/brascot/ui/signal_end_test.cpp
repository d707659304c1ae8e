// The control program as a person runs it, on a screen of its own: a signal
// that asks it to end (a terminal closed, a logout, a kill) ends it within
// two seconds whatever it shows: nothing open, a test open, a test running,
// or a question asked. Timed from the signal to the process's end, its test
// closed and its threads joined.
#include "brascot/ui/started_app_fixture.h"

#include "testing/program_on_screen.h"
#include "testing/signal_end.h"
#include "testing/test_paths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

namespace brascot {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kWindowWait{30000};

class BrascotSignalEndTest : public SimulatedMachineUiTest
{
protected:
    // Run1 on the simulated machine, one set of `seconds` out and as many
    // back, its logs folder made; empty when it could not be written.
    fs::path WriteTest(double seconds)
    {
        orbisk::ProtocolSet set;
        set.stretchDuration = seconds;
        set.recoveryDuration = seconds;
        const fs::path test = WriteSimulatedMachineTest(true, set);
        if (!test.empty())
            fs::create_directories(test.parent_path() / "Logs");
        return test;
    }
    // Starts the program on `test` (none: on nothing) and waits for its main
    // window, and for the test's machine to be ready; false when either did
    // not come.
    bool Start(const fs::path& test = {})
    {
        const std::vector<std::string> arguments =
            test.empty() ? std::vector<std::string>{} : std::vector<std::string>{test.string()};
        if (!m_Screen.Start(orbisk::test::BrascotPath(), arguments, m_Folder / "profile"))
            return false;
        m_Frame = m_Screen.WaitForWindow(test.empty() ? "^Torvanel$" : "^Torvanel - Run1", kWindowWait);
        if (!m_Frame || test.empty())
            return m_Frame.has_value();
        const fs::path log = test.parent_path() / "Logs" / "Run1.log";
        return Eventually(
            [&] { return orbisk::test::ReadFileBytes(log).find("System Ready!") != std::string::npos; });
    }
    // Execute from the File menu as the keyboard reaches it: Alt+F, then
    // four rows down past Collect New, Review Protocol, Analyze And Review
    // Images and Import Images.
    bool Execute()
    {
        return m_Frame && m_Screen.Type(*m_Frame, {"alt+f", "Down", "Down", "Down", "Down", "Return"});
    }
    // The data rows the run has written to Run1.
    size_t DataRows(const fs::path& test) const
    {
        const std::vector<std::string> lines = orbisk::test::FileLines(test.parent_path() / "Run1Data.csv");
        return lines.empty() ? 0 : lines.size() - 1;
    }
    template <class Done> static bool Eventually(Done done)
    {
        const Clock::time_point deadline = Clock::now() + kWindowWait;
        while (!done() && Clock::now() < deadline)
            std::this_thread::sleep_for(milliseconds(20));
        return done();
    }
    orbisk::test::ProgramOnScreen m_Screen;
    std::optional<std::string> m_Frame;
};

TEST_F(BrascotSignalEndTest, WithNothingOpen)
{
    ASSERT_TRUE(m_Screen.HasScreen());
    ASSERT_TRUE(Start()) << m_Screen.Describe();
    orbisk::test::ExpectEndWithinTwoSecondsOf(m_Screen, SIGTERM);
}

TEST_F(BrascotSignalEndTest, WithATestOpen)
{
    const fs::path test = WriteTest(10.0);
    ASSERT_FALSE(test.empty());
    ASSERT_TRUE(m_Screen.HasScreen());
    ASSERT_TRUE(Start(test)) << m_Screen.Describe();
    orbisk::test::ExpectEndWithinTwoSecondsOf(m_Screen, SIGHUP);
}

TEST_F(BrascotSignalEndTest, WithATestRunning)
{
    const fs::path test = WriteTest(30.0);
    ASSERT_FALSE(test.empty());
    ASSERT_TRUE(m_Screen.HasScreen());
    ASSERT_TRUE(Start(test)) << m_Screen.Describe();
    ASSERT_TRUE(Execute()) << m_Screen.Describe();
    ASSERT_TRUE(Eventually([&] { return DataRows(test) >= 3; }))
        << "the run did not start; " << m_Screen.Describe();
    orbisk::test::ExpectEndWithinTwoSecondsOf(m_Screen, SIGINT);
}

// The end-of-test report of a short run, a modal box the program waits on.
TEST_F(BrascotSignalEndTest, WithAQuestionAsked)
{
    const fs::path test = WriteTest(1.0);
    ASSERT_FALSE(test.empty());
    ASSERT_TRUE(m_Screen.HasScreen());
    ASSERT_TRUE(Start(test)) << m_Screen.Describe();
    ASSERT_TRUE(Execute()) << m_Screen.Describe();
    ASSERT_TRUE(m_Screen.WaitForWindow("^End of Test$", kWindowWait))
        << "no end-of-test report came; " << m_Screen.Describe();
    orbisk::test::ExpectEndWithinTwoSecondsOf(m_Screen, SIGTERM);
}

} // namespace
} // namespace brascot
