/*
 * Drives WindowScrollHelper against a fake window that stores its bar states and sums the content
 * moves it is asked for. The fixture puts content of 1000 by 500 in a window of 200 by 100, so
 * each fixture test starts at position 0 with both bars and the last positions 800 and 400.
 * ExpectContentAt then compares the helper's position, the bars and the summed moves, which agree
 * only if a change reached all three.
 */
#include "controls/core/window_scroll_helper.h"

#include <gtest/gtest.h>

#include <array>

namespace controls {
namespace {

// A window of a given size whose bars and content moves are recorded.
struct FakeScrollWindow final : ScrollWindow
{
    ScrollSize extent{200, 100};
    std::array<ScrollBarState, 2> bars{};
    // Set by a test in place of a real drag of the thumb.
    std::array<int, 2> track{};
    ScrollSize scrolled; // sum of the content moves
    int wheelLines = 3;

    static size_t Index(ScrollAxis axis) { return axis == ScrollAxis::Horizontal ? 0 : 1; }
    ScrollSize Extent() const override { return extent; }
    int BarPosition(ScrollAxis axis) const override { return bars[Index(axis)].position; }
    int BarTrackPosition(ScrollAxis axis) const override { return track[Index(axis)]; }
    ScrollBarState Bar(ScrollAxis axis) const override { return bars[Index(axis)]; }
    void SetBar(ScrollAxis axis, const ScrollBarState& state) override { bars[Index(axis)] = state; }
    void ScrollContent(int dx, int dy) override
    {
        scrolled.width += dx;
        scrolled.height += dy;
    }
    int WheelScrollLines() const override { return wheelLines; }
};

class WindowScrollHelperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Attached first, because SetDisplaySize updates the bars of an attached window only.
        m_Helper.AttachWindow(&m_Window);
        m_Helper.SetDisplaySize(1000, 500);
    }
    // Where the content is drawn from: the helper's position less what the window moved.
    void ExpectContentAt(int x, int y)
    {
        EXPECT_EQ(m_Helper.GetScrollPosition(), (ScrollSize{x, y}));
        // Content moves against the position: scrolling 200 to the right shifts it by -200.
        EXPECT_EQ(m_Window.scrolled, (ScrollSize{-x, -y}));
        EXPECT_EQ(m_Window.bars[0].position, x);
        EXPECT_EQ(m_Window.bars[1].position, y);
    }

    // Declared before the helper, which points to it, so that it is destroyed after it.
    FakeScrollWindow m_Window;
    WindowScrollHelper m_Helper;
};

TEST_F(WindowScrollHelperTest, LargerContentGetsBarsOfTheWindowsPage)
{
    // The maximum is the last pixel, 1000 - 1, and the page is the window's extent.
    EXPECT_EQ(m_Window.bars[0], (ScrollBarState{999, 200, 0}));
    EXPECT_EQ(m_Window.bars[1], (ScrollBarState{499, 100, 0}));
    EXPECT_EQ(m_Helper.GetPageSize(), (ScrollSize{200, 100}));
}

TEST_F(WindowScrollHelperTest, SmallerContentHasNoBarsAndComesBackIntoView)
{
    m_Helper.OnHScroll(ScrollCode::PageDown);
    m_Helper.OnVScroll(ScrollCode::LineDown);
    ExpectContentAt(200, 60);

    // Smaller than the window on both axes, so both positions fall to 0. The corrections of 200
    // and 60 cancel the earlier moves, which brings the sum back to 0.
    m_Helper.SetDisplaySize(150, 80);
    EXPECT_EQ(m_Window.bars[0], ScrollBarState{});
    EXPECT_EQ(m_Window.bars[1], ScrollBarState{});
    EXPECT_EQ(m_Helper.GetPageSize(), ScrollSize{});
    ExpectContentAt(0, 0);
    // Nothing to scroll without bars.
    m_Helper.OnVScroll(ScrollCode::LineDown);
    EXPECT_FALSE(m_Helper.OnMouseWheel(-120));
    ExpectContentAt(0, 0);
}

TEST_F(WindowScrollHelperTest, ResizingKeepsTheRelativePosition)
{
    m_Helper.SetScrollPosition(300, 150);
    ExpectContentAt(300, 150);
    // One axis grows and the other shrinks: 300 * 400 / 200 = 600 and 150 * 50 / 100 = 75.
    m_Window.extent = {400, 50};
    m_Helper.OnSize();
    EXPECT_EQ(m_Helper.GetPageSize(), (ScrollSize{400, 50}));
    ExpectContentAt(600, 75);
    // At the end, a larger window keeps the end of the content in view.
    m_Helper.SetScrollPosition(600, 450);
    // Scaling alone would give 600 * 500 / 400 = 750 and 450 * 60 / 50 = 540; the limits cut these
    // to 1000 - 500 = 500 and 500 - 60 = 440.
    m_Window.extent = {500, 60};
    m_Helper.OnSize();
    ExpectContentAt(500, 440);
}

TEST_F(WindowScrollHelperTest, ScrollingStopsExactlyAtEitherEnd)
{
    struct Case
    {
        ScrollCode code;
        int repeat;
        int x;
    };
    // Each case goes on from where the one before ended: 3 * 60 = 180, then 180 + 3 * 200 = 780,
    // then the end at 800, back a line to 740, and up to 0, where further requests change nothing.
    const Case cases[] = {
        {ScrollCode::LineDown, 3, 180}, {ScrollCode::PageDown, 3, 780}, {ScrollCode::PageDown, 2, 800},
        {ScrollCode::LineUp, 1, 740},   {ScrollCode::PageUp, 10, 0},    {ScrollCode::LineUp, 1, 0},
        {ScrollCode::Other, 1, 0},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < c.repeat; ++i)
            m_Helper.OnHScroll(c.code);
        ExpectContentAt(c.x, 0);
    }
    // 2000 lies beyond the last horizontal position and is cut to 800, while 222 is within the
    // vertical range and is taken as it is.
    m_Window.track = {2000, 222};
    m_Helper.OnHScroll(ScrollCode::ThumbTrack);
    m_Helper.OnVScroll(ScrollCode::ThumbPosition);
    ExpectContentAt(800, 222);
    m_Window.track = {-5, 0};
    m_Helper.OnHScroll(ScrollCode::ThumbTrack);
    ExpectContentAt(0, 222);
}

TEST_F(WindowScrollHelperTest, WheelScrollsLinesInStepsOfThreeOrAPage)
{
    struct Case
    {
        int lines;
        int delta;
        int y;
    };
    // The steps are lines times whole notches, divided by 3 and at least 1. So 9 lines give 180, a
    // third of a notch still gives 60, and three notches at 3 lines give 180. The last case turns
    // upwards at the top: nothing moves, yet the wheel counts as handled because there is a bar.
    const Case cases[] = {
        {3, -120, 60}, {9, -120, 180}, {-1, -120, 100}, {3, -40, 60}, {3, -360, 180}, {9, 120, 0},
    };
    for (const Case& c : cases) {
        m_Helper.SetScrollPosition(0, 0);
        m_Window.scrolled = {};
        m_Window.wheelLines = c.lines;
        EXPECT_TRUE(m_Helper.OnMouseWheel(c.delta));
        EXPECT_EQ(m_Helper.GetScrollPosition().height, c.y) << c.lines << " lines, delta " << c.delta;
    }
}

TEST(WindowScrollHelperDetached, DoesNothingWithoutAWindow)
{
    WindowScrollHelper helper;
    // Without a window the size is stored but the page stays 0, so there is nothing to scroll by.
    helper.SetDisplaySize(1000, 1000);
    helper.OnVScroll(ScrollCode::LineDown);
    EXPECT_FALSE(helper.OnMouseWheel(-120));
    EXPECT_EQ(helper.GetScrollPosition(), ScrollSize{});
}

} // namespace
} // namespace controls
