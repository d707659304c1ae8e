#include "brascot/core/brascot_doc.h"
#include "brascot/core/panel_readouts.h"

#include "brascot/core/command_ids.h"
#include "brascot/core/doc_templates.h"
#include "brascot/core/document_test_fixture.h"
#include "brascot/core/scripted_setup_prompts.h"
#include "collections/collection.h"
#include "collections/collection_file.h"
#include "devices/controller_system.h"
#include "devices/vt_controller.h"
#include "emulators/core/emulator.h"
#include "emulators/gen2/gen2_model.h"
#include "platform/program_folder.h"
#include "platform/serial_port_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

namespace brascot {
namespace {

namespace fs = std::filesystem;

// A test opened on the emulated second-generation controller, found on the
// port list as the machine's USB port.
class BrascotDocGen2Test : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        ASSERT_TRUE(m_Emulator.Start());
        orbisk::SetSerialPortList(
            std::make_shared<orbisk::FixedSerialPortList>(std::vector<orbisk::SerialPortInfo>{
                {"", "", "", "USB\\VID_03EB&PID_2404", false, "", m_Emulator.PortPath()}}));
        // The loader makes the controller: it starts with a short wait for replies.
        orbisk::vtController::SetDefaultByteTimeoutMs(300);
    }

    template <class F> void Machine(F change)
    {
        auto lock = m_Emulator.LockModel();
        change(static_cast<emulators::Gen2Model&>(m_Emulator.Model()).State());
    }

    // A test made on the simulated machine (two axes), with axis 0 running in
    // compression when asked and a set that moves both axes; then the hardware
    // file beside the program names the second-generation controller.
    fs::path WriteTest(const std::string& name, bool compression, const std::string& controllerSettings = "")
    {
        std::unique_ptr<orbisk::Collection> collection = NewTest();
        collection->GetController()->SetAxisDirection(0, compression ? -1.0 : 1.0);
        orbisk::ProtocolSet set;
        set.magnitude[0] = 10;
        set.magnitude[1] = 15;
        collection->m_Protocol.InsertSet(0, set);
        collection->m_Protocol.InsertSet(1, set);
        const fs::path test = SaveTest(name, *collection);

        const fs::path software = m_Folder / "Software";
        fs::create_directories(software);
        std::ofstream(software / "Hardware.ini")
            << "BEGIN_FILE\n\tVersion 1.0\n\tCollection VeltraneBiaxial\n\nBEGIN_BLOCK\n\n"
               "BEGIN_DEVICES\n1\tvtGen2\tAutoDetectCOM\t"
            << controllerSettings << "\n";
        orbisk::SetProgramFolder(software);
        return test;
    }

    emulators::Emulator m_Emulator{std::make_unique<emulators::Gen2Model>()};
};

TEST_F(BrascotDocGen2Test, CompressionNeedsTheControllersPermission)
{
    const std::string refused =
        "ERROR\nTest Modes contained in this template\nAre not supported by your system\n\n";
    {
        SCOPED_TRACE("not allowed");
        EXPECT_EQ(Open(WriteTest("Run1", true)), nullptr);
        ASSERT_EQ(m_Ui.Questions().size(), 1u);
        EXPECT_EQ(m_Ui.Questions()[0].text.rfind(refused, 0), 0u);
        EXPECT_NE(m_Ui.Questions()[0].text.find("Veltrane technical support"), std::string::npos);
        EXPECT_EQ(m_Ui.Questions()[0].flags, orbisk::MB_ICONERROR);
        // The open connection was closed again.
        Machine([](emulators::Gen2State& s) { EXPECT_EQ(s.disconnectCode, 0); });
    }
    {
        SCOPED_TRACE("allowed");
        CBrascotDoc* document = Open(WriteTest("Run2", true, "AllowCompressionTestModes"));
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(m_Ui.Questions().size(), 1u);
        EXPECT_TRUE(document->m_bSignConventionAllowed);
        EXPECT_EQ(document->GetController()->GetAxisDirection(0), -1.0);
    }
}

TEST_F(BrascotDocGen2Test, ASilentControllerFailsTheOpenWithoutAMessage)
{
    const fs::path test = WriteTest("Run3", false);
    m_Emulator.InjectFault(emulators::EmulatorFault::Silence, -1);
    EXPECT_EQ(Open(test), nullptr);
    EXPECT_TRUE(m_Ui.Questions().empty());
    EXPECT_EQ(m_Windows.m_Views.m_Closed.size(), 1u);
    EXPECT_EQ(m_Windows.m_Calls, std::vector<std::string>{});
    m_Timers.Advance(0);
    EXPECT_TRUE(m_App.Documents().empty());
}

TEST_F(BrascotDocGen2Test, AFailedInitialisationEndsTheProgram)
{
    Machine([](emulators::Gen2State& s) { s.loadCells[1].programmed = 0; });
    EXPECT_EQ(Open(WriteTest("Run4", false)), nullptr);
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text, "Exiting...");
    EXPECT_EQ(m_Ui.Questions()[0].flags, orbisk::MB_OK);
    EXPECT_EQ(m_Windows.m_Calls, std::vector<std::string>{"Quit"});
}

TEST_F(BrascotDocGen2Test, ATorvanelBiaxialTestLosesItsYAxisInEverySet)
{
    Machine([](emulators::Gen2State& s) { s.config[4] = orbisk::kSystemTorvanel; });
    CBrascotDoc* document = Open(WriteTest("Run5", false));
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(m_Ui.Questions().empty());
    EXPECT_EQ(m_Windows.m_Views.OpenedIndices(),
              (std::vector<int>{kBlankView, kMessageView2Axis, kStageView}));
    const orbisk::MultiSetProtocol& protocol = document->GetCollection()->m_Protocol;
    ASSERT_EQ(protocol.GetSetCount(), 2);
    for (int i = 0; i < protocol.GetSetCount(); ++i) {
        const orbisk::ProtocolSet& set = protocol.m_Sets[static_cast<size_t>(i)];
        EXPECT_EQ(set.magnitude[0], 10) << i;
        EXPECT_EQ(set.magnitude[1], 0) << i;
        EXPECT_EQ(set.mode[1], orbisk::ModeDisp) << i;
    }
}

// A review does not connect: it takes the machine and its axis table from the
// log that the run on the second-generation controller recorded.
TEST_F(BrascotDocGen2Test, AReviewTakesTheMachineFromTheRecordedAxisInformation)
{
    Machine([](emulators::Gen2State& s) {
        s.config[4] = orbisk::kSystemTorvanel;
        ASSERT_FALSE(s.axes.empty());
        s.axes[0].name = "Axial";
        s.axes[0].loadUnits = 0x20;
    });
    const fs::path test = WriteTest("Run7", false);
    CBrascotDoc* live = Open(test);
    ASSERT_NE(live, nullptr);
    const std::vector<orbisk::ControllerAxis> recorded = live->GetController()->m_Axes;
    ASSERT_FALSE(recorded.empty());
    EXPECT_EQ(recorded[0].name, "Axial");
    // As the set-up of the run records it: the test file with the machine's
    // hardware, and its axis information.
    ASSERT_TRUE(live->OnSaveDocument(test));
    const fs::path log = test.parent_path() / "Logs" / "Run7_AxisInfo.log";
    ASSERT_TRUE(live->GetController()->WriteAxisInfoLog(log));
    m_App.CloseAllDocuments();
    m_Timers.Advance(0);
    orbisk::ControllerSystemType = -1;
    orbisk::ControllerSubType = 255;
    size_t frames = 0;
    Machine([&](emulators::Gen2State& s) { frames = s.frames.size(); });

    CBrascotDoc* review = m_App.NewDocument("review");
    ASSERT_EQ(review->OpenForProtocolReview(test), 1);
    EXPECT_EQ(orbisk::ControllerSystemType.load(), orbisk::kSystemTorvanel);
    EXPECT_EQ(review->GetController()->m_Axes, recorded);
    Machine([&](emulators::Gen2State& s) { EXPECT_EQ(s.frames.size(), frames) << "no connection"; });

    // Without the log the loader's table stays and the machine stays unknown.
    m_App.CloseAllDocuments();
    m_Timers.Advance(0);
    orbisk::ControllerSystemType = -1;
    fs::remove(log);
    review = m_App.NewDocument("review");
    ASSERT_EQ(review->OpenForProtocolReview(test), 1);
    EXPECT_EQ(orbisk::ControllerSystemType.load(), -1);
    EXPECT_NE(review->GetController()->m_Axes, recorded);
}

// On the second-generation machine a panel's jog moves the motor: the
// worker's manual-control loop sends it, and the loads and the position come
// back as readouts.
TEST_F(BrascotDocGen2Test, AJogFromThePanelMovesTheMotor)
{
    CBrascotDoc* document = Open(WriteTest("Run6", false));
    ASSERT_NE(document, nullptr);
    RecordingViews& views = m_Windows.m_Views;
    views.m_QueueGuiWork = true;
    document->StartTestThread();
    const auto serve = [&](auto done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < end) {
            views.RunGuiWork();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    };
    const auto count = [&](int code) {
        const auto readouts = views.Readouts();
        return std::count_if(readouts.begin(), readouts.end(),
                             [code](const auto& r) { return r.first == code; });
    };
    ASSERT_TRUE(serve([&] { return document->m_bResetEnabled && count('/') > 0; }));

    int32_t before = 0;
    Machine([&](emulators::Gen2State& s) { before = s.machine.motors[0].counter; });
    ASSERT_TRUE(document->Jog(4, 10, 1, 1));
    const auto moved = [&] {
        bool result = false;
        Machine([&](emulators::Gen2State& s) { result = s.machine.motors[0].counter != before; });
        return result;
    };
    EXPECT_TRUE(serve(moved));
    EXPECT_TRUE(serve([&] { return document->Jog(4, 0, 1, 1); }));
    EXPECT_TRUE(serve([&] {
        bool stopped = false;
        Machine([&](emulators::Gen2State& s) { stopped = !s.machine.motors[0].moving; });
        return stopped;
    }));
    const auto positions = count('2');
    EXPECT_TRUE(serve([&] { return count('2') > positions + 1; }));

    m_App.CloseAllDocuments();
    m_Timers.Advance(0);
    EXPECT_TRUE(m_App.Documents().empty());
}

// A link that falls silent in the run ends the test: the report tells a
// controller error, the panels show that the link is lost and take no more of
// its values, no manual control is run on the dead link, and the test closes.
TEST_F(BrascotDocGen2Test, ALinkThatFallsSilentEndsTheTestAndThePanelsShowIt)
{
    CBrascotDoc* document = Open(WriteTest("Run8", false));
    ASSERT_NE(document, nullptr);
    RecordingViews& views = m_Windows.m_Views;
    RecordingStage stage;
    views.m_QueueGuiWork = true;
    views.m_Stage = &stage;
    document->StartTestThread();
    const auto serve = [&](auto done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done() && std::chrono::steady_clock::now() < end) {
            views.RunGuiWork();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    };
    const auto running = [&] {
        bool result = false;
        Machine([&](emulators::Gen2State& s) { result = s.machine.ProgramRunning(); });
        return result;
    };
    ASSERT_TRUE(serve([&] { return document->m_bExecuteEnabled && document->m_bResetEnabled; }));
    // Without a camera the run is confirmed: its question defaults to No.
    m_Ui.QueueAnswer(orbisk::IDYES);
    document->OnExecute();
    ASSERT_TRUE(serve(running));
    m_Emulator.InjectFault(emulators::EmulatorFault::Silence, -1);
    const auto reported = [&] {
        for (const auto& question : m_Ui.Questions())
            if (question.caption == "End of Test")
                return true;
        return false;
    };
    ASSERT_TRUE(serve(reported));
    EXPECT_EQ(document->GetCollection()->m_EndCode, 6);
    EXPECT_EQ(m_Ui.Questions().back().text.rfind("Controller Error.\nTest has been Stopped.\n", 0), 0u)
        << m_Ui.Questions().back().text;
    ASSERT_TRUE(serve([&] { return document->m_bCollectNewEnabled; }));
    const auto readouts = views.Readouts();
    const auto lost = std::find_if(readouts.begin(), readouts.end(),
                                   [](const auto& r) { return r.first == kReadoutLinkLost; });
    ASSERT_NE(lost, readouts.end());
    EXPECT_EQ(lost->second, "No link");
    // Nothing is driven on the dead link after the report.
    EXPECT_FALSE(document->m_bResetEnabled);

    m_App.CloseAllDocuments();
    m_Timers.Advance(0);
    EXPECT_TRUE(m_App.Documents().empty());
}

// "Test Mode" on a Sylvaran system: the same setup again changes nothing;
// another is written to the controller's configuration and ends the program.
TEST_F(BrascotDocGen2Test, ANewSylvaranSetupIsWrittenToTheControllerAndEndsTheProgram)
{
    Machine([](emulators::Gen2State& s) {
        s.config[4] = orbisk::kSystemSylvaran;
        s.config[5] = 0;
        s.config[6] = 0;
    });
    CBrascotDoc* document = Open(WriteTest("Run7", false));
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(document->m_bSignConventionAllowed);
    document->m_bExecuteEnabled = true;
    ScriptedSetupPrompts prompts;
    m_App.m_SetupPrompts = &prompts;
    CommandState state;
    document->UpdateCommands(state);
    EXPECT_EQ(state.Get(ID_SIGN_CONVENTION).text, "Test Mode");
    EXPECT_TRUE(state.Get(ID_SIGN_CONVENTION).enabled);
    m_Windows.m_Calls.clear();
    const size_t asked = m_Ui.Questions().size();

    prompts.m_SylvaranChoice = 0;
    EXPECT_TRUE(document->OnCommand(ID_SIGN_CONVENTION));
    EXPECT_EQ(prompts.m_SylvaranPreset, std::optional<int>(0));
    EXPECT_EQ(m_Ui.Questions().size(), asked);
    EXPECT_TRUE(m_Windows.m_Calls.empty());

    prompts.m_SylvaranChoice = 1;
    EXPECT_TRUE(document->OnCommand(ID_SIGN_CONVENTION));
    Machine([](emulators::Gen2State& s) { EXPECT_EQ(s.config[5], 1); });
    ASSERT_EQ(m_Ui.Questions().size(), asked + 1);
    EXPECT_EQ(m_Ui.Questions().back().text, "Exiting...");
    EXPECT_EQ(m_Ui.Questions().back().flags, orbisk::MB_OK | orbisk::MB_ICONWARNING);
    EXPECT_EQ(m_Windows.m_Calls, std::vector<std::string>{"Quit"});
    m_App.m_SetupPrompts = nullptr;
}

} // namespace
} // namespace brascot
