#pragma once

#include "quenmark/core/overlay_settings.h"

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
    overlay::ImageOverlays overlays;

    bool operator==(const LayoutPreferences&) const = default;
};

// The Image tab's lines of the layout file: IMAGELAYOUT (only for a test with
// auxiliary images), then GRID, SCALEBAR and CONTROLPOINTS.
std::string FormatImageLayoutLines(const LayoutPreferences& layout, bool withImageLayout);

} // namespace quenmark
