/*
 * Pins down how the unit name and the unit choices of one axis differ: in preference order, in
 * their need for a channel and in what they do with odd masks. Each axis is built from a channel
 * mask, a position-unit mask and a load-unit mask, in that order.
 */
#include "devices/axis_unit_names.h"
#include "devices/device_test_support.h"

#include <gtest/gtest.h>

namespace orbisk {
namespace {

using Names = std::vector<std::string>;

TEST(AxisUnitNames, NamePrefersSmallUnitsWhileTheChoicesListLargeOnesFirst)
{
    // Position mask 0x12 is um (bit 1) and mm (bit 4); load mask 0x24 is mN (bit 2) and N (bit 5).
    const ControllerAxis axis = test::AxisWithUnits(kAxisPositionChannel | kAxisLoadChannel, 0x12, 0x24);
    EXPECT_EQ(AxisUnitName(kAxisUnitPosition, axis), "um");
    EXPECT_EQ(AxisUnitChoices(kAxisUnitPosition, axis), (Names{"mm", "um"}));
    EXPECT_EQ(AxisUnitName(kAxisUnitLoad, axis), "mN");
    EXPECT_EQ(AxisUnitChoices(kAxisUnitLoad, axis), (Names{"N", "mN"}));
}

TEST(AxisUnitNames, ChoicesNeedTheChannelButTheNameComesFromTheMaskAlone)
{
    // The load mask names N (bit 5), but the load channel bit is not set.
    const ControllerAxis positionOnly = test::AxisWithUnits(kAxisPositionChannel, 0x2, 0x20);
    EXPECT_TRUE(AxisUnitChoices(kAxisUnitLoad, positionOnly).empty());
    EXPECT_EQ(AxisUnitName(kAxisUnitLoad, positionOnly), "N");
    EXPECT_TRUE(AxisUnitChoices(kAxisUnitPosition, test::AxisWithUnits(kAxisLoadChannel, 0x2, 0)).empty());
}

TEST(AxisUnitNames, EdgesOfTheMasksAndKinds)
{
    // "%" names a strain axis but is never offered.
    const ControllerAxis strain = test::AxisWithUnits(kAxisPositionChannel, 0x1, 0);
    EXPECT_EQ(AxisUnitName(kAxisUnitPosition, strain), "%");
    EXPECT_TRUE(AxisUnitChoices(kAxisUnitPosition, strain).empty());
    // No unit at all, and a kind that is neither: "um" and nothing offered.
    const ControllerAxis bare = test::AxisWithUnits(kAxisPositionChannel | kAxisLoadChannel, 0, 0);
    EXPECT_EQ(AxisUnitName(kAxisUnitPosition, bare), "um");
    EXPECT_EQ(AxisUnitName(kAxisUnitLoad, bare), "um");
    // Channel mask 3 has both channels, so the results come from kind 2 alone.
    EXPECT_EQ(AxisUnitName(2, test::AxisWithUnits(3, 0x10, 0x20)), "um");
    EXPECT_TRUE(AxisUnitChoices(2, test::AxisWithUnits(3, 0x10, 0x20)).empty());
    // Every load unit, in the order the dialogs list them.
    EXPECT_EQ(AxisUnitChoices(kAxisUnitLoad, test::AxisWithUnits(kAxisLoadChannel, 0, 0x1BEC)),
              (Names{"N", "mN", "uN", "psi", "mmHg", "kPa", "MPa", "Nm", "Nmm"}));
    // 0x2412 sets bits 1, 4, 10 and 13.
    EXPECT_EQ(AxisUnitChoices(kAxisUnitPosition, test::AxisWithUnits(kAxisPositionChannel, 0x2412, 0)),
              (Names{"mm", "um", "Deg", "mL"}));
}

} // namespace
} // namespace orbisk
