#pragma once

#include "quenmark/controls/core/colour.h"

#include <string>
#include <vector>

// The records are named as the image window calls them; the data grid has a
// GridSettings of its own, hence the namespace.
namespace quenmark::overlay {

// The measuring grid over a test image.
struct GridSettings
{
    ColorRef lineColour = Rgb(0, 255, 0);
    int lineWidth = 1; // pixels
    int spacing = 100; // µm

    bool operator==(const GridSettings&) const = default;
};

// The scale bar drawn in a corner of the shown image, with its length as text.
struct ScaleBarSettings
{
    static constexpr int kBottomRight = 0;
    static constexpr int kBottomLeft = 1;
    static constexpr int kTopLeft = 2;
    static constexpr int kTopRight = 3;

    ColorRef barColour = Rgb(0xF1, 0xF1, 0xF1);
    ColorRef textColour = Rgb(0xF1, 0xF1, 0xF1);
    int length = 100;  // µm
    int barWidth = 10; // height of the bar, window pixels
    int position = kBottomLeft;

    bool operator==(const ScaleBarSettings&) const = default;
};

// The control points a test logged per image, drawn over the image, with the
// measured strain beside them.
struct ControlPointSettings
{
    static constexpr int kRectangle = 0;
    static constexpr int kCrosshair = 1;

    ColorRef pointColour = Rgb(0, 0, 0);
    int lineWidth = 2; // pixels
    int radius = 10;   // image pixels
    int pointType = kRectangle;
    bool showStrainText = true;
    ColorRef textColour = Rgb(255, 255, 255);
    int fontSize = 12; // points

    bool operator==(const ControlPointSettings&) const = default;
};

// The three overlays of an image window and whether each shows: what the
// layout file keeps of them.
struct ImageOverlays
{
    bool gridShown = false;
    bool scaleBarShown = false;
    bool controlPointsShown = false;
    GridSettings grid;
    ScaleBarSettings scaleBar;
    ControlPointSettings controlPoints;

    bool operator==(const ImageOverlays&) const = default;
};

// The GRID, SCALEBAR and CONTROLPOINTS lines, each ended by "\n".
std::string WriteTemplateLines(const ImageOverlays& overlays);
// Takes one of those lines, split at "," (keyword first): fields the line
// lacks keep their values. False, nothing taken, for any other line.
bool ReadTemplateLine(const std::vector<std::string>& fields, ImageOverlays& overlays);

} // namespace quenmark::overlay
