/*
 * Exercises the machine commands through a whole document, with recorders in place of the windows,
 * the dialogs and the operator. Machine puts a new collection and controller into the document; a
 * test then reads a command's state with Ui or runs it with OnCommand, and checks the controller's
 * command word, the questions asked and the dialogs opened. Machine has to come first, because the
 * fixture's collection and controller pointers are null until then. The choice of a dialog is also
 * tested on its own, from hand-made facts without a document.
 */
#include "brascot/core/machine_commands.h"

#include "brascot/core/brascot_app.h"
#include "brascot/core/brascot_doc.h"
#include "brascot/core/command_ids.h"
#include "brascot/core/deferred_calls.h"
#include "brascot/core/recording_windows.h"
#include "collections/collect_veltrane_biaxial.h"
#include "devices/controller_command.h"
#include "devices/controller_system.h"
#include "devices/device_type.h"
#include "devices/gen1/vt_gen1.h"
#include "devices/gen2/vt_gen2.h"
#include "devices/load_cell_record.h"
#include "devices/vt_virtual.h"
#include "platform/busy_runner.h"
#include "platform/headless_ui_service.h"
#include "platform/settings_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <tuple>
#include <vector>

namespace brascot {
namespace {

using orbisk::IDCANCEL;
using orbisk::IDNO;
using orbisk::IDOK;
using orbisk::IDYES;

// A live biaxial test on a controller that is not connected: the commands
// only post requests and open dialogs, which a recording launcher answers.
class MachineCommandsTest : public ::testing::Test
{
protected:
    // The system and sub type are globals that outlive the fixture. They go back to -1 and 255,
    // the defaults of MachineFacts, so that one test's machine does not leak into the next.
    void TearDown() override
    {
        orbisk::ControllerSystemType = -1;
        orbisk::ControllerSubType = 255;
    }

    // May be called several times in a test. Each call replaces the document's collection, points
    // m_Collection and m_Controller at the new machine and raises the flags again, so a test must
    // lower a flag after the call, not before. Registered dialogs live in the application and
    // stay.
    template <class Controller = orbisk::vtVirtual>
    Controller& Machine(int axes, int32_t systemType, uint8_t subType = 0)
    {
        auto controller = std::make_unique<Controller>();
        // The reference is taken before the unique_ptr is moved into the collection, since the
        // pointer is empty afterwards.
        Controller& made = *controller;
        made.SetId(1);
        made.m_Axes.resize(static_cast<size_t>(axes));
        auto collection = std::make_unique<orbisk::CollectVeltraneBiaxial>();
        collection->m_Devices.emplace(1, std::move(controller));
        // Wide soft limits, so that a size raises the question about them only where a test
        // narrows a limit or leaves the range deliberately.
        for (orbisk::RangeLimits& limits : collection->m_Parameters.m_RangeLimits)
            limits.positionMax = 1100000;
        m_Collection = collection.get();
        m_Document.SetCollection(std::move(collection));
        m_Controller = &made;
        orbisk::ControllerSystemType = systemType;
        orbisk::ControllerSubType = subType;
        // With every one of these flags up, a command found disabled is held back by the machine
        // or by a missing dialog, not by the document.
        for (bool* flag : {&m_Document.m_bZeroLoadEnabled, &m_Document.m_bResetEnabled,
                           &m_Document.m_bPositionCalEnabled, &m_Document.m_bMoveToCentreEnabled,
                           &m_Document.m_bMoveToSizeEnabled, &m_Document.m_bMoveToLoadEnabled,
                           &m_Document.m_bSystemCalEnabled, &m_Document.m_bExecuteEnabled})
            *flag = true;
        return made;
    }

    // Every dialog registered: it records that it opened and ends with `m_DialogAnswer`.
    void RegisterAllDialogs()
    {
        // Only the modes are cleared here. m_Opened keeps its entries, so a test that registers or
        // builds machines repeatedly has to clear it itself.
        m_Modes.clear();
        // Counts from 0 up to ImageScaleCalibration, so it relies on that being the last dialog of
        // the enumeration; one added behind it would not be registered.
        for (int d = 0; d <= static_cast<int>(MachineDialog::ImageScaleCalibration); ++d)
            m_App.m_MachineDialogs.Register(
                static_cast<MachineDialog>(d), [this, d](MachineDialogRequest& r) {
                    m_Opened.push_back(static_cast<MachineDialog>(d));
                    m_Modes.push_back(r.mode);
                    m_WordWhileOpen = r.controller != nullptr ? r.controller->GetCommandWord() : -1;
                    return m_DialogAnswer;
                });
    }

    // Starts from an empty CommandState each time, so the result reflects the flags, the machine
    // and the dialogs as they are at this call.
    CommandUi Ui(int id)
    {
        CommandState state;
        m_Document.UpdateCommands(state);
        return state.Get(id);
    }
    // Runs the command and takes the request it posted off the word.
    int32_t RunAndTakeRequest(int id)
    {
        EXPECT_TRUE(m_Document.OnCommand(id));
        const int32_t word = m_Controller->GetCommandWord();
        // Clearing the word leaves the controller free, so that the next command's request is not
        // mistaken for this one or turned down because of it.
        m_Controller->ClearCommandWord(word);
        return word;
    }

    orbisk::InMemorySettingsStore m_Profile;
    orbisk::HeadlessUiService m_Questions;
    ManualDeferredCalls m_Timers;
    // The application is given the three members above it, and the document below is given the
    // application, the views and the busy runner. Declaring them in this order means that each is
    // built before, and destroyed after, whatever refers to it.
    CBrascotApp m_App{m_Profile, m_Questions, m_Timers};
    RecordingViews m_Views;
    orbisk::InlineBusyRunner m_Busy;
    CBrascotDoc m_Document{m_App, m_Views, m_Busy};
    orbisk::CollectVeltraneBiaxial* m_Collection = nullptr;
    orbisk::vtController* m_Controller = nullptr;
    std::vector<MachineDialog> m_Opened;
    std::vector<int> m_Modes;
    int m_DialogAnswer = IDOK;
    int32_t m_WordWhileOpen = -1;
};

// Runs reset and zero against the system, the sub type and the warning setting. kSystemDravix with
// sub type 1 asks about its valves even with warnings off, while sub type 2 does not ask at all.
// The posted values are 7 for a reset, 1 for a zero and 0 when the answer was No.
TEST_F(MachineCommandsTest, ResetAndZeroAskAsTheMachineAndTheWarningsSay)
{
    struct Case
    {
        int32_t system;
        uint8_t subType;
        bool warning;
        int command;
        int answer;
        std::string text; // empty: no question
        int32_t posted;
    };
    // The warning leads the question's text; the program's name is its title.
    const std::string valves = "Valves must be open to ambient air.\n\nVALVES MUST BE OPEN!\n";
    const std::string resetValves = valves + "Are you sure you want to Reset Actuators now?\n";
    const std::string zeroValves = valves + "Are you sure you want to zero the Pressure Sensors now?\n";
    const std::string reset =
        "Please ensure that you have no specimen mounted\n\nAre you sure you want to Reset Actuators now?\n";
    const std::string zero = "Please ensure that you have no specimen mounted.\n\nAre you sure you want to "
                             "zero the load cells now?\n";
    const Case cases[] = {
        {orbisk::kSystemPryllox, 0, false, ID_RESET_ACTUATORS, IDYES, "", 7},
        {orbisk::kSystemPryllox, 0, false, ID_ZERO_LOAD_CELLS, IDYES, "", 1},
        {orbisk::kSystemDravix, 1, false, ID_RESET_ACTUATORS, IDYES, resetValves, 7},
        {orbisk::kSystemDravix, 1, false, ID_ZERO_LOAD_CELL, IDYES, zeroValves, 1},
        {orbisk::kSystemDravix, 2, false, ID_RESET_ACTUATORS, IDYES, "", 7},
        {orbisk::kSystemTorvanel, 0, true, ID_RESET_ACTUATOR, IDYES, reset, 7},
        {orbisk::kSystemTorvanel, 0, true, ID_ZERO_LOAD_CELLS, IDYES, zero, 1},
        {orbisk::kSystemTorvanel, 0, true, ID_RESET_ACTUATORS, IDNO, reset, 0},
        {orbisk::kSystemDravix, 1, true, ID_ZERO_LOAD_CELLS, IDNO, zeroValves, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " on system " + std::to_string(c.system));
        // A new controller for each case, so that the word of the case before cannot pass for this
        // one's result.
        Machine(2, c.system, c.subType);
        m_Collection->m_Parameters.m_ResetWarning = c.warning;
        m_Collection->m_Parameters.m_ZeroWarning = c.warning;
        // The recorded questions pile up over the cases, so the test compares the growth in their
        // number rather than the total.
        const size_t asked = m_Questions.Questions().size();
        // An answer is queued only where a question is expected; otherwise it would be left over
        // and could answer the question of a later case.
        if (!c.text.empty())
            m_Questions.QueueAnswer(c.answer);
        EXPECT_TRUE(m_Document.OnCommand(c.command));
        EXPECT_EQ(m_Controller->GetCommandWord(), c.posted);
        const std::vector<orbisk::MessageBoxRequest> questions = m_Questions.Questions();
        if (c.text.empty()) {
            EXPECT_EQ(questions.size(), asked);
            continue;
        }
        ASSERT_EQ(questions.size(), asked + 1);
        EXPECT_EQ(questions.back().text, c.text);
        EXPECT_EQ(questions.back().caption, kProgramName);
        // The handler passes only the Yes/No and question flags; MB_DEFBUTTON2 comes from
        // CautiousQuestion and makes No the default.
        EXPECT_EQ(questions.back().flags, orbisk::MB_YESNO | orbisk::MB_ICONQUESTION | orbisk::MB_DEFBUTTON2);
    }
}

// A jog's stop that the loop has not carried out yet is never replaced: the
// command that would have is not taken, and the operator reads why.
TEST_F(MachineCommandsTest, ACommandAStopHoldsBackSaysSo)
{
    Machine(2, orbisk::kSystemPryllox);
    // With the warning off there is no question, so the command goes straight to Post, where it
    // meets the stop.
    m_Collection->m_Parameters.m_ResetWarning = false;
    ASSERT_TRUE(m_Controller->PostJogRequest(orbisk::kCommandJog4, 0, 1, 1));
    // The command counts as handled although its request was not taken; only the unchanged word
    // and the status text show the difference.
    EXPECT_TRUE(m_Document.OnCommand(ID_RESET_ACTUATORS));
    EXPECT_EQ(m_Controller->GetCommandWord(), orbisk::kCommandJog4);
    EXPECT_EQ(m_Views.Status(),
              (std::vector<std::string>{"The machine is still carrying out a stop: please try again.\n"}));
}

// Starts without the setting: the first attempt is refused, opens nothing and leaves 0 in the
// profile. After access is set to 1, the three commands open their dialogs in turn without a
// further message, and the 1 is still there.
TEST_F(MachineCommandsTest, FactoryAccessIsReadWrittenBackAndGatesTheFactoryCommands)
{
    Machine<orbisk::vtGen2>(2, orbisk::kSystemTorvanel);
    RegisterAllDialogs();
    // The command is enabled before access is granted, because access is checked when it is run
    // and not when its state is updated.
    EXPECT_TRUE(Ui(ID_SROM_PROGRAM).enabled);
    ASSERT_FALSE(m_Profile.Contains("Settings", "FactoryAccess"));
    EXPECT_TRUE(m_Document.OnCommand(ID_SROM_PROGRAM));
    ASSERT_EQ(m_Questions.Questions().size(), 1u);
    EXPECT_EQ(m_Questions.Questions()[0].text, "Factory Access must be enabled to perform this action");
    EXPECT_EQ(m_Questions.Questions()[0].flags, orbisk::MB_OK);
    EXPECT_TRUE(m_Opened.empty());
    EXPECT_EQ(m_Profile.GetInt("Settings", "FactoryAccess", -1), 0);

    m_App.SetFactoryAccess(1);
    for (int id : {ID_SROM_PROGRAM, ID_LOAD_CELL_CALIBRATION_FREE_WEIGHT, ID_FACTORY_SYSTEM_COMPENSATION})
        EXPECT_TRUE(m_Document.OnCommand(id));
    EXPECT_EQ(m_Opened, (std::vector<MachineDialog>{MachineDialog::SromProgram,
                                                    MachineDialog::LoadCellCalibrationWeight,
                                                    MachineDialog::FactoryCompensation}));
    EXPECT_EQ(m_Profile.GetInt("Settings", "FactoryAccess", -1), 1);
    EXPECT_EQ(m_Questions.Questions().size(), 1u);
}

// Only a single axis changes the texts; 2 and 3 axes both give the plural. The ids
// ID_RESET_ACTUATOR and ID_ZERO_LOAD_CELL follow the same flags as their plural partners whatever
// the number of axes.
TEST_F(MachineCommandsTest, OneAxisTestsNameTheSingleActuatorAndLoadCell)
{
    for (const auto& [axes, reset, zero] : {std::tuple{1, "Reset Actuator", "Zero Load Cell"},
                                            std::tuple{2, "Reset Actuators", "Zero Load Cells"},
                                            std::tuple{3, "Reset Actuators", "Zero Load Cells"}}) {
        Machine(axes, orbisk::kSystemTorvanel);
        EXPECT_EQ(Ui(ID_RESET_ACTUATORS).text, reset);
        EXPECT_EQ(Ui(ID_ZERO_LOAD_CELLS).text, zero);
        EXPECT_TRUE(Ui(ID_RESET_ACTUATOR).enabled);
        EXPECT_TRUE(Ui(ID_ZERO_LOAD_CELL).enabled);
    }
    m_Document.m_bResetEnabled = false;
    EXPECT_FALSE(Ui(ID_RESET_ACTUATORS).enabled);
    EXPECT_FALSE(Ui(ID_RESET_ACTUATOR).enabled);
}

// Goes through none, one and two pressure sensors by changing the kind of the load cells on the
// same controller. Only the step with one sensor shows the command.
TEST_F(MachineCommandsTest, PressureSensorCalibrationOnlyWithOneSensor)
{
    orbisk::vtGen2& gen2 = Machine<orbisk::vtGen2>(2, orbisk::kSystemDravix, 1);
    EXPECT_FALSE(Ui(ID_CALIBRATE_PRESSURE_SENSOR).visible);
    gen2.m_LoadCells[1].sensorKind = orbisk::kSensorPressure;
    EXPECT_TRUE(Ui(ID_CALIBRATE_PRESSURE_SENSOR).visible);
    EXPECT_TRUE(Ui(ID_CALIBRATE_PRESSURE_SENSOR).enabled);
    m_Document.m_bExecuteEnabled = false;
    EXPECT_FALSE(Ui(ID_CALIBRATE_PRESSURE_SENSOR).enabled);

    // The execute flag is still down here. It governs only whether the command is enabled, so
    // running the command asks all the same; Cancel leaves the word empty and OK posts the
    // request.
    m_Questions.QueueAnswer(IDCANCEL);
    m_Document.OnCommand(ID_CALIBRATE_PRESSURE_SENSOR);
    EXPECT_EQ(gen2.GetCommandWord(), orbisk::kCommandNone);
    m_Questions.QueueAnswer(IDOK);
    m_Document.OnCommand(ID_CALIBRATE_PRESSURE_SENSOR);
    EXPECT_EQ(gen2.GetCommandWord(), orbisk::kCommandZeroPressureSensor);
    ASSERT_EQ(m_Questions.Questions().size(), 2u);
    EXPECT_EQ(m_Questions.Questions()[0].text,
              "To calibrate the pressure sensor, ensure the \n pressure system "
              "is open to ambient air.\nWhen ready, click OK.\n");
    EXPECT_EQ(m_Questions.Questions()[0].caption, kProgramName);
    EXPECT_EQ(m_Questions.Questions()[0].flags,
              orbisk::MB_OKCANCEL | orbisk::MB_ICONWARNING | orbisk::MB_DEFBUTTON2);

    gen2.m_LoadCells[0].sensorKind = orbisk::kSensorPressure;
    EXPECT_FALSE(Ui(ID_CALIBRATE_PRESSURE_SENSOR).visible) << "two sensors";
}

// Separates what is visible from what is enabled. Visibility follows the machine alone, while
// enabling can also need a registered dialog, a flag or a camera.
TEST_F(MachineCommandsTest, MachineSpecificCommandsShowOnlyWhereTheyApply)
{
    Machine(2, orbisk::kSystemPryllox);
    RegisterAllDialogs();
    EXPECT_FALSE(Ui(ID_IMAGE_SCALE_CALIBRATION).visible) << "not a second-generation controller";
    EXPECT_FALSE(Ui(ID_DYN4_PROGRAM).visible);
    EXPECT_TRUE(Ui(ID_MOVE_TO_CENTRE).enabled);
    EXPECT_FALSE(Ui(ID_SNAP_IMAGE).enabled) << "no camera";

    Machine<orbisk::vtGen2>(2, orbisk::kSystemPryllox);
    EXPECT_TRUE(Ui(ID_IMAGE_SCALE_CALIBRATION).visible);
    EXPECT_TRUE(Ui(ID_IMAGE_SCALE_CALIBRATION).enabled);
    // Removing just this dialog shows that the command stays visible on the second generation but
    // can no longer be chosen.
    m_App.m_MachineDialogs.Unregister(MachineDialog::ImageScaleCalibration);
    EXPECT_FALSE(Ui(ID_IMAGE_SCALE_CALIBRATION).enabled) << "its tool is not built";

    // The DYN4 command needs both parts: sub type 6 on the wrong system hides it, and so does sub
    // type 5 on the right one. It stays enabled in the hidden cases because its dialog is
    // registered.
    for (const auto& [system, subType, shown] :
         {std::tuple{orbisk::kSystemTorvanel, 6, true}, std::tuple{orbisk::kSystemTorvanelPlus, 6, true},
          std::tuple{orbisk::kSystemTorvanel, 5, false}, std::tuple{orbisk::kSystemSylvaran, 6, false}}) {
        Machine(2, system, static_cast<uint8_t>(subType));
        EXPECT_EQ(Ui(ID_DYN4_PROGRAM).visible, shown) << system << " " << subType;
        EXPECT_TRUE(Ui(ID_DYN4_PROGRAM).enabled);
        EXPECT_FALSE(Ui(ID_MOVE_TO_CENTRE).enabled) << "the planar biaxial product only";
    }

    // The sign convention is set by the document itself and not by MachineCommands; it is checked
    // here through the same update.
    Machine(2, orbisk::kSystemSylvaran);
    m_Document.m_bSignConventionAllowed = true;
    EXPECT_EQ(Ui(ID_SIGN_CONVENTION).text, "Test Mode");
    m_Document.m_bSignConventionAllowed = false;
    EXPECT_FALSE(Ui(ID_SIGN_CONVENTION).visible);
}

// The same seven commands are looked at before and after the dialogs are registered, on a machine
// that has a dialog for each. Since all flags are up, registration is the only thing that changes
// between the two loops.
TEST_F(MachineCommandsTest, ACommandWhoseDialogIsNotBuiltStaysDisabled)
{
    Machine<orbisk::vtGen2>(2, orbisk::kSystemTorvanel, 6);
    for (int id : {ID_ZERO_POSITION_CALIBRATION, ID_SYSTEM_COMPENSATION, ID_DYN4_PROGRAM, ID_RANGE_LIMITS,
                   ID_MOTION_CONTROL, ID_CUSTOM_POSITION_CALIBRATION, ID_LOAD_CELL_CALIBRATION})
        EXPECT_FALSE(Ui(id).enabled) << id;
    RegisterAllDialogs();
    for (int id : {ID_ZERO_POSITION_CALIBRATION, ID_SYSTEM_COMPENSATION, ID_DYN4_PROGRAM, ID_RANGE_LIMITS,
                   ID_MOTION_CONTROL, ID_CUSTOM_POSITION_CALIBRATION, ID_LOAD_CELL_CALIBRATION})
        EXPECT_TRUE(Ui(id).enabled) << id;
    // Only the first generation does something with the calibration ranges.
    EXPECT_FALSE(Ui(ID_SYSTEM_CALIBRATION).enabled);
    Machine<orbisk::vtGen1>(2, orbisk::kSystemTorvanel);
    EXPECT_TRUE(Ui(ID_SYSTEM_CALIBRATION).enabled);
    // The simulated planar biaxial machine has no stiffness compensation.
    Machine(2, orbisk::kSystemPryllox);
    EXPECT_FALSE(Ui(ID_SYSTEM_COMPENSATION).enabled);
    EXPECT_FALSE(Ui(ID_SYSTEM_CALIBRATION).enabled);
    // Commands that only ask need no dialog.
    Machine(2, orbisk::kSystemPryllox);
    // An empty launcher takes the place of the filled one. These commands stay enabled because on
    // this system no dialog is chosen for them, or because their rule never asks for one.
    m_App.m_MachineDialogs = DialogLauncher();
    for (int id : {ID_ZERO_POSITION_CALIBRATION, ID_MOVE_TO_SPECIFIED_SIZE, ID_RESET_ACTUATORS,
                   ID_MOVE_MOTOR4_TO_SIZE})
        EXPECT_TRUE(Ui(id).enabled) << id;
}

// Enabled and usable are different things for the factory commands. They are enabled wherever the
// reset flag is up, refused while access is 0, and with access they either open their dialog or
// say that the hardware does not support it.
TEST_F(MachineCommandsTest, TheFactoryCommandsAreOfferedEverywhereBehindFactoryAccess)
{
    const int factory[] = {ID_SROM_PROGRAM, ID_LOAD_CELL_CALIBRATION_FREE_WEIGHT,
                           ID_FACTORY_SYSTEM_COMPENSATION};
    // The simulated machine and a planar biaxial second generation have none
    // of the three, or only some: the rest say so once access is granted.
    struct Case
    {
        bool gen2;
        std::vector<MachineDialog> opened;
    };
    for (const Case& c :
         {Case{false, {}},
          Case{true, {MachineDialog::SromProgram, MachineDialog::LoadCellCalibrationWeight}}}) {
        SCOPED_TRACE(c.gen2 ? "second generation" : "simulated");
        if (c.gen2)
            Machine<orbisk::vtGen2>(2, orbisk::kSystemPryllox);
        else
            Machine(2, orbisk::kSystemPryllox);
        RegisterAllDialogs();
        // Needed because the list still holds the dialogs of the case before.
        m_Opened.clear();
        m_App.SetFactoryAccess(0);
        for (int id : factory) {
            EXPECT_TRUE(Ui(id).enabled) << id;
            const size_t asked = m_Questions.Questions().size();
            EXPECT_TRUE(m_Document.OnCommand(id));
            ASSERT_EQ(m_Questions.Questions().size(), asked + 1);
            EXPECT_EQ(m_Questions.Questions().back().text,
                      "Factory Access must be enabled to perform this action");
        }
        EXPECT_TRUE(m_Opened.empty());
        m_App.SetFactoryAccess(1);
        size_t unsupported = 0;
        for (int id : factory) {
            const size_t asked = m_Questions.Questions().size();
            EXPECT_TRUE(m_Document.OnCommand(id));
            // No new question means that the command opened its dialog; otherwise the message must
            // be the one about the hardware.
            if (m_Questions.Questions().size() == asked)
                continue;
            ++unsupported;
            EXPECT_EQ(m_Questions.Questions().back().text,
                      "Operation is not supported with this hardware version");
        }
        EXPECT_EQ(m_Opened, c.opened);
        // Each of the three commands must do one or the other: 3 messages and 0 dialogs on the
        // simulated machine, 1 message and 2 dialogs on the second generation, which has no
        // compensation dialog on this system.
        EXPECT_EQ(unsupported + c.opened.size(), 3u);
        m_Document.m_bResetEnabled = false;
        for (int id : factory)
            EXPECT_FALSE(Ui(id).enabled) << id;
        m_Document.m_bResetEnabled = true;
    }
}

TEST_F(MachineCommandsTest, MoveToSpecifiedSizeAsksOutsideTheSoftLimits)
{
    // A controller that tries any size it is given.
    Machine<orbisk::vtGen1>(2, orbisk::kSystemPryllox);
    RecordingStage stage;
    m_Views.m_Stage = &stage;
    orbisk::CollectionParameters& p = m_Collection->m_Parameters;
    struct Case
    {
        double x, y;
        int softMaxX;
        bool asks;
    };
    // 999 lies below the lower bound of 1000. 1000 by 1100000 sits exactly on both bounds and
    // passes, while 1100001 in Y is one too many. With the X limit lowered to 20000, 20001 is
    // outside, and a NaN fails every comparison and so counts as outside.
    for (const Case& c : {Case{999, 5000, 1100000, true}, Case{1000, 1100000, 1100000, false},
                          Case{1000, 1100001, 1100000, true}, Case{20001, 5000, 20000, true},
                          Case{std::nan(""), 5000, 1100000, true}}) {
        SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y));
        p.m_SampleSizeX_um = c.x;
        p.m_SampleSizeY_um = c.y;
        p.m_RangeLimits[0].positionMax = c.softMaxX;
        const size_t asked = m_Questions.Questions().size();
        if (c.asks)
            m_Questions.QueueAnswer(IDNO);
        m_Document.OnCommand(ID_MOVE_TO_SPECIFIED_SIZE);
        EXPECT_EQ(m_Questions.Questions().size(), asked + (c.asks ? 1 : 0));
        EXPECT_EQ(m_Controller->GetCommandWord(), c.asks ? orbisk::kCommandNone : orbisk::kCommandMoveToSize);
        // The word is emptied after each case, so that a posted move cannot satisfy or block the
        // next one.
        m_Controller->ClearCommandWord(m_Controller->GetCommandWord());
    }
    const orbisk::MessageBoxRequest question = m_Questions.Questions().front();
    EXPECT_EQ(question.text, "Specified Size Is Outside of Soft Range Limits\n\nAre You Sure You Want to "
                             "Move to Specified Size?\n");
    EXPECT_EQ(question.caption, kProgramName);
    EXPECT_EQ(question.flags, orbisk::MB_YESNO | orbisk::MB_ICONQUESTION | orbisk::MB_DEFBUTTON2);
    // The same size that was declined with No is now confirmed, which shows that the soft limits
    // only ask and do not forbid.
    p.m_SampleSizeX_um = 999;
    m_Questions.QueueAnswer(IDYES);
    m_Document.OnCommand(ID_MOVE_TO_SPECIFIED_SIZE);
    EXPECT_EQ(m_Controller->GetCommandWord(), orbisk::kCommandMoveToSize);
    // The stage is a local variable, so the views must let go of it before it disappears at the
    // end of the test.
    m_Views.m_Stage = nullptr;
}

// A size the controller itself cannot reach is refused with its reason
// before anything is posted or asked.
TEST_F(MachineCommandsTest, AMoveToASizeTheControllerRefusesIsToldWithItsReason)
{
    Machine(2, orbisk::kSystemPryllox);
    RecordingStage stage;
    m_Views.m_Stage = &stage;
    // 500000 um is within the soft limit of 1100000 but beyond the simulated controller's stroke
    // of 200000, so only the controller can object. The single recorded box shows that no
    // confirmation was asked for as well.
    m_Collection->m_Parameters.m_SampleSizeX_um = 500000;
    m_Collection->m_Parameters.m_SampleSizeY_um = 5000;
    m_Document.OnCommand(ID_MOVE_TO_SPECIFIED_SIZE);
    ASSERT_EQ(m_Questions.Questions().size(), 1u);
    EXPECT_EQ(m_Questions.Questions()[0].text,
              "The Move to the Specified Size is refused: the X size 500000 um "
              "lies outside the actuators' stroke of 0 to 200000 um.");
    EXPECT_EQ(m_Questions.Questions()[0].caption, "Move to Specified Size");
    EXPECT_EQ(m_Controller->GetCommandWord(), orbisk::kCommandNone);
    m_Views.m_Stage = nullptr;
}

// Covers the commands that act without a dialog: the zero position question for one and two axes,
// the move to the centre with No and then Yes, the four motor moves, and the second custom
// position with its message on unsupported hardware.
TEST_F(MachineCommandsTest, QuestionsOfTheZeroPositionTheCentreAndTheHiddenCommands)
{
    const char* twoAxes =
        "This Operation will Define\nThe Current Position as the Zero Size\nFor the X and Y "
        "axes\n\nDo you want to Continue?";
    const char* oneAxis =
        "This Operation will Define\nThe Current Position as the Zero Size\n\nDo you want to "
        "Continue?";
    for (const auto& [axes, text] : {std::pair{2, twoAxes}, std::pair{1, oneAxis}}) {
        Machine(axes, orbisk::kSystemPryllox);
        m_Questions.QueueAnswer(IDYES);
        m_Document.OnCommand(ID_ZERO_POSITION_CALIBRATION);
        EXPECT_EQ(m_Questions.Questions().back().text, text);
        EXPECT_EQ(m_Questions.Questions().back().caption, kProgramName);
        EXPECT_EQ(m_Questions.Questions().back().flags,
                  orbisk::MB_YESNO | orbisk::MB_ICONWARNING | orbisk::MB_DEFBUTTON2);
        EXPECT_EQ(m_Controller->GetCommandWord(), orbisk::kCommandZeroPositions);
    }
    Machine(2, orbisk::kSystemPryllox);
    m_Questions.QueueAnswer(IDNO);
    m_Document.OnCommand(ID_MOVE_TO_CENTRE);
    EXPECT_EQ(m_Questions.Questions().back().text,
              "This Operation Requires\nThe Ventrils to be Removed.\n\nDo you want to Continue?");
    EXPECT_EQ(m_Questions.Questions().back().caption, kProgramName);
    // Pressing Enter without reading must not start the move, so the default button has to be No.
    EXPECT_EQ(orbisk::MessageBoxDefaultButtonId(m_Questions.Questions().back()), IDNO);
    EXPECT_EQ(m_Controller->GetCommandWord(), orbisk::kCommandNone);
    m_Questions.QueueAnswer(IDYES);
    m_Document.OnCommand(ID_MOVE_TO_CENTRE);
    EXPECT_EQ(m_Controller->GetCommandWord(), orbisk::kCommandMoveToCentre);

    // The request numbers do not follow the motor numbers: motor 5 posts 3 and motor 7 posts 5.
    // Each pair therefore checks that Run's table matches the order of the ids.
    const std::pair<int, int32_t> hidden[] = {{ID_MOVE_MOTOR4_TO_SIZE, 4},
                                              {ID_MOVE_MOTOR5_TO_SIZE, 3},
                                              {ID_MOVE_MOTOR6_TO_SIZE, 6},
                                              {ID_MOVE_MOTOR7_TO_SIZE, 5}};
    for (const auto& [id, request] : hidden)
        EXPECT_EQ(RunAndTakeRequest(id), request) << id;

    // All dialogs are registered first, so that an empty m_Opened proves that the hardware check
    // held the dialog back and not a missing registration.
    RegisterAllDialogs();
    const size_t asked = m_Questions.Questions().size();
    m_Document.OnCommand(ID_CUSTOM_POSITION_CALIBRATION_2);
    ASSERT_EQ(m_Questions.Questions().size(), asked + 1);
    EXPECT_EQ(m_Questions.Questions().back().text, "Operation is not supported with this hardware version");
    EXPECT_TRUE(m_Opened.empty());
    Machine<orbisk::vtGen2>(2, orbisk::kSystemPryllox);
    m_Document.OnCommand(ID_CUSTOM_POSITION_CALIBRATION_2);
    EXPECT_EQ(m_Opened, std::vector<MachineDialog>{MachineDialog::CustomPosition2Axis});
}

// Calls MachineDialogFor directly, which needs neither a document nor a controller. The rows sit
// in pairs that differ in one fact, such as the device generation or whether the collection is
// biaxial, so a failing row points at the rule concerned.
TEST(MachineDialogChoice, FollowsTheControllerTheCollectionAndTheAxes)
{
    using D = MachineDialog;
    // A device of 0 stands for no controller. The sub type keeps its default because the choice of
    // a dialog does not read it.
    auto facts = [](int32_t device, int32_t system, int axes, int documentAxes = 2, bool biaxial = true) {
        MachineFacts f;
        f.collection = true;
        f.biaxial = biaxial;
        f.controller = device != 0;
        f.deviceType = device;
        f.systemType = system;
        f.collectionAxes = axes;
        f.documentAxes = documentAxes;
        return f;
    };
    constexpr int32_t gen1 = orbisk::kDeviceVtGen1;
    constexpr int32_t gen2 = orbisk::kDeviceVtGen2;
    constexpr int32_t tor = orbisk::kSystemTorvanel;
    constexpr int32_t plus = orbisk::kSystemTorvanelPlus;
    constexpr int32_t pry = orbisk::kSystemPryllox;
    constexpr int32_t syl = orbisk::kSystemSylvaran;
    struct Case
    {
        int command;
        MachineFacts facts;
        std::optional<D> dialog;
    };
    const Case cases[] = {
        {ID_RANGE_LIMITS, facts(gen1, tor, 1), D::RangeLimitsGen1},
        {ID_RANGE_LIMITS, facts(gen2, tor, 1), D::RangeLimits1Axis},
        {ID_RANGE_LIMITS, facts(gen2, plus, 3), D::RangeLimits3Axis},
        {ID_RANGE_LIMITS, facts(gen2, tor, 2), D::RangeLimits2Axis},
        {ID_RANGE_LIMITS, facts(gen2, tor, 3, 3, false), D::RangeLimits2Axis},
        {ID_RANGE_LIMITS, facts(0, tor, 2), std::nullopt},
        {ID_MOVE_TO_SPECIFIED_SIZE, facts(gen2, syl, 1), D::MoveToPosition1Axis},
        {ID_MOVE_TO_SPECIFIED_SIZE, facts(gen2, syl, 2), D::MoveToPosition2Axis},
        {ID_MOVE_TO_SPECIFIED_SIZE, facts(gen2, syl, 3, 3), D::MoveToPosition3Axis},
        {ID_MOVE_TO_SPECIFIED_SIZE, facts(gen2, syl, 3, 3, false), D::MoveToPosition2Axis},
        {ID_MOVE_TO_SPECIFIED_SIZE, facts(gen2, plus, 4, 4), std::nullopt},
        {ID_MOVE_TO_SPECIFIED_SIZE, facts(gen2, pry, 1), std::nullopt},
        {ID_MOVE_TO_SPECIFIED_SIZE, facts(gen2, tor, 1), std::nullopt},
        {ID_MOVE_TO_SPECIFIED_LOAD, facts(gen2, pry, 2), D::MoveToLoad},
        {ID_MOVE_TO_SPECIFIED_LOAD, facts(gen2, tor, 1), D::MoveToLoad},
        {ID_MOVE_TO_SPECIFIED_LOAD, facts(gen2, plus, 1), D::MoveToLoad1Axis},
        {ID_MOVE_TO_SPECIFIED_LOAD, facts(gen2, plus, 2), D::MoveToLoad2Axis},
        {ID_MOVE_TO_SPECIFIED_LOAD, facts(gen2, plus, 3, 3), D::MoveToLoad3Axis},
        {ID_MOVE_TO_SPECIFIED_LOAD, facts(gen2, pry, 2, 2, false), std::nullopt},
        {ID_CUSTOM_POSITION_CALIBRATION, facts(gen2, tor, 1), D::CustomPosition1Axis},
        {ID_CUSTOM_POSITION_CALIBRATION, facts(gen2, tor, 2), D::CustomPosition2Axis},
        {ID_CUSTOM_POSITION_CALIBRATION, facts(gen1, tor, 2), D::CustomPositionGen1},
        {ID_CUSTOM_POSITION_CALIBRATION, facts(0, tor, 2), std::nullopt},
        {ID_CUSTOM_POSITION_CALIBRATION_2, facts(gen1, tor, 2), std::nullopt},
        {ID_LOAD_CELL_CALIBRATION, facts(gen2, pry, 2), D::LoadCellCalibrationSpring},
        {ID_LOAD_CELL_CALIBRATION, facts(gen1, tor, 2), D::LoadCellCalibrationWeight},
        {ID_LOAD_CELL_CALIBRATION_FREE_WEIGHT, facts(gen1, tor, 2), std::nullopt},
        {ID_MOTION_CONTROL, facts(gen2, tor, 2), D::MotionControl},
        {ID_MOTION_CONTROL, facts(gen1, tor, 2), D::AdvancedSettingsGen1},
        {ID_ZERO_POSITION_CALIBRATION, facts(gen2, plus, 2), D::ZeroPositionCalibration},
        {ID_ZERO_POSITION_CALIBRATION, facts(gen2, pry, 2), std::nullopt},
        {ID_SYSTEM_COMPENSATION, facts(gen2, tor, 2), D::SystemCompensation},
        {ID_SYSTEM_COMPENSATION, facts(gen2, pry, 2), std::nullopt},
        {ID_SYSTEM_COMPENSATION, facts(gen2, orbisk::kSystemType8, 2), std::nullopt},
        {ID_SROM_PROGRAM, facts(gen1, tor, 2), std::nullopt},
        {ID_SYSTEM_CALIBRATION, facts(gen1, tor, 2), D::CalibrationRangeValues},
        {ID_SYSTEM_CALIBRATION, facts(gen2, tor, 2), std::nullopt},
        {ID_SYSTEM_CALIBRATION, facts(orbisk::kDeviceVtVirtual, pry, 2), std::nullopt},
        {ID_IMAGE_SCALE_CALIBRATION, facts(gen1, tor, 2), std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<D> chosen = MachineDialogFor(c.command, c.facts);
        // Presence is compared first and the values only when both exist, since an empty optional
        // must not be dereferenced. The casts to int let a failure print numbers.
        EXPECT_EQ(chosen.has_value(), c.dialog.has_value())
            << c.command << " axes " << c.facts.collectionAxes;
        if (chosen && c.dialog) {
            EXPECT_EQ(static_cast<int>(*chosen), static_cast<int>(*c.dialog))
                << c.command << " axes " << c.facts.collectionAxes;
        }
    }
}

// Runs the same commands on two systems and compares the whole sequence of dialogs. The
// compensation command on the first system adds no entry, which the final list proves along with
// the order of the others.
TEST_F(MachineCommandsTest, DialogsOpenOnTheMachineTheyBelongTo)
{
    Machine(2, orbisk::kSystemPryllox);
    RegisterAllDialogs();
    m_Document.OnCommand(ID_LOAD_CELL_CALIBRATION);
    // The recorded dialog answers IDOK, and on this system the single MoveToLoad dialog is chosen,
    // so the request follows. The later run on kSystemTorvanelPlus gets the same answer from a
    // 2-axis dialog and posts nothing.
    m_Document.OnCommand(ID_MOVE_TO_SPECIFIED_LOAD);
    EXPECT_EQ(m_Controller->GetCommandWord(), orbisk::kCommandMoveToLoad) << "OK of the single dialog";
    m_Controller->ClearCommandWord(orbisk::kCommandMoveToLoad);
    m_Document.OnCommand(ID_SYSTEM_COMPENSATION); // none on this product
    Machine(2, orbisk::kSystemTorvanelPlus);
    m_Document.OnCommand(ID_LOAD_CELL_CALIBRATION);
    m_Document.OnCommand(ID_MOVE_TO_SPECIFIED_LOAD);
    EXPECT_EQ(m_Controller->GetCommandWord(), orbisk::kCommandNone) << "the per-axis dialog moves itself";
    m_Document.OnCommand(ID_SYSTEM_COMPENSATION);
    m_Document.OnCommand(ID_ZERO_POSITION_CALIBRATION);
    EXPECT_EQ(m_Opened, (std::vector<MachineDialog>{
                            MachineDialog::LoadCellCalibrationSpring, MachineDialog::MoveToLoad,
                            MachineDialog::LoadCellCalibrationWeight, MachineDialog::MoveToLoad2Axis,
                            MachineDialog::SystemCompensation, MachineDialog::ZeroPositionCalibration}));
    EXPECT_TRUE(m_Questions.Questions().empty());
}

// With compensation switched on and none in the controller, the settings dialog is followed by the
// question, and Yes opens the compensation dialog. With the parameter at 0 the second run opens
// the settings but asks nothing.
TEST_F(MachineCommandsTest, AdvancedOffersTheCompensationWhenItHasNoEffect)
{
    Machine(2, orbisk::kSystemTorvanel);
    RegisterAllDialogs();
    m_Collection->m_Parameters.m_SystemCompensation = 1;
    m_Questions.QueueAnswer(IDYES);
    m_Document.OnCommand(ID_ADVANCED);
    ASSERT_EQ(m_Questions.Questions().size(), 1u);
    EXPECT_EQ(m_Questions.Questions()[0].text, "Perform System Stiffness Compensation Calibration?\n\nSystem "
                                               "Stiffness Compensation will have no effect\nUntil properly "
                                               "calibrated.");
    EXPECT_EQ(m_Opened, (std::vector<MachineDialog>{MachineDialog::AdvancedSettings,
                                                    MachineDialog::SystemCompensation}));
    m_Collection->m_Parameters.m_SystemCompensation = 0;
    m_Document.OnCommand(ID_ADVANCED);
    EXPECT_EQ(m_Questions.Questions().size(), 1u);
}

} // namespace
} // namespace brascot

namespace brascot {
namespace {

// The two events open the same dialog and differ in the mode: 1 for the one raised in the set-up,
// 0 for the other. On a system without compensation neither opens anything.
TEST_F(MachineCommandsTest, AnInvalidCompensationFoundByTheCollectionOpensTheDialogInItsMode)
{
    Machine(2, orbisk::kSystemTorvanel);
    RegisterAllDialogs();
    m_Document.OnCollectionUiEvent("", orbisk::kUiCalibrateStiffnessInSetup);
    m_Document.OnCollectionUiEvent("", orbisk::kUiCalibrateStiffness);
    EXPECT_EQ(m_Opened, (std::vector<MachineDialog>{MachineDialog::SystemCompensation,
                                                    MachineDialog::SystemCompensation}));
    EXPECT_EQ(m_Modes, (std::vector<int>{1, 0}));

    // A machine without compensation opens nothing.
    m_Opened.clear();
    Machine(2, orbisk::kSystemPryllox);
    m_Document.OnCollectionUiEvent("", orbisk::kUiCalibrateStiffnessInSetup);
    m_Document.OnCollectionUiEvent("", orbisk::kUiCalibrateStiffness);
    EXPECT_TRUE(m_Opened.empty());
}

} // namespace
} // namespace brascot

namespace brascot {
namespace {

// The event carries no dialog of its own; the system alone decides between the weight and the
// spring dialog, and both get mode 1. The dialogs are registered once, because they stay with the
// application when the second machine replaces the first.
TEST_F(MachineCommandsTest, TheSetUpsCallForALoadCellCalibrationOpensTheMachinesDialogInModeOne)
{
    Machine(2, orbisk::kSystemTorvanel);
    RegisterAllDialogs();
    m_Document.OnCollectionUiEvent("", kUiCalibrateLoadCell);
    Machine(2, orbisk::kSystemPryllox);
    m_Document.OnCollectionUiEvent("", kUiCalibrateLoadCell);
    EXPECT_EQ(m_Opened, (std::vector<MachineDialog>{MachineDialog::LoadCellCalibrationWeight,
                                                    MachineDialog::LoadCellCalibrationSpring}));
    EXPECT_EQ(m_Modes, (std::vector<int>{1, 1}));
}

} // namespace
} // namespace brascot
