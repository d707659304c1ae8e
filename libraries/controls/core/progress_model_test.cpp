/*
 * Checks the progress arithmetic with worked numbers: texts, rounding, block counts and pixel
 * rectangles. No window is needed; the stored position goes through an in-memory settings store
 * and two made-up screen rectangles.
 */
#include "controls/core/progress_model.h"

#include "platform/settings_store.h"

#include <gtest/gtest.h>

namespace controls {
namespace {

TEST(ProgressModelTest, RemainingText)
{
    const std::pair<double, const char*> cases[] = {
        {59.5, "59 seconds remaining"},
        {61, "1 minute, 1 second remaining"},
        {120, "2 minutes, 0 seconds remaining"},
        {0.4, "Less than a second"},
        {1.2, "1 second remaining"},
        {3725, "62 minutes, 5 seconds remaining"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(GetRemainingText(seconds), text) << seconds;
}

TEST(ProgressModelTest, CaptionShowsTheRoundedPercentageOnceItChanges)
{
    ProgressModel model("Progress");
    model.SetRange(0, 200, 1);
    EXPECT_EQ(model.SetPos(0), 0);
    EXPECT_EQ(model.Caption(), "Progress"); // still 0 %
    EXPECT_EQ(model.SetPos(1), 0);          // 0.5 % rounds up
    EXPECT_EQ(model.Caption(), "Progress [1%]");
    EXPECT_EQ(model.StepProgress(), 1);
    EXPECT_EQ(model.Pos(), 2);
    // Back at 0 the caption keeps a percentage, since 0 differs from the last value, 1.
    model.SetPos(0);
    EXPECT_EQ(model.Caption(), "Progress [0%]");

    // Lower equal to upper would divide by zero; both results must be 0 instead.
    model.SetRange(10, 10, 1);
    model.SetPos(10);
    EXPECT_EQ(model.Percent(), 0);
    EXPECT_EQ(model.Fraction(), 0);
}

TEST(ProgressModelTest, TheBarFillsFromTheLowerEndAndNamesTheTimeLeftAboveTwoPercent)
{
    ProgressModel model;
    model.SetRange(100, 200, 1);
    model.SetPos(102);
    EXPECT_DOUBLE_EQ(model.Fraction(), 0.02);
    // Exactly 0.02 is still on the silent side of the limit.
    EXPECT_EQ(ProgressBarText(model.Fraction(), 10), "");
    model.SetPos(125);
    EXPECT_EQ(ProgressBarText(model.Fraction(), 10), "30 seconds remaining");
    // Past the upper end the fraction stops at 1.
    model.SetPos(300);
    EXPECT_EQ(model.Fraction(), 1.0);
}

TEST(ProgressModelTest, BarBlocks)
{
    EXPECT_EQ(ProgressBlocks(200, 0.5, true), (std::vector<std::pair<int, int>>{{0, 100}}));
    // (200 - 18) / 18 = 10 pixels a block; 0.5 * 18 + 0.9 gives 9 blocks.
    const auto blocks = ProgressBlocks(200, 0.5, false);
    ASSERT_EQ(blocks.size(), 9u);
    EXPECT_EQ(blocks[1], (std::pair{12, 10}));
    EXPECT_TRUE(ProgressBlocks(200, 0.0, false).empty());
    // 0.01 * 18 + 0.9 is 1.08, so one block shows at 1 %; a fraction of 0 gives 0.9 and none.
    EXPECT_EQ(ProgressBlocks(200, 0.01, false).size(), 1u);
}

TEST(ProgressModelTest, LayoutPlacesTheButtonUnderTheTextAndTheBarBesideIt)
{
    // The button is 60 + 4 * 2 = 68 wide and 13 + 3 * 2 = 19 high, hence 332 to 400 and 72 to 91;
    // the bar ends 10 pixels before it.
    const ProgressLayout layout = LayoutProgressWindow(52, 390, 60, 13, 2, 2);
    EXPECT_EQ(layout.text, (orbisk::ImageRect{10, 10, 400, 62}));
    EXPECT_EQ(layout.button, (orbisk::ImageRect{332, 72, 400, 91}));
    EXPECT_EQ(layout.bar, (orbisk::ImageRect{10, 74, 322, 89}));
    EXPECT_EQ(layout.clientWidth, 410);
    EXPECT_EQ(layout.clientHeight, 101);
}

TEST(ProgressModelTest, StoredPositionIsUsedOnlyOnAScreen)
{
    orbisk::InMemorySettingsStore profile;
    const std::vector<orbisk::ImageRect> screens = {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}};
    EXPECT_FALSE(StoredWindowPosition(profile, screens));
    StoreWindowPosition(profile, 2000, 500);
    EXPECT_EQ(profile.GetString("Settings", "X", ""), "2000");
    EXPECT_EQ(StoredWindowPosition(profile, screens), (std::pair{2000, 500}));
    // The same position with the second screen gone, so x = 2000 lies on none.
    EXPECT_FALSE(StoredWindowPosition(profile, {screens[0]}));
    // A negative x can be stored, but here it lies left of both screens.
    StoreWindowPosition(profile, -5, 10);
    EXPECT_FALSE(StoredWindowPosition(profile, screens));
}

} // namespace
} // namespace controls
