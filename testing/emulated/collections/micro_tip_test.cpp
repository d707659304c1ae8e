// The beam's tip on the simulated rigs: found as a run starts wherever the
// base stands, a tip lost in a run ending it with the base moved back, and
// the force followed at idle.
#include "testing/emulated/micro_run_fixture.h"

#include "devices/axis_unit_code.h"

#include "testing/test_files.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orbisk {
namespace {

template <class Rig> class MicroTipTest : public MicroRunTest<Rig>
{
protected:
    MicroRigCamera& Camera() { return dynamic_cast<MicroRigCamera&>(*this->collection.FirstCamera()); }
    // A run whose camera's view `change` makes at each step loses the tip:
    // it ends with `reason`, the base back where it began and still.
    void ExpectLostBy(const std::function<void(MicroRigCamera&, int step)>& change, const std::string& reason)
    {
        std::atomic<int> steps{0};
        this->onReport = [&](int code) {
            if (code == 61)
                change(Camera(), ++steps);
        };
        const double baseAtStart = this->rig.BaseUm();
        EXPECT_EQ(this->RunTest(), -1);
        CollectVeltraneTamplor& c = this->collection;
        EXPECT_EQ(c.m_EndCode, CollectVeltraneTamplor::kEndTipLost);
        const std::string told = c.GetStopReason();
        EXPECT_EQ(told.rfind("The beam's tip was lost at ", 0), 0u) << told;
        EXPECT_NE(told.find(": " + reason + ". The base was moved back "), std::string::npos) << told;
        EXPECT_GT(steps.load(), 3);
        // The specimen is pressed no more than as the run began.
        EXPECT_LE(this->rig.BaseUm(), baseAtStart + 1.5);
        EXPECT_FALSE(this->BaseMoving());
        ExpectStoppedFiles();
    }
    // The run's phase timing ends with its End row; every data row is whole.
    void ExpectStoppedFiles()
    {
        ExpectWholeRows(this->testFolder / "Spec1Data.csv");
        const std::vector<std::string> timing =
            test::FileLines(this->testFolder / "Logs" / "Spec1_PhaseTiming.csv");
        ASSERT_GE(timing.size(), 2u);
        EXPECT_NE(timing.back().find(",End,"), std::string::npos) << timing.back();
    }
};

TYPED_TEST_SUITE(MicroTipTest, MicroRigs);

// Hidden in the press (a bubble over it), the tip ends the run at once with
// why; the base goes back to where the run began, so the specimen is left
// as it was, and nothing moves any more.
TYPED_TEST(MicroTipTest, ATipLostInTheRunEndsItWithTheBaseMovedBack)
{
    this->TwoSets(FunctionRamp, kData5Hz);
    this->ExpectLostBy([](MicroRigCamera& camera, int step) { camera.HideTip(step >= 4); },
                       "nothing in the image matched its picture");
    // Back where it began: no deeper than 1.5 um, and not carried far past
    // it, away from the specimen, where a busy computer looks late at the
    // slowing base (a few um; half of the press is far).
    EXPECT_GE(this->rig.BaseUm(), -10.0);
}

using TesterTipTest = MicroTipTest<MicroTesterRigTest>;

// Gone past its search box from one frame to the next (the camera knocked),
// or carried out of the image, the tip is lost too.
TEST_F(TesterTipTest, ATipThatJumpsOutOfItsSearchBoxIsLost)
{
    TwoSets(FunctionRamp, kData15Hz);
    ExpectLostBy([](MicroRigCamera& camera, int step) { camera.ShiftView(0, step >= 4 ? 36 : 0); },
                 "it left its search box");
}

TEST_F(TesterTipTest, ATipCarriedOutOfTheImageIsLost)
{
    TwoSets(FunctionRamp, kData15Hz);
    // The tip stands at the image's lower edge, under the box: the press carries it out.
    Camera().ShiftView(0, 295);
    collection.GetDisplay(1)->ChangeOverlay([this](DisplayOverlay& overlay) {
        overlay.m_BoxCenterY = static_cast<int32_t>(rig.GetSettings().tipStartY + 295);
    });
    ExpectLostBy([](MicroRigCamera&, int) {}, "it left the image");
}

// The box on the background, not on the tip: there is no tip to find, and
// the run ends before anything moves.
TEST_F(TesterTipTest, ATipNotFoundAsTheRunStartsEndsItBeforeAnythingMoves)
{
    TwoSets(FunctionRamp, kData15Hz);
    collection.GetDisplay(1)->ChangeOverlay([](DisplayOverlay& overlay) {
        overlay.m_BoxCenterX = 100;
        overlay.m_BoxCenterY = 400;
    });
    EXPECT_EQ(RunTest(), -1);
    EXPECT_EQ(collection.m_EndCode, CollectVeltraneTamplor::kEndTipLost);
    EXPECT_EQ(collection.GetStopReason(),
              "The beam's tip was not found as the test started: nothing in the image matched its picture.");
    EXPECT_EQ(rig.BaseUm(), 0.0);
    EXPECT_EQ(Rows().size(), 1u);
}

// Jogged in manual control, the tip is followed at idle with its force
// reported, found where the base left it as the run starts (far out of
// where the box stood), recorded moving, and released to where it began.
TEST_F(TesterTipTest, TheTipIsFollowedThroughAJogAndTheRunReleasesTheSpecimen)
{
    TwoSets(FunctionRamp, kData15Hz);
    // The tester's velocity control lags behind a ramp: a rest after the
    // release, whose base may move, lets it come back.
    collection.m_Protocol.GetSet(1)->restTime = 2.0;
    collection.m_Parameters.m_HoldPhaseControl = false;
    std::thread setUp([this] { EXPECT_EQ(collection.Setup(), 1); });
    MicroManualRequest& request = collection.ManualRequest();
    request.jogSpeed = 2;
    request.jogDirection = 0; // the tester's motor counts away from the specimen
    request.word = 3;
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    request.jogSpeed = 0;
    request.word = 3;
    const Display& window = *collection.GetDisplay(1);
    const auto followed = [&] { return std::fabs(window.Overlay().m_BoxCenterY - rig.TipPixelY()) < 1.0; };
    for (int i = 0; i < 200 && !(followed() && !ZMotorMoving()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Let the idle force catch up with the still base.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const double tipPixel = rig.TipPixelY();
    ASSERT_GT(tipPixel - rig.GetSettings().tipStartY, 35.0) << "past the box and its search around it";
    EXPECT_TRUE(followed()) << window.Overlay().m_BoxCenterY << " " << tipPixel;
    {
        std::lock_guard<std::mutex> lock(reportLock);
        ASSERT_FALSE(forces.empty());
        const auto [reported, real] = forces.back();
        EXPECT_GT(real, 10000.0);
        EXPECT_NEAR(reported, real, 0.02 * real);
        forces.clear();
    }
    request.word = MicroManualRequest::kEndManualControl;
    setUp.join();
    const double forceAtStart = rig.Force();
    collection.Start();
    bool go = true;
    ASSERT_EQ(collection.Run(&go), 1);
    collection.Finish();
    EXPECT_EQ(collection.m_EndCode, 0) << collection.GetStopReason();
    EXPECT_NEAR(collection.m_StartPoint.y, tipPixel, 0.2);
    double deepest = 0;
    for (const auto& row : Rows())
        deepest = std::max(deepest, Number(row[4]));
    EXPECT_NEAR(deepest, 20.0, 2.0);
    // Back where it began: the rig's force as it was, within the set's tolerance of 1 um of bending.
    EXPECT_NEAR(rig.Force(), forceAtStart, collection.BeamStiffness() * 1.0);
}

// At idle the force counts from the opening; a box the operator places on
// the tip (a right click) is a new zero there.
TEST_F(TesterTipTest, AtIdleTheForceCountsFromWhereTheBoxWasLastPlacedOnTheTip)
{
    collection.ZeroAtTip();
    ASSERT_EQ(Controller().Jog(3, 0, 400.0f), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(Controller().StopJog(3), 0);
    // The box is then judged against where the tip stands: the base has come
    // to rest, and the camera has framed it there.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (BaseMoving() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(BaseMoving());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto reported = [this] {
        std::lock_guard<std::mutex> lock(reportLock);
        return forces.empty() ? std::pair<double, double>{NAN, NAN} : forces.back();
    };
    collection.MeasureAtIdle();
    const auto [shown, real] = reported();
    EXPECT_GT(real, 5000.0);
    EXPECT_NEAR(shown, real, 160.0 + 0.02 * real);
    // The box follows the tip, on a whole pixel of where it was tracked (to
    // 0.2 px): the operator's box is a few pixels beside it, on the beam.
    ASSERT_NEAR(collection.GetDisplay(1)->Overlay().m_BoxCenterY, rig.TipPixelY(), 1.0 + 0.2);
    const auto placed = static_cast<int32_t>(rig.TipPixelY()) + 4;
    collection.GetDisplay(1)->ChangeOverlay(
        [placed](DisplayOverlay& overlay) { overlay.m_BoxCenterY = placed; });
    collection.MeasureAtIdle();
    EXPECT_NEAR(reported().first, 0.0, 160.0);
    EXPECT_NEAR(collection.m_TrackedPoint.y, placed, 0.2);
}

using StageTipTest = MicroTipTest<StageRigTest>;

// The camera's view drifts up as the release begins: the tip seems back
// where it began while the base still presses the specimen. The run goes to
// its end, judges the release by the force it measures, and says the
// specimen may still be loaded.
TEST_F(StageTipTest, AReleaseWhoseForceStaysUpIsToldAtTheEnd)
{
    TwoSets(FunctionRamp, kData5Hz);
    std::atomic<int> phaseReports{0};
    onReport = [this, &phaseReports](int code) {
        // The fifth phase is the release's.
        if (code == 49 && ++phaseReports == 5)
            Camera().ShiftView(0, -10);
    };
    ASSERT_EQ(RunTest(), 1);
    EXPECT_EQ(collection.m_EndCode, CollectVeltraneTamplor::kEndNotReleased);
    EXPECT_EQ(collection.GetStopReason().rfind(
                  "The force did not come back under 625 uN after the release of set 2 (Release): ", 0),
              0u)
        << collection.GetStopReason();
    EXPECT_GT(rig.Force() * 1000.0, 625.0);
}

} // namespace
} // namespace orbisk
