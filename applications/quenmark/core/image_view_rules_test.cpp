/*
 * Pins the arrangement, zoom, play rate, column and time rules by values at and next to their
 * limits, where a changed comparison or rounding would show. Tables of cases stream the failing
 * input into the message. Some expectations also cover the review functions used beside these
 * rules, such as the playback period worked out from a bounded rate.
 */
#include "quenmark/core/image_view_rules.h"

#include "quenmark/core/data_column_info.h"
#include "review/image_browser_rules.h"
#include "review/image_record.h"
#include "review/image_tree.h"

#include <gtest/gtest.h>

namespace quenmark {
namespace {

TEST(ImageViewRulesTest, EachLayoutShowsItsWindowsAndOnlyTheAuxiliaryOneDisablesTheTools)
{
    struct Case
    {
        int code;
        ImageLayoutState state;
    };
    const Case cases[] = {
        {kSideBySide, {true, true, false, true}},       {kTopAndBottom, {true, true, false, true}},
        {kPictureInPicture, {true, false, true, true}}, {kPrimaryOnly, {true, false, false, true}},
        {kAuxiliaryOnly, {false, true, false, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageLayoutStateOf(c.code), c.state) << c.code;
    // -1 and 5 lie just outside the codes 0 to 4 and give no state, not a default arrangement.
    EXPECT_FALSE(ImageLayoutStateOf(-1));
    EXPECT_FALSE(ImageLayoutStateOf(5));
}

TEST(ImageViewRulesTest, TwoWindowsShareTheAreaWithATwoPixelGap)
{
    // The area between a tree ending at 300 and the tracking tabs at 900.
    const ImageWindowRects side = ArrangeImageWindows(kSideBySide, 594, 400);
    // (594 - 2) / 2 = 296 for each window, and the second starts at 296 + 2 = 298.
    EXPECT_EQ(side.primary, (PageRect{0, 0, 296, 400}));
    EXPECT_EQ(side.auxiliary, (PageRect{298, 0, 296, 400}));
    const ImageWindowRects stacked = ArrangeImageWindows(kTopAndBottom, 500, 401);
    // (401 - 2) / 2 drops the remainder: the lower window ends at 201 + 199 = 400, one row short
    // of the area.
    EXPECT_EQ(stacked.primary, (PageRect{0, 0, 500, 199}));
    EXPECT_EQ(stacked.auxiliary, (PageRect{0, 201, 500, 199}));
    EXPECT_EQ(ArrangeImageWindows(kPictureInPicture, 500, 400).primary, (PageRect{0, 0, 500, 400}));
    EXPECT_EQ(ArrangeImageWindows(kAuxiliaryOnly, 500, 400).auxiliary, (PageRect{0, 0, 500, 400}));
}

TEST(ImageViewRulesTest, ZoomStepsStopAtTheirLimits)
{
    EXPECT_EQ(ZoomedIn(19.75), 20.0);
    EXPECT_FALSE(ZoomedIn(20.0));
    std::vector<double> out;
    // Each result is fed back until none comes. Quarters come off down to 0.25, which is below 0.3
    // and halves from there; 0.0625 is still above the limit, so one last step gives 0.03125.
    for (std::optional<double> zoom = 1.0; (zoom = ZoomedOut(*zoom));)
        out.push_back(*zoom);
    EXPECT_EQ(out, (std::vector<double>{0.75, 0.5, 0.25, 0.125, 0.0625, 0.03125}));
    // 0.05 in single precision lies just above 0.05: a factor of 0.05 is at the limit.
    EXPECT_FALSE(ZoomedOut(0.05));
}

TEST(ImageViewRulesTest, OnlyATypedPercentageWithinTheRangeIsAZoom)
{
    EXPECT_EQ(TypedZoom("250"), 2.5);
    EXPECT_EQ(TypedZoom(" 250% "), 2.5);
    EXPECT_EQ(TypedZoom("675%"), 6.75);
    EXPECT_EQ(TypedZoom("5"), 0.05);
    // Refused for the range ("4", "0", "-50", "7000%"), for holding no number ("", "%", "abc") or
    // for text after the number ("12abc").
    for (const char* refused : {"7000%", "abc", "0", "", "%", "-50", "12abc", "4"})
        EXPECT_FALSE(TypedZoom(refused)) << refused;
    EXPECT_EQ(TypedZoomText("250"), "250%");
    EXPECT_EQ(TypedZoomText("250%"), "250%");
    EXPECT_EQ(ZoomListEntries(), (std::vector<std::string>{"50%", "100%", "200%", "400%"}));
    EXPECT_EQ(ListedZoom("200%"), 2.0);
    EXPECT_EQ(ListedZoom("400%"), 4.0);
}

TEST(ImageViewRulesTest, PlaybackRateStaysWithinOneToAHundredFramesASecond)
{
    EXPECT_EQ(BoundedImagePlayRate(0), 1u);
    EXPECT_EQ(BoundedImagePlayRate(-1), 1u);
    EXPECT_EQ(BoundedImagePlayRate(101), 100u);
    EXPECT_EQ(BoundedImagePlayRate(10), 10u);
    EXPECT_EQ(review::PlaybackPeriodMs(10), 100);
    EXPECT_EQ(review::PlaybackPeriodMs(3), 333);
    // The rate is bounded first, as 0 frames a second has no period; 1 gives 1000 ms.
    EXPECT_EQ(review::PlaybackPeriodMs(BoundedImagePlayRate(0)), 1000);
}

// The columns' least widths at 1366x768 and scale 1.5: the commands 91, the
// tree's playback 270 wide or 200 packed, the images 242.
TEST(ImageViewRulesTest, ColumnsGiveWayToKeepTheImagesBesideTheTree)
{
    const ImageColumnWidths least{
        .commands = 91, .browser = 270, .compactBrowser = 200, .images = 242, .spacing = 6};
    // The widths lie on both sides of each limit: 91 + 6 + 270 + 6 + 242 = 615 for the wide
    // controls, 91 + 6 + 200 + 6 + 242 = 545 for the packed ones.
    const struct
    {
        int width;
        ImageColumnArrangement arrangement;
    } kCases[] = {
        {2000, {.compactPlayback = false, .toolsBeside = true}},
        {615, {.compactPlayback = false, .toolsBeside = true}},
        {614, {.compactPlayback = true, .toolsBeside = true}},
        {545, {.compactPlayback = true, .toolsBeside = true}},
        {544, {.compactPlayback = true, .toolsBeside = false}},
        {448, {.compactPlayback = true, .toolsBeside = false}},
        // Too narrow for even the packed columns: they wrap as they must.
        {100, {.compactPlayback = true, .toolsBeside = false}},
    };
    for (const auto& [width, arrangement] : kCases)
        EXPECT_EQ(ArrangeImageColumns(least, width), arrangement) << width;
}

TEST(ImageViewRulesTest, RecordsTimesAndDisplayModes)
{
    LayoutPreferences layout;
    EXPECT_FALSE(LayoutRecordApplies(layout));
    layout.graphCount = 2;
    EXPECT_TRUE(LayoutRecordApplies(layout));

    review::ImageRecord image;
    // Both fields are set because each unit reads its own; neither is worked out from the other.
    image.time = 1.5;
    image.timeMs = 1500;
    EXPECT_EQ(ImageTimeInDataUnits(image, UnitMilliseconds), 1500);
    EXPECT_EQ(ImageTimeInDataUnits(image, UnitSeconds), 1.5);
    EXPECT_EQ(ImageTimeInDataUnits(image, 7), -1);

    // The display radios in their order: points, strains, displacements.
    EXPECT_EQ(review::OverlayKindOfRadio(0), 0);
    // The radio order and the kind numbers differ: radios 1 and 2 stand for kinds 2 and 1.
    EXPECT_EQ(review::OverlayKindOfRadio(1), 2);
    EXPECT_EQ(review::OverlayKindOfRadio(2), 1);
}

} // namespace
} // namespace quenmark
