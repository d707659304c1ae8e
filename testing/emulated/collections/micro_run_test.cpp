// Whole micro-compression tests on the simulated rigs: a template of two
// sets (compress and hold, then release) run from Setup to its closing
// sample, and the files, images and motor commands it leaves.
#include "collections/test_folder.h"
#include "testing/emulated/micro_run_fixture.h"

#include "devices/axis_unit_code.h"
#include "devices/controller_system.h"
#include "platform/number_text.h"

#include "testing/full_disk.h"
#include "testing/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

namespace orbisk {
namespace {

class TesterRunTest : public MicroRunTest<MicroTesterRigTest>
{
protected:
    std::vector<std::string> Jogs()
    {
        auto lock = emulator.LockModel();
        return Tester().jogs;
    }

public:
    // Set when a step has reported its sample: the next job handed to a
    // worker is the next step's tracking.
    std::atomic<bool> stepReported{false};
};

TEST_F(TesterRunTest, TwoSetsRunToTheirEndAtFifteenHertzUnderVelocityControl)
{
    TwoSets(FunctionRamp, kData15Hz);
    ASSERT_EQ(RunTest(), 1);
    ExpectTwoSetFiles();
    const std::vector<Group> groups = Groups();
    // 1 s at 15 Hz: 15 steps, each with its row, on the grid of sample times.
    EXPECT_EQ(groups[0].rows, 15u);
    EXPECT_EQ(groups[1].rows, 15u);
    const auto rows = Rows();
    EXPECT_EQ(rows[1][2], "67");
    EXPECT_EQ(rows[2][2], "133");
    EXPECT_EQ(rows[3][2], "200");
    EXPECT_FALSE(ZMotorMoving());
    EXPECT_FALSE(collection.HadWriteErrors());
}

TEST_F(TesterRunTest, TheLiveWindowShowsTheCapturedFramesWithItsMarkersSwitchedWhileTheTesterRuns)
{
    TwoSets(FunctionRamp, kData15Hz);
    auto& window = dynamic_cast<HeadlessDisplay&>(*collection.GetDisplay(1));
    const DisplayOverlay before = window.Overlay();
    bool lastCapturedWhileRunning = false;
    std::thread watcher([&] {
        WaitForRows(2);
        lastCapturedWhileRunning = window.ShowsLastCaptured();
    });
    ASSERT_EQ(RunTest(), 1);
    watcher.join();
    EXPECT_TRUE(lastCapturedWhileRunning);
    EXPECT_FALSE(window.ShowsLastCaptured());
    EXPECT_NE(window.Overlay().m_ShowMarker1, before.m_ShowMarker1);
    EXPECT_NE(window.Overlay().m_ShowMarker2, before.m_ShowMarker2);
}

TEST_F(TesterRunTest, AStepSetCommandsOnlyNumbersAndAStopKeepsTheRows)
{
    TwoSets(FunctionStep, kData15Hz);
    std::thread stopper([this] {
        // Stopped in the hold of the first set.
        for (int i = 0; i < 400 && Groups().size() < 2; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        collection.Stop();
    });
    EXPECT_EQ(RunTest(), -1);
    stopper.join();
    const std::vector<std::string> jogs = Jogs();
    ASSERT_GT(jogs.size(), 10u);
    for (const std::string& jog : jogs)
        EXPECT_EQ(jog.find_first_of("nNiI", jog.find('(')), std::string::npos) << jog; // no nan, no inf
    EXPECT_TRUE(std::isfinite(collection.m_GainEstimate));
    EXPECT_FALSE(ZMotorMoving());
    const std::vector<Group> groups = Groups();
    ASSERT_GE(groups.size(), 2u);
    EXPECT_EQ(groups[0].rows, 15u);
    EXPECT_EQ(groups.back().cycle, "1-Hold");
}

TEST_F(TesterRunTest, TheStepsHandTheirJobsToWorkersKeptForTheRun)
{
    TwoSets(FunctionRamp, kData15Hz);
    std::atomic<int> started{0};
    collection.SetThreadStarter([&started](std::function<void()> work) {
        ++started;
        return std::thread(std::move(work));
    });
    ASSERT_EQ(RunTest(), 1);
    // Forty-five steps, each with its row and chart point, images at 5 Hz:
    // a thread for each kind of job, not one for each job.
    EXPECT_GE(Rows().size(), 45u);
    EXPECT_GE(started.load(), 2);
    EXPECT_LE(started.load(), 7);
}

TEST_F(TesterRunTest, AWorkerThatCannotStartStopsTheRunWithTheMotorsReleased)
{
    TwoSets(FunctionRamp, kData15Hz);
    int started = 0;
    collection.SetThreadStarter([&started](std::function<void()> work) {
        // The first workers start; then the system has no thread left.
        if (++started > 2)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        return std::thread(std::move(work));
    });
    EXPECT_EQ(RunTest(), -1);
    EXPECT_EQ(collection.m_EndCode, CollectVeltraneTamplor::kEndWorkerNotStarted);
    EXPECT_EQ(collection.GetStopReason(), "A worker thread could not be started.");
    EXPECT_NE(m_Console.str().find("ERROR - A worker thread could not be started"), std::string::npos);
    EXPECT_FALSE(ZMotorMoving());
    EXPECT_FALSE(Rows().empty());
}

using PiezoRunTest = MicroRunTest<PiezoSensorRigTest>;

TEST_F(PiezoRunTest, TwoSetsRunToTheirEndWithRelativeMovesAtFiveHertz)
{
    TwoSets(FunctionRamp, kData5Hz);
    ASSERT_EQ(RunTest(), 1);
    ExpectTwoSetFiles();
    ExpectDeformationRatioRows();
    // A ramp takes every step, late or not: a row each, unless a step came
    // so late that its sample slot was lost (and counted as such).
    for (const size_t group : {0u, 2u}) {
        if (collection.GetLostSampleSlots() == 0)
            EXPECT_EQ(Groups()[group].rows, 5u) << group;
        else
            EXPECT_LE(Groups()[group].rows, 5u) << group;
    }
    EXPECT_NEAR(rig.TipUm(), 0.0, 2.0);
}

TEST_F(TesterRunTest, APhaseShorterThanOneStepOnlyStopsTheMotor)
{
    collection.m_LoopRate = 15.0;
    CollectVeltraneTamplor::PhaseArguments a;
    a.duration = 0.05;
    a.target = 10.0;
    const size_t before = Jogs().size();
    EXPECT_EQ(collection.RunPhase(a), 1);
    const std::vector<std::string> jogs = Jogs();
    ASSERT_EQ(jogs.size(), before + 1);
    EXPECT_EQ(jogs.back(), "Jogging(35,1,0.00,0,1)");
    EXPECT_TRUE(Rows().empty());
}

TEST_F(TesterRunTest, AJogIsStoppedWhenItsStepRunsLateInsteadOfRunningUntilTheNextCommand)
{
    TwoSets(FunctionRamp, kData15Hz);
    CollectVeltraneTamplor& c = collection;
    c.ManualRequest().word = MicroManualRequest::kEndManualControl;
    ASSERT_EQ(c.Setup(), 1);
    const size_t before = Jogs().size();
    // The tracking runs in a worker on this controller, after the step's jog
    // was commanded and before the next one; it costs the run 200 ms on its
    // clock: every step runs three periods late.
    controllerOptionCode = 1;
    c.m_UiCallback = [](std::string text, int code, void* self) {
        if (code == 61)
            static_cast<TesterRunTest*>(self)->stepReported = true;
        Record(std::move(text), code, self);
    };
    c.SetStepJobWrapper([this](std::function<void()> work) -> std::function<void()> {
        const bool tracking = stepReported.exchange(false);
        return [this, tracking, work = std::move(work)] {
            work();
            if (tracking)
                clock.offset += 200;
        };
    });
    c.Start();
    bool go = true;
    EXPECT_EQ(c.Run(&go), 1);
    c.Finish();
    controllerOptionCode = 0;
    // "Jogging(drive,direction,speed,0,mode)": a moving jog is followed by a
    // stop before the next one is sent.
    const std::vector<std::string> jogs = Jogs();
    int moving = 0;
    bool running = false;
    for (size_t i = before; i < jogs.size(); ++i) {
        double speed = 0;
        ASSERT_TRUE(ParseDouble(test::CommaFields(jogs[i].substr(8))[2], speed)) << jogs[i];
        if (speed == 0) {
            running = false;
            continue;
        }
        EXPECT_FALSE(running) << "jog " << i - before << " " << jogs[i] << " sent over a late jog";
        running = true;
        ++moving;
    }
    EXPECT_GT(moving, 1);
    EXPECT_FALSE(ZMotorMoving());
}

TEST_F(PiezoRunTest, AStepThatDoesNotReachItsTargetEndsAfterTwentyCorrections)
{
    collection.m_ImageFolder = testFolder / "Images" / "Spec1";
    collection.m_LoopRate = 5.0;
    collection.ZeroAtTip();
    collection.m_TestStartClock = SteadyClock::Instance().NowMs();
    CollectVeltraneTamplor::PhaseArguments a;
    a.zFunction = FunctionStep;
    // Off the tracking's quarter-micrometre grid: no tolerance is met, and
    // the tip crossing the target does not end it either.
    a.target = 30.1;
    a.tolerance = 0.0;
    a.tolCorOver = true;
    EXPECT_EQ(collection.StepPhase(a), 1);
    std::lock_guard<std::mutex> lock(reportLock);
    EXPECT_EQ(forces.size(), 21u); // the first sample and 20 corrections
}

using StageRunTest = MicroRunTest<StageRigTest>;

TEST_F(StageRunTest, TwoSetsRunToTheirEndOnTheStage)
{
    TwoSets(FunctionRamp, kData5Hz);
    ASSERT_EQ(RunTest(), 1);
    ExpectTwoSetFiles();
    ExpectDeformationRatioRows();
}

TEST_F(StageRunTest, TheLongestNameTheCheckAdmitsNamesEveryFileOfTheRun)
{
    std::string name(NAME_MAX, 'n');
    while (!TestNameProblem(testFolder, name, TestKind::MicroCompression).empty())
        name.pop_back();
    collection.m_TestName = name;
    collection.m_TestFilePath = testFolder / (name + ".tst");
    TwoSets(FunctionRamp, kData5Hz);
    ASSERT_EQ(RunTest(), 1);
    EXPECT_EQ(collection.m_EndCode, 0);
    EXPECT_GE(test::FileLines(testFolder / (name + "Data.csv")).size(), 5u);
    for (const char* log : {"_PhaseTiming.csv", "_TrackingPoint.csv", "_TissueDeformationRatio.csv"})
        EXPECT_GE(test::FileLines(testFolder / "Logs" / (name + log)).size(), 3u) << log;
    size_t images = 0;
    for (const auto& entry : std::filesystem::directory_iterator(testFolder / "Images"))
        images += entry.path().filename().string().rfind(name + ".", 0) == 0;
    EXPECT_GE(images, 2u);
}

// Names holding a comma or a quote are quoted in the data rows and the phase
// timing: every row keeps its columns.
TEST_F(StageRunTest, SetNamesHoldingACommaOrAQuoteKeepTheColumns)
{
    TwoSets(FunctionRamp, kData5Hz);
    collection.m_Protocol.GetSet(0)->name = "Main, 37C";
    collection.m_Protocol.GetSet(1)->name = "5\" \"plate\"";
    ASSERT_EQ(RunTest(), 1);
    ExpectTwoSetFiles();
}

using StagePiezoRunTest = MicroRunTest<StagePiezoRigTest>;

TEST_F(StagePiezoRunTest, StepSetsRunToTheirEndWithBoundedCorrections)
{
    TwoSets(FunctionStep, kData5Hz);
    ASSERT_EQ(RunTest(), 1);
    ExpectTwoSetFiles();
    ExpectDeformationRatioRows();
    // One sample and at most 20 corrections a step.
    EXPECT_LE(Groups()[0].rows, 21u);
}

} // namespace
} // namespace orbisk
