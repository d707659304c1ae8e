// The micro-compression collection on the simulated rig: its real drivers
// talk to the emulators, its camera sees the rig's beam tip.
#include "collections/joy_control_veltrane_tamplor.h"
#include "devices/accessories/keyence_gt.h"
#include "devices/accessories/piezo_xyz.h"
#include "devices/accessories/thor_temp_control_tc200.h"
#include "devices/axis_unit_code.h"
#include "devices/controller_system.h"
#include "devices/gen2/nubrenta.h"
#include "devices/radds/radds_controller.h"
#include "emulators/accessories/keyence_model.h"
#include "emulators/accessories/piezo_model.h"
#include "emulators/accessories/tc200_model.h"
#include "emulators/core/emulator.h"
#include "emulators/gen2/micro_tester_model.h"
#include "emulators/micro/micro_rig_camera.h"
#include "emulators/micro/micro_rig_model.h"
#include "emulators/radds/radds_model.h"
#include "images/image_loader.h"
#include "platform/headless_ui_service.h"
#include "platform/message_log.h"
#include "testing/emulated/micro_rig_fixture.h"

#include "testing/machine_codes_guard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <utility>

namespace orbisk {
namespace {

// Each pass jogs the base, photographs the tip, then lets the collection work out base, tip and
// force from its own readings. The rig model's true values serve as the yardstick, so an error in
// tracking, scaling or stiffness shows up as a difference between the two.
TEST_F(MicroTesterRigTest, TrackedTipAndForceFollowTheRigOverASweepOfTheBase)
{
    collection.m_PixelsPerMicron = rig.GetSettings().pixelsPerMicron;
    const std::unique_ptr<Image> reference = Frame();
    // The start point and the reference frame are fixed before the first jog and passed to every
    // later tracking, so a small error in one pass is not carried into the next.
    collection.m_StartPoint = collection.m_TrackedPoint;
    ASSERT_DOUBLE_EQ(collection.m_StartPoint.y, rig.GetSettings().tipStartY);
    for (int step = 0; step < 5; ++step) {
        // The base advances toward the specimen: the motor runs down for a moment.
        ASSERT_EQ(Controller().Jog(3, 0, 400.0f), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        ASSERT_EQ(Controller().StopJog(3), 0);
        // The base has to stand still here: the frame, the position reading and the rig's values
        // are taken one after another and must all belong to the same position.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const std::unique_ptr<Image> current = Frame();
        collection.ReadBaseDisplacements();
        collection.ReadBaseDisplacements();
        // From here the results pass through the collection's members instead of return values:
        // the tracked point first, then the tip's displacement, then the force. Keep the order, or
        // a check below may see the values of the pass before.
        collection.TrackPoint(3, collection.m_StartPoint, 0.0, *reference, *current);
        collection.UpdateTipDisplacements();
        collection.UpdateForces();
        // Guards against a jog that did nothing: the base must be beyond 0 um after the first pass
        // and beyond 20 um after the fifth.
        ASSERT_GT(rig.BaseUm(), 5.0 * step);
        EXPECT_NEAR(collection.m_TrackedPoint.y, rig.TipPixelY(), 0.2) << step;
        EXPECT_NEAR(collection.m_TrackedPoint.x, rig.TipPixelX(), 0.2) << step;
        EXPECT_NEAR(collection.m_ZBase, rig.BaseUm(), 0.05) << step;
        // The tolerance is one percent of the force itself and would vanish at zero force, so this
        // check needs the base to have pressed on the specimen already.
        EXPECT_NEAR(collection.m_ZForce, rig.Force(), 0.01 * rig.Force()) << step;
        collection.ShowTrackedPoint();
        EXPECT_EQ(collection.GetDisplay(1)->Overlay().m_BoxCenterY,
                  static_cast<int32_t>(collection.m_TrackedPoint.y));
    }
    EXPECT_EQ(collection.m_PointHistory.size(), 5u);
}

// Poll() is called directly, without the loop's thread, so each request is carried out by the time
// the call returns and can be checked at once.
TEST_F(MicroTesterRigTest, ManualJogsDriveTheTesterMotorsAndClearTheWord)
{
    CJoyControlVeltraneTamplor manual(collection, nullptr, nullptr);
    EXPECT_EQ(manual.GetMotorControllerKind(), 0);
    MicroManualRequest& request = collection.ManualRequest();
    request.jogSpeed = 8;
    request.jogDirection = 0;
    request.word = 3;
    manual.Poll();
    // On the tester a jog request is used up by the poll that carries it out. That is why the stop
    // below has to post the word 3 again along with its zero speed; the piezo rig keeps its word
    // instead.
    EXPECT_EQ(request.word.load(), MicroManualRequest::kNone);
    EXPECT_TRUE(ZMotorMoving());
    request.jogSpeed = 0;
    request.word = 3;
    manual.Poll();
    EXPECT_FALSE(ZMotorMoving());
    // A hold posts nothing and keeps the word.
    request.word = MicroManualRequest::kHold;
    manual.Poll();
    EXPECT_EQ(request.word.load(), MicroManualRequest::kHold);
    request.word = MicroManualRequest::kEndManualControl;
    manual.Poll();
    // This request is what makes Run() return in the loop tests below; a single Poll() just
    // records it.
    EXPECT_TRUE(manual.IsStopRequested());
}

// Runs a manual-control loop with a jog of axis 3 posted and, once `jogging`
// holds, ends it as the test's start (Execute) or its close does; then
// checks `stopped`. The operator may still hold the jog's button.
void JogThenEndTheLoop(CollectVeltraneTamplor& collection, const std::function<bool()>& jogging,
                       const std::function<bool()>& stopped)
{
    MicroManualRequest& request = collection.ManualRequest();
    // The close comes second: it calls Abort() on the collection that both passes share, while the
    // start just posts a word.
    const std::pair<const char*, std::function<void()>> ends[] = {
        {"started", [&request] { request.word = MicroManualRequest::kEndManualControl; }},
        {"closed", [&collection] { collection.Abort(); }}};
    for (const auto& [how, end] : ends) {
        CJoyControlVeltraneTamplor manual(collection, nullptr, nullptr);
        request.jogSpeed = 2;
        request.jogDirection = 1;
        request.word = 3;
        // The request is complete before the thread starts, so the loop cannot pick up the word
        // with an old speed or direction.
        std::thread loop([&manual] { manual.Run(); });
        // Waits at least 4000 times 5 ms, that is 20 s, and then goes on regardless, so a jog that
        // does not come fails the test instead of hanging it.
        for (int i = 0; i < 4000 && !jogging(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Read before end(), because ending the loop is expected to stop the jog.
        const bool jogged = jogging();
        // jogSpeed stays at 2 throughout: no stop is requested, so the jog has to be ended by the
        // loop on its way out.
        end();
        loop.join();
        EXPECT_TRUE(jogged) << how;
        // Checked straight after the join with no further wait: the jog must already be stopped
        // when Run() returns.
        EXPECT_TRUE(stopped()) << how;
    }
}

TEST_F(MicroTesterRigTest, AJogStillHeldEndsWithTheManualControlLoop)
{
    JogThenEndTheLoop(
        collection, [this] { return ZMotorMoving(); }, [this] { return !ZMotorMoving(); });
}

TEST_F(MicroTesterRigTest, CalibrationNeedsTheZSensor)
{
    // The refusal is a return of -1; a calibration that was carried out returns 1, as the piezo
    // rig with its sensor shows further down.
    EXPECT_EQ(collection.CalibratePiezo(), -1);
}

// The tester with a Z sensor that does not see the base move (it is not on
// the rig): the calibration jog must not run on.
class StuckSensorRigTest : public MicroRigTest
{
protected:
    void SetUp() override
    {
        MicroRigTest::SetUp();
        ASSERT_TRUE(tester.Start());
        ASSERT_TRUE(sensor.Start());
        auto controller = std::make_unique<CNubrenta>();
        controller->SetByteTimeoutMs(300);
        controller->SetPollIntervals(0, 2);
        AddDevice(std::move(controller), 1, tester.PortPath());
        AddDevice(std::make_unique<KeyenceGT>(), 2, sensor.PortPath());
        // The option code is 1 just while the hardware is detected and is back at 0 before
        // Initialize(). The sub-kind is asserted in between, so a wrong detection ends the set-up
        // here and not in a confusing calibration failure.
        controllerOptionCode = 1;
        collection.DetectHardwareKind();
        controllerOptionCode = 0;
        ASSERT_EQ(collection.GetHardwareSubKind(), 2);
        ASSERT_EQ(collection.Initialize(), 1);
    }

    // As members of the fixture the emulators are still alive during the inherited TearDown(),
    // which GoogleTest calls before it destroys the fixture.
    emulators::Emulator tester{std::make_unique<MicroTesterModel>()};
    emulators::Emulator sensor{std::make_unique<KeyenceModel>()};
};

TEST_F(StuckSensorRigTest, TheCalibrationJogStopsAtItsTimeOut)
{
    ASSERT_NE(collection.ZSensor(), nullptr);
    // Marks the end of the log so far; the search below starts from this length, so an earlier
    // message cannot satisfy it.
    const std::string before = m_Console.str();
    // Each look at the clock now passes a second.
    clock.step = 1000;
    // At one second a look, the 10 s limit is reached after about ten looks, however little real
    // time has passed.
    EXPECT_EQ(collection.CalibratePiezo(), -1);
    clock.step = 0;
    {
        // The emulator's thread works on the model too, so the speeds are read under its lock, and
        // the block gives the lock back before the log is searched. All motors are checked, not
        // just the one of the jogged axis.
        auto lock = tester.LockModel();
        for (const auto& motor : static_cast<MicroTesterModel&>(tester.Model()).motors)
            EXPECT_EQ(motor.umPerSecond, 0.0);
    }
    EXPECT_NE(m_Console.str().find("the sensor did not move 500 um within 10 s", before.size()),
              std::string::npos);
}

// The piezo-only rig: every axis goes to the piezo controller.
class PiezoRigTest : public MicroRigTest
{
protected:
    void SetUp() override
    {
        MicroRigTest::SetUp();
        ASSERT_TRUE(emulator.Start());
        auto piezo = std::make_unique<PiezoXYZ>();
        piezo->SetReplyTimeoutMs(250);
        AddDevice(std::move(piezo), 1, emulator.PortPath());
        collection.DetectHardwareKind();
        // A rig whose one controller is the piezo must be detected as kind 2; the tester is kind
        // 0.
        ASSERT_EQ(collection.GetHardwareKind(), 2);
        ASSERT_EQ(collection.Initialize(), 1);
    }
    std::vector<std::string> Commands()
    {
        // The list is copied while the lock is held, so a caller can search its copy while the
        // emulator goes on receiving commands.
        auto lock = emulator.LockModel();
        return static_cast<PiezoModel&>(emulator.Model()).State().commands;
    }
    bool Received(const std::string& command)
    {
        // Searches everything received since the start for an exact match. It says nothing about
        // order, and a command from an earlier jog counts as well, so it cannot tell what the
        // piezo is doing now.
        const std::vector<std::string> commands = Commands();
        return std::find(commands.begin(), commands.end(), command) != commands.end();
    }

    emulators::Emulator emulator{std::make_unique<PiezoModel>()};
};

TEST_F(PiezoRigTest, ManualJogsGoToThePiezoChannelOfTheAxisAndStayPosted)
{
    CJoyControlVeltraneTamplor manual(collection, nullptr, nullptr);
    EXPECT_EQ(manual.GetPiezoLayout(), 0);
    MicroManualRequest& request = collection.ManualRequest();
    request.jogSpeed = 2;
    request.jogDirection = 1;
    request.word = 3;
    manual.Poll();
    // Axis 3 is selected as channel 3, and speed 2 in direction 1 goes out as the jog -2. A speed
    // of zero goes out as the jog 0 below.
    EXPECT_TRUE(Received("CC3"));
    EXPECT_TRUE(Received("01SU35"));
    EXPECT_TRUE(Received("01JA-2"));
    EXPECT_TRUE(manual.IsJogging(3));
    // The word stays posted after the poll, so the stop below needs just the new speed and no
    // second request.
    EXPECT_EQ(request.word.load(), 3);
    request.jogSpeed = 0;
    manual.Poll();
    EXPECT_FALSE(manual.IsJogging(3));
    EXPECT_TRUE(Received("01JA0"));
}

TEST_F(PiezoRigTest, AJogStillHeldEndsWithTheManualControlLoop)
{
    // The piezo's last jog command of the axis tells whether it still jogs.
    const auto last = [this] {
        // Searches from the newest command backwards. The test runs two loops on one emulator, and
        // in the second the first loop's 01JA-2 is still in the list; with its 01JA0 after it, the
        // newest jog reads as stopped until the new loop sends its own. With no jog sent yet the
        // empty result matches neither state.
        const std::vector<std::string> commands = Commands();
        const auto jog = std::find_if(commands.rbegin(), commands.rend(), [](const std::string& command) {
            return command.rfind("01JA", 0) == 0;
        });
        return jog != commands.rend() ? *jog : std::string();
    };
    JogThenEndTheLoop(
        collection, [&last] { return last() == "01JA-2"; }, [&last] { return last() == "01JA0"; });
}

TEST_F(StagePiezoRigTest, PairedJogsSplitBetweenPiezoAndStage)
{
    CJoyControlVeltraneTamplor manual(collection, nullptr, nullptr);
    std::vector<int64_t> pauses;
    // The replaced sleep records the pauses asked for and returns at once, so the test takes no
    // real time and can check them at the end.
    manual.SetSleep([&pauses](int64_t ms) { pauses.push_back(ms); });
    EXPECT_EQ(manual.GetPiezoLayout(), 2);
    MicroManualRequest& request = collection.ManualRequest();
    request.jogSpeed = 3;
    request.jogDirection = 1;
    request.word = 15; // axes 3 and 6, both in the operator's direction off the plain tester
    manual.Poll();
    EXPECT_EQ(request.word.load(), 15);
    const std::vector<std::string> piezo = PiezoCommands();
    EXPECT_NE(std::find(piezo.begin(), piezo.end(), "01JA-4"), piezo.end());
    // The board's axes are indexed from 0, so axis 6 is axes[5]. The one request thus reaches two
    // controllers: axis 3 on the piezo and axis 6 on the stage.
    EXPECT_TRUE(Board([](RaddsModel::State& s) { return s.axes[5].jogging && s.axes[5].direction == -1; }));
    EXPECT_TRUE(manual.IsJogging(3));
    EXPECT_TRUE(manual.IsJogging(6));
    // A faster request does not change a stage jog under way; a stop ends it.
    request.jogSpeed = 8;
    manual.Poll();
    request.jogSpeed = 0;
    manual.Poll();
    EXPECT_FALSE(manual.IsJogging(6));
    EXPECT_FALSE(Board([](RaddsModel::State& s) { return s.axes[5].Moving(); }));
    // All three polls together ask for a single pause of 60 ms.
    EXPECT_EQ(pauses, std::vector<int64_t>{60});
}

TEST_F(StagePiezoRigTest, AStageAxisThatDoesNotStopIsReportedAfterBoundedTries)
{
    CJoyControlVeltraneTamplor manual(collection, nullptr, nullptr);
    // Without real pauses the repeated stop attempts run through at once.
    manual.SetSleep([](int64_t) {});
    MicroManualRequest& request = collection.ManualRequest();
    request.jogSpeed = 50;
    request.jogDirection = 0;
    request.word = 7; // axis 4
    manual.Poll();
    ASSERT_TRUE(manual.IsJogging(4));
    // Set after the jog is confirmed, so the axis is moving when the model begins to disregard
    // stops.
    Board([](RaddsModel::State& s) { s.ignoreStop = true; });
    request.jogSpeed = 0;
    manual.Poll();
    // An axis that did not obey remains marked as jogging, so the control's own record agrees with
    // the stage.
    EXPECT_TRUE(manual.IsJogging(4));
    // The model logs the lines it receives even while it ignores stops, so the count of this
    // axis's stop command is the number of attempts. It must equal the limit exactly: fewer would
    // be giving up early, more would be an unbounded retry.
    const size_t stops = Board([](RaddsModel::State& s) {
        return static_cast<size_t>(std::count(s.lines.begin(), s.lines.end(), "0X 4"));
    });
    EXPECT_EQ(stops, static_cast<size_t>(CJoyControlVeltraneTamplor::kMaxStopAttempts));
    ASSERT_FALSE(ui.Questions().empty());
    EXPECT_EQ(ui.Questions().back().text, "Stage axis 4 did not stop.\nPlease check the stage.");
}

// The Snap Images dialog as the operator fills it.
class ScriptedSnapshotEditor final : public SnapshotSettingsEditor
{
public:
    std::string folder, name = "Setup";
    int number = 7;
    bool accept = true;
    bool Edit(SnapshotSettings& settings) override
    {
        // The settings are filled in even when the dialog is cancelled, so the caller has to go by
        // the returned value and not by whether the settings changed.
        settings.folder = folder;
        settings.name = name;
        settings.number = number;
        return accept;
    }
};

TEST_F(PiezoSensorRigTest, SnapImagesSavesTheRigsFramesAsNamed)
{
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("micro_snap_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    ScriptedSnapshotEditor editor;
    editor.folder = folder.string();
    collection.SetSnapshotEditor(&editor);
    CJoyControlVeltraneTamplor manual(collection, nullptr, nullptr);
    std::vector<int64_t> pauses;
    manual.SetSleep([&pauses](int64_t ms) { pauses.push_back(ms); });
    // The editor leaves the count alone, so this 2 holds for the accepted dialog: numbers 7 and 8
    // are written, padded to three digits, and 9 is the next one free.
    manual.Snapshot().count = 2;
    MicroManualRequest& request = collection.ManualRequest();
    request.word = MicroManualRequest::kSnapImages;
    manual.Poll();
    EXPECT_EQ(request.word.load(), MicroManualRequest::kNone);
    EXPECT_EQ(manual.Snapshot().number, 9);
    for (const char* name : {"Setup.007.jpg", "Setup.008.jpg"}) {
        std::unique_ptr<Image> image;
        ASSERT_EQ(CImageLoader().LoadImage(image, (folder / name).string()), CImageLoader::kOk) << name;
        EXPECT_EQ(image->m_Width, static_cast<uint32_t>(MicroRigCamera::kWidth));
        // The beam's tip is in the picture, darker than the background.
        const int32_t tip =
            image->PixelIndex(static_cast<int32_t>(rig.TipPixelX()), static_cast<int32_t>(rig.TipPixelY()));
        // JPEG is lossy, so the tip's pixel is compared with a margin of 20 grey levels and not
        // with an exact value.
        EXPECT_LT(image->GetBuffer()[tip], MicroRigCamera::kBackground - 20);
    }
    EXPECT_EQ(pauses.size(), 2u);

    // A cancelled dialog saves nothing; a folder that is not there is logged
    // and its number used again.
    editor.accept = false;
    request.word = MicroManualRequest::kSnapImages;
    manual.Poll();
    editor.accept = true;
    editor.folder = (folder / "missing").string();
    editor.number = 20;
    request.word = MicroManualRequest::kSnapImages;
    manual.Poll();
    EXPECT_EQ(manual.Snapshot().number, 20);
    EXPECT_NE(
        m_Console.str().find("Snapped image not written: " + (folder / "missing" / "Setup.020.jpg").string()),
        std::string::npos);
    // Counts folders as well as files, so a total of 2 also shows that the missing folder was not
    // created along the way.
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        ++files;
    EXPECT_EQ(files, 2u);
    std::filesystem::remove_all(folder);
}

TEST_F(PiezoSensorRigTest, TheBaseIsReadFromTheSensorAsThePiezoMovesIt)
{
    collection.Start();
    // Start() notes where the sensor stands, here 1000, and the base is counted from there:
    // m_ZBase below is the travel since then and not the raw reading.
    EXPECT_NEAR(collection.m_ZSensorZero, 1000.0, 0.1);
    ASSERT_TRUE(Controller().MoveAndWait(3, -60.0, -1));
    // The piezo's real steps need not have the assumed length, so the test asks for more than 40
    // of the 60 um and then compares the sensor with where the rig really stands.
    ASSERT_GT(rig.BaseUm(), 40.0);
    collection.ReadBaseDisplacements();
    EXPECT_NEAR(collection.m_ZBase, rig.BaseUm(), 0.1);
}

TEST_F(PiezoSensorRigTest, CalibrationMeasuresThePiezosTrueSteps)
{
    EXPECT_EQ(collection.CalibratePiezo(), 1);
    for (int level = 0; level < 4; ++level) {
        // The rig's step lengths are given for amplitude 50 and scale in proportion: at amplitude
        // 25 a step is half as long. Up and down have separate lengths, so each direction is
        // checked against its own, within 0.2 percent.
        const double up =
            rig.GetSettings().piezoStepUp * Controller().GetLevelAmplitude(3, true, level) / 50.0;
        const double down =
            rig.GetSettings().piezoStepDown * Controller().GetLevelAmplitude(3, false, level) / 50.0;
        EXPECT_NEAR(Controller().GetStepLength(3, true, level), up, 0.002 * up) << level;
        EXPECT_NEAR(Controller().GetStepLength(3, false, level), down, 0.002 * down) << level;
    }
}

// The piezo-only rig with its heater.
class HeaterRigTest : public MicroRigTest
{
protected:
    void SetUp() override
    {
        MicroRigTest::SetUp();
        folder = std::filesystem::temp_directory_path() / ("micro_heater_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "Logs");
        collection.m_TestFolder = folder;
        collection.m_TestName = "Spec1";
        collection.m_Protocol.InsertSet(0, ProtocolSet{});
        collection.SetSpecimenSize(500);
        ASSERT_TRUE(piezoEmulator.Start());
        ASSERT_TRUE(heaterEmulator.Start());
        auto piezo = std::make_unique<PiezoXYZ>();
        piezo->SetReplyTimeoutMs(250);
        AddDevice(std::move(piezo), 1, piezoEmulator.PortPath());
        AddDevice(std::make_unique<ThorTempControlTC200>(), 2, heaterEmulator.PortPath());
        collection.DetectHardwareKind();
        ASSERT_EQ(collection.Initialize(), 1);
    }
    void TearDown() override
    {
        // The inherited part runs first, while the test folder still exists; the folder is removed
        // last.
        MicroRigTest::TearDown();
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
    emulators::Emulator piezoEmulator{std::make_unique<PiezoModel>()};
    emulators::Emulator heaterEmulator{std::make_unique<Tc200Model>()};
};

TEST_F(HeaterRigTest, TheDataFileCarriesTheHeatersTemperature)
{
    {
        auto lock = heaterEmulator.LockModel();
        const auto& commands = static_cast<Tc200Model&>(heaterEmulator.Model()).State().commands;
        // The test body has sent nothing yet, so a set point found here must have gone out during
        // the fixture's set-up. The prefix is matched, whatever the temperature after it.
        EXPECT_NE(std::find_if(commands.begin(), commands.end(),
                               [](const std::string& c) { return c.rfind("tset=", 0) == 0; }),
                  commands.end());
    }
    ASSERT_TRUE(collection.OpenDataFile(folder / "Spec1.tst"));
    collection.m_Temperature = 36.85;
    collection.m_ZTip = 1.5;
    // With the fixture's specimen size of 500 and a tip at 1.5, the row's current size is 500 -
    // 1.5 = 498.5. The temperature 36.85 is written with one decimal, as 36.9.
    collection.WriteDataRow(0, 0, 1, 200);
    collection.Finish();
    std::ifstream in(folder / "Spec1Data.csv", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The whole file is compared byte for byte, including the two UTF-8 bytes of the degree sign.
    // The C after them stands in a literal of its own because C is a hex digit and would otherwise
    // be read as part of the escape.
    EXPECT_EQ(bytes,
              "Set Name,Cycle,Time(ms),Force(uN),Tip Displacement(um),Base Displacement(um),Current Size "
              "(um),Temperature (\xC2\xB0"
              "C)\nData1,1-Compress,200,0,1.5,0,498.5,36.9\n");
}

TEST_F(StageRigTest, BothBasesAreTheStagePositionsNegated)
{
    // Start() is not called here, so no new zero is taken: a stage position of -45 reads as a base
    // of 45, and 20 as -20. Each move is waited for, or the reading would catch the stage on its
    // way.
    ASSERT_EQ(Stage().MoveAxisC(3, -45.0), 1);
    ASSERT_EQ(Stage().WaitWhileMoving(3), 1);
    ASSERT_EQ(Stage().MoveAxisC(1, 20.0), 1);
    ASSERT_EQ(Stage().WaitWhileMoving(1), 1);
    collection.ReadBaseDisplacements();
    EXPECT_DOUBLE_EQ(collection.m_ZBase, 45.0);
    EXPECT_DOUBLE_EQ(collection.m_XBase, -20.0);
    EXPECT_NEAR(rig.BaseUm(), 45.0, 0.2);
}

TEST_F(HeaterRigTest, AStartInPercentWithoutTheSpecimensSizeGoesBackToManualControl)
{
    collection.m_TestFilePath = folder / "Spec1.tst";
    ProtocolSet squeeze;
    squeeze.name = "Squeeze";
    squeeze.units[2] = kUnitPercent;
    collection.m_Protocol.InsertSet(1, squeeze);
    collection.SetSpecimenSize(-1);
    // Posted before Setup(), which waits in manual control, so the first start is made at once and
    // meets the unknown size.
    collection.ManualRequest().word = MicroManualRequest::kEndManualControl;
    std::thread operatorThread([this] {
        // Told why, the operator gives the size and starts again.
        for (int i = 0; i < 6000 && ui.Questions().empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The size has to be in place before the word is posted, or the second start could be
        // refused like the first. If no question appears within about 30 s the thread gets here
        // anyway, so Setup() is not left waiting for a start.
        collection.SetSpecimenSize(300);
        collection.ManualRequest().word = MicroManualRequest::kEndManualControl;
    });
    EXPECT_EQ(collection.Setup(), 1);
    operatorThread.join();
    // Exactly one question means that the second start was accepted; the assertion also protects
    // the indexing below.
    ASSERT_EQ(ui.Questions().size(), 1u);
    EXPECT_EQ(ui.Questions()[0].caption, "Test Not Started");
    EXPECT_NE(ui.Questions()[0].text.find("in % of the specimen size"), std::string::npos);
}

TEST_F(HeaterRigTest, SetupEndsAtTheOperatorsStartAndOpensTheDataFile)
{
    collection.m_TestFilePath = folder / "Spec1.tst";
    collection.ManualRequest().word = MicroManualRequest::kEndManualControl;
    ASSERT_EQ(collection.Setup(), 1);
    EXPECT_EQ(collection.m_ImageFolder, folder / "Images" / "Spec1");
    EXPECT_TRUE(std::filesystem::exists(folder / "Spec1Data.csv"));
    // The temperature is already read from the heater by the end of Setup(), before any run.
    EXPECT_NEAR(collection.m_Temperature.load(), 24.5, 1e-9);
    collection.Stop();
    EXPECT_TRUE(collection.IsAbortRequested());
    // The abort request outlasts Stop(): a new Setup() is refused, and so is Run(), although its
    // go flag is true.
    EXPECT_EQ(collection.Setup(), -1);
    bool go = true;
    EXPECT_EQ(collection.Run(&go), -1);
}

} // namespace
} // namespace orbisk
