#include "brascot/core/brascot_doc.h"

#include "brascot/core/command_ids.h"
#include "brascot/core/doc_templates.h"
#include "brascot/core/document_test_fixture.h"
#include "collections/chart_settings.h"
#include "collections/collect_veltrane_biaxial.h"
#include "collections/collection.h"
#include "devices/vt_controller.h"
#include "platform/program_folder.h"
#include "platform/serial_port_list.h"
#include "testing/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <thread>

namespace brascot {
namespace {

namespace fs = std::filesystem;

TEST(LowDriveSpace, AskedBelowThreeHundredDecimalMegabytes)
{
    EXPECT_EQ(LowDriveSpaceQuestion(299'999'999),
              "There are Less than 299MB Free Drive Space\nIn the Current "
              "Data Directory\n\nAre you sure you want to Execute the test?\n");
    EXPECT_EQ(LowDriveSpaceQuestion(0).substr(0, 22), "There are Less than 0M");
    EXPECT_EQ(LowDriveSpaceQuestion(300'000'000), "");
}

class NoPorts final : public orbisk::SerialPortList
{
public:
    std::vector<orbisk::SerialPortInfo> Enumerate() const override { return {}; }
};

// A test on the simulated machine run from its document: the GUI thread's part
// is played by the test's thread.
class BrascotDocRunTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        orbisk::SetSerialPortList(std::make_shared<NoPorts>());
        m_App.SetTestWorkingDir(m_Folder.string());
        m_Windows.m_Views.m_QueueGuiWork = true;
        m_Windows.m_Views.m_Stage = &m_Stage;
    }

    // A live test of one set: `stretch` seconds out and as long back, one data
    // row a second; its worker started and in manual control.
    CBrascotDoc* StartLiveTest(double stretch)
    {
        std::unique_ptr<orbisk::Collection> collection = NewTest();
        orbisk::ProtocolSet set;
        set.stretchDuration = stretch;
        set.recoveryDuration = stretch;
        collection->m_Protocol.InsertSet(0, set);
        const fs::path test = SaveTest("Run1", *collection);
        fs::create_directories(test.parent_path() / "Images");
        CBrascotDoc* document = Open(test);
        if (document == nullptr)
            return nullptr;
        document->StartTestThread();
        EXPECT_TRUE(Serve([&] {
            return document->m_bExecuteEnabled && document->m_bCollectNewEnabled && document->m_bResetEnabled;
        }));
        return document;
    }

    // The GUI thread's part, until `done` or a minute.
    template <typename Done> bool Serve(Done done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done() && std::chrono::steady_clock::now() < end) {
            m_Windows.m_Views.RunGuiWork();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    // The GUI thread's part until the run has ended and its end-of-test report
    // is asked: the worker posts the end of the run first and asks the report
    // afterwards (past a call on the GUI thread), so the commands alone do
    // not show that the report was asked.
    bool ServeToTheEndOfTestReport(const CBrascotDoc& document, size_t askedBefore)
    {
        return Serve([&] {
            return !document.m_bStopEnabled && document.m_bCollectNewEnabled &&
                   m_Ui.Questions().size() > askedBefore;
        });
    }

    static bool RunStateIs(const CBrascotDoc& document, bool execute, bool review, bool stop, bool collectNew)
    {
        return document.m_bExecuteEnabled == execute && document.m_bReviewProtocolEnabled == review &&
               document.m_bStopEnabled == stop && document.m_bCollectNewEnabled == collectNew;
    }

    size_t DataLines() const
    {
        std::ifstream data(m_Folder / "Run1" / "Run1Data.csv");
        return static_cast<size_t>(
            std::count(std::istreambuf_iterator<char>(data), std::istreambuf_iterator<char>(), '\n'));
    }

    // The text of the last question the test asked.
    std::string LastQuestion() const
    {
        const auto questions = m_Ui.Questions();
        return questions.empty() ? std::string() : questions.back().text;
    }

    // Once the machine's commands are back, the manual-control loop takes a
    // jog and its stop; the GUI thread's part is served meanwhile, as the
    // program's event loop does, so a worker that waits on it goes on.
    bool JogsAreCarriedOut(CBrascotDoc& document)
    {
        if (!Serve([&] { return document.m_bMoveToCentreEnabled && document.m_bSystemCalEnabled; }))
            return false;
        if (!document.Jog(7, 5, 1, 0) || !document.Jog(7, 0, 1, 0))
            return false;
        const orbisk::vtController* controller = document.GetController();
        return Serve([&] { return !controller->HasPendingStop(); });
    }

    RecordingStage m_Stage;
};

TEST_F(BrascotDocRunTest, ExecuteRunsTheTestToItsEndThenManualControlRunsAgain)
{
    CBrascotDoc* document = StartLiveTest(1.0);
    ASSERT_NE(document, nullptr);
    CommandState state;
    document->UpdateCommands(state);
    EXPECT_TRUE(state.Get(ID_EXECUTE).enabled);
    EXPECT_FALSE(state.Get(ID_STOP).enabled);

    document->OnExecute();
    EXPECT_TRUE(RunStateIs(*document, true, true, false, false));
    const size_t asked = m_Ui.Questions().size();
    ASSERT_TRUE(Serve([&] { return document->m_bStopEnabled; }));
    EXPECT_TRUE(RunStateIs(*document, false, true, true, false));
    ASSERT_TRUE(ServeToTheEndOfTestReport(*document, asked));
    EXPECT_TRUE(RunStateIs(*document, false, true, false, true));
    EXPECT_EQ(document->GetCollection()->m_EndCode, 0);
    // A header and a row for each second from 0 to 2; the report says where they are.
    EXPECT_EQ(DataLines(), 4u);
    EXPECT_EQ(LastQuestion().rfind("Test has been Successfully Completed.\n\nTest Folder:\n" +
                                       (m_Folder / "Run1").string() + "\n3 Data Rows and ",
                                   0),
              0u)
        << LastQuestion();
    EXPECT_TRUE(JogsAreCarriedOut(*document));

    bool closed = false;
    m_App.CloseAllDocuments([&] { closed = true; });
    m_Timers.Advance(0);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(m_App.Documents().empty());
}

// A range from before whose Min lies above its Max holds no position: the
// test says so as it opens, and Execute names it rather than the actuators.
TEST_F(BrascotDocRunTest, AReversedRangeFromBeforeIsToldAtOpenAndAtExecute)
{
    std::unique_ptr<orbisk::Collection> collection = NewTest();
    orbisk::ProtocolSet set;
    set.stretchDuration = 1;
    collection->m_Protocol.InsertSet(0, set);
    collection->m_Parameters.m_RangeLimits[0].positionMin = 8000;
    collection->m_Parameters.m_RangeLimits[0].positionMax = 2000;
    CBrascotDoc* document = Open(SaveTest("Run1", *collection));
    ASSERT_NE(document, nullptr);
    const std::string fault =
        "Displacement Soft Limit: Min 8000 um is above Max 2000 um, so the range is reversed.";
    ASSERT_FALSE(m_Ui.Questions().empty());
    EXPECT_EQ(m_Ui.Questions().back().text.rfind("This test's soft range limits hold no value:\n", 0), 0u);
    EXPECT_NE(m_Ui.Questions().back().text.find(fault), std::string::npos) << m_Ui.Questions().back().text;

    document->StartTestThread();
    ASSERT_TRUE(Serve([&] { return document->m_bExecuteEnabled && document->m_bCollectNewEnabled; }));
    document->OnExecute();
    const std::vector<orbisk::MessageBoxRequest> asked = m_Ui.Questions();
    EXPECT_TRUE(std::any_of(asked.begin(), asked.end(), [&fault](const orbisk::MessageBoxRequest& question) {
        return question.text.rfind("The soft range limits hold no value:\n", 0) == 0 &&
               question.text.find(fault) != std::string::npos;
    }));
    EXPECT_TRUE(RunStateIs(*document, true, true, false, true));
}

TEST_F(BrascotDocRunTest, StopEndsTheRunAndTheMachineCanBeJoggedAgain)
{
    CBrascotDoc* document = StartLiveTest(30.0);
    ASSERT_NE(document, nullptr);
    document->OnExecute();
    ASSERT_TRUE(Serve([&] { return document->m_bStopEnabled && DataLines() >= 2; }));
    const size_t asked = m_Ui.Questions().size();
    document->OnStop();
    ASSERT_TRUE(ServeToTheEndOfTestReport(*document, asked));
    EXPECT_EQ(document->GetCollection()->m_EndCode, orbisk::CollectVeltraneBiaxial::kEndStoppedByOperator);
    EXPECT_EQ(LastQuestion().rfind("Test has been Successfully Stopped.\n\nTest Folder:\n", 0), 0u);
    EXPECT_TRUE(JogsAreCarriedOut(*document));
}

// A finished test opened again: Execute asks before it writes a second run.
class RerunTest : public BrascotDocRunTest
{
protected:
    // Runs Run1 once to its end, closes it and opens it again as the command
    // line does; the reopened test, in manual control.
    CBrascotDoc* FinishedTestOpenedAgain()
    {
        CBrascotDoc* first = StartLiveTest(1.0);
        if (first == nullptr)
            return nullptr;
        first->OnExecute();
        EXPECT_TRUE(Serve([&] {
            return !first->m_bStopEnabled && first->m_bReviewProtocolEnabled && first->m_bCollectNewEnabled &&
                   !first->m_bExecuteEnabled;
        }));
        m_App.CloseAllDocuments();
        m_Timers.Advance(0);
        m_Finished = orbisk::test::FolderContents(m_Folder / "Run1");
        CBrascotDoc* again = nullptr;
        m_App.OpenCommandLineFile(m_Folder / "Run1" / "Run1.tst",
                                  [&](CBrascotDoc* document) { again = document; });
        if (again == nullptr)
            return nullptr;
        EXPECT_TRUE(Serve([&] { return again->m_bExecuteEnabled && again->m_bCollectNewEnabled; }));
        return again;
    }

    std::map<std::string, std::string> m_Finished;
};

TEST_F(RerunTest, ByDefaultTheRunGoesToANewFolderAndTheFinishedTestStaysAsItWas)
{
    CBrascotDoc* document = FinishedTestOpenedAgain();
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(m_Finished.count("Run1Data.csv"));
    // The command line's test is a live test like any other.
    EXPECT_EQ(m_Windows.m_Calls.back(), "MachineToolbar");
    const size_t asked = m_Ui.Questions().size();
    document->OnExecute(); // answered with its default
    ASSERT_EQ(m_Ui.Questions().size(), asked + 1);
    EXPECT_NE(m_Ui.Questions().back().text.find((m_Folder / "Run2").string()), std::string::npos);
    EXPECT_EQ(document->GetPathName(), m_Folder / "Run2" / "Run2.tst");
    EXPECT_EQ(document->GetTitle(), "Run2.tst");
    EXPECT_EQ(m_Profile.GetString("Settings", "TestFilename", ""), "Run2");
    ASSERT_TRUE(Serve([&] { return document->m_bStopEnabled; }));
    ASSERT_TRUE(ServeToTheEndOfTestReport(*document, asked + 1));

    EXPECT_EQ(orbisk::test::FolderContents(m_Folder / "Run1"), m_Finished);
    const auto second = orbisk::test::FolderContents(m_Folder / "Run2");
    for (const char* file : {"Run2.tst", "Run2Data.csv", "Logs/Run2.log", "Logs/Run2_PhaseTiming.csv"})
        EXPECT_TRUE(second.count(file)) << file;
    EXPECT_TRUE(std::none_of(second.begin(), second.end(),
                             [](const auto& file) { return file.first.find("Run1") != std::string::npos; }));
    EXPECT_NE(LastQuestion().find((m_Folder / "Run2").string() + "\n3 Data Rows"), std::string::npos);
}

TEST_F(RerunTest, ReplacingLeavesOnlyTheNewRunAndCancellingLeavesEverything)
{
    CBrascotDoc* document = FinishedTestOpenedAgain();
    ASSERT_NE(document, nullptr);
    m_Ui.QueueAnswer(orbisk::IDCUSTOM1 + 2);
    document->OnExecute();
    EXPECT_TRUE(RunStateIs(*document, true, true, false, true)) << "not started";
    EXPECT_FALSE(fs::exists(m_Folder / "Run2"));
    EXPECT_EQ(orbisk::test::FolderContents(m_Folder / "Run1"), m_Finished);

    // An image no new run writes stands for what would mix.
    std::ofstream(m_Folder / "Run1" / "Images" / "Run1.999999.000.tif") << "earlier";
    m_Ui.QueueAnswer(orbisk::IDCUSTOM1 + 1);
    document->OnExecute();
    EXPECT_EQ(document->GetPathName(), m_Folder / "Run1" / "Run1.tst");
    ASSERT_TRUE(Serve([&] { return document->m_bStopEnabled; }));
    ASSERT_TRUE(Serve([&] { return !document->m_bStopEnabled && document->m_bCollectNewEnabled; }));
    EXPECT_FALSE(fs::exists(m_Folder / "Run1" / "Images" / "Run1.999999.000.tif"));
    EXPECT_FALSE(fs::exists(m_Folder / "Run2"));
    EXPECT_EQ(DataLines(), 4u);
}

// A test folder copied without its Logs folder, opened from the command line,
// runs and writes its logs there.
TEST_F(BrascotDocRunTest, ATestOpenedWithoutItsLogsFolderRunsAndWritesItsLogs)
{
    std::unique_ptr<orbisk::Collection> collection = NewTest();
    orbisk::ProtocolSet set;
    set.stretchDuration = 1.0;
    set.recoveryDuration = 1.0;
    collection->m_Protocol.InsertSet(0, set);
    const fs::path test = SaveTest("Run1", *collection);
    fs::remove_all(test.parent_path() / "Logs");
    CBrascotDoc* document = nullptr;
    m_App.OpenCommandLineFile(test, [&](CBrascotDoc* opened) { document = opened; });
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(Serve([&] { return document->m_bExecuteEnabled && document->m_bCollectNewEnabled; }));
    const size_t asked = m_Ui.Questions().size();
    document->OnExecute();
    ASSERT_TRUE(Serve([&] { return document->m_bStopEnabled; })) << LastQuestion();
    ASSERT_TRUE(ServeToTheEndOfTestReport(*document, asked));
    EXPECT_EQ(LastQuestion().rfind("Test has been Successfully Completed.", 0), 0u) << LastQuestion();
    EXPECT_TRUE(fs::exists(m_Folder / "Run1" / "Logs" / "Run1_PhaseTiming.csv"));
    EXPECT_EQ(DataLines(), 4u);
}

// A test made for the other machine kind, opened from the command line, is
// refused and leaves its folder as it was, with or without a Logs folder.
TEST_F(BrascotDocRunTest, ATestOfTheOtherMachineKindLeavesItsFolderAsItWas)
{
    for (const bool withLogs : {false, true}) {
        const fs::path folder = m_Folder / (withLogs ? "WithLogs" : "WithoutLogs");
        fs::create_directories(folder);
        if (withLogs)
            fs::create_directories(folder / "Logs");
        std::ofstream(folder / "Press.tst") << "BEGIN_MULTISET\nName\tZMode\tZFunction\tZUnits\tZMagnitude\n"
                                               "Press\tForce\tRamp\tuN\t2000\n";
        const std::map<std::string, std::string> before = orbisk::test::FolderContents(folder);
        const size_t asked = m_Ui.Questions().size();
        CBrascotDoc* document = nullptr;
        bool answered = false;
        m_App.OpenCommandLineFile(folder / "Press.tst", [&](CBrascotDoc* opened) {
            document = opened;
            answered = true;
        });
        ASSERT_TRUE(Serve([&] { return answered; })) << withLogs;
        EXPECT_EQ(document, nullptr) << withLogs;
        ASSERT_GT(m_Ui.Questions().size(), asked) << withLogs;
        EXPECT_NE(m_Ui.Questions().back().text.find("a test of another machine kind is not run here"),
                  std::string::npos)
            << m_Ui.Questions().back().text;
        EXPECT_EQ(orbisk::test::FolderContents(folder), before) << withLogs;
        EXPECT_EQ(fs::exists(folder / "Logs"), withLogs);
    }
}

// Closing mid-run stops the test and joins the worker before the document
// goes.
TEST_F(BrascotDocRunTest, ClosingMidRunStopsTheTestAndJoinsTheWorker)
{
    CBrascotDoc* document = StartLiveTest(30.0);
    ASSERT_NE(document, nullptr);
    document->OnExecute();
    ASSERT_TRUE(Serve([&] { return document->m_bStopEnabled && DataLines() >= 2; }));
    bool closed = false;
    m_App.CloseAllDocuments([&] { closed = true; });
    EXPECT_FALSE(document->HasWorker());
    m_Timers.Advance(0);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(m_App.Documents().empty());
    // Whatever the worker queued for the views is dropped, not delivered.
    m_Windows.m_Views.RunGuiWork();
}

class CountingSink final : public ChartPointSink
{
public:
    void AddPoint(int, double, double) override { ++m_Points; }
    void DrawNewPoints(int) override {}
    void ClearSeriesToLastPoint(int) override {}
    std::atomic<int> m_Points{0};
};

// The chart definitions open chart views numbered from 1 in key order; the
// collection's points reach the view of their number, others are ignored.
TEST_F(BrascotDocRunTest, ChartViewsAreNumberedAndFedByNumber)
{
    std::unique_ptr<orbisk::Collection> collection = NewTest();
    collection->m_Charts.clear();
    for (int key : {4, 9})
        collection->m_Charts[key] = std::make_unique<orbisk::ChartSettings>(key);
    CBrascotDoc* document = Open(SaveTest("Charts1", *collection));
    ASSERT_NE(document, nullptr);
    orbisk::Collection& opened = *document->GetCollection();
    opened.m_Charts.clear();
    for (int key : {4, 9})
        opened.m_Charts[key] = std::make_unique<orbisk::ChartSettings>(key);
    document->StartTestThread();
    std::vector<int> numbers;
    for (const RecordingViews::Opened& view : m_Windows.m_Views.m_Opened)
        if (view.index == kChartView)
            numbers.push_back(view.chartNumber);
    EXPECT_EQ(numbers, (std::vector<int>{1, 2}));
    EXPECT_EQ(document->m_nNextChartNumber, 3);
    EXPECT_EQ(opened.m_Charts.at(4)->m_ViewLinks[2], 1);
    EXPECT_EQ(opened.m_Charts.at(9)->m_ViewLinks[2], 2);

    CountingSink sink;
    document->Charts()->Attach(2, &sink);
    ASSERT_EQ(opened.m_ChartPointUserData, document);
    opened.m_ChartPointCallback(2, 0, 1.0, 2.0, opened.m_ChartPointUserData);
    opened.m_ChartPointCallback(7, 0, 1.0, 2.0, opened.m_ChartPointUserData);
    EXPECT_EQ(sink.m_Points, 1);
    m_App.CloseAllDocuments();
    opened.m_ChartPointCallback(2, 0, 1.0, 2.0, document);
    EXPECT_EQ(sink.m_Points, 1);
    m_Timers.Advance(0);
}

// The report of an opened test, asked from the test's thread as the worker
// asks it; the GUI thread's work runs at once.
class EndOfTestReportTest : public BrascotDocRunTest
{
protected:
    void SetUp() override
    {
        BrascotDocRunTest::SetUp();
        m_Windows.m_Views.m_QueueGuiWork = false;
        m_Document = Open(SaveTest("Report1", *NewTest()));
        ASSERT_NE(m_Document, nullptr);
    }

    CBrascotDoc* m_Document = nullptr;
};

TEST_F(EndOfTestReportTest, WhatCountsAsAnUnsavedChange)
{
    const struct
    {
        const char* what;
        std::function<void(CBrascotDoc&)> change;
    } cases[] = {
        {"nothing", [](CBrascotDoc&) {}},
        {"specimen size", [](CBrascotDoc& d) { d.GetCollection()->m_Parameters.m_SampleSizeX_um += 100; }},
        {"axis sign", [](CBrascotDoc& d) { d.GetController()->SetAxisDirection(1, -1.0); }},
        {"preload", [](CBrascotDoc& d) { d.GetController()->m_MotionSettings.kx += 5; }},
    };
    for (const auto& c : cases) {
        orbisk::Collection& collection = *m_Document->GetCollection();
        orbisk::vtController& controller = *m_Document->GetController();
        const orbisk::CollectionParameters parameters = collection.m_Parameters;
        const orbisk::MotionSettings motion = controller.m_MotionSettings;
        const double sign = controller.GetAxisDirection(1);
        c.change(*m_Document);
        EXPECT_EQ(m_Document->HasUnsavedChanges(), std::string(c.what) != "nothing") << c.what;
        // Restored, the flag stays until a template is saved.
        collection.m_Parameters = parameters;
        controller.m_MotionSettings = motion;
        controller.SetAxisDirection(1, sign);
        EXPECT_EQ(m_Document->HasUnsavedChanges(), std::string(c.what) != "nothing") << c.what;
        collection.m_DefinitionModified = false;
    }
}

TEST_F(EndOfTestReportTest, SaveTemplateSavesAndShowsTheSameReportAgain)
{
    FixedTemplateName prompt({m_Folder, "Kept"});
    m_App.m_TemplateNamePrompt = &prompt;
    m_Document->GetCollection()->m_Parameters.m_SampleSizeY_um += 100;
    m_Ui.QueueAnswer(orbisk::IDCANCEL);
    m_Ui.QueueAnswer(orbisk::IDNO);
    EXPECT_FALSE(m_Document->ShowEndOfTestReport(3));
    EXPECT_EQ(prompt.m_Asked, 1);
    EXPECT_TRUE(fs::is_regular_file(m_Folder / "Kept.tmt"));
    const auto questions = m_Ui.Questions();
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0].text, questions[1].text);
    EXPECT_NE(questions[1].text.find("Force Range Limit Reached.\n"), std::string::npos);
    EXPECT_NE(questions[1].text.find("Save Template"), std::string::npos);
    // Saved: the next report has nothing to save.
    EXPECT_FALSE(m_Document->HasUnsavedChanges());
    EXPECT_EQ(m_Timers.Pending(), 0u);
}

// A template that could not be written saves nothing: the changes stay
// unsaved, so that closing asks again, and the person is told.
TEST_F(EndOfTestReportTest, ATemplateThatCannotBeWrittenLeavesTheChangesUnsaved)
{
    const fs::path notAFolder = m_Folder / "plain file";
    std::ofstream(notAFolder) << "";
    FixedTemplateName prompt({notAFolder, "Kept"});
    m_Document->GetCollection()->m_Parameters.m_SampleSizeY_um += 100;
    m_Document->OnSaveAsTemplate(prompt);
    EXPECT_TRUE(m_Document->HasUnsavedChanges());
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text,
              "The template could not be written:\n" + (notAFolder / "Kept.tmt").string());
}

TEST_F(EndOfTestReportTest, ATestWithUnsavedChangesAsksBeforeItClosesKeepingThemByDefault)
{
    FixedTemplateName prompt({m_Folder, "Kept"});
    m_App.m_TemplateNamePrompt = &prompt;
    // Nothing changed: nothing asked.
    EXPECT_TRUE(m_Document->SaveModified());
    EXPECT_TRUE(m_Ui.Questions().empty());

    m_Document->GetCollection()->m_Parameters.m_SampleSizeY_um += 100;
    // While a run starts or runs its report offers the template: nothing asked.
    m_Document->m_bCollectNewEnabled = false;
    EXPECT_TRUE(m_Document->SaveModified());
    EXPECT_TRUE(m_Ui.Questions().empty());
    m_Document->m_bCollectNewEnabled = true;

    // Cancel keeps the test open, No lets the changes go.
    m_Ui.QueueAnswer(orbisk::IDCANCEL);
    EXPECT_FALSE(m_Document->SaveModified());
    m_Ui.QueueAnswer(orbisk::IDNO);
    EXPECT_TRUE(m_Document->SaveModified());
    ASSERT_EQ(m_Ui.Questions().size(), 2u);
    const orbisk::MessageBoxRequest question = m_Ui.Questions()[0];
    EXPECT_NE(question.text.find("not saved as a template"), std::string::npos) << question.text;
    EXPECT_EQ(question.caption, "");
    EXPECT_EQ(orbisk::MessageBoxDefaultButtonId(question), orbisk::IDYES);
    EXPECT_EQ(prompt.m_Asked, 0);
    EXPECT_FALSE(fs::exists(m_Folder / "Kept.tmt"));

    // The default keeps them as a template; then nothing is left to ask.
    EXPECT_TRUE(m_Document->SaveModified());
    EXPECT_EQ(prompt.m_Asked, 1);
    EXPECT_TRUE(fs::is_regular_file(m_Folder / "Kept.tmt"));
    EXPECT_EQ(m_Ui.Questions().size(), 3u);
    EXPECT_FALSE(m_Document->HasUnsavedChanges());
}

TEST_F(EndOfTestReportTest, StartANewTestRunsCollectNewOnceAfter100Ms)
{
    m_Ui.QueueAnswer(orbisk::IDYES);
    EXPECT_TRUE(m_Document->ShowEndOfTestReport(0));
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text.rfind("Test has been Successfully Completed.\n\nTest Folder:\n", 0),
              0u);
    EXPECT_EQ(m_Timers.Pending(), 1u);
    m_Timers.Advance(99);
    EXPECT_EQ(m_App.Documents().size(), 1u);
    // Collect New closes the finished test first.
    m_Timers.Advance(1);
    EXPECT_TRUE(m_App.Documents().empty());
}

} // namespace
} // namespace brascot
