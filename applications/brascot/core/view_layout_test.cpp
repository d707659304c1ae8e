#include "brascot/core/view_layout.h"

#include "brascot/core/control_panel_layout.h"

#include <gtest/gtest.h>

namespace brascot {
namespace {

LayoutMetrics FullHd()
{
    LayoutMetrics metrics;
    metrics.screenHeight = 1080;
    metrics.mainClient = {0, 0, 1920, 1040};
    return metrics;
}

TEST(ViewLayout, ToolbarSizesFollowTheScreenHeight)
{
    const std::tuple<int, int, int> cases[] = {
        {1080, 32, 24}, {1400, 32, 24}, {1401, 48, 32}, {1440, 48, 32}};
    for (const auto& [height, large, small] : cases) {
        LayoutMetrics metrics = FullHd();
        metrics.screenHeight = height;
        const ViewRects rects = ComputeViewLayout(metrics);
        EXPECT_EQ(rects.largeToolbarSize, large) << height;
        EXPECT_EQ(rects.smallToolbarSize, small) << height;
    }
}

TEST(ViewLayout, PanelColumnFollowsTheCameraShape)
{
    // Default cameras (2448 x 2024, a = 1.21) at 96 dpi: the panel column is 260 wide.
    const ViewRects single = ComputeViewLayout(FullHd());
    EXPECT_EQ(single.panel.right, 260);
    EXPECT_EQ(single.browser.right, 260);
    EXPECT_EQ(single.image.left, 260);
    // Two cameras side by side with a 4:3 second one (a = 0.63): 410.
    LayoutMetrics two = FullHd();
    two.twoCameraLayout = true;
    EXPECT_EQ(ComputeViewLayout(two).panel.right, 410);

    // chrome = 32 + 2 * (3 + 19) + 2 + 22 = 100; t = (1040 - 100) / 3 = 313.
    EXPECT_EQ(single.stage, (Rect{0, 0, single.chart[0].left, 313}));
    EXPECT_EQ(single.panel, (Rect{0, 313, 260, 939}));
    EXPECT_EQ(single.chart[2], (Rect{single.chart[0].left, 626, 1920, 939}));
    EXPECT_EQ(single.videoHeight, 626);
    EXPECT_EQ(single.video1.top, 313 + 9 + 32);
    EXPECT_EQ(single.video2.top, single.video1.bottom);
    EXPECT_EQ(&single.ChartRect(4), &single.chart[0]);
    EXPECT_EQ(&single.ChartRect(3), &single.chart[2]);
}

// A panel lower than its stacked parts need takes a column wide enough to set
// them side by side, whatever the cameras; a tall one keeps its width.
TEST(ViewLayout, AShortPanelGetsTheColumnOfItsShortArrangement)
{
    const std::tuple<int, int, bool> cases[] = {
        // client height, dpi, short: t = (height - 100) / 3 and the panel 2 t high
        {1040, 96, false}, // 626 high
        {940, 96, false},  // 560 high, just tall enough
        {937, 96, true},   // 558 high
        {668, 96, true},   // 1366 x 768
        {408, 144, true},  // 1366 x 768 at scale 1.5 seen by a 144-dpi rule
    };
    for (const auto& [height, dpi, isShort] : cases) {
        LayoutMetrics metrics = FullHd();
        metrics.dpi = dpi;
        metrics.mainClient = {0, 0, 1366, height};
        const ViewRects rects = ComputeViewLayout(metrics);
        const int panelHeight = rects.panel.Height();
        EXPECT_EQ(panelHeight < kTallPanelHeight, isShort) << height;
        if (isShort)
            EXPECT_GE(rects.panel.Width(), ArrangePanel(panelHeight).leastColumnWidth) << height;
        else
            EXPECT_LT(rects.panel.Width(), 460) << height;
        EXPECT_GT(rects.video1.Width(), 0) << height;
        EXPECT_LE(rects.panel.right, rects.chart[0].left) << height;
    }
}

// A review browser lower than its parts need in one column sets them in two,
// in a column twice as wide; the image view takes the rest.
TEST(ViewLayout, ALowReviewBrowserTakesTwoColumns)
{
    const std::tuple<int, bool> cases[] = {
        // client height: t = (height - 100) / 3 and the browser 3 t high
        {1040, false}, // 939 high
        {953, false},  // 852 high, just high enough
        {947, true},   // 846 high
        {668, true},   // 1366 x 768
    };
    const int column = ComputeViewLayout(FullHd()).browser.Width();
    for (const auto& [height, twoColumns] : cases) {
        LayoutMetrics metrics = FullHd();
        metrics.mainClient = {0, 0, 1366, height};
        const ViewRects rects = ComputeViewLayout(metrics);
        EXPECT_EQ(BrowserInTwoColumns(rects.browser.Height()), twoColumns) << height;
        EXPECT_EQ(rects.browser.Width(), twoColumns ? 2 * column : column) << height;
        EXPECT_EQ(rects.image.left, rects.browser.right) << height;
        EXPECT_EQ(rects.image.right, 1366) << height;
    }
}

TEST(ViewLayout, AStageViewLowerThanItsStackedPartsShowsThemOnTabs)
{
    EXPECT_FALSE(StageOnTabs(313, 194));
    EXPECT_FALSE(StageOnTabs(194, 194));
    EXPECT_TRUE(StageOnTabs(193, 194));
    EXPECT_TRUE(StageOnTabs(136, 213));
}

TEST(ViewLayout, WithoutAStageViewThePanelAndVideoTakeItsPlace)
{
    const ViewRects with = ComputeViewLayout(FullHd());
    const ViewRects without = WithoutStageView(with);
    EXPECT_EQ(without.panel, (Rect{0, 0, 260, 939}));
    EXPECT_EQ(without.video1.top, 9 + 32);
    EXPECT_EQ(without.video1.Height(), with.video1.Height());
    EXPECT_EQ(without.video2.top, without.video1.bottom);
    EXPECT_EQ(without.video1.left, with.video1.left);
    EXPECT_EQ(without.stage, Rect{});
    for (int chart = 0; chart < 3; ++chart)
        EXPECT_EQ(without.chart[chart], with.chart[chart]);
}

TEST(ViewLayout, ChartColumnNeverLeftOfItsMinimumWidth)
{
    for (int dpi : {96, 120, 144, 192}) {
        LayoutMetrics metrics = FullHd();
        metrics.dpi = dpi;
        metrics.mainClient = {0, 0, 1200, 1600}; // tall: the picture would push the charts out
        const ViewRects rects = ComputeViewLayout(metrics);
        const float s = dpi / 96.0f;
        EXPECT_LE(rects.chart[0].left, 1200 - static_cast<int>(s * 330)) << dpi;
    }
    // Wide images on a high-dpi screen keep 450 * s for the charts.
    LayoutMetrics wide = FullHd();
    wide.dpi = 192;
    wide.camera1Width = 1600;
    wide.camera1Height = 900;
    wide.mainClient = {0, 0, 3000, 2000};
    EXPECT_EQ(ComputeViewLayout(wide).chart[0].left, 3000 - 900);
}

TEST(ViewLayout, ReviewZoomFitsTheCameraWithinAQuarterAndFull)
{
    const std::tuple<Rect, double> cases[] = {{{0, 0, 1224, 1012}, 0.5},  // half the default camera both ways
                                              {{0, 0, 1225, 1013}, 0.51}, // rounded up to the next percent
                                              {{0, 0, 3000, 1012}, 0.5},  // the tighter fit wins
                                              {{0, 0, 4000, 4000}, 1.0},  // never above 100 %
                                              {{10, 10, 110, 110}, 0.25}}; // nor below 25 %
    for (const auto& [image, zoom] : cases)
        EXPECT_DOUBLE_EQ(ReviewZoomFor(image, 2448, 2024), zoom) << image.right;
}

} // namespace
} // namespace brascot
