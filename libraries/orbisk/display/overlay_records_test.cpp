/*
 * The tests cover the display records that stand behind the live-video overlay: the draggable
 * rectangle, the line-profile box, the overlay that owns a rectangle, and the image view settings.
 * Geometry is checked by moving a record and reading its public fields, so the expected numbers
 * come from the default rectangle of 524 to 1524 on both axes. Settings are checked by filling an
 * in-memory store, building a record from it, and reading back the fields or the text written. The
 * overlay test also swaps the process-wide shared store, and puts an empty one in place before it
 * ends.
 */
#include "display/display_overlay.h"
#include "display/display_settings_store.h"
#include "display/image_view_settings.h"
#include "display/line_profile_overlay.h"
#include "display/resize_rect.h"

#include <gtest/gtest.h>

namespace orbisk {
namespace {

TEST(ResizeRect, DefaultsHandlesAndEdges)
{
    ResizeRect rect;
    EXPECT_EQ(rect.m_Left, 524);
    EXPECT_EQ(rect.m_Right, 1524);
    EXPECT_EQ(rect.m_Top, 524);
    EXPECT_EQ(rect.m_Bottom, 1524);
    struct Case
    {
        int code;
        int32_t x;
        int32_t y;
    };
    // Quarter handles lie halfway between the centre and an edge: handle 8 has x = (1024 + 524) /
    // 2 = 774, and handle 11 has y = (1024 + 1524) / 2 = 1274. Codes 16 and -1 are just outside
    // the valid range and give the point (-1, -1).
    for (const Case& c : {Case{0, 524, 524}, Case{2, 1524, 1524}, Case{5, 1524, 1024}, Case{8, 774, 524},
                          Case{11, 1524, 1274}, Case{15, 524, 774}, Case{16, -1, -1}, Case{-1, -1, -1}}) {
        const ResizeRect::HandlePoint point = rect.GetHandlePoint(c.code);
        EXPECT_EQ(point.x, c.x) << c.code;
        EXPECT_EQ(point.y, c.y) << c.code;
        EXPECT_FALSE(point.selected);
    }
    rect.SelectHandle(8);
    EXPECT_TRUE(rect.GetHandlePoint(8).selected);
    EXPECT_EQ(rect.GetHandleColor(8), 0x00FFFFu);
    EXPECT_EQ(rect.GetHandleColor(9), 13408074u);

    // An odd width shows the integer division: (10 + 21) / 2 = 15 and (21 - 10) / 2 = 5. Centre
    // plus half width is then 20 rather than 21, so the edges cannot be rebuilt exactly from the
    // centre form.
    rect.SetEdges(10, 21, 0, 5);
    EXPECT_EQ(rect.m_CenterX, 15);
    EXPECT_EQ(rect.m_CenterY, 2);
    EXPECT_EQ(rect.m_HalfWidth, 5);
    EXPECT_EQ(rect.m_HalfHeight, 2);
}

TEST(ResizeRect, SelectedHandleMovesItsEdgesOnly)
{
    struct Case
    {
        uint8_t handle;
        int32_t left, right, top, bottom;
    };
    // The rows cover two corners, two edge centres, a quarter handle and no selection, all moved
    // by (30, 40). Handle 5 takes only the 30 on its right edge and handle 6 only the 40 on its
    // bottom edge, while handle 9 and kNoHandle leave the rectangle alone.
    const Case cases[] = {
        {0, 554, 1524, 564, 1524}, {2, 524, 1554, 524, 1564}, {5, 524, 1554, 524, 1524},
        {6, 524, 1524, 524, 1564}, {9, 524, 1524, 524, 1524}, {kNoHandle, 524, 1524, 524, 1524},
    };
    for (const Case& c : cases) {
        ResizeRect rect;
        rect.SelectHandle(c.handle);
        rect.MoveSelectedHandle(30, 40);
        EXPECT_EQ(rect.m_Left, c.left) << int(c.handle);
        EXPECT_EQ(rect.m_Right, c.right) << int(c.handle);
        EXPECT_EQ(rect.m_Top, c.top) << int(c.handle);
        EXPECT_EQ(rect.m_Bottom, c.bottom) << int(c.handle);
    }
    // Dragging an edge past its opposite is allowed; the painter copes.
    ResizeRect rect;
    // Handle 7 carries the left edge to 524 + 1200 = 1724, beyond the right edge at 1524, so the
    // half width is (1524 - 1724) / 2 = -100. Code that reads the half sizes has to accept
    // negative values.
    rect.SelectHandle(7);
    rect.MoveSelectedHandle(1200, 0);
    EXPECT_EQ(rect.m_HalfWidth, -100);
}

TEST(LineProfileOverlay, ProfileBoxColumnsAndEdgePairs)
{
    LineProfileOverlay profile;
    // The x values come in reversed and are stored in order. Nine columns over a width of 100
    // stand 10 apart, from 110 to 190, on the top edge y = 50, with no column on either side edge.
    EXPECT_EQ(profile.SetProfileBox(200, 50, 100, 80, 9), 0);
    EXPECT_EQ(profile.m_Left, 100);
    EXPECT_EQ(profile.m_Top, 50);
    EXPECT_EQ(profile.m_Right, 200);
    EXPECT_EQ(profile.m_Bottom, 80);
    EXPECT_TRUE(profile.m_Valid);
    EXPECT_EQ(profile.m_ColumnCount, 9u);
    std::vector<CnPixelLoc> expected;
    for (int32_t x = 110; x <= 190; x += 10)
        expected.push_back({x, 50});
    EXPECT_EQ(profile.GetSamplePoints(), expected);

    const std::vector<EdgePair> pairs{{{110, 52}, {110, 70}}, {{120, 53}, {120, 71}}};
    profile.SetEdgePairs(pairs);
    EXPECT_EQ(profile.GetEdgePairs(), pairs);
    // Edge pairs and sample points are separate lists, so clearing the pairs must keep the nine
    // columns.
    profile.ClearEdgePairs();
    EXPECT_TRUE(profile.GetEdgePairs().empty());
    EXPECT_EQ(profile.GetSamplePoints().size(), 9u);

    // Narrower than the maximum: one column per pixel, all at the corner.
    profile.SetProfileBox(0, 0, 5, 30, 9);
    EXPECT_EQ(profile.m_ColumnCount, 5u);
    EXPECT_EQ(profile.GetSamplePoints(), std::vector<CnPixelLoc>(5, CnPixelLoc{0, 0}));

    // No columns allowed: the old points stay.
    profile.SetProfileBox(0, 0, 100, 30, 0);
    EXPECT_EQ(profile.GetSamplePoints().size(), 5u);
    profile.Reset();
    EXPECT_FALSE(profile.m_Valid);
    EXPECT_TRUE(profile.GetSamplePoints().empty());
}

TEST(DisplayOverlay, TakesColourAndMessageFlagFromTheSharedValues)
{
    auto store = std::make_shared<InMemorySettingsStore>();
    DisplaySettingsStore settings(store);
    DisplayOverlay defaults(settings);
    EXPECT_EQ(defaults.m_ResizeRect.m_Color, 13408074u);
    EXPECT_TRUE(defaults.m_ShowStrainControlMsg);
    EXPECT_EQ(defaults.m_InfoText, "2048x2048 ");

    EXPECT_TRUE(settings.WriteValue("ResizeRectColor", 0xFF));
    // The flag is stored as an integer and anything but zero shows the message, negative values
    // included. Each pass builds a new overlay after the write.
    for (auto [stored, shown] : {std::pair{0, false}, {1, true}, {-7, true}}) {
        settings.WriteValue("ShowStrainControlMsg", stored);
        DisplayOverlay overlay(settings);
        EXPECT_EQ(overlay.m_ShowStrainControlMsg, shown) << stored;
        EXPECT_EQ(overlay.m_ResizeRect.m_Color, 0xFFu);
    }
    // Numbers are kept as decimal text under the "DisplaySettings" section, so 0xFF appears as
    // "255". A key that was not written gives back the default passed to the read.
    EXPECT_EQ(store->GetString("DisplaySettings", "ResizeRectColor", ""), "255");
    EXPECT_EQ(settings.ReadValue("LastMaintenanceDay", 42), 42);

    // The shared store serves overlays made without one.
    DisplaySettingsStore::InstallSharedStore(store);
    EXPECT_EQ(DisplayOverlay().m_ResizeRect.m_Color, 0xFFu);
    // The shared store outlives this test, so an empty one replaces it; otherwise later overlays
    // made without a store would pick up the colour written here.
    DisplaySettingsStore::InstallSharedStore(std::make_shared<InMemorySettingsStore>());
}

TEST(CImageViewSettings, ReadsTheProfileWithDefaultsAndWritesItBack)
{
    InMemorySettingsStore profile;
    CImageViewSettings defaults(profile);
    EXPECT_EQ(defaults.m_nLineWidth, 2);
    EXPECT_EQ(defaults.m_ArrowHeadColour, 0x00FFFF);
    EXPECT_DOUBLE_EQ(defaults.m_vectorScaleFactor, 1.0);
    EXPECT_DOUBLE_EQ(defaults.m_ContourWavelengthMax, 656);
    EXPECT_TRUE(defaults.m_polyDataUseNeighAvg);
    EXPECT_FALSE(defaults.m_Overlay.m_ShowBox);

    // A value that is present but not a number reads as 0.0, not as the default of 1.0 that a
    // missing key gives.
    profile.SetString("DisplaySettings", "m_vectorScaleFactor", "abc");
    profile.SetString("DisplaySettings", "m_ContourValMax", "2.75");
    profile.SetInt("DisplaySettings", "m_polyDataUseNeighAvg", 0);
    profile.SetInt("DisplaySettings", "GraphShowX", 5);
    profile.SetInt("DisplaySettings", "GridSpacing", 250);
    profile.SetInt("DisplaySettings", "GraphSizeY", 120);
    CImageViewSettings read(profile);
    EXPECT_DOUBLE_EQ(read.m_vectorScaleFactor, 0.0);
    EXPECT_DOUBLE_EQ(read.m_ContourValMax, 2.75);
    EXPECT_FALSE(read.m_polyDataUseNeighAvg);
    EXPECT_TRUE(read.m_GraphShowX);
    EXPECT_FLOAT_EQ(read.m_GridSpacing, 250.0f);
    EXPECT_EQ(read.m_GraphSizeY, 120);

    // 0.125 has an exact binary form, so the text and the value read back can be compared without
    // a tolerance.
    read.m_polyDataScaleFactor = 0.125;
    InMemorySettingsStore written;
    read.Write(written);
    EXPECT_EQ(written.GetString("DisplaySettings", "m_polyDataScaleFactor", ""), "0.125");
    EXPECT_EQ(written.GetString("DisplaySettings", "GridSpacing", ""), "250");
    // A second record built from the written store shows that Write also carries the values that
    // were read from the first profile, not just the field changed above.
    CImageViewSettings again(written);
    EXPECT_DOUBLE_EQ(again.m_polyDataScaleFactor, 0.125);
    EXPECT_DOUBLE_EQ(again.m_ContourValMax, 2.75);
    EXPECT_FALSE(again.m_polyDataUseNeighAvg);
}

TEST(CImageViewSettings, ViewStateStaysOutOfTheProfileAndCopiesWhole)
{
    CImageViewSettings settings;
    EXPECT_EQ(settings.m_EditMode, 1);
    EXPECT_EQ(settings.m_SelectedVertexColor, 4862924);
    EXPECT_EQ(settings.m_TemplatePreviewColor, 0x00FFFF); // yellow
    settings.m_ZoomX = 2.5;
    settings.m_OverlayKind = 2;
    settings.m_TemplatePreviewOutlines = {{{1, 2}, {3, 4}}};
    InMemorySettingsStore written;
    settings.Write(written);
    EXPECT_FALSE(written.Contains("DisplaySettings", "m_ZoomX"));
    // The zoom and overlay kind were changed before the write, yet a record built from that store
    // starts from 1.0 and 0 again.
    CImageViewSettings read(written);
    EXPECT_DOUBLE_EQ(read.m_ZoomX, 1.0);
    EXPECT_EQ(read.m_OverlayKind, 0);

    // Copying, unlike Write, takes the view state along, including the nested outline points.
    const CImageViewSettings copy = settings;
    EXPECT_DOUBLE_EQ(copy.m_ZoomX, 2.5);
    ASSERT_EQ(copy.m_TemplatePreviewOutlines.size(), 1u);
    EXPECT_DOUBLE_EQ(copy.m_TemplatePreviewOutlines[0][1].y, 4);
}

} // namespace
} // namespace orbisk
