/*
 * Drives the simulated machine through short scenarios and checks positions, loads, flags and
 * sample records. The tests advance the clock in 1 ms ticks, so expected values follow from speed
 * times ticks. The last test runs a whole step program and decodes its progress from the drained
 * records, which ties it to the byte layout of a two-axis record.
 */
#include "emulators/gen2/gen2_machine.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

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
    // Sets the time base; without this call the first tick would be spent on it and move nothing.
    machine.Advance(now);
    machine.MoveTo(0, 369000, 10); // 1000 counts per ms
    // 2 ms x 1000 counts per ms takes the counter from 365000 to 367000.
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
    // The load window is tested after each count, so the motor rests on the first load beyond 10,
    // about 1050 counts above the start.
    EXPECT_EQ(machine.RawLoad(0), 11);

    machine.positionWindows[1] = {true, 364000, 366000};
    // Direction 0 jogs down. The window's low end is reached after 1000 counts, and the next step
    // is refused.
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
    // The ramp needs 5000 counts and is paced to cover them in 75 ms: still busy at 60 ms, done by
    // 80 ms.
    Advance(machine, now, 60);
    EXPECT_TRUE(machine.Busy());
    Advance(machine, now, 20);
    EXPECT_FALSE(machine.Busy());
    EXPECT_EQ(machine.RawLoad(0), 50);

    machine.specimenAttached = false;
    machine.StartRamp(1, now, 1000, 50);
    // With no specimen the load stays 0, so the target of 50 is never met. At 500 counts per ms
    // the 1635000 counts to the end of travel take 3270 ms, well past the ramp's 1000 ms.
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
    // The first byte of a record is the low byte of its sample counter, so the drained records are
    // numbers 0 to 2.
    EXPECT_EQ(static_cast<uint8_t>(oldest[0]), 0);
    EXPECT_EQ(static_cast<uint8_t>(oldest[2 * size]), 2);
    EXPECT_EQ(machine.Pending(), 7u);
    machine.RestartSampling();
    EXPECT_EQ(machine.Pending(), 0u);
}

TEST(Gen2Machine, ProgramReportsPhaseSetCycleAndPass)
{
    Gen2Machine machine;
    machine.sampleRateHz = 1000.0;
    // Set 3: two cycles of a 5 ms stretch and a 3 ms recovery on two axes, the
    // whole program twice.
    machine.program = {{'0', {9, 2}},
                       {'2', {3}},
                       {'0', {20, 5}},
                       {'0', {21, 3}},
                       {'0', {14, 2}},
                       {'4', {0, 0, 0, 0, 0, 20, 1}},
                       {'4', {1, 0, 0, 0, 0, 20, 1}},
                       {'4', {0, 0, 0, 0, 0, 21, 3}},
                       {'4', {1, 0, 0, 0, 0, 21, 3}},
                       {'5', {0}},
                       {'5', {1}},
                       {'9', {14, 6}},
                       {'R', {}},
                       {'9', {9, 12}},
                       {':', {}}};
    // Register 14 repeats the cycle and register 9 the whole program. The step at index 11 jumps
    // back 6 to the first stretch; the one at index 13 jumps back 12 to index 1, past the load of
    // register 9 but before that of register 14, which is thus refilled for the second pass.
    int64_t now = 0;
    machine.Advance(now);
    machine.RunProgram();
    Advance(machine, now, 40);
    std::vector<std::array<uint32_t, 4>> seen; // phase, set, cycle, pass at each change
    size_t running = 0;
    const size_t size = machine.RecordSize();
    const std::string records = machine.Drain(machine.Pending());
    for (size_t at = 0; at + size <= records.size(); at += size) {
        auto word = [&](size_t offset, int bytes) {
            uint32_t value = 0;
            for (int i = bytes - 1; i >= 0; --i)
                value = value << 8 | static_cast<uint8_t>(records[at + offset + static_cast<size_t>(i)]);
            return value;
        };
        // With two axes the status follows 4 bytes of counter, 8 of positions and 4 of loads,
        // hence offset 16.
        const uint32_t status = word(16, 4);
        const uint32_t program = word(20, 4);
        // A stopped program reports phase 0, the same as a preload, so 9 stands in for "not
        // running".
        const std::array<uint32_t, 4> state{status & 1 ? program & 0xFF : 9, program >> 8 & 0xFF,
                                            program >> 16, word(24, 2)};
        running += status & 1;
        if (seen.empty() || seen.back() != state)
            seen.push_back(state);
    }
    // Set, cycle and pass keep their last values after the end, as the final entry shows.
    const std::vector<std::array<uint32_t, 4>> expected{{1, 3, 0, 1}, {3, 3, 0, 1}, {1, 3, 1, 1},
                                                        {3, 3, 1, 1}, {1, 3, 0, 2}, {3, 3, 0, 2},
                                                        {1, 3, 1, 2}, {3, 3, 1, 2}, {9, 3, 1, 2}};
    EXPECT_EQ(seen, expected);
    // 5 + 3 ms per cycle, four cycles: the sample at the start shows the program
    // running, the one at its end shows it ended.
    EXPECT_EQ(running, 32u);
}

} // namespace
} // namespace emulators
