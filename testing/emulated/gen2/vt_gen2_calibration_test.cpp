/*
 * Runs the driver's calibrations against an emulated controller whose machine state the tests can
 * set and read directly. The fixture fills in the machine before connecting, because the driver
 * takes its load cell and configuration data at that moment. Each calibration is then judged from
 * three sides: its return value, the state left in m_CalibrationState, and what reached the
 * machine as frames, counter position or stored values. A calibration that starts and then fails
 * can still return 0, so the state has to be checked as well.
 */
#include "testing/emulated/gen2_fixture.h"

#include "devices/controller_system.h"

#include <cmath>

namespace orbisk {
namespace {

using emulators::Gen2State;

TEST(Gen2ZeroSearch, ThresholdAndReferenceByCapacity)
{
    struct Case
    {
        double q;
        double threshold;
        double referenceMm;
    };
    const Case cases[] = {
        {500000.0, -10000.0, 26.1808}, {2500.0, -1000.0, 26.7},   {1000.0, -500.0, 26.7},
        {1300000.0, -50000.0, 24.104}, {400000.0, -1000.0, 26.7},
    };
    for (const Case& c : cases) {
        const Gen2ZeroSearch search = ZeroPositionSearch(c.q, 26.7);
        EXPECT_EQ(search.threshold, c.threshold) << c.q;
        EXPECT_NEAR(search.referenceMm, c.referenceMm, 1e-9) << c.q;
    }
}

class Gen2Calibration : public Gen2Fixture
{
protected:
    void SetUp() override
    {
        Gen2Fixture::SetUp();
        Machine([](Gen2State& s) {
            s.loadCells[0].capacity = 50000.0f; // Q = 500000
            s.config[8] = 4;
        });
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs on
        // an unconnected driver.
        ASSERT_EQ(m_Controller.Connect(), 1);
    }
    // Takes the position from the emulator and not from the driver, so a wrong position in the
    // driver cannot confirm itself.
    int32_t Counter()
    {
        int32_t counter = 0;
        Machine([&](Gen2State& s) { counter = s.machine.motors[0].counter; });
        return counter;
    }
};

TEST_F(Gen2Calibration, ZeroPositionFindsContactAndKeepsTheReferenceSize)
{
    // The expected distance is 26180.8 / 2.5 * 256 = 2680913.92, rounded to 2680914 counts. The
    // second run starts from the origin the first one set and must reach the same result.
    for (int run = 0; run < 2; ++run) {
        // Cleared so that the 1 checked below comes from this run.
        m_Controller.m_CalibrationState = 0;
        ASSERT_EQ(m_Controller.CalibrateZeroPosition(), 0);
        EXPECT_EQ(m_Controller.m_CalibrationState.load(), 1);
        // 26.1808 mm at 2.5 um per 256 counts.
        EXPECT_EQ(m_Controller.Origin(0), Counter() - 2680914) << run;
        // The shortened 26.1808 mm serves the search only. Written back here, it would be
        // shortened again by the next run.
        EXPECT_DOUBLE_EQ(m_Controller.m_ReferenceSize, 26.7);
        double load0 = 0.0;
        double load1 = 0.0;
        ASSERT_EQ(m_Controller.ReadAveragedLoads(load0, load1, 5), 0);
        // Contact loads are negative, so the search comes down to the threshold. It has to stop
        // within two load steps above it and never past it.
        EXPECT_GE(load0, -10000.0);
        EXPECT_LT(load0, -10000.0 + 2 * m_Controller.m_LoadCells[0].scale);
    }
}

TEST_F(Gen2Calibration, ZeroPositionWithoutContactStopsAtItsBound)
{
    Machine([](Gen2State& s) { s.machine.specimenAttached = false; });
    // Without a specimen the load never reaches the threshold, so this 300 ms bound is what ends
    // the search. The old origin must survive, and the motor must have been stopped.
    m_Controller.SetMotionTimeoutMs(300);
    const int64_t origin = m_Controller.Origin(0);
    ASSERT_EQ(m_Controller.CalibrateZeroPosition(), 0);
    EXPECT_EQ(m_Controller.m_CalibrationState.load(), kCalibrationError);
    EXPECT_EQ(m_Controller.Origin(0), origin);
    Machine([](Gen2State& s) { EXPECT_FALSE(s.machine.Busy()); });
}

TEST_F(Gen2Calibration, ZeroPositionWithAReferenceBeyondTheCounterMovesNothing)
{
    // A distance that no 32-bit counter can hold has to be refused with -1 before any motion,
    // unlike a search that starts and fails, which returns 0.
    m_Controller.m_ReferenceSize = 1e300;
    const int64_t origin = m_Controller.Origin(0);
    const int32_t counter = Counter();
    EXPECT_EQ(m_Controller.CalibrateZeroPosition(), -1);
    EXPECT_EQ(m_Controller.m_CalibrationState.load(), kCalibrationError);
    EXPECT_EQ(m_Controller.Origin(0), origin);
    EXPECT_EQ(Counter(), counter);
}

TEST_F(Gen2Calibration, SystemStiffnessWithATimeBeyondTheCounterSendsNothing)
{
    // NaN compares false with every limit, so a plain "too large" test would let it through.
    m_Controller.m_MotionSettings.allowableTime = std::nanf("");
    const size_t before = FrameCount();
    EXPECT_EQ(m_Controller.MeasureSystemStiffness(), -1);
    EXPECT_EQ(m_Controller.m_CalibrationState.load(), kCalibrationError);
    EXPECT_EQ(FrameCount(), before);
}

TEST_F(Gen2Calibration, SpringCalibrationNeedsASpringConstant)
{
    const size_t before = FrameCount();
    // -1.0 means that no spring constant is set; -2.0, in the next test, means that a move failed.
    EXPECT_EQ(m_Controller.CalibrateSpringX(), -1.0);
    EXPECT_EQ(FrameCount(), before);
}

TEST_F(Gen2Calibration, SpringCalibrationEndsAtTheFirstFailedMove)
{
    // A machine with an emergency stop, pressed: every move is refused with a box.
    const int32_t systemType = ControllerSystemType.exchange(kSystemTorvanelPlus);
    Machine([](Gen2State& s) { s.config[20] = 1; });
    m_Controller.m_SpringConstant = 1000.0;
    const size_t from = FrameCount();
    EXPECT_EQ(m_Controller.CalibrateSpringX(), -2.0);
    // The system type is global. It is restored before the first ASSERT, which could leave the
    // test early and pass the changed type on to later tests.
    ControllerSystemType = systemType;
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_NE(m_Ui.Questions()[0].text.find("Emergency Stop is Depressed"), std::string::npos);
    // rfind with position 0 looks for the prefix at the start of the frame only. The single box
    // above also shows that no second move was tried after the refusal.
    for (const std::string& frame : FramesSince(from))
        EXPECT_NE(frame.rfind("^[", 0), 0u) << frame;
    Machine([](Gen2State& s) { EXPECT_FALSE(s.machine.Busy()); });
}

TEST_F(Gen2Calibration, SystemStiffnessIsMeasuredWithinItsBounds)
{
    m_Controller.m_LoadCells[0].capacity = 2500.0; // a small cell: the machine reaches 95 % quickly
    m_Controller.m_MotionSettings.allowableTime = 0.4f;
    ASSERT_EQ(m_Controller.MeasureSystemStiffness(), 0);
    EXPECT_EQ(m_Controller.m_CalibrationState.load(), 1);
    EXPECT_NE(m_Controller.m_SystemStiffnessCompensation, 0.0f);
    Machine([&](Gen2State& s) { EXPECT_EQ(s.motionSettings.count(0), 1u); });
    Machine([](Gen2State& s) { EXPECT_FALSE(s.machine.Busy()); });
}

// The emulator's factory curve is empty: the table is not valid, so its linear
// term alone must not become a position correction.
TEST_F(Gen2Calibration, AnInvalidFactoryTableGivesNoCompensation)
{
    LoadCellRecord& cell = m_Controller.m_LoadCells[0];
    cell.capacity = 50000.0;
    cell.scale = 10.0;
    // Non-zero inputs, so the zero expected below is not simply owed to them.
    cell.romValue2 = 100.0;
    EXPECT_FALSE(m_Controller.ReadFactoryCompensationTable());
    EXPECT_EQ(m_Controller.GetFactoryStiffnessCompensation(), 0.0);
}

// The controller keeps the measured compensation with the load cell's serial
// number; a Torvanel reads it back at every connection.
TEST_F(Gen2Calibration, TheStoredStiffnessCompensationReadsBackAsWritten)
{
    ASSERT_EQ(m_Controller.WriteStoredStiffnessCompensation(1234, 0.025), 0);
    int32_t serial = 0;
    double value = 0.0;
    ASSERT_EQ(m_Controller.ReadStoredStiffnessCompensation(serial, value), 0);
    EXPECT_EQ(serial, 1234);
    EXPECT_FLOAT_EQ(static_cast<float>(value), 0.025f);
}

TEST_F(Gen2Calibration, SystemStiffnessCutShortByItsTimeBoundStoresNothing)
{
    // A slow ramp on a large cell: points are recorded when the bound trips.
    m_Controller.m_MotionSettings.allowableTime = 5.0f;
    m_Controller.SetMotionTimeoutMs(300);
    // The value from before the run is kept for comparison, since a partial measurement must
    // neither replace it nor be sent to the controller as a "^H" frame.
    const float kept = m_Controller.m_SystemStiffnessCompensation;
    const size_t from = FrameCount();
    ASSERT_EQ(m_Controller.MeasureSystemStiffness(), 0);
    EXPECT_EQ(m_Controller.m_CalibrationState.load(), kCalibrationError);
    EXPECT_EQ(m_Controller.m_SystemStiffnessCompensation, kept);
    for (const std::string& frame : FramesSince(from))
        EXPECT_NE(frame.rfind("^H", 0), 0u) << frame;
    Machine([](Gen2State& s) { EXPECT_FALSE(s.machine.Busy()); });
}

TEST_F(Gen2Calibration, SystemStiffnessWithoutItsStartPositionMovesNothing)
{
    // A record size the driver cannot read samples with: no start position.
    Machine([](Gen2State& s) { s.reportedRecordSize = 0; });
    const int32_t counter = Counter();
    const size_t from = FrameCount();
    // The measurement was started, so it returns 0 and reports its failure through the state
    // alone.
    ASSERT_EQ(m_Controller.MeasureSystemStiffness(), 0);
    EXPECT_EQ(m_Controller.m_CalibrationState.load(), kCalibrationError);
    for (const std::string& frame : FramesSince(from))
        EXPECT_NE(frame.rfind("^[", 0), 0u) << frame;
    EXPECT_EQ(Counter(), counter);
}

} // namespace
} // namespace orbisk
