// The analysis program as a person runs it, on a screen of its own: a signal
// that asks it to end (a terminal closed, a logout, a kill) ends it within
// two seconds whatever it shows: nothing open, a test open, or a question
// asked. Timed from the signal to the process's end.
#include "images/test_scratch_folder.h"

#include "testing/program_on_screen.h"
#include "testing/signal_end.h"
#include "testing/test_files.h"
#include "testing/test_paths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

namespace quenmark {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr milliseconds kWindowWait{30000};

class QuenmarkSignalEndTest : public orbisk::ScratchFolder
{
protected:
    // Starts the program with `arguments` and waits for a window whose
    // title `title` finds; false when it did not come.
    bool Start(const std::vector<std::string>& arguments, const std::string& title)
    {
        return m_Screen.HasScreen() &&
               m_Screen.Start(orbisk::test::QuenmarkPath(), arguments, m_Folder / "profile") &&
               m_Screen.WaitForWindow(title, kWindowWait).has_value();
    }
    orbisk::test::ProgramOnScreen m_Screen;
};

TEST_F(QuenmarkSignalEndTest, WithNothingOpen)
{
    ASSERT_TRUE(Start({}, "^Quenmark$")) << m_Screen.Describe();
    orbisk::test::ExpectEndWithinTwoSecondsOf(m_Screen, SIGTERM);
}

// A recorded test opened from the command line: the program lists it among
// its recent files once its window is made.
TEST_F(QuenmarkSignalEndTest, WithATestOpen)
{
    const fs::path test = m_Folder / "Run1";
    fs::copy(orbisk::test::RuntestTestFile().parent_path(), test, fs::copy_options::recursive);
    ASSERT_TRUE(Start({"--test", test.string()}, "^Quenmark$")) << m_Screen.Describe();
    const fs::path profile =
        m_Folder / "profile" / "Local AppWizard-Generated Applications" / "Quenmark.conf";
    const auto deadline = std::chrono::steady_clock::now() + kWindowWait;
    while (orbisk::test::ReadFileBytes(profile).find("Run1.tst") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(milliseconds(20));
    ASSERT_NE(orbisk::test::ReadFileBytes(profile).find("Run1.tst"), std::string::npos)
        << "the test did not open; " << m_Screen.Describe();
    orbisk::test::ExpectEndWithinTwoSecondsOf(m_Screen, SIGHUP);
}

// A test that is not there is told in a modal box the program waits on,
// titled with the program's name as its main window is.
TEST_F(QuenmarkSignalEndTest, WithAQuestionAsked)
{
    ASSERT_TRUE(Start({"--test", (m_Folder / "None" / "None.tst").string()}, "^Quenmark$"))
        << m_Screen.Describe();
    ASSERT_TRUE(m_Screen.WaitForWindow("^Quenmark$", kWindowWait, 2))
        << "no box told the missing test; " << m_Screen.Describe();
    orbisk::test::ExpectEndWithinTwoSecondsOf(m_Screen, SIGINT);
}

} // namespace
} // namespace quenmark
