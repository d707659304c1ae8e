/*
 * Tests the force side of a connected controller: tolerance and target commands, the preload loop
 * with its different endings, the system calibration and the search for contact. The emulated
 * machine presses on a spring, and tests change its speed, attachment or replies to steer a run
 * towards one outcome. A preload takes its target, axes, travel allowance and time limit from
 * m_MotionSettings, so these are filled in before the call. Sizes count from the origins set as
 * each test begins.
 */
#include "testing/emulated/gen1_fixture.h"

#include <cmath>
#include <functional>

#include "platform/number_text.h"

namespace orbisk {
namespace {

using emulators::Gen1State;

class Gen1Force : public Gen1Connected
{
protected:
    void SetUp() override
    {
        Gen1Connected::SetUp();
        // Zero size where the motors stand: the spring is at rest there.
        ASSERT_EQ(m_Controller->SetPositionOrigins(), 0);
    }
    // Sets up a preload on X alone: Y has a target of 0 and its force control is off. The time
    // limit is set again on each call, which undoes a shorter one left by an earlier case.
    void Preloading(double targetX, int32_t allowance)
    {
        MotionSettings& motion = m_Controller->m_MotionSettings;
        motion.forceTarget = {targetX, 0.0};
        motion.forceControlAxis = {1, 0};
        motion.travelAllowance = {allowance, allowance};
        motion.allowableTime = 2.0f;
    }
};

TEST_F(Gen1Force, TheToleranceIsSentInCountsOfBothCells)
{
    const size_t before = LineCount();
    ASSERT_EQ(m_Controller->ApplyMotionSettings(0), 0);
    const std::vector<std::string> lines = LinesSince(before);
    EXPECT_EQ(lines.back(), "0O 2 100 100 1 5 100 100");
    EXPECT_TRUE(Sent(before, "4a 1"));
    EXPECT_TRUE(Sent(before, "7v 8000"));
}

// A divisor above 32767 is cut to that value, and the member is changed too, so it agrees with
// what was sent. Firmware 1699 is refused with -1, while the connected machine's 1700 is accepted.
TEST_F(Gen1Force, TheSyncDivisorIsLimited)
{
    m_Controller->m_SyncPulseDivisor = 40000;
    const size_t before = LineCount();
    ASSERT_EQ(m_Controller->SetExternalSyncPulse(), 0);
    EXPECT_EQ(LinesSince(before), std::vector<std::string>{"0X 32767"});
    EXPECT_EQ(m_Controller->m_SyncPulseDivisor, 32767);
    m_Controller->m_FirmwareRevision = 1699;
    EXPECT_EQ(m_Controller->SetExternalSyncPulse(), -1);
}

TEST_F(Gen1Force, ForceTargetsTheCountsCannotHoldAreNeverSent)
{
    // The count also serves the accepted call further down, since the two refused ones must send
    // nothing. Targets go out at 5 to a count: 200 becomes 40 and -100 becomes -20.
    const size_t before = LineCount();
    EXPECT_EQ(m_Controller->SetForceTargets(1e9, 0.0), -1);
    EXPECT_EQ(m_Controller->SetForceTargets(std::nan(""), 0.0), -1);
    EXPECT_EQ(LineCount(), before);
    ASSERT_EQ(m_Controller->SetForceTargets(200.0, -100.0), 0);
    EXPECT_EQ(LinesSince(before), std::vector<std::string>{"0P 40 -20"});
}

TEST_F(Gen1Force, APreloadConvergesOnTheSpring)
{
    // The spring needs about 330 um of travel for this target, so an allowance of 1000 um leaves
    // the force as the only thing that ends the run.
    Preloading(200.0, 1000);
    const size_t before = LineCount();
    EXPECT_EQ(m_Controller->Preload(), kPreloadDone);
    double x = 0.0, y = 0.0;
    ASSERT_EQ(m_Controller->AverageForces(x, y, 10), 0);
    EXPECT_NEAR(x, 200.0, 10.0);
    // The travel range is sent in motor counts from the origin. At 0.165 um a count and two sides
    // moving, 1000 / 0.33 gives 3030 counts.
    const int32_t origin = m_Controller->Origin(4);
    EXPECT_TRUE(Sent(before, FormatC("4P 1 %d %d", origin, origin + 3030))); // 0 to 1000 um
    for (const char* line : {"0P 40 0", "0G 1 0", "0Q", "4P 0", "7?H"})
        EXPECT_TRUE(Sent(before, line)) << line;
    EXPECT_EQ(m_Console.str().find("Preload Not Achieved"), std::string::npos);
    // The positions are stored again at the end.
    Machine([this](Gen1State&) { EXPECT_EQ(Model().Memory(1, 0x80), 1); });
}

TEST_F(Gen1Force, EveryPreloadEndingHasItsOwnResult)
{
    struct Case
    {
        std::function<void(vtGen1&, Gen1State&)> setUp;
        int result;
        const char* text;
    };
    // The first case changes nothing, as the 100 um allowance all cases share is already too
    // short. The second reaches the stroke limit through a raised minimum size, and the third runs
    // out of time because nothing moves.
    const Case cases[] = {
        {[](vtGen1&, Gen1State&) {}, kPreloadRangeLimit,
         "\nActuators Reached Range Limit\nPreload Not Achieved...\n\n"},
        {[](vtGen1& c, Gen1State&) { c.m_MinimumSize = 20.0; }, kPreloadStrokeLimit,
         "\nActuators Reached Maximum Stroke Limit\nPreload Not Achieved...\n\n"},
        {[](vtGen1& c, Gen1State& s) {
             s.machine.forceSpeed = 0.0; // the actuators do not move
             c.m_MotionSettings.allowableTime = 0.3f;
         },
         kPreloadTimeExceeded, "\nAllowable Time Exceeded\nPreload Not Achieved...\n\n"},
    };
    for (const Case& c : cases) {
        Preloading(200.0, 100); // the spring needs about 330 um
        Machine([&](Gen1State& s) {
            // Set before the case's own setup, which may override it. Without this line the speed
            // of 0 from one case could carry over into another.
            s.machine.forceSpeed = 2.0;
            c.setUp(*m_Controller, s);
        });
        m_Console.str("");
        const size_t before = LineCount();
        EXPECT_EQ(m_Controller->Preload(), c.result) << c.text;
        EXPECT_NE(m_Console.str().find(c.text), std::string::npos) << c.text;
        EXPECT_TRUE(Sent(before, "0m 0"));
        EXPECT_TRUE(Sent(before, "0m 1"));
        Machine([](Gen1State& s) { EXPECT_FALSE(s.machine.forceActive); });
        // The minimum size goes back below 0 before the move to size 0, so each case starts with
        // the spring at rest and no stroke limit in its way.
        m_Controller->m_MinimumSize = -1.0;
        ASSERT_EQ(m_Controller->MoveToSize(0.0, 0.0, 0, 0, 0), 0);
    }
}

TEST_F(Gen1Force, ALostLinkDuringAPreloadStopsTheMotors)
{
    Preloading(200.0, 1000);
    // With the actuators still, the force never arrives, and ten seconds keep the time limit from
    // ending the run before the link goes silent. The result is then the link's own 1 and not one
    // of the preload endings.
    m_Controller->m_MotionSettings.allowableTime = 10.0f;
    Machine([](Gen1State& s) {
        s.machine.forceSpeed = 0.0;
        s.silentFromLine = static_cast<int>(s.lines.size()) + 60; // well into the loop
    });
    EXPECT_EQ(m_Controller->Preload(), 1);
    EXPECT_EQ(m_Controller->m_LinkStatus, SERIAL_READ_TIMEOUT);
}

TEST_F(Gen1Force, SystemCalibrationKeepsBlockThreeAndStoresItsPlaneInBlockFour)
{
    // Block 3: home position and the stiffness compensation.
    Gen1ParameterBlock block3;
    block3.SetInt(0, 365000);
    block3.SetInt(1, 2001);
    block3.SetFloat(2, 0.004f);
    ASSERT_EQ(m_Controller->WriteParameterBlock(3, block3), 0);
    // A load offset that grows with X.
    Machine([](Gen1State& s) { s.machine.specimenAttached = false; });
    m_Controller->SetSystemCalibrationInputs(0.0, 300.0, 0.0, 300.0);
    ASSERT_EQ(m_Controller->RunSystemCalibration(), 0);
    EXPECT_TRUE(m_Controller->m_CalibrationValid);
    // Compared byte for byte, so even a change that rounds to the same number would show.
    for (int word = 0; word < 3; ++word) {
        Gen1Word bytes{};
        ASSERT_EQ(m_Controller->ReadParameterWord(3, word, bytes), 0);
        EXPECT_EQ(bytes, block3.Word(word)) << word;
    }
    // Starts at 1 so that a value near 0 can only have come from the read.
    float a1 = 1.0f;
    ASSERT_EQ(m_Controller->ReadParameterFloat(4, 0, a1), 0);
    EXPECT_EQ(a1, m_Controller->m_A1);
    EXPECT_NEAR(a1, 0.0f, 1e-3f);
    EXPECT_NE(m_Console.str().find("Calibration Parameters (Previous)\n"), std::string::npos);
}

TEST_F(Gen1Force, TheContactSearchStopsAtItsTravelBound)
{
    // With no specimen there is no force to find, so the search can end only at its bound.
    Machine([](Gen1State& s) { s.machine.specimenAttached = false; });
    m_Controller->SetZeroOffsets(1000, 1000);
    const size_t before = LineCount();
    EXPECT_EQ(m_Controller->CalibrateZeroPosition(), -1);
    EXPECT_EQ(m_Controller->m_CalibrationState.load(), kCalibrationError);
    const std::vector<std::string> lines = LinesSince(before);
    // Each step is 303 counts, 100 um at 0.33 um a count. Ten steps make 3030 counts or 999.9 um,
    // and the eleventh passes the bound.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "4R -303"), 11); // 1000 um in 100 um steps, and one more
    EXPECT_EQ(lines.back(), "4S X");
}

} // namespace
} // namespace orbisk
