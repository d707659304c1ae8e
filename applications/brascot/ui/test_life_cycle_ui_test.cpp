// The life of tests through the program as main.cpp builds it, offscreen, on
// the simulated machine with its camera's live window open: every way a test
// ends (stopped, run to its end, replaced by the next one, closed idle or
// running, the program quit or told to end by a signal) leaves the program
// whole and each test folder with whole data rows.
#include "brascot/core/brascot_app.h"
#include "brascot/core/brascot_doc.h"
#include "brascot/core/command_ids.h"
#include "brascot/ui/child_frame.h"
#include "brascot/ui/main_frame.h"
#include "brascot/ui/started_app_fixture.h"
#include "collections/collection.h"
#include "collections/display.h"
#include "images/test_scratch_folder.h"
#include "orbisk-qt/video_window.h"
#include "platform/program_folder.h"
#include "platform/ui_service.h"
#include "testing/test_files.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "testing/test_paths.h"

extern char** environ;

namespace brascot {
namespace {

namespace fs = std::filesystem;

constexpr int kWaitMs = 60000;

// The rows of a test's data table, the header first.
std::vector<std::string> DataRows(const fs::path& testFolder)
{
    const fs::path table = testFolder / (testFolder.filename().string() + "Data.csv");
    std::ifstream in(table);
    std::vector<std::string> rows;
    for (std::string row; std::getline(in, row);)
        rows.push_back(row);
    return rows;
}

// Every row of the test's data table and phase timing has its header's
// fields, and the files end with a whole line.
void ExpectWholeRows(const fs::path& testFolder)
{
    const std::string name = testFolder.filename().string();
    for (const fs::path& table :
         {testFolder / (name + "Data.csv"), testFolder / "Logs" / (name + "_PhaseTiming.csv")}) {
        const std::string bytes = orbisk::test::ReadFileBytes(table);
        ASSERT_FALSE(bytes.empty()) << table;
        EXPECT_EQ(bytes.back(), '\n') << table;
        std::istringstream lines(bytes);
        std::string header;
        std::getline(lines, header);
        const size_t fields = orbisk::test::CommaFields(header).size();
        size_t row = 1;
        for (std::string line; std::getline(lines, line); ++row)
            EXPECT_EQ(orbisk::test::CommaFields(line).size(), fields) << table << " row " << row;
    }
}

class TestLifeCycleUiTest : public orbisk::ScratchFolder
{
protected:
    void SetUp() override
    {
        orbisk::ScratchFolder::SetUp();
        ASSERT_TRUE(InstallSimulatedMachine(m_Folder));
        // One set long enough to be stopped or closed half-way, one that ends soon.
        ASSERT_TRUE(WriteOneSetTemplate(m_Folder, "Long", 60.0, 60.0));
        ASSERT_TRUE(WriteOneSetTemplate(m_Folder, "Short", 2.0, 2.0));
        m_Brascot.profile.SetString("Settings", "TestWorkingDir", Data().string());
        m_Frame = m_Brascot.Start();
        ASSERT_NE(m_Frame, nullptr);
    }
    void TearDown() override
    {
        orbisk::SetProgramFolder({});
        orbisk::ScratchFolder::TearDown();
    }

    fs::path Data() const { return m_Folder / "Data"; }
    CBrascotApp& App() { return m_Brascot.app; }

    // The one open test, once its machine is ready and Execute is offered;
    // null when that does not come.
    CBrascotDoc* ReadyTest(const std::string& title)
    {
        const bool ready = QTest::qWaitFor(
            [&] {
                const std::vector<CBrascotDoc*> open = App().Documents();
                return open.size() == 1 && open[0]->GetTitle() == title && open[0]->m_bCollectNewEnabled &&
                       (m_Frame->RefreshCommands(), m_Frame->Action(ID_EXECUTE)->isEnabled());
            },
            kWaitMs);
        return ready ? App().Documents()[0] : nullptr;
    }

    // The test's live video window: a window of this program, on screen.
    static bool ShowsLiveVideo(const CBrascotDoc& document)
    {
        const orbisk::Collection& collection = *document.GetCollection();
        const auto* window = dynamic_cast<const orbisk::VideoWindow*>(
            collection.GetDisplay(collection.FindDisplay(orbisk::DisplayVideo, 1)));
        return window != nullptr && window->Widget() != nullptr && window->Widget()->isVisible();
    }

    // Execute, and the run under way with data rows written.
    void ExecuteUntilRowsAreWritten(CBrascotDoc& document, const fs::path& folder)
    {
        m_Frame->RunCommand(ID_EXECUTE);
        ASSERT_TRUE(QTest::qWaitFor([&] { return document.m_bStopEnabled; }, kWaitMs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return DataRows(folder).size() > 3; }, kWaitMs));
        EXPECT_TRUE(ShowsLiveVideo(document));
    }

    size_t Reports() const
    {
        size_t reports = 0;
        for (const orbisk::MessageBoxRequest& question : m_Brascot.ui.Questions())
            reports += question.caption == "End of Test" ? 1 : 0;
        return reports;
    }

    // Closes every window of the test, as the user closes them one by one.
    void CloseWindowsOf(const CBrascotDoc& document)
    {
        for (QMdiSubWindow* window : m_Frame->MdiArea()->subWindowList()) {
            const auto* child = qobject_cast<CChildFrame*>(window);
            if (child != nullptr && child->Document() == &document)
                window->close();
        }
    }

    // Exit from the menu: the event loop runs until the program ends; its code.
    int Exit()
    {
        m_Frame->RunCommand(ID_APP_EXIT);
        return m_Brascot.program.Run();
    }

    StartedBrascot m_Brascot;
    CMainFrame* m_Frame = nullptr;
};

TEST_F(TestLifeCycleUiTest, StopNewTestRunToTheEndCollectNewCloseAndExitWithTheLiveWindowOpen)
{
    NewTestAnswers answers({{QStringLiteral("Stopped"), QStringLiteral("Long")},
                            {QStringLiteral("Completed"), QStringLiteral("Short")},
                            {QStringLiteral("Idle"), QStringLiteral("Short")}});

    // Collect New, Execute, Stop half-way; the report's "Start a New Test".
    m_Frame->RunCommand(ID_COLLECT_NEW);
    CBrascotDoc* stopped = ReadyTest("Stopped.tst");
    ASSERT_NE(stopped, nullptr);
    EXPECT_TRUE(ShowsLiveVideo(*stopped));
    ExecuteUntilRowsAreWritten(*stopped, Data() / "Stopped");
    m_Brascot.ui.QueueAnswer(orbisk::IDYES);
    m_Frame->RunCommand(ID_STOP);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Reports() == 1; }, kWaitMs));
    EXPECT_EQ(
        m_Brascot.ui.Questions().back().text.rfind("Test has been Successfully Stopped.\n\nTest Folder:\n" +
                                                       (Data() / "Stopped").string() + "\n",
                                                   0),
        0u)
        << m_Brascot.ui.Questions().back().text;

    // The next test replaces it and runs to its end; the report's "OK".
    CBrascotDoc* completed = ReadyTest("Completed.tst");
    ASSERT_NE(completed, nullptr);
    EXPECT_EQ(answers.Answered(), 2u);
    EXPECT_TRUE(ShowsLiveVideo(*completed));
    ExpectWholeRows(Data() / "Stopped");
    m_Frame->RunCommand(ID_EXECUTE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Reports() == 2; }, kWaitMs));
    EXPECT_EQ(
        m_Brascot.ui.Questions().back().text.rfind("Test has been Successfully Completed.\n\nTest Folder:\n" +
                                                       (Data() / "Completed").string() + "\n",
                                                   0),
        0u)
        << m_Brascot.ui.Questions().back().text;
    // Back in manual control, the machine's commands offered again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return completed->m_bMoveToCentreEnabled; }, kWaitMs));
    EXPECT_TRUE(ShowsLiveVideo(*completed));

    // Collect New again replaces the finished test.
    m_Frame->RunCommand(ID_COLLECT_NEW);
    CBrascotDoc* idle = ReadyTest("Idle.tst");
    ASSERT_NE(idle, nullptr);
    EXPECT_TRUE(ShowsLiveVideo(*idle));
    ExpectWholeRows(Data() / "Completed");

    // Its windows closed, the test goes; then Exit.
    CloseWindowsOf(*idle);
    ASSERT_TRUE(QTest::qWaitFor([&] { return App().Documents().empty(); }, kWaitMs));
    EXPECT_EQ(Exit(), 0);
    EXPECT_FALSE(fs::exists(Data() / "Idle" / "IdleData.csv"));
    EXPECT_EQ(Reports(), 2u);
}

TEST_F(TestLifeCycleUiTest, ATestClosedWhileRunningStopsWithWholeRowsAndExitFollows)
{
    NewTestAnswers answers({{QStringLiteral("Closed"), QStringLiteral("Long")}});
    m_Frame->RunCommand(ID_COLLECT_NEW);
    CBrascotDoc* running = ReadyTest("Closed.tst");
    ASSERT_NE(running, nullptr);
    ExecuteUntilRowsAreWritten(*running, Data() / "Closed");

    CloseWindowsOf(*running);
    ASSERT_TRUE(QTest::qWaitFor([&] { return App().Documents().empty(); }, kWaitMs));
    // Exit waits for the closing test to let go of its machine.
    EXPECT_EQ(Exit(), 0);
    ExpectWholeRows(Data() / "Closed");
    // A closed test asks nothing.
    EXPECT_EQ(Reports(), 0u);
}

TEST_F(TestLifeCycleUiTest, ExitWhileATestRunsStopsItAndClosesItsFiles)
{
    NewTestAnswers answers({{QStringLiteral("Running"), QStringLiteral("Long")}});
    m_Frame->RunCommand(ID_COLLECT_NEW);
    CBrascotDoc* running = ReadyTest("Running.tst");
    ASSERT_NE(running, nullptr);
    ExecuteUntilRowsAreWritten(*running, Data() / "Running");

    EXPECT_EQ(Exit(), 0);
    EXPECT_TRUE(App().Documents().empty());
    ExpectWholeRows(Data() / "Running");
}

TEST_F(TestLifeCycleUiTest, ASignalToEndClosesARunningTestAsExitDoes)
{
    NewTestAnswers answers({{QStringLiteral("Signalled"), QStringLiteral("Long")}});
    m_Frame->RunCommand(ID_COLLECT_NEW);
    CBrascotDoc* running = ReadyTest("Signalled.tst");
    ASSERT_NE(running, nullptr);
    ExecuteUntilRowsAreWritten(*running, Data() / "Signalled");

    std::raise(SIGTERM);
    EXPECT_EQ(m_Brascot.program.Run(), 0);
    EXPECT_TRUE(App().Documents().empty());
    ExpectWholeRows(Data() / "Signalled");
    EXPECT_EQ(Reports(), 0u);
}

// The control program itself, as a user starts it on a test file: offscreen,
// with a profile folder of its own.
class ProgramProcess
{
public:
    ProgramProcess(const fs::path& testFile, const fs::path& profileFolder)
    {
        std::vector<std::string> environment{"QT_QPA_PLATFORM=offscreen",
                                             "XDG_CONFIG_HOME=" + profileFolder.string()};
        for (char** variable = environ; *variable != nullptr; ++variable) {
            const std::string entry = *variable;
            if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0 && entry.rfind("XDG_CONFIG_HOME=", 0) != 0)
                environment.push_back(entry);
        }
        std::vector<char*> envp;
        for (std::string& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string program = orbisk::test::BrascotPath().string();
        std::string test = testFile.string();
        char* argv[] = {program.data(), test.data(), nullptr};
        if (posix_spawn(&m_Pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
            m_Pid = -1;
    }
    ~ProgramProcess()
    {
        if (m_Pid > 0 && !m_Status) {
            kill(m_Pid, SIGKILL);
            waitpid(m_Pid, nullptr, 0);
        }
    }
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    bool Started() const { return m_Pid > 0; }
    void Signal(int signal) const { kill(m_Pid, signal); }
    // The wait status once the program has ended; none when it runs on.
    std::optional<int> WaitForEnd(int ms)
    {
        const bool ended = QTest::qWaitFor(
            [&] {
                int status = 0;
                if (waitpid(m_Pid, &status, WNOHANG) == m_Pid)
                    m_Status = status;
                return m_Status.has_value();
            },
            ms);
        return ended ? m_Status : std::nullopt;
    }

private:
    pid_t m_Pid = -1;
    std::optional<int> m_Status;
};

class ProgramEndTest : public SimulatedMachineUiTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(ProgramEndTest, ASignalToEndClosesTheOpenTestAndTheProgramEndsWithZero)
{
    const fs::path test = WriteSimulatedMachineTest();
    ASSERT_FALSE(test.empty());
    fs::create_directories(test.parent_path() / "Logs");
    ProgramProcess program(test, m_Folder / "profile");
    ASSERT_TRUE(program.Started());
    // The test is open and its machine ready.
    const fs::path log = test.parent_path() / "Logs" / "Run1.log";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return orbisk::test::ReadFileBytes(log).find("System Ready!") != std::string::npos; },
        kWaitMs));

    program.Signal(GetParam());
    const std::optional<int> status = program.WaitForEnd(kWaitMs);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
}

INSTANTIATE_TEST_SUITE_P(EndingSignals, ProgramEndTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM  ? "SIGTERM"
                                                : info.param == SIGINT ? "SIGINT"
                                                                       : "SIGHUP");
                         });

} // namespace
} // namespace brascot
