#pragma once

#include "quenmark/controls/core/colour.h"

#include <string>

namespace quenmark {

// How a test window's tabs are arranged: the Data tab's graph count, the Image
// tab's primary/auxiliary arrangement and its three overlays (grid, scale bar,
// control points). The layout file holds one; a record that was not read from
// a file has these defaults.
struct LayoutPreferences
{
    static constexpr int kGraphCountNotSet = -1;

    int graphCount = kGraphCountNotSet;
    int imageLayout = 0;
    bool gridVisible = false;
    bool scaleBarVisible = false;
    bool controlPointsVisible = false;
    ColorRef gridColour = Rgb(0, 255, 0);
    int gridLineWidth = 1;
    int gridSpacing = 100; // µm
    ColorRef scaleBarColour = Rgb(0xF1, 0xF1, 0xF1);
    ColorRef scaleBarTextColour = Rgb(0xF1, 0xF1, 0xF1);
    int scaleBarLength = 100; // µm
    int scaleBarWidth = 10;
    int scaleBarLocation = 1; // 0 bottom right, 1 bottom left, 2 top left, 3 top right
    ColorRef controlPointColour = Rgb(0, 0, 0);
    int controlPointLineWidth = 2;
    int controlPointRadius = 10;
    int controlPointType = 0; // 0 rectangle, 1 crosshair
    bool showStrainText = true;
    ColorRef strainTextColour = Rgb(255, 255, 255);
    int strainTextFontSize = 12; // points

    bool operator==(const LayoutPreferences&) const = default;
};

// The Image tab's lines of the layout file: IMAGELAYOUT (only for a test with
// auxiliary images), then GRID, SCALEBAR and CONTROLPOINTS.
std::string FormatImageLayoutLines(const LayoutPreferences& layout, bool withImageLayout);

} // namespace quenmark
