#include "testing/emulated/gen2_fixture.h"

#include "devices/controller_system.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace orbisk {
namespace {

using emulators::Gen2State;

class Gen2Motion : public Gen2Fixture
{
protected:
    void Connect()
    {
        ASSERT_EQ(m_Controller.Connect(), 1);
        ASSERT_EQ(m_Controller.Initialize(), 1);
    }
    // Sends a program of one set, two axes and three repetitions and runs it.
    void StartProgram(double phaseSeconds)
    {
        Machine([](Gen2State& s) { s.config[8] = 4; });
        Connect();
        Gen2ProgramSet set;
        set.stretchSeconds = phaseSeconds;
        set.holdSeconds = phaseSeconds;
        set.recoverySeconds = phaseSeconds;
        set.restSeconds = phaseSeconds;
        set.repetitions = 3;
        set.axes.resize(2);
        Gen2Program program;
        program.sets = {set};
        ASSERT_EQ(m_Controller.DownloadTestProgram(2, program, {0.0, 0.0}), 0);
        m_Controller.RestartSampling();
        m_Controller.RunMotors(0);
    }
    // Drains the queue into `ring` until a query comes back less than full (the
    // machine keeps producing); the highest extended step counter met.
    int32_t DrainAll(std::vector<ControllerSample>& ring, int& index)
    {
        const int size = static_cast<int>(ring.size());
        int32_t highest = -1;
        int unused = 0;
        for (int taken = size; taken >= 16;) {
            const int start = index;
            if (m_Controller.QuerySamples(ring, index, unused, false) != 0)
                break;
            taken = (index - start + size) % size;
            for (int i = start; i != index; i = (i + 1) % size)
                highest = std::max(highest, ring[static_cast<size_t>(i)].extendedStepCounter);
        }
        return highest;
    }
    int32_t Counter(int motor)
    {
        int32_t counter = 0;
        Machine([&](Gen2State& s) { counter = s.machine.motors[static_cast<size_t>(motor)].counter; });
        return counter;
    }
};

TEST_F(Gen2Motion, SafeLoadLimitsFollowSpeedAndSensorKind)
{
    Connect();
    LoadCellRecord& cell = m_Controller.m_LoadCells[0];
    cell.capacity = 50000.0; // 500 N
    double low = 0.0;
    double high = 0.0;
    EXPECT_EQ(m_Controller.GetSafeLoadLimits(0, low, high, 7), 2);
    EXPECT_EQ(low, -200000.0);
    EXPECT_EQ(high, 200000.0);
    EXPECT_EQ(m_Controller.GetSafeLoadLimits(0, low, high, 6), 1);
    EXPECT_EQ(high, 500000.0);

    cell.capacity = 10000.0;
    cell.sensorKind = 4;
    EXPECT_EQ(m_Controller.GetSafeLoadLimits(0, low, high, 3), 1);
    EXPECT_DOUBLE_EQ(low, -5000.0);
    EXPECT_DOUBLE_EQ(high, 95000.0);
    // The lower bound of a pressure sensor's window goes out as 0.
    cell.scale = 10.0;
    cell.zeroOffset = 0.0;
    const size_t from = FrameCount();
    m_Controller.SetForceControl(0, 2, low, high);
    EXPECT_TRUE(Sent(from, "^](0,1,2,0,9500)"));
}

TEST_F(Gen2Motion, JogWindowAndTheSafeLimitMessage)
{
    Connect();
    m_Controller.m_LoadCells[0].capacity = 50000.0;
    m_Controller.m_LoadCells[0].scale = 10.0;
    m_Controller.m_LoadCells[0].zeroOffset = 0.0;
    Machine([](Gen2State& s) { s.machine.motionStatus = 6; });
    const size_t from = FrameCount();
    m_Controller.JogAxis(0, 7, 1, 0);
    EXPECT_TRUE(Sent(from, "^](0,1,3,-20000,20000)"));
    EXPECT_TRUE(Sent(from, "^Z(0,1,7,0)"));
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text.rfind("Safe load limit reached for Jogging.", 0), 0u);
}

TEST_F(Gen2Motion, SameJogSpeedIsSentOnceAndAStopHolds)
{
    Connect();
    const size_t from = FrameCount();
    m_Controller.SendJog(0, 3, 1, 0);
    m_Controller.SendJog(0, 3, 1, 0);
    std::vector<std::string> frames = FramesSince(from);
    EXPECT_EQ(std::count(frames.begin(), frames.end(), "^Z(0,1,3,0)"), 1);
    const size_t stop = FrameCount();
    m_Controller.SendJog(0, 0, 1, 0);
    frames = FramesSince(stop);
    ASSERT_GE(frames.size(), 3u);
    EXPECT_EQ(frames[0], "^Z(0,1,0,0)");
    EXPECT_EQ(frames[1], "^\\");
    EXPECT_TRUE(Sent(stop, "^D(0,3,1)"));
    EXPECT_EQ(m_Controller.SendJog(0, 11, 1, 0), -1); // no speed beyond the controller's codes
}

TEST_F(Gen2Motion, JogReversedAtTheSameSpeedReachesTheMotor)
{
    Connect();
    const size_t from = FrameCount();
    m_Controller.SendJog(0, 3, 1, 0);
    m_Controller.SendJog(0, 3, 0, 0);
    EXPECT_TRUE(Sent(from, "^Z(0,1,3,0)"));
    EXPECT_TRUE(Sent(from, "^Z(0,0,3,0)"));
    m_Controller.SendJog(0, 0, 0, 0);
}

// The controller's stop ends every jog, whichever stop sent it: the same jog
// pressed again afterwards reaches the motor.
TEST_F(Gen2Motion, TheSameJogAfterAStopReachesTheMotor)
{
    Connect();
    const std::vector<std::pair<const char*, std::function<void()>>> stops{
        {"one motor's stop", [this] { m_Controller.StopMotor(0); }},
        {"every motor's stop", [this] { m_Controller.StopAllMotors(); }},
    };
    for (const auto& [name, stop] : stops) {
        SCOPED_TRACE(name);
        m_Controller.SendJog(0, 3, 1, 0);
        stop();
        const size_t from = FrameCount();
        m_Controller.SendJog(0, 3, 1, 0);
        EXPECT_TRUE(Sent(from, "^Z(0,1,3,0)"));
        m_Controller.SendJog(0, 0, 1, 0);
    }
}

// The jog sends the speed and direction of the request it was handed, and a
// stop of the same motor posted meanwhile stays posted for the next pass.
TEST_F(Gen2Motion, JogSendsItsOwnRequestAndKeepsALaterStop)
{
    Connect();
    ASSERT_TRUE(m_Controller.PostJogRequest(kCommandJog4, 3, 1, 0));
    const ControllerRequest jog = m_Controller.GetRequest();
    ASSERT_TRUE(m_Controller.PostJogRequest(kCommandJog4, 0, 0, 0));
    const int motor = m_Controller.MotorOfCode(kJogXMinus);
    const std::string running = "^Z(" + std::to_string(motor) + ",1,3,0)";
    size_t from = FrameCount();
    m_Controller.Jog(jog);
    EXPECT_TRUE(Sent(from, running));
    EXPECT_EQ(m_Controller.GetCommandWord(), kCommandJog4);

    from = FrameCount();
    m_Controller.Jog(m_Controller.GetRequest());
    EXPECT_TRUE(Sent(from, "^Z(" + std::to_string(motor) + ",0,0,0)"));
    EXPECT_EQ(m_Controller.GetCommandWord(), kCommandNone);
}

TEST_F(Gen2Motion, MoveToSizeReachesItsTargetsAndHolds)
{
    Connect();
    int mismatches = -1;
    ASSERT_EQ(m_Controller.MoveToSizeCounted(120.0, 80.0, true, true, mismatches), 0);
    EXPECT_EQ(mismatches, 0);
    int32_t x = 0;
    int32_t y = 0;
    m_Controller.GetPositions(x, y);
    EXPECT_EQ(x, 120);
    EXPECT_EQ(y, 80);
    EXPECT_EQ(m_Controller.m_LinkStatus, 0);
}

TEST_F(Gen2Motion, SizeBeyondAnyCounterMovesNothing)
{
    Connect();
    const size_t from = FrameCount();
    int mismatches = 0;
    EXPECT_EQ(m_Controller.MoveToSizeCounted(1e300, 80.0, false, false, mismatches), -1);
    EXPECT_EQ(m_Controller.MoveMotorTo(kJogXMinus, -1e300), -1);
    for (const std::string& frame : FramesSince(from))
        EXPECT_NE(frame.rfind("^[", 0), 0u) << frame;
}

// No value that is not finite or beyond the controller's 32-bit counter becomes
// a move, a window, a parameter or a counter setting.
TEST_F(Gen2Motion, WildValuesAreRefusedBeforeAnyCommand)
{
    Connect();
    auto commands = [this](size_t from) {
        std::vector<std::string> sent;
        for (const std::string& frame : FramesSince(from)) {
            if (frame.size() > 1 && std::string("[]DXY").find(frame[1]) != std::string::npos)
                sent.push_back(frame);
        }
        return sent;
    };
    for (const double wild : {std::nan(""), std::numeric_limits<double>::infinity(), 1e300, -1e300, 3e9}) {
        const size_t from = FrameCount();
        EXPECT_EQ(m_Controller.SetMotorPosition(0, wild), -1) << wild;
        EXPECT_EQ(m_Controller.SetMotorPositionControl(0, true, 0.0, wild), -1) << wild;
        EXPECT_EQ(m_Controller.MoveAxisToSize(0, wild, 9), -1) << wild;
        EXPECT_TRUE(commands(from).empty()) << wild << " " << commands(from).front();
    }
    const size_t from = FrameCount();
    MotionSettings& motion = m_Controller.m_MotionSettings;
    const MotionSettings kept = motion;
    motion.travelAllowance = {INT32_MIN, INT32_MIN};
    EXPECT_EQ(m_Controller.Preload(), -1);
    motion = kept;
    motion.forceControlAxis = {1, 0};
    motion.allowableTime = 1e30f; // seconds: no counter holds its milliseconds
    EXPECT_EQ(m_Controller.Preload(), -1);
    EXPECT_TRUE(commands(from).empty()) << commands(from).front();
}

TEST_F(Gen2Motion, MoveIntoTheSpecimenStopsAtTheLoadWindow)
{
    Connect();
    // 250 N at speed 9: the safe window ends at 200 N, about 754 raw counts,
    // 736 um into the specimen.
    EXPECT_EQ(m_Controller.MoveAxisToSize(0, 2000.0, 9), -1);
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text, "Safe load limit reached for Move to Size.\n\n");
    const int32_t position = m_Controller.CountsToMicrons(0, Counter(0)).value_or(-1);
    EXPECT_GE(position, 735);
    EXPECT_LE(position, 738);
    Machine([](Gen2State& s) { EXPECT_FALSE(s.machine.Busy()); });

    // Without the specimen the same move arrives.
    Machine([](Gen2State& s) {
        s.machine.specimenAttached = false;
        s.machine.motionStatus = 0;
    });
    EXPECT_EQ(m_Controller.MoveAxisToSize(0, 2000.0, 9), 0);
    EXPECT_EQ(m_Controller.CountsToMicrons(0, Counter(0)), 2000);
}

// A stop ends the wait for a long move within a reply's bound, the motors
// stopped, however long the move would still take.
TEST_F(Gen2Motion, AWaitForAMoveYieldsToAStop)
{
    Connect();
    m_Controller.SetMotionTimeoutMs(30000);
    Machine([](Gen2State& s) { s.machine.timeScale = 0.001; });
    std::chrono::steady_clock::time_point stopped;
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        stopped = std::chrono::steady_clock::now();
        m_Controller.BoundWaitsForStop();
    });
    EXPECT_EQ(m_Controller.MoveAxisToSize(0, 2000.0, 5), -1);
    const auto ended = std::chrono::steady_clock::now();
    stopper.join();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(ended - stopped).count();
    EXPECT_LT(ms, Device::kStopReplyTimeoutMs) << "the wait ended " << ms << " ms after the stop";
    Machine([](Gen2State& s) { EXPECT_FALSE(s.machine.Busy()); });
}

TEST_F(Gen2Motion, MoveToSizeOffTargetStopsTheLink)
{
    Connect();
    // A position window keeps motor 1 short of its target.
    Machine([](Gen2State& s) { s.machine.positionWindows[1] = {true, 0, 370000}; });
    int mismatches = 0;
    m_Controller.MoveToSizeCounted(0.0, 80.0, false, true, mismatches);
    EXPECT_EQ(mismatches, 1);
    EXPECT_EQ(m_Controller.m_LinkStatus, 1024);
    EXPECT_EQ(m_Controller.ResetAll(), -1);
}

TEST_F(Gen2Motion, PreloadConvergesOnTheSpecimen)
{
    Machine([](Gen2State& s) { s.config[8] = 4; });
    Connect();
    MotionSettings& motion = m_Controller.m_MotionSettings;
    motion.forceTarget = {2000.0, 1500.0};
    motion.allowableTime = 10.0f; // converging, not racing the clock: a loaded machine is slow
    EXPECT_EQ(m_Controller.Preload(), kPreloadDone);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    double load0 = 0.0;
    double load1 = 0.0;
    ASSERT_EQ(m_Controller.ReadAveragedLoads(load0, load1, 5), 0);
    const double step = m_Controller.m_LoadCells[0].scale; // one raw count
    EXPECT_NEAR(load0, 2000.0, step);
    EXPECT_NEAR(load1, 1500.0, step);
}

TEST_F(Gen2Motion, PreloadWithoutSpecimenStopsAtItsWindowAndSaysSo)
{
    Connect();
    Machine([](Gen2State& s) { s.machine.specimenAttached = false; });
    MotionSettings& motion = m_Controller.m_MotionSettings;
    motion.forceTarget = {2000.0, 0.0};
    motion.forceControlAxis = {1, 0};
    motion.travelAllowance = {500, 500};
    motion.allowableTime = 2.0f;
    const int32_t start = Counter(0);
    EXPECT_EQ(m_Controller.Preload(), kPreloadRangeLimit);
    EXPECT_EQ(Counter(0), start + 51200); // 500 um of travel
    Machine([](Gen2State& s) { EXPECT_FALSE(s.machine.Busy()); });
}

TEST_F(Gen2Motion, PreloadThatOutlastsItsTimeIsStopped)
{
    Connect();
    Machine([](Gen2State& s) { s.machine.specimenAttached = false; });
    MotionSettings& motion = m_Controller.m_MotionSettings;
    motion.forceTarget = {2000.0, 0.0};
    motion.forceControlAxis = {1, 0};
    motion.travelAllowance = {100000, 100000}; // farther than the time allows
    motion.allowableTime = 0.05f;
    EXPECT_EQ(m_Controller.Preload(), kPreloadTimeExceeded);
    Machine([](Gen2State& s) { EXPECT_FALSE(s.machine.Busy()); });
}

TEST_F(Gen2Motion, LoadRampLongerThanItsTimeReportsIt)
{
    Connect();
    // The specimen takes its load at three quarters of the time; at four times
    // the clock's speed a busy computer has most of the time left to see it.
    Machine([](Gen2State& s) { s.machine.timeScale = 4.0; });
    EXPECT_EQ(m_Controller.MoveAxisAndWait(0, 1600, 2000.0), 0);
    Machine([](Gen2State& s) {
        s.machine.specimenAttached = false;
        s.machine.timeScale = 1.0;
    });
    EXPECT_EQ(m_Controller.MoveAxisAndWait(0, 20, 4000.0), 1);
    Machine([](Gen2State& s) { EXPECT_FALSE(s.machine.Busy()); });
}

TEST_F(Gen2Motion, SamplesDrainOldestFirst)
{
    Machine([](Gen2State& s) { s.config[8] = 4; });
    Connect();
    m_Controller.RestartSampling();
    // A query drains all that is pending: room for a loaded machine's backlog.
    constexpr int kRing = 20000;
    std::vector<ControllerSample> ring(kRing);
    int index = 0;
    int unused = 0;
    int32_t expected = 0;
    for (int pass = 0; pass < 5; ++pass) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const int start = index;
        if (m_Controller.QuerySamples(ring, index, unused, false) != 0)
            continue;
        for (int i = start; i != index; i = (i + 1) % kRing)
            EXPECT_EQ(ring[static_cast<size_t>(i)].sampleIndex, expected++);
    }
    EXPECT_GT(expected, 0);
}

TEST_F(Gen2Motion, DownloadedProgramRunsThroughItsSteps)
{
    StartProgram(0.01);
    std::vector<ControllerSample> ring(2000);
    int index = 0;
    int unused = 0;
    std::set<uint8_t> phases;
    int32_t lastCycle = -1;
    bool ended = false;
    for (int pass = 0; pass < 200 && !ended; ++pass) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const int start = index;
        m_Controller.QuerySamples(ring, index, unused, false);
        for (int i = start; i != index; i = (i + 1) % 2000) {
            const ControllerSample& sample = ring[static_cast<size_t>(i)];
            if ((sample.status & kSampleEntryRunning) == 0) {
                ended = ended || !phases.empty();
                continue;
            }
            phases.insert(sample.stepCode);
            lastCycle = sample.extendedStepCounter;
            EXPECT_EQ(sample.programFlags, 1); // the first pass over the sets
        }
    }
    EXPECT_TRUE(ended);
    EXPECT_TRUE(m_Controller.SampleParser().TakeProgramStarted());
    // Stretch, hold, recovery and rest, three cycles counted from 0.
    EXPECT_EQ(phases, (std::set<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(lastCycle, 2);
}

TEST_F(Gen2Motion, AveragedReadsDuringARunLeaveTheDrainedStepCountersAlone)
{
    StartProgram(0.03);
    std::vector<ControllerSample> ring(4000);
    int index = 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    DrainAll(ring, index);
    // The newest records carry later step counters than those still queued.
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    double load0 = 0.0;
    double load1 = 0.0;
    ASSERT_EQ(m_Controller.ReadAveragedLoads(load0, load1, 5), 0);
    // A short program never wraps its 16-bit step counter.
    EXPECT_LT(DrainAll(ring, index), 65536);
}

} // namespace
} // namespace orbisk
