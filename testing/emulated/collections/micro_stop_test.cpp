// A micro-compression run on every simulated rig stopped in each kind of
// phase (a ramp, a step, a hold), and one whose disk fills up: the rig stands
// still, the rows written so far are whole, the phase timing has its End row,
// and the run says why it ended.
#include "testing/emulated/micro_run_fixture.h"

#include "testing/full_disk.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace orbisk {
namespace {

template <class Rig> class MicroStopTest : public MicroRunTest<Rig>
{
protected:
    // Compress 20.1 um in 3 s by `function` and hold 3 s. A step is
    // corrected 20 times: off the tracking's quarter-micrometre grid its
    // tolerance is never met, and the tip crossing the target does not end it.
    void OneSet(int32_t function)
    {
        ProtocolSet set;
        set.name = "Press";
        set.function[2] = function;
        set.units[2] = kUnitMicrometre;
        set.magnitude[2] = 20.1;
        set.stretchDuration = 3.0;
        set.holdTime = 3.0;
        set.recoveryDuration = 0.0;
        set.dataFrequencyIndex = this->collection.GetHardwareKind() == 0 ? kData15Hz : kData5Hz;
        set.imageFrequencyIndex = kImages5Hz;
        set.tolerance = 0.0;
        set.tolCorOver = true;
        this->collection.m_Protocol.InsertSet(0, set);
    }
    // Runs the set and stops it once `reached` holds; the run ends stopped,
    // with the rig still and every row whole, its last in `phase`.
    template <class Reached> void ExpectStopped(Reached reached, const std::string& phase)
    {
        std::thread stopper([this, reached] {
            if (reached())
                this->collection.Stop();
        });
        const int32_t result = this->RunTest();
        stopper.join();
        EXPECT_EQ(result, -1);
        EXPECT_FALSE(this->BaseMoving());
        EXPECT_TRUE(this->collection.GetStopReason().empty()) << this->collection.GetStopReason();
        ExpectWholeRows(this->testFolder / "Spec1Data.csv");
        const auto rows = this->Rows();
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.back()[1], phase);
        EXPECT_EQ(rows.size(), this->ReportedRows());
        // The phase timing ends as a finished run's does, at the last row.
        const std::vector<std::string> timing =
            test::FileLines(this->testFolder / "Logs" / "Spec1_PhaseTiming.csv");
        ASSERT_GE(timing.size(), 3u);
        EXPECT_EQ(timing.back(), "1,Press,1,End," + rows.back()[2]);
    }
};

TYPED_TEST_SUITE(MicroStopTest, MicroRigs);

TYPED_TEST(MicroStopTest, AStopInARampLeavesTheRigStill)
{
    this->OneSet(FunctionRamp);
    this->ExpectStopped([this] { return this->WaitForRows(3); }, "1-Compress");
}

TYPED_TEST(MicroStopTest, AStopInAStepLeavesTheRigStill)
{
    this->OneSet(FunctionStep);
    this->ExpectStopped([this] { return this->WaitForRows(2); }, "1-Compress");
}

TYPED_TEST(MicroStopTest, AStopInAHoldLeavesTheRigStill)
{
    this->OneSet(FunctionRamp);
    this->ExpectStopped(
        [this] {
            const bool holding = this->WaitForPhase("2 0 0");
            return holding && this->WaitForRows(this->ReportedRows() + 2);
        },
        "1-Hold");
}

// A stop that says how the test ended (a headless driver's signal) gives
// its end code and reason; a later one does not replace them.
TYPED_TEST(MicroStopTest, AStopWithItsReasonTellsIt)
{
    this->OneSet(FunctionRamp);
    std::thread stopper([this] {
        if (!this->WaitForRows(2))
            return;
        this->collection.Stop(Collection::kEndTerminated, "Asked to terminate.");
        this->collection.Stop(Collection::kEndStoppedByOperator, "Stopped again.");
    });
    EXPECT_EQ(this->RunTest(), -1);
    stopper.join();
    EXPECT_FALSE(this->BaseMoving());
    EXPECT_EQ(this->collection.m_EndCode, Collection::kEndTerminated);
    EXPECT_EQ(this->collection.GetStopReason(), "Asked to terminate.");
}

TYPED_TEST(MicroStopTest, AFullDiskStopsTheRunAndSaysWhy)
{
    this->OneSet(FunctionRamp);
    test::FullDisk disk(size_t{1} << 40);
    this->collection.SetFileWriteFunction(disk.Writer());
    std::thread filler([this, &disk] {
        this->WaitForRows(3);
        disk.SetRoom(5); // the next write is cut short, later ones fail
    });
    EXPECT_EQ(this->RunTest(), -1);
    filler.join();
    EXPECT_EQ(this->collection.m_EndCode, CollectVeltraneTamplor::kEndWriteFailed);
    EXPECT_NE(this->collection.GetStopReason().find(std::strerror(ENOSPC)), std::string::npos)
        << this->collection.GetStopReason();
    EXPECT_GT(disk.Refused(), 0u);
    EXPECT_FALSE(this->BaseMoving());
    ExpectWholeRows(this->testFolder / "Spec1Data.csv");
}

} // namespace
} // namespace orbisk
