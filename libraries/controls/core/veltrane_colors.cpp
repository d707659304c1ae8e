/*
 * Picks the dialogs' field backgrounds, icon size and colour-list line colours from plain values,
 * without drawing.
 */
#include "controls/core/veltrane_colors.h"

namespace controls {

ColorRef ColoredDialogFieldBackground(bool readOnly)
{
    return readOnly ? kReadOnlyField : kDialogBackground;
}

ColorRef VeltraneEditBackground(bool readOnly)
{
    return readOnly ? kReadOnlyField : kEditBackground;
}

int CheckIconSize(int dpi)
{
    return static_cast<int>(16 * (dpi / 96.0));
}

ColorRef InverseColor(ColorRef color)
{
    // The mask clears the top byte, which the complement would set.
    return ~color & 0xFFFFFF;
}

ColorListLineLook ColorListLine(ColorRef color, bool selected, bool enabled, const SystemColors& system)
{
    ColorListLineLook look{selected ? color : system.window, 0};
    // Selection is tested first, so a selected line ignores `enabled` and is not greyed.
    if (selected)
        look.text = color == 0 ? system.highlightText : InverseColor(color);
    else if (!enabled)
        look.text = system.grayText;
    else
        look.text = color == 0 ? system.windowText : color;
    return look;
}

} // namespace controls
