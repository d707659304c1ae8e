/*
 * Drives the simulated controller through its public calls, with a hand-moved clock in place of
 * real time. One fixture writes move table entries, starts a run, advances the clock and checks
 * the samples that come out of the query. A second fixture, derived from it, also catches the
 * readouts the controller reports and exercises the machine at rest: jogs, moves, tares, preloads
 * and calibration. Both depend on the order of clock steps and calls, because samples and sizes
 * are brought up to the clock when asked for. The remaining tests cover the connect message and
 * the settings text.
 */
#include "devices/vt_virtual.h"

#include "platform/message_log.h"
#include "platform/number_text.h"
#include "platform/ui_callback.h"

#include <gtest/gtest.h>

#include "testing/test_paths.h"
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>

namespace orbisk {
namespace {

// The targets are sizes in um when the entry goes to WriteMoveTableEntry, but loads in mN when it
// goes to WriteForceMoveTableEntry. The mode carries flag bits such as 0x40 for the last entry.
MoveTableEntry Entry(int32_t x, int32_t y, uint16_t durationMs, uint8_t mode = 0)
{
    MoveTableEntry entry;
    entry.targetX = x;
    entry.targetY = y;
    entry.durationMs = durationMs;
    entry.mode = mode;
    return entry;
}

class VirtualControllerTest : public ::testing::Test
{
protected:
    // Everything generated, released at once.
    std::vector<ControllerSample> DrainAll()
    {
        // The clock counts milliseconds, so this step makes 1000000 / 1000 * 100 = 100000 samples
        // due, exactly the largest ring Query builds. Tests that drain must generate fewer than
        // that, or the index wraps.
        clock.Advance(1000000);
        return Query(1000000);
    }
    // Returns the samples delivered by one query, oldest first. This works only while fewer
    // samples are due than the ring holds: the index starts at 0 and is then equal to the count,
    // whereas a full ring would wrap it and the resize would drop samples.
    std::vector<ControllerSample> Query(std::size_t ringSize)
    {
        std::vector<ControllerSample> ring(std::min<std::size_t>(ringSize, 100000));
        int index = 0;
        int free = 0;
        controller.QuerySamples(ring, index, free, false);
        EXPECT_EQ(free, 1000);
        ring.resize(static_cast<std::size_t>(index));
        return ring;
    }

    ManualClock clock{5000};
    // Declared after the clock because the controller keeps a reference to it: the clock must be
    // built first and destroyed last.
    vtVirtual controller{clock};
};

TEST_F(VirtualControllerTest, PositionEntryInterpolatesAndLoadsFollowTheDisplacement)
{
    controller.RunMotors(1);
    controller.WriteMoveTableEntry(Entry(6000, 5000, 1000));
    const auto samples = DrainAll();
    ASSERT_EQ(samples.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        const ControllerSample& s = samples[i];
        EXPECT_EQ(s.sampleIndex, i);
        // 1000 um over 100 samples is 10 um per sample. The last one stands at 5990, not at the
        // target, since an ordinary entry leaves its end point to the entry that follows.
        EXPECT_EQ(s.positions[0], 5000 + 10 * i);
        EXPECT_EQ(s.positions[1], 5000);
        EXPECT_EQ(s.status, 0x80);
        EXPECT_EQ(s.entry, 0);
        // One um of displacement gives 1 mN, so sample i carries 10 * i mN plus noise between 0
        // and 10 mN.
        EXPECT_GE(s.loads[0], 10.0f * i);
        EXPECT_LE(s.loads[0], 10.0f * i + 10.0f);
        EXPECT_GE(s.loads[1], 0.0f);
        EXPECT_LE(s.loads[1], 10.0f);
    }
    // The next entry starts at the target of this one.
    controller.WriteMoveTableEntry(Entry(6000, 6000, 20));
    // 20 ms hold two samples, at 0 and 10 ms. Y runs from 5000 to 6000, so the second is halfway
    // at 5500.
    const auto next = DrainAll();
    ASSERT_EQ(next.size(), 2u);
    EXPECT_EQ(next[0].positions[0], 6000);
    EXPECT_EQ(next[0].positions[1], 5000);
    EXPECT_EQ(next[1].positions[1], 5500);
    EXPECT_EQ(next[1].entry, 1);
}

TEST_F(VirtualControllerTest, LastEntryAddsAClosingSampleAndShortEntriesJump)
{
    controller.RunMotors(1);
    controller.WriteMoveTableEntry(Entry(6000, 5000, 1000, 0x40));
    auto samples = DrainAll();
    // The 100 interpolated samples plus one at the target itself, which the last-entry flag adds.
    ASSERT_EQ(samples.size(), 101u);
    EXPECT_EQ(samples[100].positions[0], 6000);
    EXPECT_EQ(samples[100].status, 0);

    controller.WriteMoveTableEntry(Entry(7000, 4000, 5));
    // 5 ms is shorter than the 10 ms between samples, so the entry yields none at all.
    EXPECT_EQ(DrainAll().size(), 0u);
    controller.WriteMoveTableEntry(Entry(8000, 4000, 5, 0x41));
    samples = DrainAll();
    // The flag is recognised with another mode bit set as well. The 5 ms again give no
    // interpolated sample, which leaves just the closing one at the target.
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0].positions[0], 8000);
    EXPECT_EQ(samples[0].positions[1], 4000);
}

TEST_F(VirtualControllerTest, ForceEntryRampsTheLoadsAndCreepsThePosition)
{
    controller.RunMotors(1);
    controller.WriteForceMoveTableEntry(Entry(200, 100, 0));
    const auto samples = DrainAll();
    // A force entry gives 100 ramp samples and a closing one even with a duration of 0, so its
    // length does not come from the duration.
    ASSERT_EQ(samples.size(), 101u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_FLOAT_EQ(samples[i].loads[0], 2.0f * i);
        EXPECT_FLOAT_EQ(samples[i].loads[1], 1.0f * i);
        // Integer division: the position gains 1 um every ten samples and reaches 5009 at sample
        // 99.
        EXPECT_EQ(samples[i].positions[0], 5000 + i / 10);
        EXPECT_EQ(samples[i].status, 0x80);
    }
    EXPECT_FLOAT_EQ(samples[100].loads[0], 200.0f);
    EXPECT_EQ(samples[100].positions[0], 5019);
    EXPECT_EQ(samples[100].status, 0x8000);

    // The set point moved to 5009, the last loads stayed 0: a second force entry
    // starts its ramp at 0 again.
    controller.WriteForceMoveTableEntry(Entry(100, 100, 0));
    const auto again = DrainAll();
    EXPECT_FLOAT_EQ(again[0].loads[0], 0.0f);
    EXPECT_EQ(again[0].positions[0], 5009);
}

TEST_F(VirtualControllerTest, SamplesAreReleasedInRealTimeOnceEach)
{
    controller.WriteMoveTableEntry(Entry(6000, 5000, 2000));
    controller.RunMotors(1);
    clock.Advance(1000);
    auto first = Query(1000);
    ASSERT_EQ(first.size(), 100u);
    EXPECT_EQ(Query(1000).size(), 0u);
    clock.Advance(55);
    auto more = Query(1000);
    // 1055 ms since the start make 105 whole samples due. 100 were delivered before, so 5 come now
    // and the half sample waits.
    ASSERT_EQ(more.size(), 5u);
    EXPECT_EQ(more[0].sampleIndex, 100);

    // A second start does not deliver anything twice: it counts from where the
    // release stands.
    controller.RunMotors(1);
    EXPECT_EQ(Query(1000).size(), 0u);
    clock.Advance(100);
    // 100 ms after the restart 10 samples are due on top of the 105 already delivered. Without
    // that base, 10 would be less than 105 and nothing would come out.
    auto afterRestart = Query(1000);
    ASSERT_EQ(afterRestart.size(), 10u);
    EXPECT_EQ(afterRestart[0].sampleIndex, 105);
    // Delivered samples are not kept.
    EXPECT_EQ(controller.PendingSampleCount(), 200u - 115u);
}

TEST_F(VirtualControllerTest, AStartWithoutEntriesOrAQueryStartsTheRun)
{
    controller.RunMotors(0); // a protocol that begins with a preload
    clock.Advance(500);
    controller.WriteMoveTableEntry(Entry(6000, 5000, 1000));
    // Release counts from the start of the run, not from the arrival of the entry: 500 ms had
    // passed already, so 50 of its 100 samples are due at once.
    EXPECT_EQ(Query(1000).size(), 50u);

    vtVirtual unstarted(clock);
    unstarted.WriteMoveTableEntry(Entry(6000, 5000, 1000));
    std::vector<ControllerSample> ring(10);
    int index = 0;
    int free = 0;
    // The first query starts the run itself, with no time elapsed, and therefore delivers nothing.
    unstarted.QuerySamples(ring, index, free, false);
    EXPECT_EQ(index, 0);
    clock.Advance(300);
    unstarted.QuerySamples(ring, index, free, false);
    EXPECT_EQ(index, 0); // 30 samples through a ring of 10 wrap back to 0
    EXPECT_EQ(ring[9].sampleIndex, 29);
}

TEST_F(VirtualControllerTest, FixedAnswersAndPositions)
{
    EXPECT_EQ(controller.SetSimulatedPositions(12000.7, 8000.2), 0);
    int32_t x = 0;
    int32_t y = 0;
    controller.GetPositions(x, y);
    // Sizes are cut to whole um, not rounded: 12000.7 reads 12000.
    EXPECT_EQ(x, 12000);
    EXPECT_EQ(y, 8000);
    EXPECT_EQ(controller.SetSimulatedPositions(std::nan(""), 1.0), -1);
    controller.GetPositions(x, y);
    EXPECT_EQ(x, 12000);
    // A size no counter holds is refused, not clamped into a position.
    for (const double wild : {3e9, -3e9, 1e300, std::numeric_limits<double>::infinity()}) {
        // The other size is a valid 1.0 in both calls, so the unchanged positions below also show
        // that a refused move applies neither axis.
        EXPECT_EQ(controller.MoveToSize(wild, 1.0, 0, 0, 0), -1) << wild;
        EXPECT_EQ(controller.MoveToSize(1.0, wild, 0, 0, 0), -1) << wild;
        controller.GetPositions(x, y);
        EXPECT_EQ(x, 12000);
        EXPECT_EQ(y, 8000);
    }

    double scale = 0.0;
    controller.GetMotorScale(4, scale);
    EXPECT_EQ(scale, 2.5);
    // The scale is read from the axis table, so rebuilding the table changes the answer.
    controller.BuildDefaultAxisTable(2);
    controller.GetMotorScale(4, scale);
    EXPECT_EQ(scale, 2.64);

    float temperature = 0.0f;
    controller.m_TemperatureSetPoint = 37.5;
    controller.GetTemperature(temperature);
    EXPECT_EQ(temperature, 37.5f);
    int count = 0;
    controller.GetMoveTableCount(count);
    EXPECT_EQ(count, 1000);
    EXPECT_EQ(controller.GetSampleRate(), 100);
    EXPECT_FALSE(controller.AutoDetect({}));
    EXPECT_EQ(controller.GetTypeName(), "vtVirtual");
    EXPECT_EQ(controller.GetDeviceType(), 68);

    controller.SetZeroOffsets(300, 400);
    controller.GetPositions(x, y);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 400);
}

// The readouts the controller sends, newest per code.
struct Readouts
{
    std::map<int, std::string> latest;
    // Static because the callback is a plain function pointer; the object comes back through the
    // last argument, as registered in SetUp.
    static void Receive(std::string text, int code, void* self)
    {
        static_cast<Readouts*>(self)->latest[code] = std::move(text);
    }
    // Throws when the code was never reported, which fails the test instead of comparing with a
    // default.
    double Number(int code) const { return LeadingDouble(latest.at(code)); }
};

// Adds the readout callback to the base fixture, plus helpers that jog, read the sizes and read
// the loads as a user at the machine would.
class SimulatedMachineTest : public VirtualControllerTest
{
protected:
    void SetUp() override { controller.SetUiCallback(&Readouts::Receive, &readouts); }

    // Jog code at speed step 5 (100 um/s per actuator) in a direction.
    void Jog(int code, uint8_t outward, uint8_t pair, int speed = 5)
    {
        ASSERT_TRUE(controller.PostJogRequest(kCommandJog4 + code - kJogXMinus, speed, outward, pair));
        // As the manual-control loop runs it.
        const ControllerRequest request = controller.GetRequest();
        // The generation acknowledged is that of the request just run, and the acknowledgement
        // clears the command word. The actuators go on at the speed set here until a stop, a move
        // or the end of the stroke.
        controller.Jog(request);
        controller.AcknowledgeJog(request.jogGeneration);
        // A jog runs once; the actuators keep the speed.
        EXPECT_EQ(controller.GetCommandWord(), kCommandNone);
    }
    std::pair<int32_t, int32_t> Sizes()
    {
        int32_t x = 0;
        int32_t y = 0;
        controller.GetPositions(x, y);
        return {x, y};
    }
    // Averages five noisy readings, so a result still lies within 0 to 10 mN above the true load
    // before a tare. The call also reports the loads, positions and temperature, and some tests
    // make it only for that.
    std::pair<double, double> Loads()
    {
        double x = 0;
        double y = 0;
        double temperature = 0;
        EXPECT_EQ(controller.ReadForces(x, y, temperature, 5), 0);
        return {x, y};
    }

    Readouts readouts;
};

TEST_F(SimulatedMachineTest, JogsMoveTheActuatorsWithTheClockUntilStoppedAndTheReadoutsFollow)
{
    const auto start = Sizes();
    ASSERT_EQ(start, std::make_pair(5000, 5000));
    // X+ outward alone: 100 um/s.
    Jog(kJogXPlus, 1, 0);
    clock.Advance(2000);
    EXPECT_EQ(Sizes(), std::make_pair(5200, 5000));
    // Mirrored, both actuators of Y inward: the size shrinks twice as fast.
    Jog(kJogYMinus, 0, 1);
    clock.Advance(1000);
    // The X jog was not stopped and adds another 100 um, while both Y actuators together take off
    // 2 * 100 um in the same second.
    EXPECT_EQ(Sizes(), std::make_pair(5300, 4800));
    // Speed 0 stops; the sizes stay where the jog left them.
    Jog(kJogXPlus, 1, 0, 0);
    Jog(kJogYMinus, 0, 1, 0);
    clock.Advance(5000);
    EXPECT_EQ(Sizes(), std::make_pair(5300, 4800));
    Loads();
    EXPECT_EQ(readouts.latest.at(kUiPositionAxis0), "5300");
    EXPECT_EQ(readouts.latest.at(kUiPositionAxis1), "4800");

    // The axis jog of the calibration dialogs: axis 1 outward.
    ASSERT_TRUE(controller.PostAxisJogRequest(1, 5, 1, 0));
    const ControllerRequest axisJog = controller.GetRequest();
    controller.RepeatJog(axisJog);
    controller.AcknowledgeJog(axisJog.jogGeneration);
    clock.Advance(500);
    // A single actuator at 100 um/s for half a second adds 50 um.
    EXPECT_EQ(Sizes(), std::make_pair(5300, 4850));
    controller.StopAllMotors();
    clock.Advance(500);
    EXPECT_EQ(Sizes(), std::make_pair(5300, 4850));
}

TEST_F(SimulatedMachineTest, AJogEndsAtTheEndOfTheStroke)
{
    Jog(kJogXMinus, 0, 1, 10);
    clock.Advance(60000);
    // Two actuators at 10 * 20 = 200 um/s close 5000 um in 12.5 s; the remaining time must not
    // take the size below 0.
    EXPECT_EQ(Sizes().first, 0);
    // Stopped there: an outward jog of the other axis does not move X again.
    Jog(kJogYPlus, 1, 0, 10);
    clock.Advance(1000);
    EXPECT_EQ(Sizes(), std::make_pair(0, 5200));
    Jog(kJogYPlus, 1, 1, 10);
    clock.Advance(1000000);
    // 1000 s at 400 um/s would add 400000 um, so the size is held at the upper end of the stroke.
    EXPECT_EQ(Sizes().second, static_cast<int32_t>(vtVirtual::kStrokeUm));
}

TEST_F(SimulatedMachineTest, AtRestTheLoadsAreTheSpecimensStretchAndZeroingTaresThem)
{
    controller.m_TemperatureSetPoint = 37.0;
    ASSERT_EQ(controller.SetSimulatedPositions(5000, 5000), 0);
    auto [x, y] = Loads();
    // Noise only: 0 to 10 mN.
    EXPECT_GE(x, 0.0);
    EXPECT_LE(x, 10.0);
    EXPECT_EQ(readouts.Number(kUiTemperature), 37.0);
    // Stretched by 250 um along X: about 250 mN.
    Jog(kJogXMinus, 1, 1);
    clock.Advance(1250);
    Jog(kJogXMinus, 1, 1, 0);
    std::tie(x, y) = Loads();
    EXPECT_GE(x, 250.0);
    EXPECT_LE(x, 260.0);
    EXPECT_LE(y, 10.0);
    // The readout must come from the same averaged reading that was returned, since a second
    // reading would carry different noise.
    EXPECT_NEAR(readouts.Number(kUiLoadAxis0), x, 0.05);
    EXPECT_NEAR(readouts.Number(kUiLoadAxis1), y, 0.05);

    // Zeroed, the same stretch reads about 0 (the mean noise taken along).
    ASSERT_EQ(controller.ZeroLoadCells(), 0);
    std::tie(x, y) = Loads();
    // The tare takes the stretch of 250 mN and the mean noise of 5 mN, 255 in all. A reading of
    // 250 to 260 mN then becomes -5 to 5.
    EXPECT_GE(x, -5.0);
    EXPECT_LE(x, 5.0);
    EXPECT_GE(y, -5.0);
    EXPECT_LE(y, 5.0);
    // The sign convention of an axis turns its readout.
    controller.SetAxisDirection(0, -1.0);
    Jog(kJogXPlus, 1, 0);
    clock.Advance(1000);
    Loads();
    // Another 100 um of stretch on the tared cell reads 95 to 105 mN, which the direction of -1
    // turns to -95 or below.
    EXPECT_LE(readouts.Number(kUiLoadAxis0), -95.0);
}

TEST_F(SimulatedMachineTest, MovesResetsAndTheZeroPositionPlaceTheActuators)
{
    ASSERT_EQ(controller.MoveToSize(7000, 6000, 1, 0, 0), 0);
    // Moves take effect at once: the clock has not advanced since the call.
    EXPECT_EQ(Sizes(), std::make_pair(7000, 6000));
    EXPECT_EQ(readouts.latest.at(kUiPositionAxis0), "7000");
    // The specimen mounted at 5000 carries the stretch.
    EXPECT_GE(Loads().first, 2000.0);
    ASSERT_EQ(controller.MoveMotorTo(kJogYPlus, 5500), 0);
    EXPECT_EQ(Sizes(), std::make_pair(7000, 5500));
    EXPECT_EQ(controller.MoveMotorTo(3, 5500), -1);
    EXPECT_EQ(controller.MoveMotorTo(kJogXMinus, -1.0), -1);
    ASSERT_EQ(controller.ResetActuators(5000, 5000), 0);
    EXPECT_EQ(Sizes(), std::make_pair(5000, 5000));
    // A size that is no place on the stroke resets to home.
    ASSERT_EQ(controller.ResetActuators(std::nan(""), 1e12), 0);
    EXPECT_EQ(Sizes(), std::make_pair(5000, 5000));
    // A move stops a jog.
    Jog(kJogXPlus, 1, 0);
    controller.MoveToSize(6000, 5000, 1, 0, 0);
    clock.Advance(1000);
    // Had the jog gone on, a second at 100 um/s would have made this 6100.
    EXPECT_EQ(Sizes(), std::make_pair(6000, 5000));

    // A custom position counts both sizes from the one given (mm).
    controller.SetCurrentSize(4.5);
    EXPECT_EQ(Sizes(), std::make_pair(4500, 4500));
    controller.SetCurrentSize(std::nan(""));
    controller.SetCurrentSize(-1.0);
    EXPECT_EQ(Sizes(), std::make_pair(4500, 4500));
    controller.MoveToSize(6000, 5000, 1, 0, 0);

    // The zero position counts the sizes from here; the load stays.
    const double stretched = Loads().first;
    ASSERT_EQ(controller.SetPositionOrigins(), 0);
    EXPECT_EQ(Sizes(), std::make_pair(0, 0));
    // Both averages hold noise between 0 and 10 mN, so they can differ by up to 10 although the
    // stretch is the same.
    EXPECT_NEAR(Loads().first, stretched, 10.0);
}

TEST_F(SimulatedMachineTest, ASpringCalibrationFindsTheFactorTheLoadCellsHave)
{
    EXPECT_EQ(controller.SetCalibrationFactor(1, 24.5), 0);
    EXPECT_EQ(controller.CalibrateSpringY(), 24.5);
    EXPECT_EQ(controller.CalibrateSpringX(), controller.m_LoadCells[0].calibrationFactor);
    // 4.0 lies below the accepted range of 5 to 100, and in the next call the axis, not the
    // factor, is at fault. Neither refusal may disturb the factor kept for axis 1.
    EXPECT_EQ(controller.SetCalibrationFactor(0, 4.0), -1);
    EXPECT_EQ(controller.SetCalibrationFactor(6, 20.0), -1);
    EXPECT_EQ(controller.CalibrateSpringY(), 24.5);
}

TEST_F(SimulatedMachineTest, APreloadMovesUntilTheTargetLoadWithinTheTravelAllowance)
{
    // A reference into the controller, so each change below applies to the next Preload call.
    MotionSettings& motion = controller.m_MotionSettings;
    motion.forceControlAxis = {1, 0};
    motion.forceTarget = {300.0, 0.0};
    motion.travelAllowance = {1000, 1000};
    EXPECT_EQ(controller.Preload(), kPreloadDone);
    // At 1 mN per um, 300 mN need 300 um from the unloaded size of 5000. The exact figure shows
    // that noise plays no part in where the preload stops.
    EXPECT_EQ(Sizes(), std::make_pair(5300, 5000));
    motion.forceTarget = {5000.0, 0.0};
    EXPECT_EQ(controller.Preload(), kPreloadStrokeLimit);
    // The target would need a size of 10000. The allowance of 1000 um counts from where this
    // preload began, 5300, not from the unloaded size.
    EXPECT_EQ(Sizes(), std::make_pair(6300, 5000));
    motion.forceTarget = {std::nan(""), 0.0};
    controller.Preload();
    EXPECT_EQ(Sizes(), std::make_pair(6300, 5000));
}

TEST_F(SimulatedMachineTest, ATestStartsWhereTheJogsLeftTheSpecimenAndEndsWhereItsSamplesWent)
{
    controller.m_TemperatureSetPoint = 37.0;
    controller.SetSimulatedPositions(5000, 5000);
    Jog(kJogXPlus, 1, 0);
    clock.Advance(1000);
    // The run's start: the sizes as counted, the jog stopped by the start.
    const auto [x, y] = Sizes();
    // Moves the counted sizes to their present values without moving the unloaded size of 5000,
    // which is why the run below begins with about 100 mN.
    controller.SetZeroOffsets(x, y);
    controller.RunMotors(1);
    clock.Advance(1000);
    EXPECT_EQ(Sizes(), std::make_pair(5100, 5000));
    controller.WriteMoveTableEntry(Entry(5300, 5000, 1000, kMoveTableLastEntry));
    controller.WriteForceMoveTableEntry(Entry(500, 0, 0));
    const auto samples = DrainAll();
    // Each entry gives 100 samples and a closing one: the position entry through its last-entry
    // flag, the force entry by itself.
    ASSERT_EQ(samples.size(), 202u);
    EXPECT_EQ(samples.front().positions[0], 5100);
    // The preload of the jog carries into the test's loads.
    EXPECT_GE(samples.front().loads[0], 100.0f);
    EXPECT_LE(samples.front().loads[0], 110.0f);
    EXPECT_EQ(samples.front().temperature, 37.0f);
    // The force step ramps from the load the position step left.
    EXPECT_GE(samples[101].loads[0], 300.0f);
    EXPECT_LE(samples[101].loads[0], 310.0f);
    EXPECT_EQ(Sizes().first, samples.back().positions[0]);
}

TEST_F(VirtualControllerTest, ConnectAnnouncesTheSimulation)
{
    std::ostringstream console;
    MessageLog::SetConsole(&console);
    // A nonzero value beforehand, so that the 0 checked at the end proves Connect resets it.
    controller.m_LinkStatus = 32;
    EXPECT_EQ(controller.Connect(), 1);
    // The log holds a pointer to the local stream and must let go of it before the test returns.
    MessageLog::SetConsole(nullptr);
    EXPECT_NE(console.str().find("Pryllox Demo\nWith Simulated Data\n"), std::string::npos);
    EXPECT_EQ(controller.m_LinkStatus, 0);
}

TEST_F(VirtualControllerTest, SettingsBlockRoundTrip)
{
    std::istringstream in("Logging\n2\tPiezoXYZ");
    std::string token;
    controller.ReadSettings(in, 5, token);
    EXPECT_EQ(controller.GetId(), 5);
    EXPECT_TRUE(controller.IsLogging());
    // Reading stops at the first word that is not a setting of this controller and hands it back
    // in the token. Here that is the id of the next device, which the caller needs to continue.
    EXPECT_EQ(token, "2");
    std::ostringstream out;
    controller.WriteSettings(out);
    EXPECT_EQ(out.str(), "5\tvtVirtual\tLogging\n");
}

// The hardware file the build places beside the programs names this controller.
TEST(DefaultHardwareFileTest, DeviceSectionHoldsTheSimulatedController)
{
    std::ifstream in(orbisk::test::TestDataDir().parent_path() / "Hardware.ini");
    ASSERT_TRUE(in.is_open());
    std::string token;
    while (in >> token && token != "BEGIN_DEVICES") {
    }
    int id = 0;
    std::string name;
    in >> id >> name;
    EXPECT_EQ(name, "vtVirtual");
    vtVirtual controller;
    // The token already holds BEGIN_DEVICES and is overwritten: reading runs past the settings of
    // this device to the heading of the next section, so the simulated controller is the last
    // device listed.
    controller.ReadSettings(in, id, token);
    EXPECT_EQ(controller.GetId(), 1);
    EXPECT_EQ(token, "BEGIN_CAMERAS");
}

} // namespace
} // namespace orbisk
