#include "orbisk-qt/axis_unit_combo.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace orbisk {
namespace {

TEST(FillAxisUnitCombo, ReplacesTheEntriesAndSelectsTheFirst)
{
    QComboBox combo;
    combo.addItems({"old", "entries"});
    ControllerAxis axis;
    axis.channelMask = kAxisPositionChannel;
    axis.positionUnitMask = 0x12;
    axis.loadUnitMask = 0x24;
    FillAxisUnitCombo(combo, axis, kAxisUnitPosition);
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(0), "mm");
    EXPECT_EQ(combo.itemText(1), "um");
    EXPECT_EQ(combo.currentIndex(), 0);
    // Without the load channel the load combo stays empty, with nothing selected.
    FillAxisUnitCombo(combo, axis, kAxisUnitLoad);
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(combo.currentIndex(), -1);
}

} // namespace
} // namespace orbisk
