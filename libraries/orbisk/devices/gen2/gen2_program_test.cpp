/*
 * Checks the generated step frames as text, using a two-axis protocol whose second axis runs in
 * the negative direction. The helpers build a one-set program and make its frames printable; each
 * test then varies the protocol and looks for particular frames, counts or jump lengths. The
 * expected numbers follow from the register layout and the order of steps, so a change to either
 * in the builder must be carried over here.
 */
#include "devices/gen2/gen2_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace orbisk {
namespace {

Gen2Program OneSet(int repetitions, double hold = 1.0, double rest = 2.0, int preloadType = 0)
{
    Gen2ProgramSet set;
    set.stretchSeconds = 0.5;
    set.holdSeconds = hold;
    set.recoverySeconds = 0.5;
    set.restSeconds = rest;
    set.repetitions = repetitions;
    Gen2ProgramAxis axis;
    axis.mode = 2;
    axis.magnitude = 10.0;
    axis.units = 1;
    axis.preloadType = preloadType;
    set.axes = {axis, axis};
    Gen2Program program;
    program.repeatAll = 2;
    program.sets = {set};
    return program;
}

// The conversion returns loads unchanged, so expected values can be read straight from the
// protocol. The unprintable frame start is replaced by '~' for the comparisons.
std::vector<std::string> Build(const Gen2Program& program, std::vector<double> start = {100.0, 200.0})
{
    std::vector<std::string> steps = BuildGen2ProgramSteps(
        2, program, start, [](int, double load) { return load; },
        [](int axis) { return axis == 1 ? -1.0 : 1.0; });
    for (std::string& step : steps)
        std::replace(step.begin(), step.end(), '\x1D', '~');
    return steps;
}

size_t Count(const std::vector<std::string>& steps, const std::string& prefix)
{
    // `rfind` with position 0 can match only at the start of the frame, so a prefix found further
    // in does not count.
    return static_cast<size_t>(std::count_if(steps.begin(), steps.end(),
                                             [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }));
}

TEST(Gen2Program, OneSetTwoAxesThreeRepetitions)
{
    const std::vector<std::string> steps = Build(OneSet(3));
    ASSERT_GE(steps.size(), 4u);
    EXPECT_EQ(steps[0], "~0(9,2)");
    EXPECT_EQ(steps[1], "~3(0,100.0)");
    EXPECT_EQ(steps[2], "~3(1,200.0)");
    EXPECT_EQ(steps[3], "~2(0)");
    EXPECT_EQ(std::vector<std::string>(steps.end() - 3, steps.end()),
              (std::vector<std::string>{"~R", "~9(9,46)", "~:"}));
    // Three repetitions leave two loop runs in register 14; the body has 8 rounds of 2 axes, 16
    // steps.
    EXPECT_NE(std::find(steps.begin(), steps.end(), "~9(14,16)"), steps.end());
    // The 45 steps are 12 for the set's registers, 4 for the first stretch and hold, 16 in the
    // loop, the jump itself and 12 for the last recovery, rest and waits.
    EXPECT_EQ(steps.size(), 3u + 45u + 3u);
    // Registers 10 to 20: durations, the counter, and three per axis.
    EXPECT_NE(std::find(steps.begin(), steps.end(), "~0(14,2)"), steps.end());
    EXPECT_NE(std::find(steps.begin(), steps.end(), "~1(19,-10.000)"), steps.end());
    // The zero preload times the direction -1 is a negative zero, which prints with its sign.
    EXPECT_NE(std::find(steps.begin(), steps.end(), "~1(20,-0.0)"), steps.end());
    EXPECT_NE(std::find(steps.begin(), steps.end(), "~4(1,2,0,18,19,10,1)"), steps.end());
}

TEST(Gen2Program, ZeroHoldOrRestShortenTheLoop)
{
    const std::vector<std::string> noHold = Build(OneSet(3, 0.0));
    EXPECT_EQ(Count(noHold, "~6(0,2,11,2)"), 0u);
    // Dropping the hold removes its step and its wait for both axes: 16 - 4 = 12. Dropping the
    // rest below does the same.
    EXPECT_NE(std::find(noHold.begin(), noHold.end(), "~9(14,12)"), noHold.end());
    const std::vector<std::string> noRest = Build(OneSet(3, 1.0, 0.0));
    EXPECT_NE(std::find(noRest.begin(), noRest.end(), "~9(14,12)"), noRest.end());
}

TEST(Gen2Program, OneRepetitionHasNoLoopAndEveryCyclePreloadLoopsOverIt)
{
    const std::vector<std::string> once = Build(OneSet(1));
    EXPECT_EQ(Count(once, "~9(14"), 0u);
    EXPECT_EQ(Count(once, "~4("), 4u); // stretch and the last recovery

    const std::vector<std::string> everyCycle = Build(OneSet(3, 1.0, 2.0, 2));
    // The preload belongs to each cycle, so the counter holds all 3 repetitions and the jump
    // covers 10 rounds of 2 axes.
    EXPECT_NE(std::find(everyCycle.begin(), everyCycle.end(), "~0(14,3)"), everyCycle.end());
    EXPECT_NE(std::find(everyCycle.begin(), everyCycle.end(), "~9(14,20)"), everyCycle.end());
    EXPECT_EQ(Count(everyCycle, "~7("), 2u);
    EXPECT_EQ(Count(everyCycle, "~4("), 4u); // no separate last half cycle
}

TEST(Gen2Program, LoadMagnitudesAreSignedRawCounts)
{
    Gen2Program program = OneSet(1);
    program.sets[0].axes[1].mode = 1;
    program.sets[0].axes[1].scaledMagnitude = 10000.0; // 10 N
    const std::vector<std::string> steps = Build(program);
    // Load control takes `scaledMagnitude` with one decimal; the `magnitude` of 10.0 still set on
    // this axis is ignored.
    EXPECT_NE(std::find(steps.begin(), steps.end(), "~1(19,-10000.0)"), steps.end());
}

TEST(Gen2Program, SecondSetStartsAfterTheFirstSetsRegisters)
{
    Gen2Program program = OneSet(1);
    program.sets.push_back(program.sets[0]);
    const std::vector<std::string> steps = Build(program);
    EXPECT_NE(std::find(steps.begin(), steps.end(), "~2(1)"), steps.end());
    // The second set begins at 10 + 11 = 21, which holds its stretch of 0.5 s as 500 ms.
    EXPECT_NE(std::find(steps.begin(), steps.end(), "~0(21,500)"), steps.end());
}

TEST(Gen2Program, ProgramsThatCannotBeSentAreRefused)
{
    Gen2Program tooMany = OneSet(1);
    // One more than the 50 sets allowed for two axes.
    tooMany.sets.resize(51, tooMany.sets[0]);
    EXPECT_TRUE(Build(tooMany).empty());
    Gen2Program notFinite = OneSet(1);
    // A bad magnitude or start position passes the first checks and is caught only when it is
    // formatted.
    notFinite.sets[0].axes[0].magnitude = std::nan("");
    EXPECT_TRUE(Build(notFinite).empty());
    EXPECT_TRUE(Build(OneSet(1), {std::nan(""), 0.0}).empty());
    Gen2Program tooLarge = OneSet(1);
    // Above 2147483647, the largest value of a signed 32-bit register.
    tooLarge.sets[0].axes[1].magnitude = 3.0e9;
    EXPECT_TRUE(Build(tooLarge).empty());
    Gen2Program tooLong = OneSet(1);
    tooLong.sets[0].holdSeconds = 3.0e6; // more milliseconds than a register holds
    EXPECT_TRUE(Build(tooLong).empty());
    Gen2Program negative = OneSet(1);
    negative.sets[0].restSeconds = -1.0;
    EXPECT_TRUE(Build(negative).empty());
    EXPECT_TRUE(Build(OneSet(0)).empty());
    Gen2Program noPass = OneSet(1);
    noPass.repeatAll = 0;
    EXPECT_TRUE(Build(noPass).empty());
    EXPECT_EQ(Gen2MaxSetCount(3), 50);
    // 58 sets; the cap of 50 applies only up to three axes.
    EXPECT_EQ(Gen2MaxSetCount(4), 1014 / 17 - 1);
}

} // namespace
} // namespace orbisk
