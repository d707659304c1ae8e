/*
 * Drives the Collect New command from the application's entry point to an opened test, or to none,
 * with a virtual, an absent and an emulated controller. The fixture replaces the New Test dialog
 * with a function that fills in the model, and holds the clock so that a wait passes only when a
 * test advances it. Results are read from the callback, the files on disk, the stored settings,
 * the opened views and the questions put to the operator. A run that follows an opened test must
 * also be given the closing wait.
 */
#include "brascot/core/collect_new_flow.h"

#include "brascot/core/command_ids.h"
#include "brascot/core/doc_templates.h"
#include "brascot/core/document_test_fixture.h"
#include "brascot/core/scripted_dialogs.h"
#include "devices/controller_model_name.h"
#include "devices/controller_system.h"
#include "devices/device_type.h"
#include "devices/gen2/vt_gen2.h"
#include "devices/vt_controller.h"
#include "emulators/core/emulator.h"
#include "emulators/gen2/gen2_model.h"
#include "testing/test_files.h"

#include <gtest/gtest.h>

#include <fstream>

namespace brascot {
namespace {

namespace fs = std::filesystem;
using orbisk::test::ReadFileBytes;

// Each test can swap the dialog function or set m_Blank before it starts the command, because both
// are read only when the dialog is shown.
class CollectNewTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        m_App.m_Dialogs = &m_Dialogs;
        m_Data = m_Folder / "Data";
        // The dialog names test N in the data folder W, from the template it
        // preselected (the shipped Demo of the install's Templates).
        m_Dialogs.m_NewTest = [this](NewTestModel& model) {
            // The data folder does not exist yet: the flow has to create it, which is what lets
            // the cancel test look for its absence.
            model.m_DataFolder = m_Data.string();
            model.m_TestName = "N";
            return m_Blank ? model.StartWithoutTemplate() : model.Accept();
        };
    }

    // Runs Collect New with the clock held; the result once it has ended.
    CBrascotDoc* CollectNew(int64_t waitMs = 0)
    {
        // The callback writes to these locals by reference, so the command has to end before this
        // helper returns. That is why waitMs must cover every wait of the run.
        bool ended = false;
        CBrascotDoc* opened = nullptr;
        m_App.OnCollectNew([&](CBrascotDoc* document) {
            ended = true;
            opened = document;
        });
        // With the default of 0 the clock stands still, so ending here also shows that the run
        // needed no timed wait.
        m_Timers.Advance(waitMs);
        EXPECT_TRUE(ended);
        return opened;
    }
    // The hardware file beside the program names a second-generation controller.
    void SecondGenerationHardware()
    {
        // The steps are ordered: the hardware file is written first, then the template folder is
        // stored while the old program folder still applies, and only then does the program folder
        // move.
        const fs::path software = m_Folder / "Software";
        fs::create_directories(software);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // anything can read it.
        std::ofstream(software / "Hardware.ini")
            << "BEGIN_FILE\n\tVersion 1.0\n\tCollection VeltraneBiaxial\n\n"
               "BEGIN_BLOCK\n\nBEGIN_DEVICES\n1\tvtGen2\tAutoDetectCOM\n";
        m_ShippedDemo = m_App.GetTemplateDir() / "Demo.tmt";
        m_Profile.SetString("Settings", "TemplateDir", m_App.GetTemplateDir().string());
        orbisk::SetProgramFolder(software);
        orbisk::vtController::SetDefaultByteTimeoutMs(300);
    }

    ScriptedDialogs m_Dialogs;
    fs::path m_Data;
    // Evaluated when the fixture is built, before SetUp and before any test moves the program
    // folder.
    fs::path m_ShippedDemo = m_App.GetTemplateDir() / "Demo.tmt";
    bool m_Blank = false;
};

TEST_F(CollectNewTest, ATestFromTheDemoTemplateOpensInItsNewFolder)
{
    // Both the copy and the byte comparison below need this file, so its absence stops the test
    // here.
    ASSERT_TRUE(fs::is_regular_file(m_ShippedDemo));
    CBrascotDoc* document = CollectNew();
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(m_Ui.Questions().empty());

    const fs::path folder = m_Data / "N";
    // Equal bytes show two things: the test file is a plain copy of the template, and opening it
    // has not rewritten it.
    EXPECT_EQ(ReadFileBytes(folder / "N.tst"), ReadFileBytes(m_ShippedDemo));
    for (const char* part : {"Logs", "Images", "Tracking"})
        EXPECT_TRUE(fs::is_directory(folder / part)) << part;
    EXPECT_TRUE(fs::is_regular_file(folder / "Logs" / "N.log"));
    // The dialog's choices are stored as the settings for the next run: template and test by bare
    // name, without extension, and the folders as full paths.
    EXPECT_EQ(m_Profile.GetString("Settings", "TestTemplate", ""), "Demo");
    EXPECT_EQ(m_Profile.GetString("Settings", "TestFilename", ""), "N");
    EXPECT_EQ(m_Profile.GetString("Settings", "TestWorkingDir", ""), m_Data.string());
    EXPECT_EQ(m_Profile.GetString("Settings", "TemplateDir", ""), m_ShippedDemo.parent_path().string());
    EXPECT_EQ(m_Profile.GetString("Settings", "LastUsedDir", ""), m_Data.string());
    EXPECT_EQ(document->m_MadeFromTemplate, m_ShippedDemo);

    // The simulated machine: the planar biaxial panel and the stage view, the
    // Demo's three live charts once its worker has started, the machine
    // toolbar; the Demo's one set of 10 % on X over 10 s each way.
    EXPECT_EQ(m_App.m_ControllerType, orbisk::kDeviceVtVirtual);
    EXPECT_EQ(document->GetTitle(), "N.tst");
    // The list is in order of opening, so this also fixes that the charts come after the stage
    // view.
    EXPECT_EQ(m_Windows.m_Views.OpenedIndices(),
              (std::vector<int>{kBlankView, kMessageView, kStageView, kChartView, kChartView, kChartView}));
    EXPECT_EQ(m_Windows.m_Calls, (std::vector<std::string>{"NoReviewToolbar", "MachineToolbar"}));
    const orbisk::MultiSetProtocol& protocol = document->GetCollection()->m_Protocol;
    // Stops the test unless there is exactly one set, since the next lines index the first.
    ASSERT_EQ(protocol.GetSetCount(), 1);
    const orbisk::ProtocolSet& set = protocol.m_Sets[0];
    EXPECT_EQ(set.magnitude[0], 10.0);
    EXPECT_EQ(set.magnitude[1], 0.0);
    EXPECT_EQ(set.stretchDuration, 10.0);
    EXPECT_EQ(set.recoveryDuration, 10.0);
    EXPECT_EQ(protocol.GetDataFrequencyIndex(0), 11); // 1 Hz
    EXPECT_EQ(protocol.GetImageFrequencyIndex(0), 4); // 1 Hz
}

TEST_F(CollectNewTest, CancelLeavesNothingBehind)
{
    // An empty function stands for the operator cancelling: the dialog counts as shown, but
    // nothing is accepted.
    m_Dialogs.m_NewTest = {};
    EXPECT_EQ(CollectNew(), nullptr);
    EXPECT_EQ(m_Dialogs.m_NewTestShown, 1);
    // Not even the data folder may exist, so nothing can be created on disk before the dialog is
    // accepted.
    EXPECT_FALSE(fs::exists(m_Data));
    EXPECT_EQ(m_Profile.GetString("Settings", "TestFilename", ""), "");
    EXPECT_TRUE(m_Windows.m_Views.m_Opened.empty());
}

TEST_F(CollectNewTest, ABlankTestStartsFromAnEmptyFileOrKeepsTheOneThere)
{
    m_Blank = true;
    // Stored beforehand so that a blank test which wrote its own template name, or cleared this
    // one, would show up below.
    m_Profile.SetString("Settings", "TestTemplate", "Muscle");
    CBrascotDoc* document = CollectNew();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(ReadFileBytes(m_Data / "N" / "N.tst"), "");
    EXPECT_TRUE(m_App.m_bNewBlankTest);
    EXPECT_EQ(m_Profile.GetString("Settings", "TestTemplate", ""), "Muscle"); // a blank test names none
    EXPECT_TRUE(document->m_MadeFromTemplate.empty());
    // The file is empty, so these three charts cannot have been read from it.
    EXPECT_EQ(document->GetCollection()->m_Charts.size(), 3u);

    // A dialog that accepted a blank test whose file is there already.
    const std::string kept = "kept as it was";
    // Sets the model's fields directly instead of calling StartWithoutTemplate, and writes the
    // file itself, so that the flow meets an existing file after the dialog has accepted.
    m_Dialogs.m_NewTest = [this, &kept](NewTestModel& model) {
        model.m_DataFolder = m_Data.string();
        model.m_TestName = "Again";
        model.m_WithoutTemplate = true;
        fs::create_directories(m_Data / "Again");
        std::ofstream(m_Data / "Again" / "Again.tst") << kept;
        return true;
    };
    // The first test is still open, so this run closes it and must be given the closing wait;
    // without it the command would not have ended.
    CollectNew(m_App.m_nCloseWaitMs);
    EXPECT_EQ(ReadFileBytes(m_Data / "Again" / "Again.tst"), kept);
}

TEST_F(CollectNewTest, NoControllerAfterTwoProbesTwoSecondsApart)
{
    SecondGenerationHardware();
    // The test keeps a share of the port list to read its call counter, which stands for the
    // number of probes made.
    auto ports = std::make_shared<CountingPortList>();
    orbisk::SetSerialPortList(ports);
    bool ended = false;
    m_App.OnCollectNew([&](CBrascotDoc* document) {
        ended = true;
        EXPECT_EQ(document, nullptr);
    });
    EXPECT_EQ(ports->m_Calls, 1);
    // One millisecond short of the retry: 1999 ms must bring neither a second probe nor a message,
    // and the next one completes the 2000 ms.
    m_Timers.Advance(1999);
    EXPECT_EQ(ports->m_Calls, 1);
    EXPECT_TRUE(m_Ui.Questions().empty());
    m_Timers.Advance(1);
    EXPECT_EQ(ports->m_Calls, 2);
    EXPECT_TRUE(ended);
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text,
              "Veltrane Device Not Detected.\nPlease ensure that the device is powered "
              "on\nand all cables are properly connected.\n");
    EXPECT_EQ(m_Ui.Questions()[0].flags, orbisk::MB_ICONERROR);
    // The command ended before the dialog, so the operator never fills it in for a machine that is
    // not there.
    EXPECT_EQ(m_Dialogs.m_NewTestShown, 0);
}

TEST_F(CollectNewTest, OnTheSecondGenerationEmulator)
{
    SecondGenerationHardware();
    emulators::Emulator emulator{std::make_unique<emulators::Gen2Model>()};
    ASSERT_TRUE(emulator.Start());
    // The only port listed is the emulator's, so the probe can find no other device.
    orbisk::SetSerialPortList(std::make_shared<CountingPortList>(std::vector<orbisk::SerialPortInfo>{
        {"", "", "", "USB\\VID_03EB&PID_2404", false, "", emulator.PortPath()}}));

    // Found but silent: the controller says so, with its port and the
    // fault, and nothing more is asked.
    emulator.InjectFault(emulators::EmulatorFault::Silence, -1);
    // Ends without the clock moving: a controller that was found but does not answer gets no
    // second probe after 2 s, unlike one that was not found.
    EXPECT_EQ(CollectNew(), nullptr);
    // The type is kept from the detection although the connection failed, so the two members must
    // be read separately.
    EXPECT_EQ(m_App.m_ControllerType, orbisk::kDeviceVtGen2);
    EXPECT_FALSE(m_App.m_bControllerConnected);
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text, std::string(orbisk::vtGen2::kCommunicationError) + "\nvtGen2 on " +
                                            emulator.PortPath() + ": no answer (the link fell silent)\n");
    EXPECT_EQ(m_Dialogs.m_NewTestShown, 0);

    emulator.ClearFaults();
    {
        // The lock guards the model against the running emulator. The block releases it before
        // Collect New, which needs the emulator to answer.
        auto lock = emulator.LockModel();
        // The cast holds because the emulator was built with a Gen2Model above.
        emulators::Gen2State& state = static_cast<emulators::Gen2Model&>(emulator.Model()).State();
        state.config[6] = 1;
    }
    // No closing wait is needed, since the failed run left no test open.
    CBrascotDoc* document = CollectNew();
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(m_App.m_bControllerConnected);
    EXPECT_EQ(m_App.m_SystemType, orbisk::kSystemPryllox);
    EXPECT_EQ(m_App.m_SystemSubType, 1);
    EXPECT_EQ(m_App.m_SystemVariant, 0);
    EXPECT_EQ(m_App.m_ProbedAxes.size(), 2u);
    const std::string model = orbisk::ControllerModelNameBase(0, 1, 0);
    // The title puts the name in brackets of its own, so the base name must not bring any.
    EXPECT_EQ(model.find('('), std::string::npos);
    EXPECT_EQ(document->GetTitle(), "N.tst          (" + model + ")");
}

TEST_F(CollectNewTest, ATemplateThatCannotBeCopiedOpensNothing)
{
    // A private template folder, because the dialog below deletes the template and the shipped one
    // must stay.
    const fs::path templates = m_Folder / "Templates";
    fs::create_directories(templates);
    fs::copy_file(m_ShippedDemo, templates / "Demo.tmt");
    m_Dialogs.m_NewTest = [&](NewTestModel& model) {
        model.m_DataFolder = m_Data.string();
        model.m_TestName = "N";
        model.m_TemplateFolder = templates.string();
        // The list is filled again after the folder changes, so that Accept works with the
        // templates of this folder.
        model.FillTemplateList();
        const bool accepted = model.Accept();
        // Removed after Accept has run, so the choice is valid in the dialog and the failure comes
        // later, at the copy.
        fs::remove(templates / "Demo.tmt");
        return accepted;
    };
    EXPECT_EQ(CollectNew(), nullptr);
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    // A result of 0 from rfind with position 0 means the text starts with this prefix; what
    // follows it is left open.
    EXPECT_EQ(m_Ui.Questions()[0].text.rfind("CopyFile Error ", 0), 0u) << m_Ui.Questions()[0].text;
    // The failed copy must not leave a test folder behind.
    EXPECT_FALSE(fs::exists(m_Data / "N"));
    EXPECT_TRUE(m_Windows.m_Views.m_Opened.empty());
}

TEST_F(CollectNewTest, AnOpenTestIsClosedAndTheProbeWaitsTwoSeconds)
{
    ASSERT_NE(CollectNew(), nullptr);
    m_Blank = true;
    // The next test takes the same name: the operator agrees to overwrite it.
    m_Ui.QueueAnswer(orbisk::IDYES);
    bool ended = false;
    m_App.OnCollectNew([&](CBrascotDoc* document) {
        ended = true;
        EXPECT_NE(document, nullptr);
    });
    // The open test's view closes at once, before any time passes; the dialog count of 1 is still
    // that of the first run.
    EXPECT_EQ(m_Windows.m_Views.m_Closed.size(), 1u);
    EXPECT_EQ(m_Dialogs.m_NewTestShown, 1);
    // Checks the edge of the wait: one millisecond early the dialog has not come back, and the
    // last millisecond brings it.
    m_Timers.Advance(m_App.m_nCloseWaitMs - 1);
    EXPECT_EQ(m_Dialogs.m_NewTestShown, 1);
    // A second Collect New meanwhile is not started.
    CommandState state;
    m_App.UpdateCommands(state);
    EXPECT_FALSE(state.Get(ID_COLLECT_NEW).enabled);
    m_Timers.Advance(1);
    EXPECT_EQ(m_Dialogs.m_NewTestShown, 2);
    EXPECT_TRUE(ended);
    // Lets timers that are already due run without moving the clock, before the command is
    // expected to be enabled again.
    m_Timers.Advance(0);
    m_App.UpdateCommands(state);
    EXPECT_TRUE(state.Get(ID_COLLECT_NEW).enabled);
}

} // namespace
} // namespace brascot
