/*
 * Drives the system compensation and zero position dialogs' models without windows. In the first
 * fixture a model posts a command word, the test takes it, sets the calibration state as the
 * control loop would, and advances a manual clock so that the model's poll sees the result. No
 * real time passes there, so the poll steps are exact. The second fixture connects to an emulated
 * controller and lets the model's own worker measure, which needs real waiting as well as clock
 * steps.
 */
#include "brascot/core/system_compensation_model.h"
#include "brascot/core/zero_position_model.h"

#include "brascot/core/brascot_app.h"
#include "brascot/core/brascot_doc.h"
#include "brascot/core/deferred_calls.h"
#include "brascot/core/recording_windows.h"
#include "collections/collect_veltrane_biaxial.h"
#include "devices/controller_command.h"
#include "devices/gen1/vt_gen1.h"
#include "devices/vt_virtual.h"
#include "platform/busy_runner.h"
#include "platform/headless_ui_service.h"
#include "platform/settings_store.h"
#include "testing/emulated/gen2_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace brascot {
namespace {

// A live biaxial test whose controller is not connected: the dialogs post
// their requests and the test plays the manual-control loop's results.
class CalibrationDialogTest : public ::testing::Test
{
protected:
    // Builds the controller and its collection and hands both to the document. The raw pointers
    // are taken before the moves, because the unique_ptrs are empty afterwards. Each test calls
    // this first, since m_Controller and m_Collection are null until then.
    template <class Controller = orbisk::vtVirtual> Controller& Machine()
    {
        auto controller = std::make_unique<Controller>();
        Controller& made = *controller;
        made.SetId(1);
        made.m_Axes.resize(2);
        auto collection = std::make_unique<orbisk::CollectVeltraneBiaxial>();
        collection->m_Devices.emplace(1, std::move(controller));
        m_Collection = collection.get();
        m_Document.SetCollection(std::move(collection));
        m_Controller = &made;
        return made;
    }
    SystemCompensationModel Compensation()
    {
        return SystemCompensationModel(&m_Document, m_Controller, m_Collection, 0, m_Ui, m_Timers);
    }
    // Takes the posted request off the word, as the loop does.
    int32_t Take()
    {
        // Clears just the word it read, so a second Take returns kCommandNone unless something was
        // posted in between. The tests use this to show that no request was made.
        const int32_t word = m_Controller->GetCommandWord();
        m_Controller->ClearCommandWord(word);
        return word;
    }

    // The order of these members matters: the application is built from the profile, user
    // interface and timers, and the document from the application, views and busy runner.
    // Destruction runs in reverse, so the document goes before what it was given.
    orbisk::InMemorySettingsStore m_Profile;
    orbisk::HeadlessUiService m_Ui;
    ManualDeferredCalls m_Timers;
    CBrascotApp m_App{m_Profile, m_Ui, m_Timers};
    RecordingViews m_Views;
    orbisk::InlineBusyRunner m_Busy;
    CBrascotDoc m_Document{m_App, m_Views, m_Busy};
    orbisk::CollectVeltraneBiaxial* m_Collection = nullptr;
    orbisk::vtController* m_Controller = nullptr;
};

TEST_F(CalibrationDialogTest, CompensationRunPollsEveryThreeHundredMillisecondsAndShowsItsResult)
{
    Machine();
    // The calibration states a finished run can leave, with the text expected for each; 3 and 4
    // share one message.
    for (const auto& [result, text] : {std::pair{1, "Successful Completion."}, std::pair{2, "Cancelled."},
                                       std::pair{3, "Error. Calibration not completed."},
                                       std::pair{4, "Error. Calibration not completed."}}) {
        SCOPED_TRACE(text);
        SystemCompensationModel model(&m_Document, m_Controller, m_Collection, 0, m_Ui, m_Timers);
        int shown = 0;
        model.SetChanged([&] { ++shown; });
        // Left-overs of an earlier run. Run must clear both, or the old abort flag would still
        // stand and the first poll would take the old state 2 for a cancelled result.
        m_Controller->m_Abort = true;
        m_Controller->m_CalibrationState = 2;
        model.Run();
        EXPECT_EQ(Take(), orbisk::kCommandSystemStiffness);
        EXPECT_FALSE(m_Controller->m_Abort.load());
        EXPECT_EQ(m_Controller->m_CalibrationState.load(), 0);
        // One millisecond short of the interval, so nothing may be shown yet; the next single
        // millisecond completes the 300 and brings the first poll.
        m_Timers.Advance(299);
        EXPECT_EQ(shown, 0);
        m_Timers.Advance(1);
        EXPECT_EQ(model.Status(), "Running ...");
        m_Timers.Advance(300);
        // The text differs between the first and second poll, so the operator sees that the run is
        // alive.
        EXPECT_EQ(model.Status(), "Running");
        model.Cancel();
        EXPECT_TRUE(m_Controller->m_Abort.load()) << "Cancel only raises the abort flag";
        // The result arrives only after Cancel, so the model has to keep polling until the
        // controller reports its state.
        m_Controller->m_CalibrationState = result;
        m_Timers.Advance(300);
        EXPECT_EQ(model.Status(), text);
        EXPECT_EQ(m_Controller->m_CalibrationState.load(), 0);
        EXPECT_FALSE(model.IsPolling());
        // Two running polls and the one with the result make three notifications; Run itself gave
        // none.
        EXPECT_EQ(shown, 3);
        m_Timers.Advance(3000);
        EXPECT_EQ(shown, 3) << "the poll ended";
    }
}

TEST_F(CalibrationDialogTest, CompensationZeroesAndAsksForTheResetAfterAFirstGenerationRun)
{
    Machine<orbisk::vtGen1>();
    SystemCompensationModel model = Compensation();
    model.ZeroLoadCell();
    EXPECT_EQ(Take(), orbisk::kCommandZeroLoadCells);
    // With no run behind it, Ok closes without a question and without a reset request.
    EXPECT_TRUE(model.Ok()) << "before any run";
    EXPECT_TRUE(m_Ui.Questions().empty());
    EXPECT_EQ(Take(), orbisk::kCommandNone);

    model.Run();
    // Removes the stiffness request, so that the last Take of this test can only see what Ok
    // posts.
    Take();
    m_Controller->m_CalibrationState = 1;
    m_Timers.Advance(300);
    // State 1 on a first-generation controller marks the reset as needed; Ok then tells the
    // operator and posts it.
    EXPECT_TRUE(model.ResetNeeded());
    EXPECT_TRUE(model.Ok());
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text, "Actuators must be reset.\nPress OK to Reset Actuators\n");
    EXPECT_EQ(m_Ui.Questions()[0].flags, orbisk::MB_ICONINFORMATION);
    EXPECT_EQ(Take(), orbisk::kCommandResetActuators);
}

TEST_F(CalibrationDialogTest, SpringLengthIsCheckedBeforeTheCalibrationIsRequested)
{
    Machine();
    struct Case
    {
        const char* text;
        const char* message; // empty: accepted
        double reference;
    };
    // Digits and points pass the check, so "26.7.1" is accepted and read up to its second point as
    // 26.7. A comma, a minus sign or an exponent is refused, and an empty text has its own
    // message.
    for (const Case& c : {Case{"26.7", "", 26.7}, Case{"26.7.1", "", 26.7},
                          Case{"26,7", "Error:  Spring Length Contains Non-Numbers", 0},
                          Case{"-26.7", "Error:  Spring Length Contains Non-Numbers", 0},
                          Case{"1e2", "Error:  Spring Length Contains Non-Numbers", 0},
                          Case{"", "Error:  Enter Spring Length", 0}}) {
        SCOPED_TRACE(c.text);
        ZeroPositionModel model(&m_Document, m_Controller, m_Collection, m_Ui, m_Timers);
        // A marker that no case sets, so a refused text can be shown to leave the controller's
        // value alone.
        m_Controller->m_ReferenceSize = -1.0;
        // The user interface is shared by all cases and its questions add up, so each case
        // compares with the count before it.
        const size_t asked = m_Ui.Questions().size();
        model.Run(c.text);
        if (*c.message == '\0') {
            EXPECT_EQ(m_Ui.Questions().size(), asked);
            EXPECT_DOUBLE_EQ(m_Controller->m_ReferenceSize, c.reference);
            EXPECT_EQ(Take(), orbisk::kCommandZeroPositionCalibration);
            EXPECT_TRUE(model.IsPolling());
        } else {
            ASSERT_EQ(m_Ui.Questions().size(), asked + 1);
            EXPECT_EQ(m_Ui.Questions().back().text, c.message);
            EXPECT_EQ(m_Ui.Questions().back().flags, orbisk::MB_OK);
            EXPECT_EQ(m_Controller->m_ReferenceSize, -1.0);
            EXPECT_EQ(Take(), orbisk::kCommandNone);
        }
    }
}

TEST_F(CalibrationDialogTest, ZeroPositionEndsOnCompletionOrCancellationAndReportsAFailure)
{
    Machine();
    ZeroPositionModel model(&m_Document, m_Controller, m_Collection, m_Ui, m_Timers);
    model.ZeroLoadCells();
    EXPECT_EQ(Take(), orbisk::kCommandZeroLoadCells);

    // A failed search is told, the poll stops and the dialog stays for another try.
    model.Run("26.7");
    Take();
    m_Controller->m_CalibrationState = 3;
    m_Timers.Advance(300);
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text, "Error. Calibration not completed.");
    EXPECT_EQ(m_Controller->m_CalibrationState.load(), 0);
    EXPECT_FALSE(model.IsPolling());
    EXPECT_FALSE(model.EndCode().has_value());
    EXPECT_EQ(Take(), orbisk::kCommandNone);

    model.Run("26.7");
    Take();
    // Three polls pass with the state still 0, which means no result yet.
    m_Timers.Advance(900);
    EXPECT_FALSE(model.EndCode().has_value()) << "waits while no result is there";
    m_Controller->m_CalibrationState = 1;
    m_Timers.Advance(300);
    ASSERT_EQ(m_Ui.Questions().size(), 2u);
    EXPECT_EQ(m_Ui.Questions()[1].text,
              "Zero Position Calibration Successfully Completed.\nPress OK to Reset Actuators\n");
    EXPECT_EQ(Take(), orbisk::kCommandResetActuators);
    // The end code appears only when the dialog is to close; the failed run above left it empty so
    // that Run could be called again.
    EXPECT_EQ(model.EndCode(), 1);
    EXPECT_EQ(m_Controller->m_CalibrationState.load(), 0);

    ZeroPositionModel cancelled(&m_Document, m_Controller, m_Collection, m_Ui, m_Timers);
    cancelled.Run("26.7");
    Take();
    m_Controller->m_CalibrationState = 2;
    m_Timers.Advance(300);
    // A cancelled search closes the dialog with the same code 1 as a completed one, but the checks
    // below show no new message and no reset request.
    EXPECT_EQ(cancelled.EndCode(), 1);
    EXPECT_EQ(m_Ui.Questions().size(), 2u);
    EXPECT_EQ(Take(), orbisk::kCommandNone);

    // Cancel while the search runs tells the controller to stop it.
    ZeroPositionModel closed(&m_Document, m_Controller, m_Collection, m_Ui, m_Timers);
    closed.Run("26.7");
    Take();
    closed.Cancel();
    EXPECT_TRUE(m_Controller->m_Abort.load());
}

TEST_F(CalibrationDialogTest, CompensationJogsTheActuatorThroughTheLoop)
{
    Machine();
    ASSERT_EQ(m_Collection->Initialize(), 1);
    SystemCompensationModel model = Compensation();
    model.SetJogSpeed(12);
    // The requested 12 comes back as 10, and the jog request below carries that limited speed.
    EXPECT_EQ(model.JogSpeed(), 10);
    model.JogPress(1);
    orbisk::ControllerRequest jog = m_Controller->GetRequest();
    EXPECT_EQ(jog.code, orbisk::kCommandJog4);
    EXPECT_EQ(jog.jogSpeed, 10);
    EXPECT_EQ(jog.jogDirection, 1);
    model.JogRelease();
    // Releasing is a request too: the speed goes to 0, which ends the movement.
    EXPECT_EQ(m_Controller->GetRequest().jogSpeed, 0);
}

TEST_F(CalibrationDialogTest, ZeroPositionJogsAtTheSpeedOfTheControllerGeneration)
{
    Machine();
    ASSERT_EQ(m_Collection->Initialize(), 1);
    ZeroPositionModel model(&m_Document, m_Controller, m_Collection, m_Ui, m_Timers);
    model.JogPress(0);
    // This model is given no speed; 6 is what it uses for the virtual controller made here.
    EXPECT_EQ(m_Controller->GetRequest().jogSpeed, 6);
    EXPECT_EQ(m_Controller->GetRequest().jogDirection, 0);
    model.Cancel(); // the dialog closing ends the hold
    EXPECT_EQ(m_Controller->GetRequest().jogSpeed, 0);
}

// The system compensation of the set-up, when no manual-control loop runs:
// the dialog's worker has the emulated controller measure.
class CompensationSetupTest : public orbisk::Gen2Fixture
{
protected:
    void SetUp() override
    {
        orbisk::Gen2Fixture::SetUp();
        // The emulated state is set before Connect, so the controller already meets these values
        // when it connects.
        Machine([](emulators::Gen2State& s) {
            s.loadCells[0].capacity = 50000.0f;
            s.config[8] = 4;
        });
        ASSERT_EQ(m_Controller.Connect(), 1);
    }
    orbisk::InMemorySettingsStore m_Profile;
    ManualDeferredCalls m_Timers;
};

TEST_F(CompensationSetupTest, TheMeasurementRunsOnTheDialogsWorkerAndItsResultIsShown)
{
    m_Controller.m_LoadCells[0].capacity = 2500.0;
    m_Controller.m_MotionSettings.allowableTime = 0.4f;
    orbisk::CollectVeltraneBiaxial collection;
    // Without a document there is no control loop to take a posted command, so the model measures
    // on its own worker.
    SystemCompensationModel model(nullptr, &m_Controller, &collection, 1, m_Ui, m_Timers);
    model.Run();
    EXPECT_EQ(m_Controller.GetCommandWord(), orbisk::kCommandNone) << "no loop to post to";
    EXPECT_FALSE(model.Ok()) << "the dialog stays while its worker measures";
    // The worker runs in real time while the poll follows the manual clock, so each turn does
    // both: sleep 50 ms, then advance one poll interval. At most 200 turns bound the sleeping to
    // about 10 seconds if no result comes.
    for (int i = 0; i < 200 && model.IsPolling(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        m_Timers.Advance(SystemCompensationModel::kPollMs);
    }
    EXPECT_EQ(model.Status(), "Successful Completion.");
    // The measured value has reached the controller itself, not just the status text.
    EXPECT_NE(m_Controller.m_SystemStiffnessCompensation, 0.0f);
    EXPECT_TRUE(model.Ok());
}

} // namespace
} // namespace brascot
