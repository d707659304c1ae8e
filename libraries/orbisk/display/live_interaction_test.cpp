/*
 * Drives LiveInteraction with made-up mouse and key events and checks the overlay record and the
 * reported texts. The fixture switches the interaction on, shows both markers and collects each
 * report in a list. Most tests hover first, because the hover decides what a following press and
 * drag will move. Expected numbers rest on the overlay's initial positions, so changing those
 * breaks these tests.
 */
#include "display/display_settings_store.h"
#include "display/live_interaction.h"

#include <gtest/gtest.h>

#include <memory>

namespace orbisk {
namespace {

struct LiveInteractionTest : ::testing::Test
{
    // A private in-memory store keeps the tests independent of the shared settings. The overlay is
    // declared before the interaction because the latter keeps a reference to it.
    DisplayOverlay overlay{DisplaySettingsStore(std::make_shared<InMemorySettingsStore>())};
    LiveInteraction live{overlay};
    std::vector<std::pair<int, std::string>> reports;

    void SetUp() override
    {
        // Off by default, and then every event is ignored.
        live.m_Enabled = true;
        live.SetReporter([this](int code, const std::string& text) { reports.emplace_back(code, text); });
        overlay.m_ShowMarker1 = overlay.m_ShowMarker2 = true; // markers at (500, 200) and (500, 400)
    }
};

// Probes the strict limit of 20 pixels on both axes: 519 is 19 away from the marker at 500 and
// highlights it, 520 does not. A hover recomputes both flags, so no case depends on the one
// before.
TEST_F(LiveInteractionTest, HoverHighlightsTheMarkerWithinReach)
{
    struct Case
    {
        CnPixelLoc point;
        bool first;
        bool second;
    };
    const Case cases[] = {
        {{519, 200}, true, false}, {{520, 200}, false, false}, {{500, 181}, true, false},
        {{481, 419}, false, true}, {{500, 380}, false, false},
    };
    for (const Case& c : cases) {
        live.MouseMove(c.point);
        EXPECT_EQ(overlay.m_Marker1Highlighted, c.first) << c.point.x << "," << c.point.y;
        EXPECT_EQ(overlay.m_Marker2Highlighted, c.second) << c.point.x << "," << c.point.y;
    }
    // Both within reach: the first marker wins.
    overlay.m_Marker2Y = 210;
    // The point is 5 pixels from both markers on each axis, now that the second one sits at (500,
    // 210).
    live.MouseMove({505, 205});
    EXPECT_TRUE(overlay.m_Marker1Highlighted);
    EXPECT_FALSE(overlay.m_Marker2Highlighted);
}

// The second marker starts at (500, 400). The drag adds (10, -20), then the release adds (10,
// -10), which ends at (520, 370).
TEST_F(LiveInteractionTest, DraggingAndArrowKeysMoveTheHighlightedMarkerAndReportTheDistance)
{
    live.MouseMove({505, 405});
    live.LeftButtonDown({505, 405});
    live.MouseMove({515, 385});
    EXPECT_EQ(overlay.m_Marker2X, 510);
    EXPECT_EQ(overlay.m_Marker2Y, 380);
    live.LeftButtonUp({525, 375});
    EXPECT_EQ(overlay.m_Marker2X, 520);
    EXPECT_EQ(overlay.m_Marker2Y, 370);
    EXPECT_EQ(overlay.m_Marker1X, 500);
    // Only the release reports; the moves before it do not.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], std::make_pair(kUiMarkerDistance, std::string("171.2")));

    live.ArrowKey(0, -1);
    live.ArrowKey(-1, 0);
    EXPECT_EQ(overlay.m_Marker2X, 519);
    EXPECT_EQ(overlay.m_Marker2Y, 369);
    // Each arrow key adds one report. From (519, 369) the distance is the root of 361 + 28561,
    // about 170.06.
    EXPECT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports.back().second, "170.1");
}

TEST_F(LiveInteractionTest, ClickWithoutMovementChangesNothingAndReportsOnce)
{
    overlay.m_ShowResizeRect = true;
    live.MouseMove({500, 200});
    live.LeftButtonDown({500, 200});
    live.LeftButtonUp({500, 200});
    EXPECT_EQ(overlay.m_Marker1X, 500);
    EXPECT_EQ(overlay.m_Marker1Y, 200);
    // At x = 500 the pointer is exactly 24 from the left edge at 524, just out of reach, so no
    // handle was picked.
    EXPECT_EQ(overlay.m_ResizeRect.m_Left, 524);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], std::make_pair(kUiMarkerDistance, std::string("200.0")));
}

TEST_F(LiveInteractionTest, HoverSelectsAHandleAndDraggingMovesItsEdges)
{
    overlay.m_ShowMarker1 = overlay.m_ShowMarker2 = false;
    overlay.m_ShowResizeRect = true; // edges 524..1524, handle size 20: reach 24
    struct Case
    {
        CnPixelLoc point;
        uint8_t handle;
    };
    // The points at 1501, 1547 and 501 are 23 away from an edge and still count; 1548 is 24 away
    // and does not. (774, 524) lies on the top edge a quarter of the way along, and (1024, 1024)
    // is the centre; neither picks a handle.
    const Case cases[] = {
        {{530, 530}, 0},         {{1501, 530}, 1},          {{1547, 1547}, 2},         {{501, 1524}, 3},
        {{1024, 540}, 4},        {{1524, 1010}, 5},         {{1030, 1524}, 6},         {{524, 1024}, 7},
        {{774, 524}, kNoHandle}, {{1548, 1024}, kNoHandle}, {{1024, 1024}, kNoHandle},
    };
    for (const Case& c : cases) {
        live.MouseMove(c.point);
        EXPECT_EQ(overlay.m_ResizeRect.m_SelectedHandle, c.handle) << c.point.x << "," << c.point.y;
    }
    // Picks handle 5, the middle of the right edge. The steps of 40 and 20 take that edge from
    // 1524 to 1584, while the vertical movement leaves top and bottom alone.
    live.MouseMove({1520, 1030});
    live.LeftButtonDown({1520, 1030});
    live.MouseMove({1560, 1090});
    live.LeftButtonUp({1580, 1090});
    EXPECT_EQ(overlay.m_ResizeRect.m_Right, 1584);
    EXPECT_EQ(overlay.m_ResizeRect.m_Top, 524);
    EXPECT_EQ(overlay.m_ResizeRect.m_Bottom, 1524);
    EXPECT_EQ(overlay.m_ResizeRect.m_SelectedHandle, 5); // kept while the button was down
    EXPECT_TRUE(reports.empty());
}

// Follows one drag from the first press to the reported width, then two more presses that show
// when the old mean stays and when it is replaced.
TEST_F(LiveInteractionTest, DraggedBoxMakesTheProfileAndTheMeasurementReportsTheMeanWidth)
{
    overlay.m_ShowMarker1 = overlay.m_ShowMarker2 = false;
    overlay.m_ShowCornerBox = overlay.m_ShowScanLines = true;
    overlay.m_MaxProfileColumns = 3;
    std::vector<CnPixelLoc> asked;
    // Stands in for the edge search: the first edge lies 2 below the top, and the second is raised
    // from the bottom by a different amount per column, so that the widths differ.
    live.SetEdgeFinder([&](const std::vector<CnPixelLoc>& points, int32_t bottom) {
        asked = points;
        std::vector<EdgePair> pairs;
        for (const CnPixelLoc& p : points)
            pairs.push_back({{p.x, p.y + 2}, {p.x, bottom - (p.x % 7)}});
        return pairs;
    });

    live.LeftButtonDown({100, 50});
    live.MouseMove({119, 90});
    EXPECT_FALSE(overlay.m_LineProfile.m_Valid); // 19 pixels wide
    live.MouseMove({120, 90});
    EXPECT_TRUE(overlay.m_LineProfile.m_Valid);
    live.LeftButtonUp({140, 80});
    EXPECT_EQ(overlay.m_CornerX2, 140);
    EXPECT_EQ(overlay.m_CornerY2, 80);
    // The final box is 40 wide, so 3 columns have a spacing of 10.
    EXPECT_EQ(asked, (std::vector<CnPixelLoc>{{110, 50}, {120, 50}, {130, 50}}));
    EXPECT_TRUE(overlay.m_ShowEdgePairs);
    EXPECT_EQ(overlay.m_LineProfile.GetEdgePairs().size(), 3u);
    // With top 50 and bottom 80 the first edge is at 52. The remainders 5, 1 and 4 put the second
    // at 75, 79 and 76, which gives 23, 27 and 24.
    EXPECT_EQ(live.ProfileWidths(), (std::vector<double>{23, 27, 24}));
    EXPECT_DOUBLE_EQ(live.MeanWidth(), 74.0 / 3);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], std::make_pair(kUiProfileMeanWidth, std::string("24.7")));

    // Too small a box: the profile goes, nothing is measured, the width shows 0.
    live.SetEdgeFinder(nullptr);
    live.LeftButtonDown({100, 50});
    live.LeftButtonUp({110, 60});
    EXPECT_FALSE(overlay.m_LineProfile.m_Valid);
    // The 10-pixel box is rejected before any measurement, so the mean of the earlier drag is
    // reported again.
    EXPECT_EQ(reports.back(), std::make_pair(kUiProfileMeanWidth, std::string("24.7")));
    live.LeftButtonDown({100, 50});
    live.LeftButtonUp({200, 100});
    // This box is large enough and is measured, but with no edge finder there are no pairs and the
    // mean becomes 0.
    EXPECT_EQ(reports.back(), std::make_pair(kUiProfileMeanWidth, std::string("0.0")));
}

TEST_F(LiveInteractionTest, RightClickPlacesTheBoxAndNothingReactsWhenOff)
{
    live.RightButtonDown({321, 123});
    EXPECT_EQ(overlay.m_BoxCenterX, 321);
    EXPECT_EQ(overlay.m_BoxCenterY, 123);

    live.m_Enabled = false;
    live.RightButtonDown({1, 1});
    // This is exactly where the first marker lies, so the hover would highlight it if the
    // interaction were on.
    live.MouseMove({500, 200});
    live.LeftButtonDown({500, 200});
    live.LeftButtonUp({600, 300});
    live.ArrowKey(1, 0);
    EXPECT_EQ(overlay.m_BoxCenterX, 321);
    EXPECT_FALSE(overlay.m_Marker1Highlighted);
    EXPECT_EQ(overlay.m_Marker1X, 500);
    EXPECT_TRUE(reports.empty());
}

// Checks both axes with whole scale factors: 639 in a window 640 wide becomes 1278 for a picture
// 1280 wide. Negative input stays negative, so -10 becomes -20.
TEST(LiveInteraction, WindowPositionsScaleToImagePixels)
{
    EXPECT_EQ(LiveInteraction::ToImage(320, 240, 640, 480, 2048, 2048), (CnPixelLoc{1024, 1024}));
    EXPECT_EQ(LiveInteraction::ToImage(639, 0, 640, 480, 1280, 960), (CnPixelLoc{1278, 0}));
    EXPECT_EQ(LiveInteraction::ToImage(-10, -3, 640, 480, 1280, 960), (CnPixelLoc{-20, -6}));
}

} // namespace
} // namespace orbisk
