#include "brascot/core/view_layout.h"

#include "brascot/core/control_panel_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace brascot {
namespace {

LayoutMetrics FullHd()
{
    LayoutMetrics metrics;
    metrics.screenHeight = 1080;
    metrics.mainClient = {0, 0, 1920, 939};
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

    // A chart row is a third of the area: 939 / 3 = 313.
    EXPECT_EQ(single.stage, (Rect{0, 0, single.chart[0].left, 313}));
    EXPECT_EQ(single.panel, (Rect{0, 313, 260, 939}));
    EXPECT_EQ(single.chart[2], (Rect{single.chart[0].left, 626, 1920, 939}));
    EXPECT_EQ(single.videoHeight, 626);
    // The video beside the panel, as wide as the room up to the charts, at the camera's shape.
    EXPECT_EQ(single.video1.left, 260);
    EXPECT_EQ(single.video1.top, 313);
    EXPECT_EQ(single.video1.right, single.chart[0].left);
    EXPECT_NEAR(single.video1.Height(), single.video1.Width() * 2024.0 / 2448.0, 1.0);
    EXPECT_EQ(single.video2.top, single.video1.bottom);
    EXPECT_EQ(&single.ChartRect(4), &single.chart[0]);
    EXPECT_EQ(&single.ChartRect(3), &single.chart[2]);
}

// A panel lower than its stacked parts need takes a column wide enough to set
// them side by side, whatever the cameras; a tall one keeps its width.
TEST(ViewLayout, AShortPanelGetsTheColumnOfItsShortArrangement)
{
    const std::tuple<int, int, bool> cases[] = {
        // area height, dpi, short: t = height / 3 and the panel 2 t high
        {939, 96, false}, // 626 high
        {840, 96, false}, // 560 high, just tall enough
        {837, 96, true},  // 558 high
        {568, 96, true},  // 1366 x 768
        {308, 144, true}, // 1366 x 768 at scale 1.5 seen by a 144-dpi rule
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
        // area height: t = height / 3 and the browser 3 t high
        {939, false}, // 939 high
        {852, false}, // just high enough
        {846, true},
        {568, true}, // 1366 x 768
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

// The rectangles of a test without a stage view, the videos among them.
std::vector<Rect> StagelessWindows(const ViewRects& r, bool twoCameras)
{
    std::vector<Rect> windows = {r.panel, r.video1, r.chart[0], r.chart[1], r.chart[2]};
    if (twoCameras)
        windows.push_back(r.video2);
    return windows;
}

// Whether the rectangles lie side by side and cover the area's three chart
// rows but for a pixel of rounding at an edge.
::testing::AssertionResult CoverTheArea(const std::vector<Rect>& windows, int width, int height)
{
    long long covered = 0;
    for (size_t i = 0; i < windows.size(); ++i) {
        const Rect& a = windows[i];
        if (a.left < 0 || a.top < 0 || a.right > width || a.bottom > height)
            return ::testing::AssertionFailure() << "window " << i << " lies outside the area";
        covered += static_cast<long long>(a.Width()) * a.Height();
        for (size_t j = i + 1; j < windows.size(); ++j) {
            const Rect& b = windows[j];
            if (std::max(a.left, b.left) < std::min(a.right, b.right) &&
                std::max(a.top, b.top) < std::min(a.bottom, b.bottom))
                return ::testing::AssertionFailure() << "windows " << i << " and " << j << " overlap";
        }
    }
    const long long area = static_cast<long long>(width) * height;
    if (covered < area - 2LL * (width + height))
        return ::testing::AssertionFailure() << covered << " of " << area << " px covered";
    return ::testing::AssertionSuccess();
}

// Without a stage view the panel runs the whole height and the video beside
// it is as high as the area; where the charts would then be narrower than
// their column, the video is two chart rows high with two charts beside it
// and the third across under both. Either way nothing is left empty.
TEST(ViewLayout, WithoutAStageViewTheWindowsCoverTheArea)
{
    const struct
    {
        const char* name;
        int width;
        int height;
        int cameraWidth;
        int cameraHeight;
        bool twoCameras;
        bool fullHeightVideo;
        int panelCompactHeight = kTallPanelHeight;
    } cases[] = {
        {"wide", 2400, 900, 640, 480, false, true},
        {"two cameras", 2400, 900, 640, 480, true, true},
        {"1920x1080 window", 1728, 886, 640, 480, false, false},
        {"1366x768 window", 1225, 600, 640, 480, false, false},
        {"1920x1080 at 1.5", 1148, 556, 640, 480, false, false},
        {"tall camera", 1728, 886, 2448, 2024, false, true},
        // A panel of few rows stays in its base column: room for a video beside.
        {"1366x768 at 1.5", 850, 405, 640, 480, false, false, 370},
    };
    for (const auto& c : cases) {
        LayoutMetrics metrics = FullHd();
        metrics.mainClient = {0, 0, c.width, c.height};
        metrics.panelCompactHeight = c.panelCompactHeight;
        metrics.camera1Width = c.cameraWidth;
        metrics.camera1Height = c.cameraHeight;
        metrics.twoCameraLayout = c.twoCameras;
        const ViewRects r = ComputeStagelessLayout(metrics);
        const int t = c.height / 3;
        EXPECT_EQ(r.stage, Rect{}) << c.name;
        EXPECT_EQ(r.panel, (Rect{0, 0, r.panel.right, 3 * t})) << c.name;
        EXPECT_EQ(r.video1.left, r.panel.right) << c.name;
        EXPECT_EQ(r.video1.top, 0) << c.name;
        const bool chartUnderVideo =
            std::any_of(std::begin(r.chart), std::end(r.chart),
                        [&r](const Rect& chart) { return chart.left == r.video1.left; });
        EXPECT_EQ(chartUnderVideo, !c.fullHeightVideo) << c.name;
        EXPECT_EQ(r.panel.Width() >= 460, ArrangePanel(3 * t, c.panelCompactHeight).readoutsBesideJogs)
            << c.name;
        // Each chart keeps a plot a person reads across and up.
        for (const Rect& chart : r.chart) {
            EXPECT_GE(chart.Width(), 290) << c.name;
            EXPECT_GE(chart.Height(), kLeastChartHeight) << c.name;
        }
        EXPECT_TRUE(CoverTheArea(StagelessWindows(r, c.twoCameras), c.width, 3 * t)) << c.name;
    }
}

// Where even two charts beside the video would be too low to read, the
// charts keep their column and the video the room beside the panel.
TEST(ViewLayout, WithoutAStageViewTheLeastAreaKeepsTheChartColumn)
{
    LayoutMetrics metrics = FullHd();
    const AreaSize least = LeastViewArea(96);
    metrics.mainClient = {0, 0, least.width, least.height};
    const ViewRects r = ComputeStagelessLayout(metrics);
    EXPECT_EQ(r.panel.right, ArrangePanel(least.height).leastColumnWidth);
    EXPECT_EQ(r.video1.Width(), kLeastVideoWidth);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(r.chart[row], (Rect{r.video1.right, row * kLeastChartHeight, least.width,
                                      (row + 1) * kLeastChartHeight}));
}

TEST(ViewLayout, ChartColumnNeverLeftOfItsMinimumWidth)
{
    for (int dpi : {96, 120, 144, 192}) {
        // Tall: the picture would push the charts out. As wide as the least area at that dpi.
        const int width = LeastViewArea(dpi).width;
        LayoutMetrics metrics = FullHd();
        metrics.dpi = dpi;
        metrics.mainClient = {0, 0, width, 1600};
        const ViewRects rects = ComputeViewLayout(metrics);
        const float s = dpi / 96.0f;
        EXPECT_LE(rects.chart[0].left, width - static_cast<int>(s * 330)) << dpi;
        EXPECT_GE(rects.video1.Width(), kLeastVideoWidth) << dpi;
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
