/*
 * Compares the field backgrounds, icon sizes and colour-list lines with fixed expected values.
 */
#include "controls/core/veltrane_colors.h"

#include <gtest/gtest.h>

namespace controls {
namespace {

TEST(VeltraneColors, FieldsOfAColoredDialogAndTheStyledEdit)
{
    EXPECT_EQ(ColoredDialogFieldBackground(true), 0xEEEEEEu);
    EXPECT_EQ(ColoredDialogFieldBackground(false), 0xFAFAFAu);
    EXPECT_EQ(VeltraneEditBackground(true), 0xEEEEEEu);
    EXPECT_EQ(VeltraneEditBackground(false), 0xFFFFFFu);
}

TEST(VeltraneColors, CheckIconsGrowWithTheDisplaysDpi)
{
    EXPECT_EQ(CheckIconSize(96), 16);
    // 120 / 96 = 1.25, and 16 * 1.25 = 20.
    EXPECT_EQ(CheckIconSize(120), 20);
    EXPECT_EQ(CheckIconSize(144), 24);
    EXPECT_EQ(CheckIconSize(100), 16); // 16.67, truncated
}

TEST(VeltraneColors, ColorListLines)
{
    // The highlight text is one off white on purpose: the inverse of black is 0xFFFFFF, so
    // 0xFFFFFE in a result proves the system colour was used.
    const SystemColors system{0xFFFFFF, 0x000000, 0xFFFFFE, 0x808080};
    struct Case
    {
        ColorRef color;
        bool selected;
        bool enabled;
        ColorListLineLook look;
    };
    // The last two cases differ only in `enabled` and expect the same look, as selection outranks
    // the disabled state.
    const Case cases[] = {
        {0xFFFFFF, false, true, {0xFFFFFF, 0xFFFFFF}}, // white on the window
        {0xFFFFFF, true, true, {0xFFFFFF, 0x000000}},  // black on white
        {0x0000FF, true, true, {0x0000FF, 0xFFFF00}},  // red filled, cyan text
        {0x0000FF, false, false, {0xFFFFFF, 0x808080}}, {0x000000, false, true, {0xFFFFFF, 0x000000}},
        {0x000000, true, true, {0x000000, 0xFFFFFE}},   {0x000000, true, false, {0x000000, 0xFFFFFE}},
    };
    // The streamed inputs name the failing case.
    for (const Case& c : cases)
        EXPECT_EQ(ColorListLine(c.color, c.selected, c.enabled, system), c.look)
            << std::hex << c.color << " selected " << c.selected << " enabled " << c.enabled;
}

} // namespace
} // namespace controls
