#include "brascot/core/brascot_doc.h"

#include "brascot/core/command_ids.h"
#include "brascot/core/controller_hold.h"
#include "brascot/core/doc_templates.h"
#include "brascot/core/document_test_fixture.h"
#include "brascot/core/graph_settings_model.h"
#include "brascot/core/specimen_prompts.h"
#include "brascot/core/stage_model.h"
#include "collections/collection.h"
#include "collections/collection_file.h"
#include "collections/display.h"
#include "devices/controller_command.h"
#include "devices/controller_system.h"
#include "devices/vt_controller.h"
#include "platform/message_log.h"
#include "platform/program_folder.h"
#include "testing/full_disk.h"
#include "testing/log_saved_as_it_is_read.h"
#include "testing/test_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <thread>

namespace brascot {
namespace {

namespace fs = std::filesystem;

// The Specimen menu's dialogs, answered by the test.
class ScriptedSpecimenPrompts final : public SpecimenPrompts
{
public:
    void EditComments(const fs::path& log) override { m_Comments = log; }
    bool EditDimensions(SpecimenDimensionModel& model, ControllerHold* hold) override
    {
        m_Word = m_Controller->GetCommandWord();
        m_Held = hold != nullptr;
        m_OpenedOnGaugeLength = model.m_GaugeLength;
        model.m_First = 0.25;
        model.m_GaugeLength = m_GaugeLength;
        return model.Ok();
    }
    double m_GaugeLength = 9000;
    double m_OpenedOnGaugeLength = -1; // what the dialog showed when it opened
    orbisk::vtController* m_Controller = nullptr;
    fs::path m_Comments;
    int32_t m_Word = -1;
    bool m_Held = false;
};

class BrascotDocTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        m_Ports = std::make_shared<CountingPortList>();
        orbisk::SetSerialPortList(m_Ports);
    }

    void TearDown() override
    {
        m_App.m_SpecimenPrompts = nullptr;
        DocumentTest::TearDown();
    }

    fs::path WriteTest(const std::string& name) { return SaveTest(name, *NewTest()); }

    // "Spec1" open on the simulated machine, its specimen commands enabled and
    // their dialogs answered by `prompts`.
    CBrascotDoc* OpenWithSpecimenPrompts(ScriptedSpecimenPrompts& prompts)
    {
        orbisk::ControllerSystemType = -1;
        CBrascotDoc* document = Open(WriteTest("Spec1"));
        if (document == nullptr)
            return nullptr;
        prompts.m_Controller = document->GetController();
        m_App.m_SpecimenPrompts = &prompts;
        document->m_bPositionCalEnabled = true;
        return document;
    }

    std::shared_ptr<CountingPortList> m_Ports;
};

TEST(FrameTitle, TheProgramThenTheActiveTestMarkedWhileItHasUnsavedChanges)
{
    EXPECT_EQ(FrameTitle("", false), "Torvanel");
    EXPECT_EQ(FrameTitle("", true), "Torvanel");
    EXPECT_EQ(FrameTitle("Run1.tst", false), "Torvanel - Run1.tst");
    EXPECT_EQ(FrameTitle("Run1.tst", true), "Torvanel - Run1.tst*");
}

TEST_F(BrascotDocTest, AStoredTestOpensOnTheSimulatedMachine)
{
    orbisk::ControllerSystemType = -1;
    const fs::path test = WriteTest("Run1");
    CBrascotDoc* document = Open(test);
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(m_Ui.Questions().empty());
    // The simulated controller connected and reported a planar biaxial machine:
    // the generic panel and the stage view follow the blank view.
    EXPECT_EQ(orbisk::ControllerSystemType.load(), orbisk::kSystemPryllox);
    EXPECT_EQ(m_Windows.m_Views.OpenedIndices(), (std::vector<int>{kBlankView, kMessageView, kStageView}));
    EXPECT_EQ(document->m_nOpenMode, 1);
    EXPECT_EQ(document->GetAxisCount(), 2);
    EXPECT_EQ(m_Ports->m_Calls.load(), 1);

    // The test's log receives the messages, which also reach the status text.
    orbisk::MessageLog::GetInstance()->Write("Specimen mounted\n");
    EXPECT_NE(orbisk::test::ReadFileBytes(test.parent_path() / "Logs" / "Run1.log").find("Specimen mounted"),
              std::string::npos);
    const std::vector<std::string> status = m_Windows.m_Views.Status();
    EXPECT_NE(std::find(status.begin(), status.end(), "Specimen mounted\n"), status.end());

    // The document goes when its views go, and with it the log.
    m_App.CloseAllDocuments();
    m_Timers.Advance(0);
    EXPECT_TRUE(m_App.Documents().empty());
    EXPECT_FALSE(orbisk::MessageLog::GetInstance()->IsOpen());
}

TEST_F(BrascotDocTest, MissingHardwareFileIsReportedBeforeAnyPort)
{
    const fs::path test = WriteTest("Run2");
    orbisk::SetProgramFolder(m_Folder / "Software");
    EXPECT_EQ(Open(test), nullptr);
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text,
              "ERROR\nCannot load or find file: Hardware.ini\n\nHardware.ini must be "
              "located in the same\nDirectory as this Brascot executable\n");
    EXPECT_EQ(m_Ui.Questions()[0].flags, orbisk::MB_ICONERROR);
    EXPECT_EQ(m_Windows.m_Calls, std::vector<std::string>{"Beep"});
    EXPECT_EQ(m_Ports->m_Calls.load(), 0);
    m_Timers.Advance(0);
    EXPECT_TRUE(m_App.Documents().empty());
}

TEST_F(BrascotDocTest, AHardwareFileWithoutControllerIsRefused)
{
    const fs::path software = m_Folder / "Software";
    fs::create_directories(software);
    std::ofstream(software / "Hardware.ini")
        << "BEGIN_FILE\n\tVersion 1.0\n\tCollection VeltraneBiaxial\n\n"
           "BEGIN_BLOCK\n\nBEGIN_DEVICES\n\nBEGIN_CAMERAS\n\nBEGIN_DISPLAYS\n";
    const fs::path test = WriteTest("Run3");
    orbisk::SetProgramFolder(software);
    EXPECT_EQ(Open(test), nullptr);
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text, "ERROR\nNo controller in Hardware.ini\n");
    EXPECT_EQ(m_Windows.m_Views.m_Closed.size(), 1u); // the blank view went again
}

TEST(ControlPanel, ChosenBySystemTypeAndAxisCount)
{
    using namespace orbisk;
    const std::tuple<int, int, int> cases[] = {{kSystemPryllox, 1, kMessageView},
                                               {kSystemPryllox, 2, kMessageView},
                                               {kSystemPryllox, 4, kMessageView},
                                               {kSystemTorvanel, 1, kMessageViewUni},
                                               {kSystemTorvanel, 2, kMessageView2Axis},
                                               {kSystemTorvanelPlus, 3, kMessageView3Axis},
                                               {kSystemSylvaran, 3, kMessageViewArtery},
                                               {kSystemTorvanel, 3, kMessageViewArtery},
                                               {kSystemTorvanelPlus, 4, 0},
                                               {kSystemSylvaran, 0, 0}};
    for (const auto& [system, axes, panel] : cases)
        EXPECT_EQ(ControlPanelTemplate(system, axes), panel) << system << " " << axes;
}

TEST_F(BrascotDocTest, SaveWritesTheTestOrSaysWhichFileFailed)
{
    CBrascotDoc* document = Open(WriteTest("Run4"));
    ASSERT_NE(document, nullptr);
    const fs::path copy = m_Folder / "Copy.tst";
    ASSERT_TRUE(document->OnSaveDocument(copy));
    ASSERT_TRUE(document->OnSaveDocument(m_Folder / "Again.tst"));
    EXPECT_EQ(orbisk::test::ReadFileBytes(copy), orbisk::test::ReadFileBytes(m_Folder / "Again.tst"));
    EXPECT_FALSE(orbisk::test::ReadFileBytes(copy).empty());

    const fs::path gone = m_Folder / "Removed" / "Run4.tst";
    EXPECT_FALSE(document->OnSaveDocument(gone));
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_NE(m_Ui.Questions()[0].text.find(gone.string()), std::string::npos);
    EXPECT_FALSE(fs::exists(gone));
}

// Answers the template name dialog from a list; nothing once it runs out.
class ScriptedPrompt final : public TemplateNamePrompt
{
public:
    std::optional<TemplateChoice> Ask() override
    {
        ++m_Asked;
        if (m_Answers.empty())
            return std::nullopt;
        TemplateChoice next = m_Answers.front();
        m_Answers.pop_front();
        return next;
    }
    std::deque<TemplateChoice> m_Answers;
    int m_Asked = 0;
};

TEST_F(BrascotDocTest, SaveAsTemplateAsksBeforeOverwriting)
{
    CBrascotDoc* document = Open(WriteTest("Run5"));
    ASSERT_NE(document, nullptr);
    orbisk::Collection& collection = *document->GetCollection();
    const fs::path templates = m_Folder / "Templates";
    fs::create_directories(templates);
    std::ofstream(templates / "Muscle.tmt") << "old";

    collection.m_DefinitionModified = true;
    collection.m_Parameters.m_HoldTimeSec = 99;
    ScriptedPrompt prompt;
    prompt.m_Answers = {{templates, "Muscle"}, {templates, "Muscle"}};
    m_Ui.QueueAnswer(orbisk::IDNO);
    m_Ui.QueueAnswer(orbisk::IDYES);
    document->OnSaveAsTemplate(prompt);
    EXPECT_EQ(prompt.m_Asked, 2); // No showed the name dialog again
    ASSERT_EQ(m_Ui.Questions().size(), 2u);
    EXPECT_EQ(m_Ui.Questions()[0].text,
              "This Template Name Already Exists\nDo you want to Overwrite the Existing Template?");
    EXPECT_EQ(m_Ui.Questions()[0].flags, orbisk::MB_YESNO | orbisk::MB_ICONWARNING | orbisk::MB_DEFBUTTON2);
    EXPECT_NE(orbisk::test::ReadFileBytes(templates / "Muscle.tmt"), "old");
    EXPECT_FALSE(collection.m_DefinitionModified);
    EXPECT_FALSE(collection.m_Parameters.IsChanged(collection.m_SavedParameters, collection.m_Type, 2));

    // A new name writes without a question; Cancel writes nothing.
    prompt.m_Answers = {{templates, "Fresh"}};
    document->OnSaveAsTemplate(prompt);
    EXPECT_TRUE(fs::exists(templates / "Fresh.tmt"));
    EXPECT_EQ(m_Ui.Questions().size(), 2u);
    document->OnSaveAsTemplate(prompt);
    EXPECT_EQ(std::distance(fs::directory_iterator(templates), fs::directory_iterator()), 2);
}

// The stage's timer, never started here.
class IdleTimer final : public StageTimer
{
public:
    void Start(int) override {}
    void Stop() override {}
    bool IsActive() const override { return false; }
};

TEST_F(BrascotDocTest, SaveAsTemplateAppliesTheStageSequenceWithoutTheRunChecks)
{
    CBrascotDoc* document = Open(WriteTest("Run6"));
    ASSERT_NE(document, nullptr);
    IdleTimer timer;
    StageModel stage(*document->GetCollection(), m_Ui, timer, nullptr, {});
    stage.InitialUpdate({});
    // No sets (the run checks would refuse that first) and a size that is no number.
    stage.List().SetRowsState(controls::kRowAny, controls::kRowSelected);
    stage.OnDeleteSet();
    stage.SetSizeText(0, "x");
    m_Windows.m_Views.m_Stage = &stage;
    ScriptedPrompt prompt;
    prompt.m_Answers = {{m_Folder, "Refused"}};
    document->OnSaveAsTemplate(prompt);
    ASSERT_FALSE(m_Ui.Questions().empty());
    EXPECT_EQ(m_Ui.Questions().back().text, "Specified Size X: \"x\" is not a number.");
    EXPECT_FALSE(fs::exists(m_Folder / "Refused.tmt"));
}

// The graph dialog's answer.
class AnsweringGraphs final : public GraphSettingsPrompt
{
public:
    bool Ask(GraphSettingsModel& model, bool& changed) override
    {
        m_Asked = true;
        // OK after choosing a fixed X scale on graph 3.
        model.Graph(2).x.scaling = kScalingFixed;
        changed = model.Apply();
        return true;
    }
    bool m_Asked = false;
};

TEST_F(BrascotDocTest, GraphsFitTheTimeAxesAndAskOnlyWithThreeCharts)
{
    CBrascotDoc* document = Open(WriteTest("Run7"));
    ASSERT_NE(document, nullptr);
    orbisk::Collection& collection = *document->GetCollection();
    ASSERT_EQ(collection.m_Charts.size(), 3u);
    collection.m_Protocol.InsertSet(0, orbisk::ProtocolSet{});
    orbisk::ChartSettings& third = *collection.m_Charts.rbegin()->second;
    third.m_HorizontalAuto = true;
    AnsweringGraphs graphs;
    document->OnGraphs(&graphs);
    ASSERT_TRUE(graphs.m_Asked);
    EXPECT_FALSE(third.m_HorizontalAuto);
    EXPECT_FALSE(third.m_HorizontalScroll);
    EXPECT_TRUE(collection.m_DefinitionModified);
    EXPECT_EQ(m_Windows.m_Views.m_ChartUpdates, (std::vector<int>{1, 2, 3}));

    // OK without a change leaves the test unchanged, the views are updated all the same.
    collection.m_DefinitionModified = false;
    document->OnGraphs(&graphs);
    EXPECT_FALSE(collection.m_DefinitionModified);
    EXPECT_EQ(m_Windows.m_Views.m_ChartUpdates.size(), 6u);

    // Fewer than three charts: only the auto-scaled time axes are fitted, to
    // 1.2 x the total duration within a window of 10 x the longest cycle; no dialog.
    collection.m_Charts.erase(collection.m_Charts.begin());
    orbisk::ChartSettings& first = *collection.m_Charts.begin()->second;
    first.m_HorizontalUnit = orbisk::DataUnitTime_S;
    first.m_HorizontalAuto = true;
    first.m_TimeSpan = 0;
    AnsweringGraphs unused;
    document->OnGraphs(&unused);
    EXPECT_FALSE(unused.m_Asked);
    const double total = collection.m_Protocol.GetTotalDuration();
    const double cycle = collection.m_Protocol.GetLongestCycleDuration();
    ASSERT_GT(total, 0);
    EXPECT_DOUBLE_EQ(first.m_TimeSpan, std::min(1.2 * total, 10.0 * cycle));
    EXPECT_FALSE(collection.m_DefinitionModified);
}

// A display that remembers where it was put.
class PlacedDisplay final : public orbisk::Display
{
public:
    explicit PlacedDisplay(int32_t kind) : m_Inner(kind) { m_Kind = kind; }
    void ReadSettings(std::istream& in, int32_t id, std::string& token) override
    {
        m_Inner.ReadSettings(in, id, token);
        m_Id = id;
        m_Key = m_Inner.m_Key;
    }
    void WriteSettings(std::ostream& out) const override { m_Inner.WriteSettings(out); }
    void SetWindowRect(int left, int top, int right, int bottom) override
    {
        m_Place = {left, top, right, bottom};
    }

    orbisk::HeadlessDisplay m_Inner;
    Rect m_Place;
};

TEST_F(BrascotDocTest, AnOpenTestIsLaidOutAnewInTheAreaItIsGiven)
{
    // Two cameras, each with its live window.
    const fs::path software = m_Folder / "Software";
    fs::create_directories(software);
    std::ofstream(software / "Hardware.ini")
        << "BEGIN_FILE\n\tVersion 1.0\n\tCollection VeltraneBiaxial\n\nBEGIN_BLOCK\n\n"
           "BEGIN_DEVICES\n1\tvtVirtual\n\nBEGIN_CAMERAS\n1\tVirtualCamera\n4\tVirtualCamera\n\n"
           "BEGIN_DISPLAYS\n1\tVideo\t1\tLiveVideo\t640\t480\t0\t0\n2\tVideo\t4\tLiveVideo\t640\t480\t0\t0\n";
    orbisk::SetProgramFolder(software);
    orbisk::SetDisplayFactory([](int32_t kind) { return std::make_unique<PlacedDisplay>(kind); });
    m_App.m_MainClientRect = {0, 0, 1920, 939};
    CBrascotDoc* document = Open(WriteTest("Run9"));
    orbisk::SetDisplayFactory({});
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(m_App.Layout().chart[0].right, 1920);

    // The test windows' area changes its size with the test's windows open:
    // they are laid out anew in it, the review zoom fitted to the new image
    // rectangle beside the browser's two columns (height 660 of 2024 is 33 %,
    // width 760 of 2448 is 32 %) and the earlier zoom kept.
    document->OpenViewFromTemplate(kImageView);
    m_App.m_MainClientRect = {0, 0, 1280, 660};
    m_App.LayoutViews();
    const ViewRects laidOut = m_App.LayoutFor(*document);
    EXPECT_EQ(laidOut.chart[2], (Rect{laidOut.chart[0].left, 440, 1280, 660}));
    ASSERT_FALSE(m_Windows.m_Views.m_Applied.empty());
    EXPECT_EQ(m_Windows.m_Views.m_Applied.back().chart[2], laidOut.chart[2]);
    EXPECT_EQ(m_Windows.m_Views.m_Applied.back().panel, laidOut.panel);
    EXPECT_EQ(m_App.Layout().image, (Rect{520, 0, 1280, 660}));
    EXPECT_EQ(document->m_dZoom, (std::array<double, 2>{0.32, 0.32}));
    EXPECT_EQ(document->m_dPrevZoom, (std::array<double, 2>{1.0, 1.0}));

    // The live windows of camera 1 and of the second camera go to their
    // rectangles in the same area.
    const orbisk::Collection& collection = *document->GetCollection();
    const auto* first = dynamic_cast<const PlacedDisplay*>(collection.GetDisplay(1));
    const auto* second = dynamic_cast<const PlacedDisplay*>(collection.GetDisplay(2));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->m_Place, laidOut.video1);
    EXPECT_EQ(second->m_Place, laidOut.video2);
}

TEST_F(BrascotDocTest, ALiveTestHoldsBackTheApplicationsCommandsWhileItSaysSo)
{
    CBrascotDoc* document = Open(WriteTest("Run8"));
    ASSERT_NE(document, nullptr);
    // Each of these closes the test: while it runs only Stop ends it.
    const int closing[] = {ID_COLLECT_NEW, ID_REVIEW_PROTOCOL, ID_ANALYZE_AND_REVIEW_IMAGES,
                           ID_IMPORT_IMAGES};
    for (const bool held : {true, false}) {
        CommandState state;
        for (const int id : closing)
            state.Enable(id, true);
        document->m_bCollectNewEnabled = !held;
        document->UpdateCommands(state);
        for (const int id : closing)
            EXPECT_EQ(state.Get(id).enabled, !held) << id;
        // The test file holds what runs: Save waits for the run's end.
        EXPECT_EQ(state.Get(ID_FILE_SAVE).enabled, !held);
        // Without the template name dialog "Save As Template" is not offered.
        EXPECT_FALSE(state.Get(ID_SAVE_AS_TEMPLATE).enabled);
    }
}

// The test's worker initialises the simulated machine and runs its manual-
// control loop: readouts and the command flags come, jogs are carried out, and
// closing the document ends and joins the worker.
TEST_F(BrascotDocTest, ALiveTestRunsTheManualControlLoopUntilItCloses)
{
    CBrascotDoc* document = Open(WriteTest("Live1"));
    ASSERT_NE(document, nullptr);
    RecordingViews& views = m_Windows.m_Views;
    views.m_QueueGuiWork = true;
    document->StartTestThread();
    EXPECT_EQ(document->m_nOpenMode, 0);

    // The GUI thread's part, until `done` or ten seconds.
    const auto serve = [&](auto done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < end) {
            views.RunGuiWork();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    };
    const auto readout = [&](int code) {
        const auto readouts = views.Readouts();
        return std::any_of(readouts.begin(), readouts.end(),
                           [code](const auto& r) { return r.first == code; });
    };
    // The simulated controller reports its positions once the set-up starts;
    // it reads no loads.
    ASSERT_TRUE(serve([&] { return document->m_bResetEnabled && readout('2') && readout('3'); }));
    EXPECT_TRUE(document->m_bZeroLoadEnabled);
    EXPECT_TRUE(document->m_bExecuteEnabled);
    EXPECT_TRUE(document->m_bCollectNewEnabled);

    orbisk::vtController* controller = document->GetController();
    // The loop runs the jog's stop: it is no longer pending.
    ASSERT_TRUE(document->Jog(7, 5, 1, 0));
    ASSERT_TRUE(document->Jog(7, 0, 1, 0));
    EXPECT_TRUE(controller->HasPendingStop());
    EXPECT_TRUE(serve([&] { return !controller->HasPendingStop(); }));

    m_App.CloseAllDocuments();
    m_Timers.Advance(0);
    EXPECT_TRUE(m_App.Documents().empty());
}

// A second-version template opened on the simulated (older) machine: the
// worker fits it to the machine, says so, and the stage shows the fitted sets.
TEST_F(BrascotDocTest, TheWorkerFitsTheTemplateToTheMachineAndTheStageReloads)
{
    std::unique_ptr<orbisk::Collection> collection = NewTest();
    collection->GetController()->m_TemplateHardwareVersion = 2;
    collection->m_Protocol.m_Sets.resize(1);
    collection->m_Protocol.m_RepeatAll = 3;
    CBrascotDoc* document = Open(SaveTest("Fit1", *collection));
    ASSERT_NE(document, nullptr);
    IdleTimer timer;
    StageModel stage(*document->GetCollection(), m_Ui, timer, nullptr, {});
    stage.InitialUpdate({});
    EXPECT_EQ(stage.Controls().repeatsText, "3");
    RecordingViews& views = m_Windows.m_Views;
    views.m_Stage = &stage;
    views.m_QueueGuiWork = true;
    document->StartTestThread();
    const auto fitReported = [this] {
        const auto questions = m_Ui.Questions();
        return std::any_of(questions.begin(), questions.end(), [](const orbisk::MessageBoxRequest& box) {
            return box.text.find(
                       "Repeats of Entire Sequence\n   is not supported with this hardware version\n") !=
                   std::string::npos;
        });
    };
    // The box comes before the reload is queued; the GUI work runs meanwhile.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!(fitReported() && stage.Controls().repeatsText == "1") &&
           std::chrono::steady_clock::now() < end) {
        views.RunGuiWork();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(fitReported());
    EXPECT_EQ(stage.Controls().repeatsText, "1");
    EXPECT_FALSE(stage.Controls().repeatsVisible); // second generation only

    m_App.CloseAllDocuments();
    m_Timers.Advance(0);
}

TEST_F(BrascotDocTest, EditCommandsCopyCutAndPasteTheStagesSets)
{
    std::unique_ptr<orbisk::Collection> collection = NewTest();
    collection->m_Protocol.m_Sets.resize(2);
    collection->m_Protocol.m_Sets[1].name = "Second";
    CBrascotDoc* document = Open(SaveTest("Edit1", *collection));
    ASSERT_NE(document, nullptr);
    IdleTimer timer;
    StageModel stage(*document->GetCollection(), m_Ui, timer, nullptr, {});
    stage.InitialUpdate({});
    m_Windows.m_Views.m_Stage = &stage;
    CommandState state;
    document->UpdateCommands(state);
    // Only a live test edits its sets.
    EXPECT_FALSE(state.Get(ID_EDIT_COPY).enabled);
    document->m_nOpenMode = 0;
    document->UpdateCommands(state);
    for (int id : {ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_PASTE})
        EXPECT_TRUE(state.Get(id).enabled) << id;

    stage.List().SetRowState(1, controls::kRowSelected);
    EXPECT_TRUE(document->OnCommand(ID_EDIT_CUT));
    ASSERT_EQ(document->m_SetClipboard.size(), 1u);
    EXPECT_EQ(stage.Protocol().GetSetCount(), 1);
    EXPECT_TRUE(document->OnCommand(ID_EDIT_PASTE));
    EXPECT_TRUE(document->OnCommand(ID_EDIT_PASTE));
    EXPECT_EQ(stage.Protocol().GetSetName(2), "Second");
    EXPECT_EQ(stage.Protocol().GetSetCount(), 3);
}

TEST_F(BrascotDocTest, SpecimenLogsLieInTheTestsLogsFolder)
{
    orbisk::ControllerSystemType = -1;
    const fs::path test = WriteTest("Spec1");
    CBrascotDoc* document = Open(test);
    ASSERT_NE(document, nullptr);
    const fs::path logs = test.parent_path() / "Logs";
    EXPECT_EQ(document->SaveImageScaleLog(12.3456789f), "");
    EXPECT_EQ(orbisk::test::ReadFileBytes(logs / "Spec1_ImageScale.log"), "12.3457");
    // A scale outside the log's range, and a log that cannot be written, are
    // told with the file they did not reach.
    const std::string failed = "The image scale was stored in the controller,\nbut not in the test's image "
                               "scale log:\n" +
                               (logs / "Spec1_ImageScale.log").string() + "\n";
    for (float scale : {0.00000005f, 2e7f, std::numeric_limits<float>::quiet_NaN()})
        EXPECT_EQ(document->SaveImageScaleLog(scale),
                  failed + "The scale is outside 1e-7 to 1e7 pixels per um.");
    EXPECT_EQ(orbisk::test::ReadFileBytes(logs / "Spec1_ImageScale.log"), "12.3457");
    fs::remove(logs / "Spec1_ImageScale.log");
    fs::create_directory(logs / "Spec1_ImageScale.log"); // a folder where the file belongs
    EXPECT_EQ(document->SaveImageScaleLog(1.5f), failed + "The file could not be written.");
    fs::remove(logs / "Spec1_ImageScale.log");

    // The commands wait for the machine's flags and their dialogs.
    ScriptedSpecimenPrompts prompts;
    prompts.m_Controller = document->GetController();
    CommandState state;
    document->UpdateCommands(state);
    EXPECT_FALSE(state.Get(ID_DIMENSIONS).enabled);
    m_App.m_SpecimenPrompts = &prompts;
    document->m_bPositionCalEnabled = true;
    document->UpdateCommands(state);
    EXPECT_TRUE(state.Get(ID_DIMENSIONS).enabled);
    EXPECT_TRUE(state.Get(ID_COMMENTS).enabled);

    EXPECT_TRUE(document->OnCommand(ID_COMMENTS));
    EXPECT_EQ(prompts.m_Comments, logs / "Spec1_Comments.log");
    // From the menu the loop is held while the dialog is open.
    EXPECT_TRUE(document->OnCommand(ID_DIMENSIONS));
    EXPECT_EQ(prompts.m_Word, orbisk::kCommandHold);
    EXPECT_TRUE(prompts.m_Held);
    EXPECT_EQ(document->GetController()->GetCommandWord(), orbisk::kCommandNone);
    EXPECT_EQ(document->m_SpecimenDimensions.shape, 4); // the simulated machine is planar biaxial
    EXPECT_EQ(orbisk::test::ReadFileBytes(logs / "Spec1_Dimensions.log"), "4\n0\t0.25\t0\n9000\t0\n");
}

// The analysis program saves the dimensions just as the dialog opens on them:
// the dialog shows the record it read, and its OK asks before it replaces the
// one saved a moment later.
TEST_F(BrascotDocTest, DimensionsSavedElsewhereJustAsTheirDialogOpensAreAskedAboutAtOk)
{
    ScriptedSpecimenPrompts prompts;
    CBrascotDoc* document = OpenWithSpecimenPrompts(prompts);
    ASSERT_NE(document, nullptr);
    const fs::path log = document->LogFilePath("_Dimensions.log");
    fs::create_directories(log.parent_path());
    const std::string theirs = "4\r\n300.000000\t0.400000\t0\r\n8000.000000\t0\r\n";
    orbisk::test::LogSavedAsItIsRead saved(log, "4\n200\t0.3\t0\n7000\t0\n", theirs);
    const size_t told = m_Ui.Questions().size();

    m_Ui.QueueAnswer(orbisk::IDNO);
    EXPECT_TRUE(document->OnCommand(ID_DIMENSIONS));
    EXPECT_TRUE(saved.Served());
    EXPECT_EQ(prompts.m_OpenedOnGaugeLength, 7000);
    ASSERT_EQ(m_Ui.Questions().size(), told + 1);
    EXPECT_EQ(m_Ui.Questions().back().text,
              "The specimen dimensions of this test were changed elsewhere while "
              "this window was open.\n\nReplace them with the dimensions here?");
    EXPECT_EQ(orbisk::test::ReadFileBytes(log), theirs);
}

// A log rewritten on a disk that fills up part way keeps the earlier log whole,
// leaves no partial file behind, and the operator is told.
TEST_F(BrascotDocTest, ASpecimenLogRewrittenOnAFullDiskKeepsTheEarlierOne)
{
    ScriptedSpecimenPrompts prompts;
    CBrascotDoc* document = OpenWithSpecimenPrompts(prompts);
    ASSERT_NE(document, nullptr);
    const fs::path logs = document->LogFilePath("_Dimensions.log").parent_path();
    // The message a write shows, if any.
    const auto shown = [this](const std::function<void()>& write) {
        const size_t before = m_Ui.Questions().size();
        write();
        return m_Ui.Questions().size() > before ? m_Ui.Questions().back().text : std::string();
    };
    float scale = 1.5f;
    const struct
    {
        fs::path log;
        std::function<std::string()> writeNext; // what the operator is told
        std::string failure;
    } cases[] = {
        {logs / "Spec1_ImageScale.log", [&] { return document->SaveImageScaleLog(scale += 10.0f); },
         "The image scale was stored in the controller,\nbut not in the test's image scale log:\n" +
             (logs / "Spec1_ImageScale.log").string() + "\nThe file could not be written."},
        {logs / "Spec1_Dimensions.log",
         [&] {
             prompts.m_GaugeLength += 1000;
             return shown([&] { EXPECT_TRUE(document->OnCommand(ID_DIMENSIONS)); });
         },
         "Cannot write the dimensions log: " + (logs / "Spec1_Dimensions.log").string()},
    };
    for (const auto& c : cases) {
        document->SetFileWriteFunction({});
        EXPECT_EQ(c.writeNext(), "") << c.log;
        const std::string earlier = orbisk::test::ReadFileBytes(c.log);
        ASSERT_GT(earlier.size(), 2u) << c.log;
        orbisk::test::FullDisk disk(2);
        document->SetFileWriteFunction(disk.Writer());
        EXPECT_EQ(c.writeNext(), c.failure);
        EXPECT_EQ(orbisk::test::ReadFileBytes(c.log), earlier);
        EXPECT_FALSE(fs::exists(orbisk::PartialFilePath(c.log))) << c.log;
    }
}

} // namespace
} // namespace brascot
