#include "brascot/core/brascot_doc.h"

#include "brascot/core/brascot_app.h"
#include "brascot/core/command_ids.h"
#include "brascot/core/deferred_calls.h"
#include "brascot/core/doc_templates.h"
#include "brascot/core/recording_windows.h"
#include "collections/collection.h"
#include "collections/collection_file.h"
#include "devices/controller_system.h"
#include "images/test_scratch_folder.h"
#include "platform/headless_ui_service.h"
#include "platform/message_log.h"
#include "platform/program_folder.h"
#include "platform/serial_port_list.h"
#include "platform/settings_store.h"
#include "testing/test_files.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <fstream>
#include <iterator>

namespace brascot {
namespace {

namespace fs = std::filesystem;

// A port list that counts how often it was asked.
class CountingPortList final : public orbisk::SerialPortList
{
public:
    std::vector<orbisk::SerialPortInfo> Enumerate() const override
    {
        ++m_Calls;
        return {};
    }
    mutable std::atomic<int> m_Calls{0};
};

class BrascotDocTest : public orbisk::ScratchFolder
{
protected:
    void SetUp() override
    {
        orbisk::ScratchFolder::SetUp();
        m_Ports = std::make_shared<CountingPortList>();
        orbisk::SetSerialPortList(m_Ports);
        m_App.InitInstance(m_Windows, {0}, [](bool) {});
        m_Timers.Advance(0);
        m_Windows.m_Calls.clear();
    }
    void TearDown() override
    {
        m_App.CloseAllDocuments();
        m_Timers.Advance(0);
        orbisk::SetSerialPortList(nullptr);
        orbisk::SetProgramFolder({});
        orbisk::ScratchFolder::TearDown();
    }

    // A test folder as the headless driver writes it: the test file of a new
    // test on the hardware file beside the programs, and its Logs folder.
    fs::path WriteTest(const std::string& name)
    {
        const fs::path folder = m_Folder / name;
        fs::create_directories(folder / "Logs");
        std::unique_ptr<orbisk::Collection> collection;
        std::string token;
        orbisk::CollectionFile file;
        EXPECT_EQ(file.Load(collection, orbisk::ProgramFolder() / "Hardware.ini", "", token, true), 1);
        const fs::path test = folder / (name + ".tst");
        EXPECT_EQ(file.Save(test, *collection), 1);
        m_App.m_LogStem = (folder / "Logs" / name).string();
        return test;
    }

    CBrascotDoc* Open(const fs::path& test)
    {
        CBrascotDoc* opened = nullptr;
        bool answered = false;
        m_App.OpenDocumentFile(test, [&](CBrascotDoc* document) {
            opened = document;
            answered = true;
        });
        EXPECT_TRUE(answered);
        return opened;
    }

    orbisk::InMemorySettingsStore m_Profile;
    orbisk::HeadlessUiService m_Ui;
    ManualDeferredCalls m_Timers;
    CBrascotApp m_App{m_Profile, m_Ui, m_Timers};
    RecordingWindows m_Windows;
    std::shared_ptr<CountingPortList> m_Ports;
};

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

// A stage view that refuses its sequence.
class RefusingStage final : public StageSequence
{
public:
    int ApplySequence(bool validate) override
    {
        m_Validated = validate;
        return -1;
    }
    bool m_Validated = true;
};

TEST_F(BrascotDocTest, SaveAsTemplateAppliesTheStageSequenceWithoutTheRunChecks)
{
    CBrascotDoc* document = Open(WriteTest("Run6"));
    ASSERT_NE(document, nullptr);
    RefusingStage stage;
    m_Windows.m_Views.m_Stage = &stage;
    ScriptedPrompt prompt;
    prompt.m_Answers = {{m_Folder, "Refused"}};
    document->OnSaveAsTemplate(prompt);
    EXPECT_FALSE(stage.m_Validated);
    EXPECT_FALSE(fs::exists(m_Folder / "Refused.tmt"));
}

// The graph dialog's answer.
class AnsweringGraphs final : public GraphSettingsPrompt
{
public:
    bool Ask(const std::array<orbisk::ChartSettings*, 3>& charts, const std::vector<orbisk::ControllerAxis>&,
             bool& changed) override
    {
        m_Charts = charts;
        changed = m_Changed;
        return m_Ok;
    }
    std::array<orbisk::ChartSettings*, 3> m_Charts{};
    bool m_Changed = true;
    bool m_Ok = true;
};

TEST_F(BrascotDocTest, GraphsFitTheTimeAxesAndAskOnlyWithThreeCharts)
{
    CBrascotDoc* document = Open(WriteTest("Run7"));
    ASSERT_NE(document, nullptr);
    orbisk::Collection& collection = *document->GetCollection();
    ASSERT_EQ(collection.m_Charts.size(), 3u);
    AnsweringGraphs graphs;
    document->OnGraphs(&graphs);
    EXPECT_EQ(graphs.m_Charts[2], collection.m_Charts.rbegin()->second.get());
    EXPECT_TRUE(collection.m_DefinitionModified);
    EXPECT_EQ(m_Windows.m_Views.m_ChartUpdates, (std::vector<int>{1, 2, 3}));

    // Fewer than three charts: only the time axes are fitted, no dialog.
    collection.m_DefinitionModified = false;
    collection.m_Charts.erase(collection.m_Charts.begin());
    AnsweringGraphs unused;
    document->OnGraphs(&unused);
    EXPECT_EQ(unused.m_Charts[0], nullptr);
    EXPECT_FALSE(collection.m_DefinitionModified);
}

TEST_F(BrascotDocTest, ALiveTestHoldsBackTheApplicationsCommandsWhileItSaysSo)
{
    CBrascotDoc* document = Open(WriteTest("Run8"));
    ASSERT_NE(document, nullptr);
    CommandState state;
    state.Enable(ID_COLLECT_NEW, true);
    state.Enable(ID_REVIEW_PROTOCOL, true);
    document->m_bCollectNewEnabled = false;
    document->UpdateCommands(state);
    EXPECT_FALSE(state.Get(ID_COLLECT_NEW).enabled);
    EXPECT_TRUE(state.Get(ID_REVIEW_PROTOCOL).enabled);
    EXPECT_TRUE(state.Get(ID_FILE_SAVE).enabled);
    // Without the template name dialog "Save As Template" is not offered.
    document->m_bCollectNewEnabled = true;
    document->UpdateCommands(state);
    EXPECT_FALSE(state.Get(ID_SAVE_AS_TEMPLATE).enabled);
}

} // namespace
} // namespace brascot
