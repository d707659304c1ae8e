// The life of tests through the program as main.cpp builds it, offscreen, on
// the simulated machine with its camera's live window open: every way a test
// ends (stopped, run to its end, replaced by the next one, closed idle or
// running, the program quit or told to end by a signal) leaves the program
// whole and each test folder with whole data rows.
#include "brascot/core/brascot_app.h"
#include "brascot/core/brascot_doc.h"
#include "brascot/core/command_ids.h"
#include "brascot/core/run_files.h"
#include "brascot/ui/control_panel.h"
#include "brascot/ui/emulated_program_fixture.h"
#include "brascot/ui/fault_to_exit.h"
#include "brascot/ui/main_frame.h"
#include "brascot/ui/stage_view.h"
#include "brascot/ui/started_app_fixture.h"
#include "collections/collection.h"
#include "collections/collection_file.h"
#include "collections/display.h"
#include "devices/gen2/vt_gen2.h"
#include "images/test_scratch_folder.h"
#include "orbisk-qt/qt_settings_store.h"
#include "orbisk-qt/video_window.h"
#include "platform/program_folder.h"
#include "platform/serial_port.h"
#include "platform/ui_service.h"
#include "testing/shell_signals.h"
#include "testing/test_files.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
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
    return orbisk::test::FileLines(testFolder / (testFolder.filename().string() + "Data.csv"));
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

// The one open test of `app` (its title begins with the file's name; a
// connected machine follows it), once its machine is ready and Execute is
// offered; null when that does not come.
CBrascotDoc* ReadyTestOf(CBrascotApp& app, CMainFrame& frame, const std::string& title)
{
    const bool ready = QTest::qWaitFor(
        [&] {
            const std::vector<CBrascotDoc*> open = app.Documents();
            return open.size() == 1 && open[0]->GetTitle().rfind(title, 0) == 0 &&
                   open[0]->m_bCollectNewEnabled &&
                   (frame.RefreshCommands(), frame.Action(ID_EXECUTE)->isEnabled());
        },
        kWaitMs);
    return ready ? app.Documents()[0] : nullptr;
}

// The names of the sets a test file holds; nothing when it does not load.
std::vector<std::string> SetNamesOf(const fs::path& testFile)
{
    std::unique_ptr<orbisk::Collection> collection;
    std::string token;
    orbisk::CollectionFile file;
    if (file.Load(collection, orbisk::ProgramFolder() / "Hardware.ini", testFile, token, false) != 1)
        return {};
    std::vector<std::string> names;
    for (int set = 0; set < collection->m_Protocol.GetSetCount(); ++set)
        names.push_back(collection->m_Protocol.GetSetName(set));
    return names;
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
    CBrascotDoc* ReadyTest(const std::string& title) { return ReadyTestOf(App(), *m_Frame, title); }

    // The test's live video window: a window of this program, on screen.
    static bool ShowsLiveVideo(const CBrascotDoc& document)
    {
        const orbisk::Collection& collection = *document.GetCollection();
        const auto* window = dynamic_cast<const orbisk::VideoWindow*>(
            collection.GetDisplay(collection.FindDisplay(orbisk::DisplayVideo, 1)));
        return window != nullptr && window->Widget() != nullptr && window->Widget()->isVisible();
    }
    // The live window is opened from the worker as the machine connects,
    // before the machine is ready; the ready state can still reach the GUI
    // thread a turn ahead of the opening, as the worker's updates are
    // delivered in batches.
    static bool OpensLiveVideo(const CBrascotDoc& document)
    {
        return QTest::qWaitFor([&] { return ShowsLiveVideo(document); }, kWaitMs);
    }

    // Execute, and the run under way with data rows written.
    void ExecuteUntilRowsAreWritten(CBrascotDoc& document, const fs::path& folder)
    {
        m_Frame->RunCommand(ID_EXECUTE);
        ASSERT_TRUE(QTest::qWaitFor([&] { return document.m_bStopEnabled; }, kWaitMs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return DataRows(folder).size() > 3; }, kWaitMs));
        EXPECT_TRUE(ShowsLiveVideo(document));
    }

    size_t Reports() const { return EndOfTestReports(m_Brascot.ui); }
    void CloseWindowsOf(const CBrascotDoc& document) { CloseShownWindows(*m_Frame, document); }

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
    EXPECT_TRUE(OpensLiveVideo(*stopped));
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
    EXPECT_TRUE(OpensLiveVideo(*completed));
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
    EXPECT_TRUE(OpensLiveVideo(*idle));
    ExpectWholeRows(Data() / "Completed");

    // Its windows closed, the test goes; then Exit.
    CloseWindowsOf(*idle);
    ASSERT_TRUE(QTest::qWaitFor([&] { return App().Documents().empty(); }, kWaitMs));
    EXPECT_EQ(Exit(), 0);
    EXPECT_FALSE(fs::exists(Data() / "Idle" / "IdleData.csv"));
    EXPECT_EQ(Reports(), 2u);
}

TEST_F(TestLifeCycleUiTest, NoCommandClosesARunningTestOnlyStopEndsItWithItsReport)
{
    NewTestAnswers answers({{QStringLiteral("Held"), QStringLiteral("Long")}});
    // A file dialog a command wrongly opened would wait for an answer: it is cancelled.
    QTimer cancelDialogs;
    cancelDialogs.setInterval(50);
    QObject::connect(&cancelDialogs, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    cancelDialogs.start();
    m_Frame->RunCommand(ID_COLLECT_NEW);
    CBrascotDoc* running = ReadyTest("Held.tst");
    ASSERT_NE(running, nullptr);
    const int closing[] = {ID_COLLECT_NEW, ID_REVIEW_PROTOCOL, ID_ANALYZE_AND_REVIEW_IMAGES,
                           ID_IMPORT_IMAGES};
    for (const int id : closing)
        EXPECT_TRUE(m_Frame->Action(id)->isEnabled()) << id;
    // Ctrl+O is Review Protocol's second key: it goes with it.
    EXPECT_TRUE(
        m_Frame->Action(ID_REVIEW_PROTOCOL)->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+O"))));

    ExecuteUntilRowsAreWritten(*running, Data() / "Held");
    m_Frame->RefreshCommands();
    for (const int id : closing) {
        EXPECT_FALSE(m_Frame->Action(id)->isEnabled()) << id;
        // Reached any way, it does nothing: the test runs on.
        m_Frame->RunCommand(id);
    }
    ASSERT_EQ(App().Documents().size(), 1u);
    EXPECT_EQ(App().Documents()[0], running);
    EXPECT_TRUE(running->m_bStopEnabled);
    EXPECT_EQ(Reports(), 0u);

    // Stop ends it with its report; then they are offered again.
    m_Frame->RunCommand(ID_STOP);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Reports() == 1; }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return running->m_bCollectNewEnabled; }, kWaitMs));
    m_Frame->RefreshCommands();
    for (const int id : closing)
        EXPECT_TRUE(m_Frame->Action(id)->isEnabled()) << id;
    ExpectWholeRows(Data() / "Held");
}

TEST_F(TestLifeCycleUiTest, AnEditedSequenceMarksTheTitleAtOnceAndIsAskedAboutBeforeTheTestCloses)
{
    NewTestAnswers answers({{QStringLiteral("Edited"), QStringLiteral("Short")}});
    m_Frame->RunCommand(ID_COLLECT_NEW);
    CBrascotDoc* test = ReadyTest("Edited.tst");
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(m_Frame->windowTitle(), "Torvanel - Edited.tst");
    CStageView* stage = StageViewOf(*m_Frame);
    ASSERT_NE(stage, nullptr);
    ASSERT_TRUE(PressStageButton(*stage, QStringLiteral("Insert Below")));
    EXPECT_EQ(stage->Model().Protocol().GetSetCount(), 2);
    // No command ran: the title follows the edit itself.
    EXPECT_EQ(m_Frame->windowTitle(), "Torvanel - Edited.tst*");

    // Exit and Collect New ask first; Cancel keeps the test as it is.
    for (const int id : {ID_APP_EXIT, ID_COLLECT_NEW}) {
        const size_t asked = m_Brascot.ui.Questions().size();
        m_Brascot.ui.QueueAnswer(orbisk::IDCANCEL);
        m_Frame->RunCommand(id);
        ASSERT_EQ(m_Brascot.ui.Questions().size(), asked + 1) << id;
        const orbisk::MessageBoxRequest question = m_Brascot.ui.Questions().back();
        EXPECT_NE(question.text.find("not saved as a template"), std::string::npos) << question.text;
        EXPECT_EQ(orbisk::MessageBoxDefaultButtonId(question), orbisk::IDYES);
        QTest::qWait(100);
        ASSERT_EQ(App().Documents().size(), 1u) << id;
        EXPECT_EQ(App().Documents()[0], test);
        EXPECT_EQ(stage->Model().Protocol().GetSetCount(), 2);
    }
    EXPECT_EQ(answers.Answered(), 1u);
    // No lets the edit go, and the program ends.
    const size_t asked = m_Brascot.ui.Questions().size();
    m_Brascot.ui.QueueAnswer(orbisk::IDNO);
    EXPECT_EQ(Exit(), 0);
    ASSERT_EQ(m_Brascot.ui.Questions().size(), asked + 1);
    EXPECT_NE(m_Brascot.ui.Questions().back().text.find("not saved as a template"), std::string::npos);
}

TEST_F(TestLifeCycleUiTest, SaveWritesTheSetsAsShownAndTheReopenedTestShowsThem)
{
    NewTestAnswers answers({{QStringLiteral("Saved"), QStringLiteral("Short")}});
    m_Frame->RunCommand(ID_COLLECT_NEW);
    CBrascotDoc* test = ReadyTest("Saved.tst");
    ASSERT_NE(test, nullptr);
    const fs::path file = Data() / "Saved" / "Saved.tst";
    const std::vector<std::string> before = SetNamesOf(file);
    ASSERT_EQ(before.size(), 1u);
    CStageView* stage = StageViewOf(*m_Frame);
    ASSERT_NE(stage, nullptr);
    ASSERT_TRUE(PressStageButton(*stage, QStringLiteral("Insert Below")));
    const orbisk::MultiSetProtocol shown = stage->Model().Protocol();
    ASSERT_EQ(shown.GetSetCount(), 2);
    EXPECT_EQ(SetNamesOf(file), before);

    // Ctrl+S is File > Save.
    EXPECT_TRUE(m_Frame->Action(ID_FILE_SAVE)->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+S"))));
    m_Frame->RunCommand(ID_FILE_SAVE);
    const std::vector<std::string> saved{shown.GetSetName(0), shown.GetSetName(1)};
    EXPECT_EQ(SetNamesOf(file), saved);

    // The test closed and opened again shows the saved sets. Its last window
    // asks about the template: No leaves the saved test as it is. A test is
    // given to the program as it starts, with no other test's machine still
    // being let go: its window takes input again once that has ended.
    const size_t askedAtClose = m_Brascot.ui.Questions().size();
    m_Brascot.ui.QueueAnswer(orbisk::IDNO);
    CloseWindowsOf(*test);
    ASSERT_EQ(m_Brascot.ui.Questions().size(), askedAtClose + 1);
    EXPECT_NE(m_Brascot.ui.Questions().back().text.find("not saved as a template"), std::string::npos);
    ASSERT_TRUE(QTest::qWaitFor([&] { return App().Documents().empty() && m_Frame->isEnabled(); }, kWaitMs));
    // Opened again as the program opens a test it is given: the live test, and
    // edited as a person edits it, once its machine is ready.
    CBrascotDoc* reopened = nullptr;
    App().OpenCommandLineFile(file, [&](CBrascotDoc* opened) { reopened = opened; });
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return reopened != nullptr && reopened->m_bCollectNewEnabled && reopened->m_bExecuteEnabled; },
        kWaitMs));
    // The main window offers it to run, as it did the test it collected.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_Frame->Action(ID_EXECUTE)->isEnabled(); }, kWaitMs));
    ASSERT_NE(StageViewOf(*m_Frame), nullptr);
    EXPECT_EQ(StageViewOf(*m_Frame)->Model().Protocol().GetSetCount(), 2);

    // The question at Exit is about the template: No leaves the saved test as it is.
    ASSERT_TRUE(PressStageButton(*StageViewOf(*m_Frame), QStringLiteral("Insert Below")));
    const size_t asked = m_Brascot.ui.Questions().size();
    m_Brascot.ui.QueueAnswer(orbisk::IDNO);
    EXPECT_EQ(Exit(), 0);
    ASSERT_EQ(m_Brascot.ui.Questions().size(), asked + 1);
    EXPECT_NE(m_Brascot.ui.Questions().back().text.find("not saved as a template"), std::string::npos);
    EXPECT_EQ(SetNamesOf(file), saved);
}

// A finished run's test file records how its data was taken: an edit made
// after the run reaches a template, by Save's question or by a signal, never
// that file.
TEST_F(TestLifeCycleUiTest, AFinishedRunsTestFileStaysAsItRanAndEditsAfterItGoToATemplate)
{
    NewTestAnswers answers({{QStringLiteral("Finished"), QStringLiteral("Short")}});
    m_Frame->RunCommand(ID_COLLECT_NEW);
    CBrascotDoc* finished = ReadyTest("Finished.tst");
    ASSERT_NE(finished, nullptr);
    m_Frame->RunCommand(ID_EXECUTE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Reports() == 1; }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished->m_bMoveToCentreEnabled; }, kWaitMs));
    const fs::path file = Data() / "Finished" / "Finished.tst";
    const std::string ran = orbisk::test::ReadFileBytes(file);
    ASSERT_EQ(SetNamesOf(file).size(), 1u);
    CStageView* stage = StageViewOf(*m_Frame);
    ASSERT_NE(stage, nullptr);
    ASSERT_TRUE(PressStageButton(*stage, QStringLiteral("Insert Below")));
    EXPECT_EQ(m_Frame->windowTitle(), "Torvanel - Finished.tst*");

    // Save asks whether the edit goes to a template; No keeps nothing.
    const auto saveAnswering = [&](int answer) {
        const size_t asked = m_Brascot.ui.Questions().size();
        m_Brascot.ui.QueueAnswer(answer);
        m_Frame->RunCommand(ID_FILE_SAVE);
        ASSERT_EQ(m_Brascot.ui.Questions().size(), asked + 1);
        EXPECT_EQ(m_Brascot.ui.Questions().back().text, RunRecordSaveQuestion(Data() / "Finished").text);
        EXPECT_EQ(orbisk::test::ReadFileBytes(file), ran);
    };
    saveAnswering(orbisk::IDNO);
    EXPECT_EQ(m_Frame->windowTitle(), "Torvanel - Finished.tst*");

    // Yes: the template named keeps the edited sets, and nothing is unsaved.
    {
        TemplateNameAnswer nameTemplate(QStringLiteral("Next"));
        saveAnswering(orbisk::IDYES);
    }
    const fs::path templates = App().GetTemplateDir();
    EXPECT_EQ(SetNamesOf(templates / "Next.tmt").size(), 2u);
    m_Frame->RefreshCommands();
    EXPECT_EQ(m_Frame->windowTitle(), "Torvanel - Finished.tst");

    // A later edit, then a signal: the edit is kept as a template of its own.
    ASSERT_TRUE(PressStageButton(*stage, QStringLiteral("Insert Below")));
    const size_t asked = m_Brascot.ui.Questions().size();
    std::raise(SIGTERM);
    EXPECT_EQ(m_Brascot.program.Run(), 0);
    EXPECT_EQ(m_Brascot.ui.Questions().size(), asked);
    EXPECT_EQ(orbisk::test::ReadFileBytes(file), ran);
    EXPECT_EQ(SetNamesOf(templates / "Finished edits after the run.tmt").size(), 3u);
}

TEST_F(TestLifeCycleUiTest, ASignalWritesAnUnsavedEditIntoTheTestAndEndsWithinTwoSecondsAskingNothing)
{
    NewTestAnswers answers({{QStringLiteral("Unsaved"), QStringLiteral("Short")}});
    m_Frame->RunCommand(ID_COLLECT_NEW);
    ASSERT_NE(ReadyTest("Unsaved.tst"), nullptr);
    CStageView* stage = StageViewOf(*m_Frame);
    ASSERT_NE(stage, nullptr);
    ASSERT_TRUE(PressStageButton(*stage, QStringLiteral("Insert Below")));
    ASSERT_TRUE(PressStageButton(*stage, QStringLiteral("Insert Below")));
    const orbisk::MultiSetProtocol shown = stage->Model().Protocol();
    ASSERT_EQ(shown.GetSetCount(), 3);
    const size_t asked = m_Brascot.ui.Questions().size();

    const auto signalled = std::chrono::steady_clock::now();
    std::raise(SIGTERM);
    EXPECT_EQ(m_Brascot.program.Run(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(2));
    EXPECT_EQ(m_Brascot.ui.Questions().size(), asked);
    EXPECT_EQ(SetNamesOf(Data() / "Unsaved" / "Unsaved.tst"),
              (std::vector<std::string>{shown.GetSetName(0), shown.GetSetName(1), shown.GetSetName(2)}));
}

TEST_F(TestLifeCycleUiTest, ClosingARunningTestsWindowAsksFirstThenStopsItWithItsReportAndItsWindowsGo)
{
    NewTestAnswers answers({{QStringLiteral("Closed"), QStringLiteral("Long")}});
    m_Frame->RunCommand(ID_COLLECT_NEW);
    CBrascotDoc* running = ReadyTest("Closed.tst");
    ASSERT_NE(running, nullptr);
    ExecuteUntilRowsAreWritten(*running, Data() / "Closed");

    // The default answer keeps it running, its windows in place.
    const size_t asked = m_Brascot.ui.Questions().size();
    CloseWindowsOf(*running);
    ASSERT_GT(m_Brascot.ui.Questions().size(), asked);
    const orbisk::MessageBoxRequest question = m_Brascot.ui.Questions()[asked];
    EXPECT_EQ(question.text, StopRunningTestQuestion(false));
    EXPECT_EQ(question.caption, "Torvanel");
    EXPECT_EQ(orbisk::MessageBoxDefaultButtonId(question), orbisk::IDNO);
    const size_t rows = DataRows(Data() / "Closed").size();
    ASSERT_TRUE(QTest::qWaitFor([&] { return DataRows(Data() / "Closed").size() > rows; }, kWaitMs));
    ASSERT_EQ(App().Documents().size(), 1u);
    EXPECT_TRUE(running->IsRunning());
    EXPECT_EQ(Reports(), 0u);

    // Yes: stopped as Stop stops it, its report shown, and then its windows go.
    m_Brascot.ui.QueueAnswer(orbisk::IDYES);
    CloseWindowsOf(*running);
    ASSERT_TRUE(QTest::qWaitFor([&] { return App().Documents().empty(); }, kWaitMs));
    ASSERT_EQ(Reports(), 1u);
    const orbisk::MessageBoxRequest report = m_Brascot.ui.Questions().back();
    EXPECT_EQ(report.text.rfind("Test has been Successfully Stopped.\n", 0), 0u) << report.text;
    // A test being closed is offered no new test.
    EXPECT_EQ(orbisk::MessageBoxButtonIds(report), std::vector<int>{orbisk::IDOK});
    ExpectWholeRows(Data() / "Closed");
    EXPECT_EQ(Exit(), 0);
}

TEST_F(TestLifeCycleUiTest, ExitOrTheMainWindowsCloseWhileATestRunsAsksFirstThenEndsItWithItsReport)
{
    NewTestAnswers answers({{QStringLiteral("Running"), QStringLiteral("Long")}});
    m_Frame->RunCommand(ID_COLLECT_NEW);
    CBrascotDoc* running = ReadyTest("Running.tst");
    ASSERT_NE(running, nullptr);
    ExecuteUntilRowsAreWritten(*running, Data() / "Running");

    // A misclick of either asks; the default keeps the test running.
    for (const bool closeButton : {false, true}) {
        const size_t asked = m_Brascot.ui.Questions().size();
        if (closeButton)
            m_Frame->close();
        else
            m_Frame->RunCommand(ID_APP_EXIT);
        ASSERT_EQ(m_Brascot.ui.Questions().size(), asked + 1) << closeButton;
        const orbisk::MessageBoxRequest question = m_Brascot.ui.Questions().back();
        EXPECT_EQ(question.text, StopRunningTestQuestion(true));
        EXPECT_EQ(question.caption, "Torvanel");
        EXPECT_EQ(orbisk::MessageBoxDefaultButtonId(question), orbisk::IDNO);
        const size_t rows = DataRows(Data() / "Running").size();
        ASSERT_TRUE(QTest::qWaitFor([&] { return DataRows(Data() / "Running").size() > rows; }, kWaitMs));
        EXPECT_TRUE(running->IsRunning());
        EXPECT_TRUE(m_Frame->isVisible());
    }
    EXPECT_EQ(Reports(), 0u);

    // Yes: the test ends with its report, then the program.
    m_Brascot.ui.QueueAnswer(orbisk::IDYES);
    EXPECT_EQ(Exit(), 0);
    EXPECT_TRUE(App().Documents().empty());
    ASSERT_EQ(Reports(), 1u);
    EXPECT_EQ(m_Brascot.ui.Questions().back().text.rfind("Test has been Successfully Stopped.\n", 0), 0u);
    ExpectWholeRows(Data() / "Running");
}

TEST_F(TestLifeCycleUiTest, ASignalEndsARunningTestAtOnceWithWholeRowsAskingNothing)
{
    NewTestAnswers answers({{QStringLiteral("Signalled"), QStringLiteral("Long")}});
    m_Frame->RunCommand(ID_COLLECT_NEW);
    CBrascotDoc* running = ReadyTest("Signalled.tst");
    ASSERT_NE(running, nullptr);
    ExecuteUntilRowsAreWritten(*running, Data() / "Signalled");
    const size_t asked = m_Brascot.ui.Questions().size();

    std::raise(SIGTERM);
    EXPECT_EQ(m_Brascot.program.Run(), 0);
    EXPECT_TRUE(App().Documents().empty());
    ExpectWholeRows(Data() / "Signalled");
    EXPECT_EQ(m_Brascot.ui.Questions().size(), asked);
}

// How a controller's link fails in the middle of a run, and what the
// report says of it.
struct ProgramLinkFault
{
    EmulatedController kind;
    emulators::EmulatorFault fault;
    const char* faultText;
};

std::string LinkFaultName(const ::testing::TestParamInfo<ProgramLinkFault>& info)
{
    const char* kind = info.param.kind == EmulatedController::FirstGeneration ? "Gen1" : "Gen2";
    const char* fault = info.param.fault == emulators::EmulatorFault::DropLink  ? "Drop"
                        : info.param.fault == emulators::EmulatorFault::Silence ? "Silence"
                                                                                : "Garbage";
    return std::string(kind) + fault;
}

class LinkFaultProgramUiTest : public EmulatedProgramUiTest,
                               public ::testing::WithParamInterface<ProgramLinkFault>
{
protected:
    LinkFaultProgramUiTest() : EmulatedProgramUiTest(GetParam().kind) {}

    void FailLink()
    {
        if (GetParam().fault == emulators::EmulatorFault::DropLink)
            m_Machine.Emulator().DropLink();
        else
            m_Machine.Emulator().InjectFault(GetParam().fault, -1);
    }
    // Starts the program with a template of one long set.
    bool StartWithALongTemplate()
    {
        if (!WriteOneSetTemplate(m_Folder, "Long", 60.0, 60.0))
            return false;
        m_Brascot.profile.SetString("Settings", "TemplateDir", (m_Folder / "Templates").string());
        return Start();
    }
    // Execute on the ready test, and the run under way with data rows in
    // `folder`; false when that did not come.
    bool RunUntilRowsAreWritten(CBrascotDoc& test, const fs::path& folder)
    {
        m_Frame->RunCommand(ID_EXECUTE);
        return QTest::qWaitFor([&] { return test.m_bStopEnabled; }, kWaitMs) &&
               QTest::qWaitFor([&] { return DataRows(folder).size() > 3; }, kWaitMs);
    }
    // The machine answers again: plugged in again after a drop, else its
    // link clear; false when it did not come back.
    bool RestoreLink()
    {
        if (GetParam().fault == emulators::EmulatorFault::DropLink)
            return m_Machine.PlugInAgain();
        m_Machine.Emulator().ClearFaults();
        return true;
    }
};

// What a test's log tells of its machine, from the controller's identity
// (whose second line an emulator gives as "Emulated") to "System Ready!":
// model, load sensors, calibration; empty until then.
std::string MachineIntroduction(const fs::path& log)
{
    const std::string text = orbisk::test::ReadFileBytes(log);
    const size_t emulated = text.find("\nEmulated\n");
    const size_t ready = text.find("System Ready!", emulated);
    if (emulated == std::string::npos || ready == std::string::npos)
        return {};
    const size_t from = text.rfind('\n', emulated - 1) + 1; // npos + 1: the text's start
    return text.substr(from, ready - from);
}

// A test on an emulated controller whose link fails in the middle of its
// run: the run ends and the report says which device failed and how, the
// machine's fields show the lost link and take no more values, and the test
// can be closed and a new one collected.
TEST_P(LinkFaultProgramUiTest, ALinkThatFailsMidRunEndsTheTestWithItsReasonAndANewTestFollows)
{
    ASSERT_TRUE(StartWithALongTemplate());
    const fs::path data = m_Folder / "Data";
    NewTestAnswers answers({{QStringLiteral("Faulted"), QStringLiteral("Long")},
                            {QStringLiteral("Next"), QStringLiteral("Long")}});
    m_Frame->RunCommand(ID_COLLECT_NEW);
    CBrascotDoc* faulted = ReadyTestOf(m_Brascot.app, *m_Frame, "Faulted.tst");
    ASSERT_NE(faulted, nullptr);
    auto* panel = m_Frame->findChild<CControlPanel*>();
    ASSERT_NE(panel, nullptr);
    const std::vector<QLineEdit*> fields = MachineFields(*panel);
    ASSERT_FALSE(fields.empty());
    ASSERT_TRUE(RunUntilRowsAreWritten(*faulted, data / "Faulted"));
    EXPECT_FALSE(AllShow(fields, "No link"));

    const std::string port = m_Machine.Emulator().PortPath();
    FailLink();
    ASSERT_TRUE(QTest::qWaitFor([&] { return EndOfTestReports(m_Brascot.ui) == 1; }, kWaitMs));
    const std::string report = m_Brascot.ui.Questions().back().text;
    EXPECT_EQ(report.rfind("Controller Error.\nTest has been Stopped.\nERROR - Serial Communication: " +
                               m_Machine.TypeName() + " on " + port + ": " + GetParam().faultText + "\n",
                           0),
              0u)
        << report;
    ExpectWholeRows(data / "Faulted");
    ASSERT_TRUE(QTest::qWaitFor([&] { return AllShow(fields, "No link"); }, kWaitMs));

    // The controller answers again, but the failed test drives it no more and
    // its fields keep showing the fault while events come and go.
    ASSERT_TRUE(RestoreLink());
    QTest::qWait(1000);
    EXPECT_TRUE(AllShow(fields, "No link"));
    m_Frame->RefreshCommands();
    EXPECT_FALSE(m_Frame->Action(ID_EXECUTE)->isEnabled());

    CloseShownWindows(*m_Frame, *faulted);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_Brascot.app.Documents().empty(); }, kWaitMs));
    // At once, while the closed test may still be letting go of the port.
    m_Frame->RunCommand(ID_COLLECT_NEW);
    CBrascotDoc* next = ReadyTestOf(m_Brascot.app, *m_Frame, "Next.tst");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(answers.Answered(), 2u);
    // It meets the machine as the first test did, no reply of the old link
    // taken for one of its own.
    const std::string introduction = MachineIntroduction(data / "Faulted" / "Logs" / "Faulted.log");
    ASSERT_FALSE(introduction.empty());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !MachineIntroduction(data / "Next" / "Logs" / "Next.log").empty(); }, kWaitMs));
    EXPECT_EQ(MachineIntroduction(data / "Next" / "Logs" / "Next.log"), introduction);
    auto* nextPanel = m_Frame->findChild<CControlPanel*>();
    ASSERT_NE(nextPanel, nullptr);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::vector<QLineEdit*> shown = MachineFields(*nextPanel);
            return !shown.empty() && std::none_of(shown.begin(), shown.end(), [](const QLineEdit* field) {
                return field->text().isEmpty() || field->text() == "No link";
            });
        },
        kWaitMs));
}

// From the fault to the program's end, its report and the tear-down of the
// test and its controller included, two seconds at most.
TEST_P(LinkFaultProgramUiTest, TheProgramEndsWithinTwoSecondsOfTheFault)
{
    ASSERT_TRUE(StartWithALongTemplate());
    NewTestAnswers answers({{QStringLiteral("Faulted"), QStringLiteral("Long")}});
    m_Frame->RunCommand(ID_COLLECT_NEW);
    CBrascotDoc* faulted = ReadyTestOf(m_Brascot.app, *m_Frame, "Faulted.tst");
    ASSERT_NE(faulted, nullptr);
    const fs::path folder = m_Folder / "Data" / "Faulted";
    ASSERT_TRUE(RunUntilRowsAreWritten(*faulted, folder));

    ASSERT_NO_FATAL_FAILURE(ExpectTheProgramEndsWithinTwoSecondsOfTheFault(
        m_Brascot, *m_Frame, m_Machine.Emulator(), [&] { FailLink(); }));
    m_Frame = nullptr;
    ExpectWholeRows(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Controllers, LinkFaultProgramUiTest,
    ::testing::Values(ProgramLinkFault{EmulatedController::FirstGeneration,
                                       emulators::EmulatorFault::DropLink, "the link was lost"},
                      ProgramLinkFault{EmulatedController::FirstGeneration, emulators::EmulatorFault::Silence,
                                       "no answer (the link fell silent)"},
                      ProgramLinkFault{EmulatedController::FirstGeneration, emulators::EmulatorFault::Garbled,
                                       "unreadable replies"},
                      ProgramLinkFault{EmulatedController::SecondGeneration,
                                       emulators::EmulatorFault::DropLink, "the link was lost"},
                      ProgramLinkFault{EmulatedController::SecondGeneration,
                                       emulators::EmulatorFault::Silence, "no answer (the link fell silent)"},
                      ProgramLinkFault{EmulatedController::SecondGeneration,
                                       emulators::EmulatorFault::Garbled, "unreadable replies"}),
    LinkFaultName);

// A first-generation controller whose replies are garbage from its first
// one: the test's set-up ends without a question asked on the broken link,
// the box before the program ends names the controller, its port and the
// fault, and the program's exit code tells the failure.
class ConnectFaultProgramUiTest : public EmulatedProgramUiTest
{
protected:
    ConnectFaultProgramUiTest() : EmulatedProgramUiTest(EmulatedController::FirstGeneration) {}
};

TEST_F(ConnectFaultProgramUiTest, ALinkThatFailsWhileConnectingIsToldAndTheProgramEnds)
{
    ASSERT_TRUE(WriteOneSetTemplate(m_Folder, "Long", 60.0, 60.0));
    m_Brascot.profile.SetString("Settings", "TemplateDir", (m_Folder / "Templates").string());
    ASSERT_TRUE(Start());
    m_Machine.Emulator().InjectFault(emulators::EmulatorFault::Garbled, -1);
    NewTestAnswers answers({{QStringLiteral("Faulted"), QStringLiteral("Long")}});
    m_Frame->RunCommand(ID_COLLECT_NEW);
    EXPECT_EQ(m_Brascot.program.Run(), kExitHardwareFailed);
    m_Frame = nullptr;
    const std::vector<orbisk::MessageBoxRequest> boxes = m_Brascot.ui.Questions();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, "Serial Communication: " + m_Machine.TypeName() + " on " +
                                     m_Machine.Emulator().PortPath() + ": unreadable replies\n\nExiting...");
    for (const orbisk::MessageBoxRequest& box : boxes)
        EXPECT_EQ(box.flags & 0xFu, orbisk::MB_OK) << box.text;
}

// Another program holding the controller's port: flock(1) takes the port's
// lock, as a second Brascot or a terminal program does, until it goes (with
// the command it runs, which holds the lock as well).
class PortHolder
{
public:
    explicit PortHolder(const std::string& port) : m_Port(port)
    {
        std::string program = "/usr/bin/flock";
        std::string path = port;
        std::string sleep = "sleep";
        std::string seconds = "120";
        char* argv[] = {program.data(), path.data(), sleep.data(), seconds.data(), nullptr};
        // A group of its own: the command it runs holds the lock too, and goes with it.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        if (posix_spawn(&m_Pid, program.c_str(), nullptr, &attributes, argv, environ) != 0)
            m_Pid = -1;
        posix_spawnattr_destroy(&attributes);
    }
    ~PortHolder() { Release(); }
    // Whether the port is held: one that opens is closed again at once.
    bool Holds() const
    {
        return m_Pid > 0 &&
               QTest::qWaitFor([this] { return Probe() == orbisk::SerialFault::PortBusy; }, 10000);
    }
    // Ends the holder, and waits until the port is free (false when it did
    // not come free): the command it ran lets go of the lock only as it
    // ends, which may be after the holder has been reaped.
    bool Release()
    {
        if (m_Pid <= 0)
            return true;
        ::kill(-m_Pid, SIGKILL);
        int status = 0;
        ::waitpid(m_Pid, &status, 0);
        m_Pid = -1;
        return QTest::qWaitFor([this] { return Probe() == orbisk::SerialFault::None; }, 10000);
    }

private:
    // How an open of the port fares; one that opens is closed again at once.
    orbisk::SerialFault Probe() const
    {
        orbisk::Serial probe;
        if (probe.Open(m_Port, orbisk::SerialSettings{}) != orbisk::SERIAL_OK)
            return probe.Fault();
        probe.CloseSerialPort();
        return orbisk::SerialFault::None;
    }

    std::string m_Port;
    pid_t m_Pid = -1;
};

// The controller's port as a person meets it at Collect New, on either
// generation: held by another program, Collect New says whose port it is and
// that another program has it, and opens nothing; with the other program
// gone, Collect New opens the test. A second-generation controller whose
// replies turn to garbage once it has told who it is is told the same way.
class PortFaultProgramUiTest : public EmulatedProgramUiTest,
                               public ::testing::WithParamInterface<EmulatedController>
{
protected:
    PortFaultProgramUiTest() : EmulatedProgramUiTest(GetParam()) {}

    // Collect New to its end; the test it opened, or null.
    CBrascotDoc* CollectNew()
    {
        std::optional<CBrascotDoc*> opened;
        m_Brascot.app.OnCollectNew([&opened](CBrascotDoc* document) { opened = document; });
        const bool ended = QTest::qWaitFor([&opened] { return opened.has_value(); }, 60000);
        // The flow lets go of itself on the next turn of the event loop.
        QTest::qWait(20);
        return ended ? *opened : nullptr;
    }
};

TEST_P(PortFaultProgramUiTest, APortHeldByAnotherProgramIsToldAndNothingOpens)
{
    ASSERT_TRUE(WriteOneSetTemplate(m_Folder, "Long", 60.0, 60.0));
    m_Brascot.profile.SetString("Settings", "TemplateDir", (m_Folder / "Templates").string());
    ASSERT_TRUE(Start());
    const std::string port = m_Machine.Emulator().PortPath();
    PortHolder holder(port);
    ASSERT_TRUE(holder.Holds());
    NewTestAnswers answers({{QStringLiteral("Held"), QStringLiteral("Long")}});
    EXPECT_EQ(CollectNew(), nullptr);
    EXPECT_EQ(answers.Answered(), 0u);
    const std::vector<orbisk::MessageBoxRequest> boxes = m_Brascot.ui.Questions();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, m_Machine.TypeName() + "'s port " + port +
                                 " is in use by another program.\nClose the program that holds it and try "
                                 "again.\n");
    EXPECT_EQ(boxes[0].flags & 0xFu, orbisk::MB_OK);
    EXPECT_FALSE(fs::exists(m_Folder / "Data" / "Held"));

    ASSERT_TRUE(holder.Release());
    CBrascotDoc* document = CollectNew();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(answers.Answered(), 1u);
    EXPECT_TRUE(fs::exists(m_Folder / "Data" / "Held" / "Held.tst"));
}

TEST_P(PortFaultProgramUiTest, GarbageAfterTheIdentificationIsToldWithThePort)
{
    ASSERT_TRUE(WriteOneSetTemplate(m_Folder, "Long", 60.0, 60.0));
    m_Brascot.profile.SetString("Settings", "TemplateDir", (m_Folder / "Templates").string());
    ASSERT_TRUE(Start());
    const bool first = GetParam() == EmulatedController::FirstGeneration;
    // The first generation is only looked for at Collect New: its garbage
    // comes as the test connects (in its parameter memory); the second's as
    // Collect New asks for its motors.
    m_Machine.Emulator().PlanFault({emulators::EmulatorFault::Garbled, -1, -1, first ? 1000 : 400});
    NewTestAnswers answers({{QStringLiteral("Garbled"), QStringLiteral("Long")}});
    const std::string fault =
        m_Machine.TypeName() + " on " + m_Machine.Emulator().PortPath() + ": unreadable replies";
    if (first) {
        m_Frame->RunCommand(ID_COLLECT_NEW);
        EXPECT_EQ(m_Brascot.program.Run(), kExitHardwareFailed);
        m_Frame = nullptr;
        const std::vector<orbisk::MessageBoxRequest> boxes = m_Brascot.ui.Questions();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().text, "Serial Communication: " + fault + "\n\nExiting...");
    } else {
        EXPECT_EQ(CollectNew(), nullptr);
        EXPECT_EQ(answers.Answered(), 0u);
        const std::vector<orbisk::MessageBoxRequest> boxes = m_Brascot.ui.Questions();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, std::string(orbisk::vtGen2::kCommunicationError) + "\n" + fault + "\n");
    }
    // Nothing was asked on the garbled link, nor blamed on the machine.
    for (const orbisk::MessageBoxRequest& box : m_Brascot.ui.Questions()) {
        EXPECT_EQ(box.flags & 0xFu, orbisk::MB_OK) << box.text;
        EXPECT_TRUE(box.buttonList.empty()) << box.text;
    }
}

INSTANTIATE_TEST_SUITE_P(Controllers, PortFaultProgramUiTest,
                         ::testing::Values(EmulatedController::FirstGeneration,
                                           EmulatedController::SecondGeneration),
                         [](const ::testing::TestParamInfo<EmulatedController>& info) {
                             return info.param == EmulatedController::FirstGeneration ? "Gen1" : "Gen2";
                         });

// How a person started the program: from a shell, or with nohup and its
// output piped into a reader that has gone (a tee that closed with the
// terminal).
enum class ProgramLaunch
{
    Shell,
    NohupIntoAGonePipe,
};

// The control program itself, as a user starts it on a test file (or on
// none): offscreen, with a profile folder of its own. Given a file for its
// error output, the program marks its start-up there.
class ProgramProcess
{
public:
    ProgramProcess(const fs::path& testFile, const fs::path& profileFolder, const fs::path& errorOutput = {},
                   ProgramLaunch launch = ProgramLaunch::Shell)
    {
        std::vector<std::string> environment{"QT_QPA_PLATFORM=offscreen",
                                             "XDG_CONFIG_HOME=" + profileFolder.string()};
        if (!errorOutput.empty())
            environment.push_back("BRASCOT_STARTUP_MARKS=1");
        for (char** variable = environ; *variable != nullptr; ++variable) {
            const std::string entry = *variable;
            if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0 && entry.rfind("XDG_CONFIG_HOME=", 0) != 0)
                environment.push_back(entry);
        }
        std::vector<char*> envp;
        for (std::string& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string nohup = "/usr/bin/nohup";
        std::string program = orbisk::test::BrascotPath().string();
        std::string test = testFile.string();
        std::vector<char*> argv;
        if (launch == ProgramLaunch::NohupIntoAGonePipe)
            argv.push_back(nohup.data());
        argv.push_back(program.data());
        if (!test.empty())
            argv.push_back(test.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!errorOutput.empty())
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorOutput.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int output[2] = {-1, -1};
        if (launch == ProgramLaunch::NohupIntoAGonePipe && ::pipe2(output, O_CLOEXEC) == 0) {
            posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
            posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
            posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
            ::close(output[0]);
        }
        // The ending signals as a shell leaves them, whatever this test's runner ignores.
        const orbisk::test::ShellSignalDefaults shellSignals;
        if (posix_spawn(&m_Pid, argv[0], &actions, shellSignals.Attributes(), argv.data(), envp.data()) != 0)
            m_Pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        if (output[1] >= 0)
            ::close(output[1]);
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

class ProgramPlacementTest : public SimulatedMachineUiTest
{
};

class ProgramHangupTest : public SimulatedMachineUiTest
{
};

TEST_P(ProgramEndTest, ASignalToEndClosesTheOpenTestAndTheProgramEndsWithZero)
{
    const fs::path test = WriteSimulatedMachineTest();
    ASSERT_FALSE(test.empty());
    fs::create_directories(test.parent_path() / "Logs");
    const std::string opened = orbisk::test::ReadFileBytes(test);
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
    // Nobody edited it: the test file is as it was, whatever the program laid out on this screen.
    EXPECT_EQ(orbisk::test::ReadFileBytes(test), opened);
    EXPECT_EQ(orbisk::test::ReadFileBytes(log).find("Unsaved changes"), std::string::npos);
}

// Started with nohup, its output piped into a tee that closed with the
// terminal: the terminal's hangup leaves it running with its test open, and
// it ends when asked, with 0, its test file as it was.
TEST_F(ProgramHangupTest, StartedWithNohupItOutlivesItsTerminalAndItsOutputsReader)
{
    const fs::path test = WriteSimulatedMachineTest();
    ASSERT_FALSE(test.empty());
    fs::create_directories(test.parent_path() / "Logs");
    const std::string opened = orbisk::test::ReadFileBytes(test);
    ProgramProcess program(test, m_Folder / "profile", {}, ProgramLaunch::NohupIntoAGonePipe);
    ASSERT_TRUE(program.Started());
    const fs::path log = test.parent_path() / "Logs" / "Run1.log";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return orbisk::test::ReadFileBytes(log).find("System Ready!") != std::string::npos; },
        kWaitMs));

    program.Signal(SIGHUP);
    // Twice the time a heeded signal takes to end it.
    EXPECT_FALSE(program.WaitForEnd(4000).has_value());

    program.Signal(SIGTERM);
    const std::optional<int> status = program.WaitForEnd(kWaitMs);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    EXPECT_EQ(orbisk::test::ReadFileBytes(test), opened);
}

// The window placement the program keeps in its profile comes only from a
// main window that was shown whole: a signal during the splash leaves none,
// one after the window was shown stores where it lies.
TEST_F(ProgramPlacementTest, ASignalBeforeTheMainWindowIsShownStoresNoPlacement)
{
    const fs::path profile = m_Folder / "profile";
    const fs::path stored = profile / "Haldmere" / "Torvanel.conf";
    const fs::path marks = m_Folder / "marks.txt";
    const auto placement = [&stored] {
        return orbisk::QtSettingsStore(QString::fromStdString(stored.string()))
            .GetString("Settings", "WindowPlacement", "");
    };
    const auto marked = [&marks](const char* mark) {
        return QTest::qWaitFor(
            [&] { return orbisk::test::ReadFileBytes(marks).find(mark) != std::string::npos; }, kWaitMs);
    };
    {
        ProgramProcess program({}, profile, marks);
        ASSERT_TRUE(program.Started());
        ASSERT_TRUE(marked("startup: splash painted"));
        program.Signal(SIGTERM);
        const std::optional<int> status = program.WaitForEnd(kWaitMs);
        ASSERT_TRUE(status.has_value());
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
        EXPECT_EQ(orbisk::test::ReadFileBytes(marks).find("startup: main window painted"), std::string::npos);
        EXPECT_EQ(placement(), "");
    }
    {
        ProgramProcess program({}, profile, marks);
        ASSERT_TRUE(program.Started());
        ASSERT_TRUE(marked("startup: main window painted"));
        program.Signal(SIGTERM);
        ASSERT_TRUE(program.WaitForEnd(kWaitMs).has_value());
    }
    // The window opened the first time: maximised, as it was shown.
    const QByteArray geometry = QByteArray::fromBase64(QByteArray::fromStdString(placement()));
    ASSERT_FALSE(geometry.isEmpty());
    QWidget window;
    ASSERT_TRUE(window.restoreGeometry(geometry));
    EXPECT_TRUE(window.isMaximized() || window.windowState().testFlag(Qt::WindowMaximized));
}

INSTANTIATE_TEST_SUITE_P(EndingSignals, ProgramEndTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM  ? "SIGTERM"
                                                : info.param == SIGINT ? "SIGINT"
                                                                       : "SIGHUP");
                         });

} // namespace
} // namespace brascot
