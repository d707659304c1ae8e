// The force of a micro-compression test on every simulated rig: right from
// the first row whatever the contact sensor read at its zero, brought to its
// target and held there in force mode, and a move that would take the base
// beyond the rig's travel stops the run instead.
#include "testing/emulated/micro_run_fixture.h"

#include "devices/radds/radds_controller.h"
#include "platform/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>

namespace orbisk {
namespace {

// One force quantum of the rigs: the tip is tracked to a quarter of a
// micrometre, times the beam's stiffness, in uN.
constexpr double kForceQuantumUn = 0.25 * 0.625 * 1000.0;

template <class Rig> class MicroForceTest : public MicroRunTest<Rig>
{
protected:
    bool IsTester() { return this->collection.GetHardwareKind() == 0; }
    // Samples a second at the rig's loop rate.
    size_t RowsPerSecond() { return IsTester() ? 15 : 5; }

    // One set: to `magnitude` in 1 s, held for `holdSeconds`.
    void OneSet(int32_t mode, int32_t function, double magnitude, double tolerance, double holdSeconds)
    {
        ProtocolSet set;
        set.name = "Press";
        set.mode[2] = mode;
        set.function[2] = function;
        set.units[2] = mode == ModeDisp ? kUnitMicrometre : kUnitMicronewton;
        set.magnitude[2] = magnitude;
        set.stretchDuration = 1.0;
        set.holdTime = holdSeconds;
        set.recoveryDuration = 0.0;
        set.dataFrequencyIndex = IsTester() ? kData15Hz : kData5Hz;
        set.imageFrequencyIndex = kImages5Hz;
        set.tolerance = tolerance;
        this->collection.m_Protocol.InsertSet(0, set);
    }
    // The contact sensor, where the rig has one, reads `mm` more than the
    // base's own travel: its zero is wherever it happens to stand.
    void OffsetSensor(double mm)
    {
        if constexpr (requires(Rig & rig) { rig.OffsetSensor(1.0); })
            Rig::OffsetSensor(mm);
    }
    // Every reported force is the rig's own, from the first row on. The rig
    // is read when a row is reported, and a row's sample is taken after the
    // row before it was reported, the first one before the run moved the
    // base: while the base moves, the force sampled lies between the rig's
    // at those two moments. A row is reported while its step's jog already
    // runs, so on a busy computer the rig may have gone on before it is read.
    void ExpectForcesOfTheRig()
    {
        std::lock_guard<std::mutex> lock(this->reportLock);
        ASSERT_FALSE(this->forces.empty());
        EXPECT_NEAR(this->forces.front().first, 0.0, kForceQuantumUn);
        for (size_t i = 0; i < this->forces.size(); ++i) {
            const auto [reported, real] = this->forces[i];
            const double before = i == 0 ? this->forceAtStart : this->forces[i - 1].second;
            const double low = std::min(before, real);
            const double high = std::max(before, real);
            const double tolerance =
                std::max(0.05 * std::max(std::fabs(low), std::fabs(high)), 2 * kForceQuantumUn);
            EXPECT_GE(reported, low - tolerance) << "row " << i;
            EXPECT_LE(reported, high + tolerance) << "row " << i;
        }
    }
    // 2000 uN within 200 uN: every force on the way is the rig's, and the
    // last second of the hold stays within the tolerance.
    void ExpectForceHeld(int32_t function, int32_t units = kUnitMicronewton)
    {
        OneSet(ModeForce, function, units == kUnitMillinewton ? 2.0 : 2000.0, 200.0, 3.0);
        this->collection.m_Protocol.GetSet(0)->units[2] = units;
        ASSERT_EQ(this->RunTest(), 1);
        ExpectForcesOfTheRig();
        const auto hold = LastSecondOfHold();
        ASSERT_EQ(hold.size(), RowsPerSecond());
        for (const auto& row : hold)
            EXPECT_NEAR(Number(row[3]), 2000.0, 200.0) << row[2] << " ms";
        EXPECT_FALSE(this->BaseMoving());
    }
    // The rows of the last second of the hold ("1-Hold").
    std::vector<std::vector<std::string>> LastSecondOfHold()
    {
        std::vector<std::vector<std::string>> hold;
        for (auto& row : this->Rows())
            if (row[1] == "1-Hold")
                hold.push_back(row);
        const size_t keep = std::min(hold.size(), RowsPerSecond());
        return {hold.end() - static_cast<std::ptrdiff_t>(keep), hold.end()};
    }
};

TYPED_TEST_SUITE(MicroForceTest, MicroRigs);

TYPED_TEST(MicroForceTest, ForceModeRampsToItsTargetAndHoldsItWithinTheTolerance)
{
    this->OffsetSensor(12.5);
    this->ExpectForceHeld(FunctionRamp);
}

TYPED_TEST(MicroForceTest, ForceModeStepsToItsTargetAndHoldsItWithinTheTolerance)
{
    this->OffsetSensor(0.002);
    this->ExpectForceHeld(FunctionStep);
}

// The set's unit is converted in one place for every rig: one rig shows it.
using TesterUnitsTest = MicroForceTest<MicroTesterRigTest>;

TEST_F(TesterUnitsTest, AForceInMillinewtonsIsRunAsThatForce)
{
    ExpectForceHeld(FunctionRamp, kUnitMillinewton);
}

TYPED_TEST(MicroForceTest, DisplacementModeHoldsTheTipWithTheForceOfTheRig)
{
    this->OffsetSensor(-3.0);
    // The ramp falls short of the level, which the hold's first second or
    // so makes up: no time is promised for that, but its last second is held.
    this->OneSet(ModeDisp, FunctionRamp, 20.0, 1.0, 3.0);
    ASSERT_EQ(this->RunTest(), 1);
    this->ExpectForcesOfTheRig();
    for (const auto& row : this->LastSecondOfHold())
        EXPECT_NEAR(Number(row[4]), 20.0, 1.0) << row[2] << " ms";
    EXPECT_GT(this->rig.Force() * 1000.0, 5000.0);
    EXPECT_FALSE(this->BaseMoving());
}

TYPED_TEST(MicroForceTest, AMoveBeyondTheRigsTravelStopsTheRun)
{
    // The tip's 20 um need about 40 um of the base; the rig has 10.
    this->collection.SetBaseTravel(10.0);
    this->OneSet(ModeDisp, FunctionRamp, 20.0, 1.0, 1.0);
    EXPECT_EQ(this->RunTest(), -1);
    EXPECT_EQ(this->collection.m_EndCode, CollectVeltraneTamplor::kEndTravel);
    EXPECT_NE(this->collection.GetStopReason().find("would have left the rig's travel"), std::string::npos)
        << this->collection.GetStopReason();
    EXPECT_NE(this->m_Console.str().find("would have left the rig's travel"), std::string::npos);
    EXPECT_LE(this->rig.BaseUm(), 10.0 + 0.5);
    EXPECT_GT(this->rig.BaseUm(), 5.0);
    EXPECT_FALSE(this->BaseMoving());
    ExpectWholeRows(this->testFolder / "Spec1Data.csv");
}

// A step that comes late cannot stop the jog the step before it commanded:
// the controller ends that jog at the rig's travel all the same. Only the
// tester's base runs on between steps; the other rigs move it by distances.
using TesterTravelTest = MicroForceTest<MicroTesterRigTest>;

TEST_F(TesterTravelTest, AJogEndsAtTheRigsTravelWhenTheLoopIsLate)
{
    collection.SetBaseTravel(10.0);
    OneSet(ModeDisp, FunctionRamp, 20.0, 1.0, 1.0);
    bool stalled = false;
    onReport = [&](int code) {
        if (code == 61 && !stalled && rig.BaseUm() > 4.0) {
            stalled = true;
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
    };
    EXPECT_EQ(RunTest(), -1);
    EXPECT_TRUE(stalled);
    EXPECT_EQ(collection.m_EndCode, CollectVeltraneTamplor::kEndTravel) << collection.GetStopReason();
    EXPECT_LE(rig.BaseUm(), 10.0 + 0.5);
    EXPECT_FALSE(BaseMoving());
}

// A ramp of `rampSeconds` to `target` within `tolerance`, recorded at
// `dataIndex` and held 3 s: no row passes the target by more than the
// tolerance, and from the hold's first second on every row is within it. A
// ramp the rig follows in time starts its hold within the tolerance, and the
// run ends with code 0 (every sample of the hold was within it). The tester
// drives its base at the ramp's rate and follows every ramp; the rigs that
// step their base toward each set point end a ramp of one second short of
// its force, and the hold, checked from its first sample, ends the run as
// not held there.
struct HeldRamp
{
    double rampSeconds;
    int32_t dataIndex;
    double target, tolerance;
    bool reachedBySteps = true;
};
constexpr int32_t kData10Hz = 9, kData1Hz = 11;

template <class Rig> class MicroForceHoldTest : public MicroForceTest<Rig>
{
protected:
    void ExpectHeld(const HeldRamp& c)
    {
        // The hold as the shipped micro template has it.
        this->collection.m_Parameters.m_HoldPhaseControl = true;
        this->collection.m_Parameters.m_HoldPhaseLimit = 50;
        this->OneSet(ModeForce, FunctionRamp, c.target, c.tolerance, 3.0);
        ProtocolSet& set = *this->collection.m_Protocol.GetSet(0);
        set.stretchDuration = c.rampSeconds;
        set.dataFrequencyIndex = c.dataIndex;
        ASSERT_EQ(this->RunTest(), 1);
        if (c.reachedBySteps || this->IsTester()) {
            EXPECT_EQ(this->collection.m_EndCode, 0) << this->collection.GetStopReason();
        } else {
            EXPECT_EQ(this->collection.m_EndCode, CollectVeltraneTamplor::kEndNotHeld);
            EXPECT_EQ(
                this->collection.GetStopReason().rfind(
                    FormatC("The force was not held within %g uN of %g uN in the hold of set 1 (Press): ",
                            c.tolerance, c.target),
                    0),
                0u)
                << this->collection.GetStopReason();
        }
        double holdStart = -1;
        size_t held = 0;
        for (const auto& row : this->Rows()) {
            const double t = Number(row[2]), force = Number(row[3]);
            EXPECT_LE(force, c.target + c.tolerance) << row[1] << " " << t << " ms";
            if (row[1] == "1-Hold" && holdStart < 0)
                holdStart = t;
            if (row[1] == "1-Hold" && t >= holdStart + 1000.0) {
                EXPECT_NEAR(force, c.target, c.tolerance) << t << " ms";
                ++held;
            }
        }
        EXPECT_GE(held, 2u);
    }
};
TYPED_TEST_SUITE(MicroForceHoldTest, MicroRigs);

// Ramps of 1 to 30 s at data rates of 1 to 15 Hz, one case a line.
TYPED_TEST(MicroForceHoldTest, Ramp1sAt15Hz)
{
    this->ExpectHeld({1.0, kData15Hz, 2000.0, 200.0, false});
}
TYPED_TEST(MicroForceHoldTest, Ramp1sTo5mNAt5Hz)
{
    this->ExpectHeld({1.0, kData5Hz, 5000.0, 300.0, false});
}
TYPED_TEST(MicroForceHoldTest, Ramp2sAt5HzAsTheShippedTemplate)
{
    this->ExpectHeld({2.0, kData5Hz, 2000.0, 200.0});
}
TYPED_TEST(MicroForceHoldTest, Ramp5sAt1Hz)
{
    this->ExpectHeld({5.0, kData1Hz, 2000.0, 200.0});
}
TYPED_TEST(MicroForceHoldTest, Ramp30sAt10Hz)
{
    this->ExpectHeld({30.0, kData10Hz, 2000.0, 200.0});
}

// A specimen that gives way while the base may not move in the hold: the run
// goes to its end and says that the force was not held, where and how far off.
TYPED_TEST(MicroForceTest, AHoldOutOfTheToleranceIsReported)
{
    this->collection.m_Parameters.m_HoldPhaseControl = true;
    this->collection.m_Parameters.m_HoldPhaseLimit = 0;
    this->OneSet(ModeForce, FunctionRamp, 2000.0, 200.0, 2.0);
    std::thread softener([this] {
        if (this->WaitForPhase("2 0 0"))
            this->rig.SetSpecimenStiffness(0.01);
    });
    const int32_t result = this->RunTest();
    softener.join();
    ASSERT_EQ(result, 1);
    EXPECT_EQ(this->collection.m_EndCode, CollectVeltraneTamplor::kEndNotHeld);
    const std::string expected =
        "The force was not held within 200 uN of 2000 uN in the hold of set 1 (Press): ";
    EXPECT_EQ(this->collection.GetStopReason().rfind(expected, 0), 0u) << this->collection.GetStopReason();
    EXPECT_NE(this->m_Console.str().find(expected), std::string::npos);
    ExpectWholeRows(this->testFolder / "Spec1Data.csv");
}

using StageForceTest = MicroRunTest<StageRigTest>;

TEST_F(StageForceTest, TheBaseCountsFromWhereTheStageStoodAtTheStart)
{
    // The operator left the stage 30 um back from where it was switched on.
    ASSERT_EQ(Stage().MoveAxisC(3, 30.0), 1);
    ASSERT_EQ(Stage().WaitWhileMoving(3), 1);
    collection.Start();
    collection.ReadBaseDisplacements();
    collection.UpdateForces();
    EXPECT_DOUBLE_EQ(collection.m_ZBase, 0.0);
    EXPECT_DOUBLE_EQ(collection.m_ZForce, 0.0);
    ASSERT_EQ(Stage().MoveAxisC(3, -12.0), 1);
    ASSERT_EQ(Stage().WaitWhileMoving(3), 1);
    collection.ReadBaseDisplacements();
    EXPECT_DOUBLE_EQ(collection.m_ZBase, 12.0);
}

using TesterForceTest = MicroRunTest<MicroTesterRigTest>;

TEST_F(TesterForceTest, TheBaseCountsFromWhereTheMotorStoodAtTheStart)
{
    // The operator jogged the base 30 um toward the specimen since the
    // tester was switched on; its counter still counts from there.
    const auto counterAt = [this](double motorUm) {
        auto lock = emulator.LockModel();
        Tester().motors[kZMotor].um = motorUm;
    };
    counterAt(-30.0);
    collection.ZeroTesterBase(Controller());
    collection.ReadBaseDisplacements();
    collection.UpdateForces();
    EXPECT_DOUBLE_EQ(collection.m_ZBase, 0.0);
    EXPECT_DOUBLE_EQ(collection.m_ZForce, 0.0);
    counterAt(-42.0);
    collection.ReadBaseDisplacements();
    EXPECT_NEAR(collection.m_ZBase, 12.0, 0.01);
}

} // namespace
} // namespace orbisk
