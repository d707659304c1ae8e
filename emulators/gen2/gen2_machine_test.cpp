#include "emulators/gen2/gen2_machine.h"

#include <gtest/gtest.h>

namespace emulators {
namespace {

// Runs the machine's emulated clock in 1 ms ticks.
void Advance(Gen2Machine& machine, int64_t& now, int ms)
{
    for (int i = 0; i < ms; ++i)
        machine.Advance(++now);
}

TEST(Gen2Machine, MovesAtSpeedAndStopsAtTarget)
{
    Gen2Machine machine;
    int64_t now = 0;
    machine.Advance(now);
    machine.MoveTo(0, 369000, 10); // 1000 counts per ms
    Advance(machine, now, 2);
    EXPECT_EQ(machine.motors[0].counter, 367000);
    EXPECT_TRUE(machine.Busy());
    Advance(machine, now, 5);
    EXPECT_EQ(machine.motors[0].counter, 369000);
    EXPECT_FALSE(machine.Busy());
}

TEST(Gen2Machine, LoadWindowStopsMotionAndWindowsClamp)
{
    Gen2Machine machine;
    int64_t now = 0;
    machine.Advance(now);
    machine.loadWindows[0] = {true, -10, 10};
    machine.Jog(0, 1, 10);
    Advance(machine, now, 10);
    EXPECT_FALSE(machine.Busy());
    EXPECT_EQ(machine.motionStatus, 6);
    EXPECT_EQ(machine.RawLoad(0), 11);

    machine.positionWindows[1] = {true, 364000, 366000};
    machine.Jog(1, 0, 10);
    Advance(machine, now, 10);
    EXPECT_EQ(machine.motors[1].counter, 364000);
    EXPECT_TRUE(machine.motors[1].atLimit);
}

TEST(Gen2Machine, RampConvergesOnTheSpecimenAndRunsToTravelEndWithout)
{
    Gen2Machine machine;
    int64_t now = 0;
    machine.Advance(now);
    machine.StartRamp(0, now, 100, 50);
    Advance(machine, now, 60);
    EXPECT_TRUE(machine.Busy());
    Advance(machine, now, 20);
    EXPECT_FALSE(machine.Busy());
    EXPECT_EQ(machine.RawLoad(0), 50);

    machine.specimenAttached = false;
    machine.StartRamp(1, now, 1000, 50);
    Advance(machine, now, 5000);
    EXPECT_FALSE(machine.Busy());
    EXPECT_EQ(machine.motors[1].counter, Gen2Machine::kTravelHigh);
}

TEST(Gen2Machine, SampleQueueDrainsOldestAndReadsNewestWithoutDraining)
{
    Gen2Machine machine;
    machine.sampleRateHz = 1000.0;
    int64_t now = 0;
    machine.Advance(now);
    Advance(machine, now, 10);
    ASSERT_EQ(machine.Pending(), 10u);
    const size_t size = machine.RecordSize();
    EXPECT_EQ(machine.Newest(2).size(), 2 * size);
    EXPECT_EQ(machine.Pending(), 10u);
    const std::string oldest = machine.Drain(3);
    ASSERT_EQ(oldest.size(), 3 * size);
    EXPECT_EQ(static_cast<uint8_t>(oldest[0]), 0);
    EXPECT_EQ(static_cast<uint8_t>(oldest[2 * size]), 2);
    EXPECT_EQ(machine.Pending(), 7u);
    machine.RestartSampling();
    EXPECT_EQ(machine.Pending(), 0u);
}

TEST(Gen2Machine, ProgramLoopRepeatsItsBodyByTheCounter)
{
    Gen2Machine machine;
    machine.sampleRateHz = 0.0;
    machine.program = {{'0', {14, 2}}, {'2', {3}}, {'6', {0, 0, 20, 2}}, {'9', {14, 1}}, {':', {}}};
    machine.registers[20] = 5.0;
    int64_t now = 0;
    machine.Advance(now);
    machine.RunProgram();
    Advance(machine, now, 7);
    Advance(machine, now, 20);
    EXPECT_EQ(machine.registers[14], 0.0); // body ran twice: one loop back
    Advance(machine, now, 10);
    EXPECT_FALSE(machine.Busy());
}

} // namespace
} // namespace emulators
