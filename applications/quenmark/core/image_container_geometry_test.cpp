/*
 * Pins the exact pixel results of the geometry functions, truncation included, with numbers small
 * enough to follow by hand. Each test calls the functions directly, without a window; only the
 * readout test needs a real image. Beside the ordinary cases stand the limits: rectangles too thin
 * to zoom to, steps too fine to draw, and positions or scales beyond an int.
 */
#include "quenmark/core/image_container_geometry.h"

#include "images/image_mono.h"
#include "quenmark/core/text_helpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quenmark {
namespace {

ViewGeometry View(int width, int height, double zoom, int clientWidth = 1000, int clientHeight = 800)
{
    // Both axes share one zoom and the scroll starts at 0; a test that needs a scroll sets it
    // afterwards.
    return {width, height, clientWidth, clientHeight, zoom, zoom, 0, 0};
}

TEST(ImageContainerGeometryTest, WindowPointsTruncateAndBandsAreClampedIntoTheImage)
{
    ViewGeometry view = View(400, 300, 2.0);
    view.scrollX = 100;
    view.scrollY = 40;
    // x is 100 / 2 + 15 = 65 and y is 40 / 2 + 8 = 28, with 15.5 and 8.5 truncated.
    EXPECT_EQ(WindowToImagePoint(view, 31, 17), (ViewPoint{65, 28}));

    const ViewGeometry whole = View(400, 300, 1.0);
    EXPECT_EQ(WindowToImageRect(whole, {10, 20, 450, 320}), (orbisk::ImageRect{10, 20, 399, 299}));
    EXPECT_EQ(WindowToImageRect(whole, {-5, -5, 30, 40}), (orbisk::ImageRect{0, 0, 30, 40}));
}

TEST(ImageContainerGeometryTest, FitZoomOnlyShrinksImagesLargerThanTheClient)
{
    EXPECT_FALSE(FitZoom(400, 300, 1000, 800));
    EXPECT_FALSE(FitZoom(1000, 800, 1000, 800));
    const std::optional<double> zoom = FitZoom(2000, 1000, 1000, 800);
    ASSERT_TRUE(zoom);
    EXPECT_DOUBLE_EQ(*zoom, 0.5);
    EXPECT_EQ(ZoomPercentText(*zoom), "50%");
    // Here the height decides: 800 / 1600 is 0.5, while the width would allow 2.
    EXPECT_DOUBLE_EQ(*FitZoom(500, 1600, 1000, 800), 0.5);
}

TEST(ImageContainerGeometryTest, ZoomToRectStaysWithinItsBoundsAndIgnoresThinRectangles)
{
    // The 3 x 3 rectangle would need a zoom of 200, so the maximum of 20 applies, and the scroll
    // is 10 x 20 and 12 x 20.
    const std::optional<ZoomChange> tiny = ZoomToRect({10, 12, 13, 15}, 800, 600, 1.0, 1.0);
    ASSERT_TRUE(tiny);
    EXPECT_EQ(tiny->zoomX, kMaximumZoom);
    EXPECT_EQ(tiny->zoomY, kMaximumZoom);
    EXPECT_EQ(tiny->scroll, (ViewPoint{200, 240}));

    EXPECT_FALSE(ZoomToRect({10, 10, 11, 40}, 800, 600, 1.0, 1.0));
    EXPECT_FALSE(ZoomToRect({10, 10, 40, 10}, 800, 600, 1.0, 1.0));

    // The factor is the smaller of 800 / 200 and 600 / 200, so 0.5 becomes 1.5 and the corner
    // (100, 50) scrolls to (150, 75).
    const std::optional<ZoomChange> half = ZoomToRect({100, 50, 300, 250}, 800, 600, 0.5, 0.5);
    ASSERT_TRUE(half);
    EXPECT_DOUBLE_EQ(half->zoomX, 1.5);
    EXPECT_EQ(half->scroll, (ViewPoint{150, 75}));

    // 100 / 100000 is 0.001, below the minimum of 0.05.
    const std::optional<ZoomChange> huge = ZoomToRect({0, 0, 100000, 100000}, 100, 100, 1.0, 1.0);
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->zoomX, kMinimumZoom);
    EXPECT_EQ(huge->zoomY, kMinimumZoom);
}

TEST(ImageContainerGeometryTest, DisplayedRectIsTheZoomedImageWithinTheWindow)
{
    EXPECT_EQ(GetDisplayedRect(View(400, 300, 1.0), 1000, 800), (orbisk::ImageRect{0, 0, 400, 300}));
    // At 1.5 the image is 600 x 450: the width is cut to the window's 500 and the height stays.
    EXPECT_EQ(GetDisplayedRect(View(400, 300, 1.5), 500, 800), (orbisk::ImageRect{0, 0, 500, 450}));
    EXPECT_EQ(GetDisplayedRect(View(0, 0, 1.0), 500, 800), orbisk::ImageRect{});
    // (2000 - 600) / 2 = 700 and (1600 - 400) / 2 = 600.
    EXPECT_EQ(CentreScroll(View(1000, 800, 2.0), 600, 400), (ViewPoint{700, 600}));
}

TEST(ImageContainerGeometryTest, MeasurementStartsAcrossTheImageOrTheWindow)
{
    const Measurement small = ResetMeasurement(View(400, 300, 1.0), 1000, 800);
    EXPECT_EQ(small.a, (ZoomedPoint{100, 150}));
    EXPECT_EQ(small.b, (ZoomedPoint{300, 150}));
    // 200 pixels at 2 pixels per µm are 100 µm.
    EXPECT_EQ(StringFromDoubleFixed(MeasuredDistance(small, 2.0), 1), "100.0");

    // The zoomed image, 8000 x 6000, covers the window, so the window's middle counts: y is 400 /
    // 2 = 200.
    const Measurement large = ResetMeasurement(View(4000, 3000, 2.0), 1000, 800);
    EXPECT_EQ(large.a, (ZoomedPoint{200, 200}));
    EXPECT_EQ(large.b, (ZoomedPoint{300, 200}));
}

TEST(ImageContainerGeometryTest, TheNearerCrosshairWithinReachIsHovered)
{
    const Measurement m{{100, 100}, {300, 100}};
    struct Case
    {
        ViewPoint pointer;
        double zoom;
        CrosshairHover before;
        CrosshairHover after;
    };
    // With A at x 100 and B at x 300, a pointer at x 200 is equally far from both and counts as
    // B's, so B's mark is cleared. The pointer at (130, 100) is 30 from A: outside the reach of 20
    // at zoom 1, inside the 40 at zoom 0.5.
    const Case cases[] = {
        {{110, 100}, 1.0, {}, {true, false}},
        {{290, 105}, 1.0, {true, false}, {false, true}},
        {{130, 100}, 1.0, {}, {}},
        {{130, 100}, 0.5, {}, {true, false}}, // the reach grows as the zoom shrinks
        {{200, 150}, 1.0, {false, true}, {}},
        {{150, 150}, 1.0, {false, true}, {false, true}}, // far from A, B keeps its state
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpdateCrosshairHover(m, c.pointer, c.zoom, c.before), c.after)
            << c.pointer.x << "," << c.pointer.y << " zoom " << c.zoom;
    // 640 x 480 adds 0.61 to the radius, which rounds 10.61 up to 11; 2000 x 1500 adds 6.
    EXPECT_EQ(CrosshairRadius(10, 640 * 480), 11);
    EXPECT_EQ(CrosshairRadius(10, 2000 * 1500), 16);
}

TEST(ImageContainerGeometryTest, InsetSitsInTheCornerUntilMovedAndReturnsWhenItsSizeChanges)
{
    InsetPlacement inset;
    EXPECT_TRUE(LayoutInset(inset, 640, 480, 800, 600));
    EXPECT_EQ(inset, (InsetPlacement{200, 150, {700, 525}}));
    // The point is about 97 from the centre, within the radius of 130; the next one is about 301
    // away.
    EXPECT_TRUE(IsOverInset(inset, 620, 470));
    EXPECT_FALSE(IsOverInset(inset, 500, 300));

    inset.centre = {300, 200};
    // Only the client height differs from the first layout, so the size is still 200 x 150 and the
    // moved centre stays.
    EXPECT_FALSE(LayoutInset(inset, 640, 480, 800, 700));
    EXPECT_EQ(inset.centre, (ViewPoint{300, 200}));
    EXPECT_TRUE(LayoutInset(inset, 640, 480, 1000, 700));
    // The height 187.5 is truncated to 187, and half of that to 93, so the centre's y is 700 - 93
    // = 607.
    EXPECT_EQ(inset, (InsetPlacement{250, 187, {875, 607}}));
    EXPECT_FALSE(LayoutInset(inset, 0, 480, 800, 600));
}

TEST(ImageContainerGeometryTest, ScaleBarInItsCorner)
{
    overlay::ScaleBarSettings settings;
    std::optional<ScaleBarLayout> bar = LayoutScaleBar(settings, 1000, 500, 2.0, 1.0, 1.0);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->label, "100 \u00B5m");
    // The bar starts at 5% of 1000 and is 100 x 2 = 200 pixels long; the label's 6 characters at
    // 11 pixels each end at 50 + 66 = 116.
    EXPECT_EQ(bar->bar, (orbisk::ImageRect{50, 450, 250, 460}));
    EXPECT_EQ(bar->text, (orbisk::ImageRect{50, 425, 116, 460}));

    settings.position = overlay::ScaleBarSettings::kTopRight;
    bar = LayoutScaleBar(settings, 1000, 500, 2.0, 0.5, 1.0);
    ASSERT_TRUE(bar);
    // From a right corner the bar grows to the left: 950 - 100 x 2 x 0.5 = 850.
    EXPECT_EQ(bar->bar, (orbisk::ImageRect{850, 25, 950, 35}));
    EXPECT_EQ(bar->text, (orbisk::ImageRect{884, 0, 950, 35}));

    for (int position : {-1, 4}) {
        settings.position = position;
        EXPECT_FALSE(LayoutScaleBar(settings, 1000, 500, 2.0, 1.0, 1.0)) << position;
    }

    // An image scale from the scale log whose bar ends beyond an int: no bar.
    for (int position : {overlay::ScaleBarSettings::kBottomLeft, overlay::ScaleBarSettings::kTopRight}) {
        settings.position = position;
        // Even 1e8 is too much: 100 µm become 1e10 pixels. The negative scale passes the limit on
        // the other side, and NaN has no integer at all.
        for (double scale : {1e8, -1e8, 1e300, std::nan("")})
            EXPECT_FALSE(LayoutScaleBar(settings, 1000, 500, scale, 1.0, 1.0)) << position << " " << scale;
    }
}

TEST(ImageContainerGeometryTest, GridLinesFromOneStepOnAndNoneUnderAWindowPixel)
{
    EXPECT_EQ(GridLinePositions(50, 200, 1.0), (std::vector<double>{50, 100, 150}));
    // One more pixel admits the line at 200, as a position must be less than the size.
    EXPECT_EQ(GridLinePositions(50, 201, 1.0), (std::vector<double>{50, 100, 150, 200}));
    EXPECT_TRUE(GridLinePositions(0, 200, 1.0).empty());
    EXPECT_TRUE(GridLinePositions(-10, 200, 1.0).empty());
    EXPECT_TRUE(GridLinePositions(std::nan(""), 200, 1.0).empty());
    EXPECT_TRUE(GridLinePositions(0.5, 200, 1.0).empty());
    // The same step as above is drawn here because at zoom 4 it covers 2 window pixels.
    EXPECT_EQ(GridLinePositions(0.5, 2, 4.0), (std::vector<double>{0.5, 1.0, 1.5}));
}

TEST(ImageContainerGeometryTest, ReadoutShowsSixteenBitValuesUnsignedAndNothingOutside)
{
    orbisk::ImageMono16 image;
    ASSERT_TRUE(image.Allocate(20, 10));
    // 40000 is more than a signed 16-bit number holds; read as signed it would show as -25536.
    image.SetValue(12, 7, 40000);
    EXPECT_EQ(PixelReadout(image, {12, 7}), "  (12,7)  40000");
    for (ViewPoint outside : {ViewPoint{20, 0}, ViewPoint{0, 10}, ViewPoint{-1, 3}})
        EXPECT_EQ(PixelReadout(image, outside), "") << outside.x << "," << outside.y;
}

TEST(ImageContainerGeometryTest, StrainLabelsBesideAndAboveTheControlPoints)
{
    EXPECT_FALSE(PlaceControlPointLabels({}, 10, 12, 1.0, 1.0));
    const std::optional<ControlPointLabels> labels =
        PlaceControlPointLabels({{100.7, 50.2}, {200.9, 70.9}}, 10, 12, 2.0, 1.0);
    ASSERT_TRUE(labels);
    // max x 200, min y 50, sums truncated step by step: 300 and 120.
    EXPECT_EQ(labels->exTopLeft, (ViewPoint{440, 48}));
    // The mean x 150 at zoom 2 is 300, and y is 50 - 2 x (10 + 12) = 6.
    EXPECT_EQ(labels->eyCentre, (ViewPoint{300, 6}));

    // Sums past an int still give the mean; positions or labels no int holds give none.
    const std::optional<ControlPointLabels> far =
        PlaceControlPointLabels({{1e9, 1e9}, {1e9, 1e9}, {1e9, 1e9}}, 10, 12, 1.0, 1.0);
    ASSERT_TRUE(far);
    // The x sum of 3e9 is beyond an int, yet the mean of 1e9 fits. The y of eyCentre below comes
    // from the starting value 99999, as all points lie further down.
    EXPECT_EQ(far->exTopLeft, (ViewPoint{1000000020, 1000000000 - 12}));
    EXPECT_EQ(far->eyCentre, (ViewPoint{1000000000, 99999 - 44}));
    const struct
    {
        std::vector<TrackedPoint> points;
        double zoom;
    } unplaced[] = {
        {{{3e9, 50}}, 1.0},
        {{{50, -3e9}}, 1.0},
        {{{-1e300, 50}, {100, 50}}, 1.0},
        {{{std::nan(""), 50}}, 1.0},
        {{{100, std::nan("")}}, 1.0},
        {{{2e9, 50}}, 2.0}, // the label beyond an int at this zoom
    };
    for (const auto& c : unplaced)
        EXPECT_FALSE(PlaceControlPointLabels(c.points, 10, 12, c.zoom, c.zoom))
            << c.points.front().x << "," << c.points.front().y;
    EXPECT_EQ(StrainLabel(0, 5.0), "EX = 5.0%");
    // -2.25 is exact in binary, so one decimal is a tie, and it goes to the even digit 2.
    EXPECT_EQ(StrainLabel(1, -2.25), "EY = -2.2%");
}

} // namespace
} // namespace quenmark
