/*
 * Checks the text lines in which image overlays are stored in a template. Records are written to
 * GRID, SCALEBAR and CONTROLPOINTS lines, compared with the exact text, then split and read back
 * for equality. Shortened and foreign lines are read on their own.
 */
#include "quenmark/core/overlay_settings.h"

#include "quenmark/core/text_helpers.h"

#include <gtest/gtest.h>

namespace quenmark::overlay {
namespace {

// Empty pieces, such as one after the final newline, are skipped; every other line must be
// recognised, and a failure prints the line.
ImageOverlays ReadLines(const std::string& text)
{
    ImageOverlays overlays;
    for (const std::string& line : SplitString(text, '\n')) {
        if (!line.empty()) {
            EXPECT_TRUE(ReadTemplateLine(SplitString(line, ','), overlays)) << line;
        }
    }
    return overlays;
}

TEST(OverlaySettingsTest, DefaultsWriteTheirThreeLinesAndReadBackEqual)
{
    const std::string lines = WriteTemplateLines(ImageOverlays());
    EXPECT_EQ(lines, "GRID,0,100,0,255,0,1\n"
                     "SCALEBAR,0,241,241,241,241,241,241,1,10,100\n"
                     "CONTROLPOINTS,0,2,0,10,0,0,0,1,12,255,255,255\n");
    EXPECT_EQ(ReadLines(lines), ImageOverlays());
}

TEST(OverlaySettingsTest, EveryFieldWrittenInItsPlaceAndReadBack)
{
    // Each number is distinct within its line apart from flags and small codes, so swapped fields
    // would show. The written order differs from the member order: the grid's spacing 250 comes
    // before its colour and width.
    ImageOverlays overlays;
    overlays.gridShown = true;
    overlays.grid = {Rgb(1, 2, 3), 4, 250};
    overlays.scaleBarShown = true;
    overlays.scaleBar = {Rgb(5, 6, 7), Rgb(8, 9, 10), 500, 12, ScaleBarSettings::kTopRight};
    overlays.controlPointsShown = true;
    overlays.controlPoints = {Rgb(11, 12, 13), 3, 7, ControlPointSettings::kCrosshair, false,
                              Rgb(14, 15, 16), 9};
    const std::string lines = WriteTemplateLines(overlays);
    EXPECT_EQ(lines, "GRID,1,250,1,2,3,4\n"
                     "SCALEBAR,1,5,6,7,8,9,10,3,12,500\n"
                     "CONTROLPOINTS,1,3,1,7,11,12,13,0,9,14,15,16\n");
    EXPECT_EQ(ReadLines(lines), overlays);
}

TEST(OverlaySettingsTest, ShortLinesKeepWhatTheyLackAndOlderControlPointLinesAreLabelled)
{
    ImageOverlays overlays;
    // Set away from the defaults so that the control point line below has something to replace.
    overlays.controlPoints.showStrainText = false;
    overlays.controlPoints.fontSize = 30;
    ASSERT_TRUE(ReadTemplateLine(SplitString("SCALEBAR,1,1,2,3", ','), overlays));
    ASSERT_TRUE(ReadTemplateLine(SplitString("CONTROLPOINTS,1,4,1,6,0,0,255", ','), overlays));
    EXPECT_TRUE(overlays.scaleBarShown);
    EXPECT_EQ(overlays.scaleBar.barColour, Rgb(1, 2, 3));
    EXPECT_EQ(overlays.scaleBar.textColour, ScaleBarSettings().textColour);
    EXPECT_EQ(overlays.scaleBar.length, 100);
    EXPECT_EQ(overlays.controlPoints.pointColour, Rgb(0, 0, 255));
    // The line ends after the point colour, yet label display and font size do not keep false and
    // 30: they become true and 12.
    EXPECT_TRUE(overlays.controlPoints.showStrainText);
    EXPECT_EQ(overlays.controlPoints.fontSize, 12);

    // The keyword must match as a whole: "GRIDS" is not "GRID".
    for (const char* other : {"GRIDS,1", "IMAGELAYOUT,2", ""})
        EXPECT_FALSE(ReadTemplateLine(SplitString(other, ','), overlays)) << other;
}

} // namespace
} // namespace quenmark::overlay
