// The control arithmetic of the micro-compression phases, without a rig.
#include "collections/collect_veltrane_tamplor.h"
#include "collections/micro_jog_watch.h"
#include "devices/gen2/nubrenta.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace orbisk {
namespace {

TEST(MicroPhaseControl, SampleTimesStayOnTheGridOfTheLoopRateWhenStepsRunLate)
{
    CollectVeltraneTamplor collection;
    collection.m_LoopRate = 15.0;
    // The run started long ago: every slot is late, nothing sleeps.
    collection.m_TestStartClock = SteadyClock::Instance().NowMs() - 100000;
    int counter = 0;
    std::vector<double> times;
    for (int i = 0; i < 4; ++i) {
        collection.PaceStep(counter);
        times.push_back(collection.m_SampleTimeMs);
    }
    EXPECT_EQ(times, (std::vector<double>{67, 133, 200, 267}));
    EXPECT_EQ(counter, 4);
    // Skipping pacing jumps past every slot more than 30 ms old.
    collection.m_LoopRate = 5.0;
    collection.m_SampleCount = 0;
    collection.m_TestStartClock = SteadyClock::Instance().NowMs() - 1000;
    counter = 0;
    collection.PaceStepSkipping(false, counter);
    EXPECT_GE(counter, 5);
    EXPECT_GE(collection.m_SampleTimeMs, 1000);
    // Every slot but the one taken is lost, and counted so.
    EXPECT_EQ(collection.GetLostSampleSlots(), counter - 1);
    // A slot on time loses none.
    const int64_t lost = collection.GetLostSampleSlots();
    collection.m_TestStartClock =
        SteadyClock::Instance().NowMs() - static_cast<int64_t>(collection.m_SampleTimeMs);
    counter = 0;
    collection.PaceStepSkipping(false, counter);
    EXPECT_EQ(counter, 1);
    EXPECT_EQ(collection.GetLostSampleSlots(), lost);
}

TEST(MicroPhaseControl, AJogIsStoppedOnceAfterTwoPeriodsAndItsRunIsHeldToOneToTwoPeriods)
{
    ManualClock clock(1000);
    MicroJogWatch jog(clock, 50.0);
    // Before any command the base moved for one period.
    EXPECT_DOUBLE_EQ(jog.RanSeconds(), 0.05);
    jog.Commanded(5.0);
    clock.Advance(30);
    EXPECT_FALSE(jog.Overran());
    EXPECT_DOUBLE_EQ(jog.RanSeconds(), 0.05);
    clock.Advance(50);
    EXPECT_FALSE(jog.Overran());
    EXPECT_DOUBLE_EQ(jog.RanSeconds(), 0.08);
    clock.Advance(40);
    EXPECT_TRUE(jog.Overran());
    EXPECT_FALSE(jog.Overran());
    // Stopped: it ran no further, whatever the next step's lateness.
    clock.Advance(500);
    EXPECT_DOUBLE_EQ(jog.RanSeconds(), 0.1);
    // A command of 0 leaves the base at rest: nothing to stop.
    jog.Commanded(0.0);
    clock.Advance(500);
    EXPECT_FALSE(jog.Overran());
}

TEST(MicroPhaseControl, RowsAndImagesFollowTheirFrequencyAtTheLoopRate)
{
    struct Case
    {
        double hz, previousHz;
        std::vector<int> steps; // of the first 31 that write
    };
    const std::vector<Case> cases{
        {10, 0, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30}},
        {1, 0, {0, 15, 30}},
        {15, 0, {}}, // every step (checked below)
        {0, 5, {0}}, // a set that records nothing still has its first row
        {0, 0, {}},
    };
    for (const Case& c : cases) {
        CollectVeltraneTamplor::SampleSchedule schedule;
        std::vector<int> due;
        for (int i = 0; i <= 30; ++i)
            if (schedule.Due(i, 15.0, c.hz, c.previousHz))
                due.push_back(i);
        if (c.hz == 15 || c.hz > 30)
            EXPECT_EQ(due.size(), 31u) << c.hz;
        else
            EXPECT_EQ(due, c.steps) << c.hz;
    }
    // Above 30 Hz the interval is 0 and every step still writes.
    CollectVeltraneTamplor::SampleSchedule fast;
    int count = 0;
    for (int i = 0; i < 15; ++i)
        count += fast.Due(i, 15.0, 60.0, 0.0) ? 1 : 0;
    EXPECT_EQ(count, 15);
}

TEST(MicroPhaseControl, SetPointsOfRampSinusoidAndStep)
{
    EXPECT_DOUBLE_EQ(CollectVeltraneTamplor::SetPointAt(0, 2, 10, 30, 0.5, FunctionRamp), 15.0);
    EXPECT_DOUBLE_EQ(CollectVeltraneTamplor::SetPointAt(0, 2, 10, 30, 0.0, FunctionSinusoid), 10.0);
    EXPECT_NEAR(CollectVeltraneTamplor::SetPointAt(0, 2, 10, 30, 1.0, FunctionSinusoid), 20.0, 1e-12);
    EXPECT_NEAR(CollectVeltraneTamplor::SetPointAt(0, 2, 10, 30, 2.0, FunctionSinusoid), 30.0, 1e-12);
    for (int32_t function : {FunctionStep, FunctionStrain, FunctionCustom})
        EXPECT_DOUBLE_EQ(CollectVeltraneTamplor::SetPointAt(0, 2, 10, 30, 0.0, function), 30.0);
}

TEST(MicroPhaseControl, FeedbackCommandsTheFeedForwardFirstThenProportionalAndIntegral)
{
    CollectVeltraneTamplor collection;
    EXPECT_DOUBLE_EQ(collection.FeedbackOutput(-12.5, 10, 0, PhaseStretch, ModeDisp, 0), -12.5);
    // Displacement, compressing: Kp 5; the integral holds the error of 1 um.
    EXPECT_DOUBLE_EQ(collection.FeedbackOutput(0, 10, 9, PhaseStretch, ModeDisp, 1), -(5.0 + 0.025));
    EXPECT_DOUBLE_EQ(collection.FeedbackOutput(0, 10, 9, PhaseStretch, ModeDisp, 2), -(5.0 + 0.05));
    collection.m_FeedbackIntegral = 0;
    EXPECT_DOUBLE_EQ(collection.FeedbackOutput(0, 10, 9, PhaseHold, ModeDisp, 1), -(2.5 + 0.025));
    collection.m_FeedbackIntegral = 0;
    collection.m_Parameters.m_HoldPhaseControl = true;
    collection.m_Parameters.m_HoldPhaseLimit = -2.0;
    EXPECT_DOUBLE_EQ(collection.FeedbackOutput(0, 10, 0, PhaseRest, ModeDisp, 1), -2.0);
}

TEST(MicroPhaseControl, GainEstimateAveragesItsLastThreeValuesAndIgnoresNoNumber)
{
    CollectVeltraneTamplor collection;
    collection.StartGainEstimate();
    EXPECT_DOUBLE_EQ(collection.m_GainEstimate, 2.0);
    EXPECT_DOUBLE_EQ(collection.m_VelocityCommand, 0.0);
    collection.UpdateGainEstimate(4.0);
    EXPECT_DOUBLE_EQ(collection.m_GainEstimate, 3.0);
    collection.UpdateGainEstimate(0.2); // counts as 1
    EXPECT_DOUBLE_EQ(collection.m_GainEstimate, 7.0 / 3.0);
    collection.UpdateGainEstimate(7.0); // the first 2 leaves the ring
    EXPECT_DOUBLE_EQ(collection.m_GainEstimate, 4.0);
    for (double bad : {NAN, INFINITY, -INFINITY})
        collection.UpdateGainEstimate(bad);
    EXPECT_DOUBLE_EQ(collection.m_GainEstimate, 4.0);
    // The next phase starts halfway back to 2 with an empty ring.
    collection.StartGainEstimate();
    EXPECT_DOUBLE_EQ(collection.m_GainEstimate, 3.0);
    collection.UpdateGainEstimate(5.0);
    EXPECT_DOUBLE_EQ(collection.m_GainEstimate, 4.0);
}

TEST(MicroPhaseControl, TheBaseGainIsTheRigsAnswerOnceTheValueMovedAMicrometreAndStaysInItsRange)
{
    CollectVeltraneTamplor collection;
    collection.StartGainEstimate();
    const auto gainFor = [&](double baseUm, double tipUm) {
        collection.m_ZBase = collection.m_ZCommandedBase = baseUm;
        collection.m_ZTip = tipUm;
        return collection.BaseGainSince({0.0, 0.0}, ModeDisp, 3);
    };
    // The base went 3 um for the tip's 1.5: it moves twice as far as the tip.
    EXPECT_DOUBLE_EQ(gainFor(3.0, 1.5), 2.0);
    // Too little of the tip's travel to tell: the estimate.
    EXPECT_DOUBLE_EQ(gainFor(3.0, 0.5), 2.0);
    // A specimen that keeps the tip still, or a base that went back: held to the range.
    EXPECT_DOUBLE_EQ(gainFor(100.0, 1.0), 1.0 / 0.15);
    EXPECT_DOUBLE_EQ(gainFor(-3.0, 1.5), 1.0);
    for (double bad : {NAN, INFINITY, -INFINITY}) {
        const double gain = gainFor(bad, 2.0);
        EXPECT_TRUE(gain >= 1.0 && gain <= 1.0 / 0.15) << bad;
    }
}

TEST(MicroPhaseControl, ACommandedVelocityIsAlwaysANumberInTheControllersRange)
{
    EXPECT_EQ(CollectVeltraneTamplor::SafeVelocity(NAN), 0.0);
    EXPECT_EQ(CollectVeltraneTamplor::SafeVelocity(INFINITY), 0.0);
    EXPECT_EQ(CollectVeltraneTamplor::SafeVelocity(-1e12), -CNubrenta::kMaxJogSpeed);
    EXPECT_EQ(CollectVeltraneTamplor::SafeVelocity(-42.5), -42.5);
}

TEST(MicroPhaseControl, StepCountsOfAPhase)
{
    CollectVeltraneTamplor collection;
    collection.m_LoopRate = 15.0;
    EXPECT_EQ(collection.StepCount(1.0), 15);
    EXPECT_EQ(collection.StepCount(0.05), 0); // below 1/15 s: no step
    // A duration that is no number or negative runs no step; a huge one stays countable.
    EXPECT_EQ(collection.StepCount(NAN), 0);
    EXPECT_EQ(collection.StepCount(-3.0), 0);
    EXPECT_EQ(collection.StepCount(1e300), 1000000000);
    // A hold of no duration moves nothing.
    CollectVeltraneTamplor::PhaseArguments hold;
    hold.phase = PhaseHold;
    EXPECT_EQ(collection.HoldPhase(hold), 2);
}

TEST(MicroPhaseControl, ARampSpreadsTheRemainingDistanceOverTheRemainingSteps)
{
    EXPECT_DOUBLE_EQ(CollectVeltraneTamplor::RampStepDistance(90.0, 0, 10), 10.0);
    EXPECT_DOUBLE_EQ(CollectVeltraneTamplor::RampStepDistance(45.0, 5, 10), 11.25);
    EXPECT_DOUBLE_EQ(CollectVeltraneTamplor::RampStepDistance(7.0, 9, 10), 7.0);
}

class DeformationRatioTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() / ("micro_ratio_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "Logs");
        collection.m_TestFolder = folder;
        collection.m_TestName = "Spec1";
        collection.m_PixelsPerMicron = 1.0;
    }
    void TearDown() override
    {
        collection.Finish();
        std::filesystem::remove_all(folder);
    }
    void History(std::vector<double> ys, std::vector<double> moves)
    {
        for (double y : ys) {
            orbisk::Point p;
            p.y = y;
            collection.m_PointHistory.push_back(p);
        }
        collection.m_TrackedPoint = collection.m_PointHistory.back();
        collection.m_MoveHistory = std::move(moves);
    }
    std::string RatioFile()
    {
        collection.Finish();
        std::ifstream in(folder / "Logs" / "Spec1_TissueDeformationRatio.csv", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path folder;
    CollectVeltraneTamplor collection;
};

TEST_F(DeformationRatioTest, ALowEstimateIsSmoothedAndClampedAndWritten)
{
    // The tip moved 4 px while the base moved 80 um: 0.05, smoothed from 0.5 to 0.14.
    History({97, 98, 100.5, 101}, {-30, -30, -20});
    collection.m_DeformationRatio = 0.5;
    collection.m_SampleTimeMs = 1400;
    collection.UpdateDeformationRatio(3);
    EXPECT_DOUBLE_EQ(collection.m_PreviousDeformationRatio, 0.5);
    EXPECT_DOUBLE_EQ(collection.m_DeformationRatio, 0.15);
    EXPECT_EQ(collection.m_TdrCount, 1);
    // The history is cut to the points near where the tip stands now.
    EXPECT_EQ(collection.m_PointHistory.size(), 3u);
    EXPECT_EQ(collection.m_PointHistory.front().y, 98);
    EXPECT_EQ(collection.m_MoveHistory.size(), 2u);
    EXPECT_EQ(RatioFile(), "Time (mS),TissueDeformationRatio\n1400,0.15\n");
}

TEST_F(DeformationRatioTest, ATipAndBaseThatHardlyMovedLeaveTheRatio)
{
    History({100, 100.4}, {-1.5});
    collection.m_DeformationRatio = 0.6;
    collection.UpdateDeformationRatio(3);
    EXPECT_DOUBLE_EQ(collection.m_DeformationRatio, 0.6);
    EXPECT_EQ(collection.m_TdrCount, 0);
    // A base that moved without the tip: the ratio is |1 / base pixels|.
    collection.m_MoveHistory = {-4.0};
    collection.UpdateDeformationRatio(3);
    EXPECT_DOUBLE_EQ(collection.m_DeformationRatio, 0.6 + (0.25 - 0.6) * 0.8);
    EXPECT_EQ(RatioFile().substr(0, 33), "Time (mS),TissueDeformationRatio\n");
}

} // namespace
} // namespace orbisk
