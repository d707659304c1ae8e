/*
 * Drives the slider model as a widget would, setting values, laying out 200 by 20 pixels, pressing
 * and moving, and checks values, rectangles and notifications. That size gives 15-pixel thumbs and
 * 170 usable pixels, so one pixel is 1/170 of the default limits 0 to 1. The fixture collects the
 * codes in order, and a test clears the list where earlier calls have already notified.
 */
#include "controls/core/range_slider_model.h"

#include <gtest/gtest.h>

#include <vector>

namespace controls {
namespace {

class RangeSliderModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Model.SetNotify([this](int part) { m_Notes.push_back(part); });
    }

    RangeSliderModel m_Model;
    std::vector<int> m_Notes;
};

TEST_F(RangeSliderModelTest, LimitsAreSortedAndTheRangePulledInside)
{
    m_Model.SetMinMax(750, 380);
    EXPECT_EQ(m_Model.Min(), 380);
    EXPECT_EQ(m_Model.Max(), 750);
    // The new limits already pushed the default 0 to 1 up to 380, with two notices that are not
    // the ones tested.
    m_Notes.clear();
    m_Model.SetRange(300, 800);
    EXPECT_EQ(m_Model.Left(), 380);
    EXPECT_EQ(m_Model.Right(), 750);
    EXPECT_EQ(m_Notes, (std::vector<int>{kRangeLeft, kRangeRight}));
}

TEST_F(RangeSliderModelTest, ARangeBeyondOneEndCollapsesOntoIt)
{
    m_Model.SetRange(1.5, 2.0);
    EXPECT_EQ(m_Model.Left(), 1.0);
    EXPECT_EQ(m_Model.Right(), 1.0);
    // Right is cut to 1.0 first and left follows it, hence this order.
    EXPECT_EQ(m_Notes, (std::vector<int>{kRangeRight, kRangeLeft}));
}

TEST_F(RangeSliderModelTest, GeometryFollowsTheHeight)
{
    m_Model.Layout(200, 20);
    EXPECT_EQ(m_Model.ArrowWidth(), 15);
    EXPECT_EQ(m_Model.UsableWidth(), 170);
    m_Model.SetRange(0.5, 1.0);
    EXPECT_EQ(m_Model.Pixel(0.5), 85);
    EXPECT_EQ(m_Model.LeftThumbFrame(), (orbisk::ImageRect{85, 0, 100, 20}));
    // Value 1.0 is pixel 170, and one thumb width more is 185.
    EXPECT_EQ(m_Model.RightThumbFrame(), (orbisk::ImageRect{185, 0, 200, 20}));
    EXPECT_EQ(m_Model.BarFrame(), (orbisk::ImageRect{101, 1, 185, 19}));
}

TEST_F(RangeSliderModelTest, DraggingTheBarAgainstMaxKeepsItsWidth)
{
    m_Model.SetRange(0.6, 0.9);
    m_Model.Layout(200, 20);
    const orbisk::ImageRect bar = m_Model.BarFrame();
    ASSERT_TRUE(m_Model.Press((bar.left + bar.right) / 2, 10));
    EXPECT_EQ(m_Model.Dragging(), kRangeBar);
    m_Model.Move(190);
    // Starts from the range the first Move already stopped at the limit, so the width must survive
    // twice.
    m_Model.Move(400);
    m_Model.Release();
    EXPECT_DOUBLE_EQ(m_Model.Left(), 0.7);
    EXPECT_DOUBLE_EQ(m_Model.Right(), 1.0);
    EXPECT_EQ(m_Notes.back(), kRangeBar);
    EXPECT_EQ(m_Model.Dragging(), -1);
}

TEST_F(RangeSliderModelTest, ThumbsStopAtEachOther)
{
    m_Model.SetRange(0.2, 0.6);
    m_Model.Layout(200, 20);
    const orbisk::ImageRect left = m_Model.LeftThumbHit();
    ASSERT_TRUE(m_Model.Press(left.left + 1, 5));
    // Far beyond the right value, so the left end is held at 0.6.
    m_Model.Move(190);
    EXPECT_DOUBLE_EQ(m_Model.Left(), 0.6);
    m_Model.Release();

    // A right thumb dragged onto the left one no longer changes: code 0.
    m_Model.Layout(200, 20);
    const orbisk::ImageRect right = m_Model.RightThumbHit();
    ASSERT_TRUE(m_Model.Press(right.left + 1, 5));
    m_Notes.clear();
    m_Model.Move(0);
    EXPECT_DOUBLE_EQ(m_Model.Right(), 0.6);
    EXPECT_EQ(m_Notes, (std::vector<int>{kRangeLeft}));
}

TEST_F(RangeSliderModelTest, ArrowKeysMoveByOnePixel)
{
    m_Model.Layout(200, 20); // 170 usable pixels
    m_Model.SetRange(0, 1);
    m_Model.Key(true, false); // the right end is already at the last pixel
    // The left end stays too, because the step is refused as a whole.
    EXPECT_EQ(m_Model.Left(), 0);
    EXPECT_EQ(m_Model.Right(), 1);

    m_Notes.clear();
    m_Model.Key(true, true);
    EXPECT_EQ(m_Model.Left(), 0);
    EXPECT_EQ(m_Model.Right(), 1);
    EXPECT_EQ(m_Notes, (std::vector<int>{kRangeLeft})); // still notified

    // Takes the right end to pixel 169, which gives the next key room to move both ends.
    m_Model.Key(false, true);
    EXPECT_DOUBLE_EQ(m_Model.Right(), 169.0 / 170);
    m_Model.Key(true, false);
    EXPECT_DOUBLE_EQ(m_Model.Left(), 1.0 / 170);
    EXPECT_DOUBLE_EQ(m_Model.Right(), 1.0);
    EXPECT_EQ(m_Notes.back(), kRangeBar);
}

TEST_F(RangeSliderModelTest, EndsNeverCrossAndNothingMovesBeforeTheFirstLayout)
{
    m_Model.Key(true, false);
    // Key returns before notifying while the usable width is 0.
    EXPECT_TRUE(m_Notes.empty());
    EXPECT_FALSE(m_Model.Press(5, 5));

    m_Model.Layout(200, 20);
    m_Model.SetRange(0.5, 0.5);
    // Both ends sit at pixel 85; 84 for the right one would cross the left, so it is refused.
    m_Model.Key(false, true);
    EXPECT_EQ(m_Model.Right(), 0.5);
}

} // namespace
} // namespace controls
