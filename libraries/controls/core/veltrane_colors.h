#pragma once

#include "display/resize_rect.h"

namespace controls {

using orbisk::ColorRef;

// The light look of the analysis program's dialogs (0x00BBGGRR values).
constexpr ColorRef kDialogBackground = 0xFAFAFA;
constexpr ColorRef kReadOnlyField = 0xEEEEEE;
constexpr ColorRef kEditBackground = 0xFFFFFF;
constexpr ColorRef kFieldText = 0x000000;

// The background of an edit field in a coloured dialog: writable ones on the
// dialog's background, read-only ones light grey (with black text, kFieldText).
ColorRef ColoredDialogFieldBackground(bool readOnly);

// The styled edit outside a coloured dialog: white, or light grey read-only.
ColorRef VeltraneEditBackground(bool readOnly);

// The side of the styled check box's icons at a display's dots per inch.
int CheckIconSize(int dpi);

// The system colours a colour-list line may be drawn with.
struct SystemColors
{
    ColorRef window;
    ColorRef windowText;
    ColorRef highlightText;
    ColorRef grayText;
};

// One line of the colour list: what its rectangle is filled with, and its text colour.
struct ColorListLineLook
{
    ColorRef fill;
    ColorRef text;
    bool operator==(const ColorListLineLook&) const = default;
};

ColorRef InverseColor(ColorRef color);
// A line in its colour; selected, filled with it and written in the inverse.
// Colour 0 (black) writes in the system's own text colours.
ColorListLineLook ColorListLine(ColorRef color, bool selected, bool enabled, const SystemColors& system);

} // namespace controls
