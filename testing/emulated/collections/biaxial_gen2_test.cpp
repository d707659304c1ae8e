#include "collections/live_window_test.h"
#include "testing/emulated/biaxial_emulated_test.h"

#include "devices/gen2/vt_gen2.h"
#include "emulators/gen2/gen2_model.h"
#include "platform/number_text.h"

#include "testing/log_capture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <thread>

namespace orbisk {
namespace {

namespace fs = std::filesystem;

// A biaxial collection on the emulated second-generation machine, whose time
// runs four times as fast as the test's: a 2 s protocol takes half a second.
class BiaxialGen2Test : public BiaxialEmulatedTest
{
protected:
    BiaxialGen2Test() : BiaxialEmulatedTest(std::make_unique<emulators::Gen2Model>(), "Run2") {}
    void SetUp() override
    {
        BiaxialEmulatedTest::SetUp();
        Machine([](emulators::Gen2State& s) {
            s.machine.timeScale = 4.0;
            s.config[8] = 0; // 100 samples per second
        });
        auto device = std::make_unique<vtGen2>();
        device->SetByteTimeoutMs(300);
        device->SetMotionTimeoutMs(3000);
        device->SetPollIntervals(0, 2);
        device->SetUiService(&ui);
        ASSERT_TRUE(
            device->AutoDetect({{"", "", "", "USB\\VID_03EB&PID_2404", false, "", emulator.PortPath()}}));
        AddController(std::move(device));
    }

    template <class F> void Machine(F change)
    {
        auto lock = emulator.LockModel();
        change(static_cast<emulators::Gen2Model&>(emulator.Model()).State());
    }
    size_t FrameCount()
    {
        size_t count = 0;
        Machine([&](emulators::Gen2State& s) { count = s.frames.size(); });
        return count;
    }
    // Whether a frame since `from` starts with `prefix` (frame starts shown as '^', steps as '~').
    bool SentSince(size_t from, const std::string& prefix)
    {
        bool found = false;
        Machine([&](emulators::Gen2State& s) {
            for (size_t i = from; i < s.frames.size(); ++i) {
                std::string text = s.frames[i].bytes;
                std::replace(text.begin(), text.end(), '\x1C', '^');
                std::replace(text.begin(), text.end(), '\x1D', '~');
                found = found || text.rfind(prefix, 0) == 0;
            }
        });
        return found;
    }
    bool AnyMotorMoving()
    {
        bool moving = false;
        Machine([&](emulators::Gen2State& s) {
            for (const auto& motor : s.machine.motors)
                moving = moving || motor.moving;
        });
        return moving;
    }
    bool WaitUntilMoving()
    {
        for (int i = 0; i < 4000 && !AnyMotorMoving(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return AnyMotorMoving();
    }
    // The set-up of a short protocol started on `worker`, its result into
    // `setup`, on a machine slowed a hundredfold so that a motion is far from
    // its end throughout; a motion time-out of `motionTimeoutMs` when given.
    void StartSetUpOnASlowedMachine(std::thread& worker, int32_t& setup, int motionTimeoutMs = 0)
    {
        collection.m_Protocol.InsertSet(0, ShortSet());
        ASSERT_EQ(collection.Initialize(), 1);
        if (motionTimeoutMs > 0)
            collection.GetController()->SetMotionTimeoutMs(motionTimeoutMs);
        worker = std::thread([this, &setup] { setup = collection.Setup(); });
        Machine([](emulators::Gen2State& s) { s.machine.timeScale = 0.01; });
    }
    // The set-up's loop asked for a Move To Size far from where the beam stands.
    void RequestALongMoveToSize()
    {
        collection.m_Parameters.m_SampleSizeX_um = 20000;
        collection.m_Parameters.m_SampleSizeY_um = 20000;
        collection.RequestMoveToSize();
    }
    bool ProgramRunning()
    {
        bool running = false;
        Machine([&](emulators::Gen2State& s) { running = s.machine.ProgramRunning(); });
        return running;
    }
};

TEST_F(BiaxialGen2Test, TheLiveWindowShowsTheArrowsOfTheCameraMounting)
{
    // Off the planar biaxial product the selection rectangle's arrows follow
    // the primary axis as the camera is mounted.
    Machine([](emulators::Gen2State& s) { s.config[4] = kSystemTorvanel; });
    collection.m_CameraOrientation = 1;
    const LiveWindowForTest live = AddLiveWindowForTest(collection);
    ASSERT_EQ(collection.Initialize(), 1);
    EXPECT_EQ(live.window->Overlay().m_ResizeRect.m_Mode, 2);

    EXPECT_EQ(CollectVeltraneBiaxial::ArrowModeFor(false, 0), 1);
    EXPECT_EQ(CollectVeltraneBiaxial::ArrowModeFor(false, 1), 2);
    EXPECT_EQ(CollectVeltraneBiaxial::ArrowModeFor(true, 1), 0);
}

TEST_F(BiaxialGen2Test, ShortProtocolRunsToAFinishedTestFolder)
{
    collection.m_Protocol.InsertSet(0, ShortSet());
    InitializeAndSetup();
    const size_t from = FrameCount();
    EXPECT_EQ(collection.Run(nullptr), 1);
    EXPECT_EQ(collection.m_EndCode, 0) << collection.GetStopReason();
    // The protocol went down as a step program and ran by itself.
    EXPECT_TRUE(SentSince(from, "~0(9,1)"));
    EXPECT_TRUE(SentSince(from, "~:"));
    EXPECT_TRUE(SentSince(from, "ExecuteMotors"));
    EXPECT_FALSE(fs::exists(folder / "Logs" / "Run2_MoveTable.log"));

    // Rows every 0.1 s of the program: 1 s of stretch, 1 s of recovery.
    const std::vector<std::string> rows = DataRows();
    ASSERT_EQ(rows.size(), 21u);
    EXPECT_EQ(rows[0], "Repeat,Cycle,Time_S");
    EXPECT_EQ(rows[1], "1,1-Stretch,0.000");
    EXPECT_EQ(rows[10], "1,1-Stretch,0.900");
    EXPECT_EQ(rows[11], "1,1-Recover,1.000");
    EXPECT_EQ(rows[20], "1,1-Recover,1.900");

    const std::vector<std::string> phases = FileLines(folder / "Logs" / "Run2_PhaseTiming.csv");
    ASSERT_EQ(phases.size(), 4u);
    EXPECT_EQ(phases[0], "Set,SetName,Cycle,Phase,StartTime(s),DataTime(s),Repeat");
    EXPECT_EQ(phases[1], "1,Data1,1,Stretch,0,0,1");
    EXPECT_EQ(phases[2], "1,Data1,1,Recover,1,1,1");
    // The end is the newest sample when the tick saw the program stopped
    // (a tick late on a loaded machine sees it later, never before 2 s).
    const std::string end = "0,Unknown,0,End,";
    ASSERT_EQ(phases[3].rfind(end, 0), 0u) << phases[3];
    const double endTime = std::stod(phases[3].substr(end.size()));
    EXPECT_GE(endTime, 2.0);
    EXPECT_LT(endTime, 4.0);
}

TEST_F(BiaxialGen2Test, SetsTheControllerCannotRunAreRefusedBeforeAnythingIsSent)
{
    collection.m_Protocol.InsertSet(0, ShortSet());
    InitializeAndSetup();
    struct Case
    {
        const char* what;
        void (*change)(ProtocolSet&);
        const char* refusal;
    };
    const Case cases[] = {
        {"magnitude not a number", [](ProtocolSet& s) { s.magnitude[0] = std::nan(""); },
         "Set 1 (Data1): the X magnitude nan is outside"},
        {"magnitude beyond a register", [](ProtocolSet& s) { s.magnitude[1] = 5.0e9; },
         "Set 1 (Data1): the Y magnitude 5e+09 is outside"},
        {"no repetition", [](ProtocolSet& s) { s.repetitions = 0; },
         "Set 1 (Data1): the repetitions 0 are outside 1 to 1000000."},
        {"negative duration", [](ProtocolSet& s) { s.restTime = -1.0; },
         "Set 1 (Data1): the rest time -1 s is outside"},
        {"unknown mode", [](ProtocolSet& s) { s.mode[0] = -1; },
         "Set 1 (Data1): the X mode, waveform, units or preload type"},
    };
    for (const Case& c : cases) {
        ProtocolSet set = ShortSet();
        c.change(set);
        collection.m_Protocol.ReplaceSet(0, set);
        const size_t asked = ui.Questions().size();
        const size_t from = FrameCount();
        EXPECT_EQ(collection.PrepareRun(), -1) << c.what;
        ASSERT_EQ(ui.Questions().size(), asked + 1) << c.what;
        EXPECT_EQ(ui.Questions().back().text.rfind(c.refusal, 0), 0u) << ui.Questions().back().text;
        EXPECT_EQ(collection.GetStopReason().rfind(c.refusal, 0), 0u) << collection.GetStopReason();
        EXPECT_FALSE(SentSince(from, "~")) << c.what;
        EXPECT_FALSE(SentSince(from, "ExecuteMotors")) << c.what;
    }
    // More sets than the controller's program holds.
    collection.m_Protocol.m_Sets.assign(51, ShortSet());
    const size_t from = FrameCount();
    EXPECT_EQ(collection.PrepareRun(), -1);
    EXPECT_FALSE(SentSince(from, "~"));
}

TEST_F(BiaxialGen2Test, OperatorStopStopsTheProgram)
{
    ProtocolSet set = ShortSet();
    set.stretchDuration = 60.0;
    collection.m_Protocol.InsertSet(0, set);
    InitializeAndSetup();
    RunInterrupted([this] { return ProgramRunning(); }, [this] { collection.Stop(); });
    EXPECT_EQ(collection.m_EndCode, CollectVeltraneBiaxial::kEndStoppedByOperator);
    EXPECT_FALSE(ProgramRunning());
    // Rows up to the stop were kept.
    EXPECT_GT(DataRows().size(), 1u);
}

// Execute while the operator still holds a jog: the set-up ends at the start
// request with the jog's motor stopped, so the run begins where the beam
// stands; the jog's stop is no jog remembered, so the same jog moves again.
TEST_F(BiaxialGen2Test, ExecuteDuringAJogStopsItBeforeTheRun)
{
    int32_t setup = 0;
    std::thread worker;
    ASSERT_NO_FATAL_FAILURE(StartSetUpOnASlowedMachine(worker, setup));
    const size_t from = FrameCount();
    const bool posted = collection.RequestJog(kJogXMinus, 3, 0, 1);
    const bool jogged = WaitUntilMoving();
    collection.RequestTestStart();
    worker.join();
    ASSERT_TRUE(posted);
    ASSERT_TRUE(jogged);
    EXPECT_EQ(setup, 1);
    EXPECT_TRUE(SentSince(from, "^@"));
    // Longer than a pass of the emulated machine: a motor left jogging shows.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(AnyMotorMoving());

    // Manual control again (as after a stopped run): the same jog drives the motor.
    std::thread loop([this] { collection.RunManualControl(); });
    ASSERT_TRUE(collection.RequestJog(kJogXMinus, 3, 0, 1));
    EXPECT_TRUE(WaitUntilMoving());
    collection.Abort();
    loop.join();
}

// Closing the test (its window, a signal) while the set-up's loop carries out
// a long Move To Size: the machine stops within half a second, not at the
// move's end, and the set-up ends. Runs alone: a time bound.
TEST_F(BiaxialGen2Test, ClosingDuringAMoveToSizeStopsTheMachineWithinHalfASecond)
{
    int32_t setup = 0;
    std::thread worker;
    ASSERT_NO_FATAL_FAILURE(StartSetUpOnASlowedMachine(worker, setup));
    RequestALongMoveToSize();
    const bool moved = WaitUntilMoving();
    const auto closed = std::chrono::steady_clock::now();
    collection.Abort();
    for (int i = 0; i < 2500 && AnyMotorMoving(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - closed)
            .count();
    worker.join();
    ASSERT_TRUE(moved);
    EXPECT_LE(ms, 500) << "the machine stopped " << ms << " ms after the test closed";
    EXPECT_EQ(setup, -1);
}

// A Move To Size that does not come to rest within the motion time-out is
// stopped and told as failed, not as done.
TEST_F(BiaxialGen2Test, AMoveToSizeStoppedAtItsTimeOutIsToldAsFailed)
{
    test::LogCapture log;
    int32_t setup = 0;
    std::thread worker;
    ASSERT_NO_FATAL_FAILURE(StartSetUpOnASlowedMachine(worker, setup, 300));
    RequestALongMoveToSize();
    const auto told = [&log] {
        return log.Count("Moved to the Specified Size") + log.Count("The Move to the Specified Size Failed") >
               0;
    };
    for (int i = 0; i < 2000 && !told(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    collection.Abort();
    worker.join();
    EXPECT_EQ(log.Count("The Move to the Specified Size Failed"), 1u) << log.Text();
    EXPECT_EQ(log.Count("Moved to the Specified Size"), 0u);
    EXPECT_FALSE(AnyMotorMoving());
}

struct StatusCase
{
    uint32_t rawStatus; // as the controller reports it
    int32_t endCode;
    const char* reason;
};

class BiaxialGen2StatusTest : public BiaxialGen2Test, public ::testing::WithParamInterface<StatusCase>
{
};

TEST_P(BiaxialGen2StatusTest, StatusOfTheRunningProgram)
{
    const StatusCase& c = GetParam();
    collection.m_Protocol.InsertSet(0, ShortSet());
    Machine([&](emulators::Gen2State& s) { s.machine.sampleStatus = c.rawStatus; });
    InitializeAndSetup();
    EXPECT_EQ(collection.Run(nullptr), 1);
    EXPECT_EQ(collection.m_EndCode, c.endCode);
    EXPECT_NE(collection.GetStopReason().find(c.reason), std::string::npos) << collection.GetStopReason();
    if (c.endCode != 0) {
        EXPECT_FALSE(ProgramRunning());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Gen2, BiaxialGen2StatusTest,
    ::testing::Values(StatusCase{0x20, 4, "Actuator Reached Range Limit Range Limits can be changed"},
                      StatusCase{0x40, 3, "LoadCell Reached Force Limit"},
                      StatusCase{0x800, 2, "Emergency Stop Depressed"},
                      // A full sample buffer is only logged; the test goes on to its end.
                      StatusCase{0x8, 0, "Test completed."}));

// Strain from image control closed on the emulated machine: the simulated
// camera's specimen follows the emulator's positions, the markers are tracked
// in its frames and the strain goes back to the controller, whose X axis in
// mode DispFromImage follows it. In real time: about 9 s.
class BiaxialGen2StrainTest : public BiaxialGen2Test
{
protected:
    void SetUp() override
    {
        BiaxialGen2Test::SetUp();
        std::filesystem::create_directories(folder / "Images");
        Machine([](emulators::Gen2State& s) {
            s.machine.timeScale = 1.0;
            // Counters far enough from 0 for an origin 5 mm below them.
            for (size_t i = 0; i < 2; ++i)
                s.machine.motors[i].counter = s.machine.motors[i].target = 877000;
        });
        const LiveWindowForTest live = AddLiveWindowForTest(collection);
        m_Camera = live.camera;
        m_Window = live.window;

        ProtocolSet set;
        set.name = "Image";
        set.mode[0] = ModeDispFromImage;
        set.units[0] = 0; // %
        set.magnitude[0] = 10;
        set.magnitude[1] = 0;
        set.stretchDuration = 3.0;
        // Long enough for the loop to settle on the strain it is sent.
        set.holdTime = 2.0;
        set.recoveryDuration = 2.0;
        // Time for the tracking, a few frames behind, to catch up at 0.
        set.restTime = 1.0;
        set.dataFrequencyIndex = 9; // 10 Hz
        collection.m_Protocol.InsertSet(0, set);
        collection.m_Parameters.m_OutputColumns = {OutputColumn::MakeColumn(ColumnTime_S),
                                                   OutputColumn::MakeAxisColumn(0, ColumnNominalStrain),
                                                   OutputColumn::MakeAxisColumn(0, ColumnMeasuredStrain)};
    }

    // Markers over the middle of the specimen, then the set-up.
    void PlaceMarkersAndSetUp()
    {
        ASSERT_EQ(collection.Initialize(), 1);
        // A calibrated machine holding a specimen of 5 x 5 mm.
        auto* gen2 = dynamic_cast<vtGen2*>(collection.Controller());
        ASSERT_NE(gen2, nullptr);
        ASSERT_EQ(gen2->SetMotorPosition(0, 5000.0), 0);
        ASSERT_EQ(gen2->SetMotorPosition(1, 5000.0), 0);
        // The specimen carries no load where it stands.
        Machine([](emulators::Gen2State& s) {
            for (size_t i = 0; i < 2; ++i)
                s.machine.rest[i] = s.machine.motors[i].counter;
        });
        m_Window->ChangeOverlay(
            [](DisplayOverlay& overlay) { overlay.m_ResizeRect.SetEdges(500, 780, 360, 600); });
        ASSERT_EQ(collection.DetectTrackingPoints(), 1);
        collection.RequestTestStart();
        ASSERT_EQ(collection.Setup(), 1);
    }

    // Time, nominal and measured strain of each data row.
    std::vector<std::array<double, 3>> Rows()
    {
        std::vector<std::array<double, 3>> rows;
        const std::vector<std::string> lines = DataRows();
        for (size_t i = 1; i < lines.size(); ++i) {
            std::array<double, 3> row{};
            std::istringstream in(lines[i]);
            std::string cell;
            for (double& value : row) {
                std::getline(in, cell, ',');
                value = LeadingDouble(cell);
            }
            rows.push_back(row);
        }
        return rows;
    }

    // The image strains of an axis sent to the controller, in order.
    std::vector<double> SentImageStrains(int axis)
    {
        std::vector<double> strains;
        const std::string prefix = "\x1Cw(1," + FormatInt(axis) + ",";
        Machine([&](emulators::Gen2State& s) {
            for (const auto& frame : s.frames)
                if (frame.bytes.rfind(prefix, 0) == 0)
                    strains.push_back(LeadingDouble(frame.bytes.substr(prefix.size())));
        });
        return strains;
    }

    VirtualCamera* m_Camera = nullptr;
    Display* m_Window = nullptr;
};

TEST_F(BiaxialGen2StrainTest, XFollowsTheImageStrainToTenPercent)
{
    PlaceMarkersAndSetUp();
    const test::LogCapture log;
    EXPECT_EQ(collection.Run(nullptr), 1);
    EXPECT_EQ(collection.m_EndCode, 0) << collection.GetStopReason();
    const auto rows = Rows();
    ASSERT_GE(rows.size(), 75u);
    double top = 0;
    for (const auto& [time, nominal, measured] : rows) {
        // The camera shows the machine's displacement: the strain measured in
        // a frame is the controller's strain when the frame was taken, which
        // the tracking may be up to a second behind on a busy machine.
        bool agrees = false;
        for (const auto& earlier : rows)
            agrees = agrees || (earlier[0] <= time && earlier[0] >= time - 1.0 &&
                                std::fabs(earlier[1] - measured) <= 0.5);
        EXPECT_TRUE(agrees) << time << ": " << measured << "\n" << ::testing::PrintToString(rows);
        // Settled on the hold: 10 % in the images and on the machine.
        if (time >= 4.0 && time < 5.0) {
            EXPECT_NEAR(measured, 10, 0.5) << time;
            EXPECT_NEAR(nominal, 10, 0.5) << time;
        }
        top = std::max(top, measured);
    }
    EXPECT_GT(top, 9.5);
    // The controller was given the strains it closed its loop on (the data
    // rows take some of them), the last one back near 0 after the recovery,
    // and told of each axis' new reference when its program started.
    const std::vector<double> sent = SentImageStrains(0);
    ASSERT_FALSE(sent.empty());
    EXPECT_NEAR(*std::max_element(sent.begin(), sent.end()), top, 0.5);
    EXPECT_NEAR(sent.back(), 0, 0.5);
    EXPECT_TRUE(SentSince(0, "^w(3,0)"));
    // The steps a tick found still busy are counted in the log.
    EXPECT_EQ(log.Count("Strain control steps skipped while one was running: "), 1u) << log.Text();
}

TEST_F(BiaxialGen2StrainTest, ALostMarkerStopsTheTestWithReasonEight)
{
    PlaceMarkersAndSetUp();
    // Partway up the ramp the specimen vanishes from the frames.
    RunInterrupted([this] { return DataRows().size() > 8; },
                   [this] { m_Camera->SetSpecimenSource(nullptr); });
    EXPECT_EQ(collection.m_EndCode, 8);
    EXPECT_NE(collection.GetStopReason().find("Strain Tracking"), std::string::npos)
        << collection.GetStopReason();
    // The rows up to the stop are kept.
    const auto rows = Rows();
    EXPECT_GE(rows.size(), 8u);
    EXPECT_LT(rows.size(), 75u);
}

} // namespace
} // namespace orbisk
