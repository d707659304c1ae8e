/*
 * Checks the unit code table and the unit lookups of an axis together, because the lookups return
 * those codes. The cases cover the round trip between code and text, the preference orders, the
 * channel requirement and the length limit of a name.
 */
#include "devices/axis_unit_code.h"
#include "devices/controller_axis.h"
#include "devices/device_test_support.h"

#include <gtest/gtest.h>

namespace orbisk {
namespace {

TEST(AxisUnitCodeTest, TextsRoundTripAndUnknownsAreRejected)
{
    // Repeats the table in code order, so a swapped or missing entry fails at its own index.
    const char* texts[] = {"%",    "um",  "mN",  "uN",  "mm",  "N",  "psi",
                           "mmHg", "kPa", "MPa", "Deg", "Nmm", "Nm", "mL"};
    for (int code = 0; code < kAxisUnitCodeCount; ++code) {
        EXPECT_EQ(AxisUnitText(code), texts[code]);
        EXPECT_EQ(AxisUnitFromText(texts[code]), code);
    }
    // Codes just outside 0 to 13 give an empty text and no mask bit, which keeps them from
    // matching a mask.
    EXPECT_EQ(AxisUnitText(-1), "");
    EXPECT_EQ(AxisUnitText(14), "");
    EXPECT_EQ(AxisUnitFromText("ml"), -1);
    EXPECT_EQ(AxisUnitFromText(""), -1);
    EXPECT_EQ(AxisUnitBit(14), 0);
}

TEST(ControllerAxisTest, UnitsFollowTheirPreferenceOrder)
{
    const uint16_t umAndMm = AxisUnitBit(kUnitMicrometre) | AxisUnitBit(kUnitMillimetre);
    const uint16_t mNAndN = AxisUnitBit(kUnitMillinewton) | AxisUnitBit(kUnitNewton);
    // Both masks hold two units, so the results show the order of preference: mm before um, N
    // before mN.
    ControllerAxis both = test::AxisWithUnits(kAxisPositionChannel | kAxisLoadChannel, umAndMm, mNAndN);
    EXPECT_EQ(ControllerAxisPositionUnit(both), kUnitMillimetre);
    EXPECT_EQ(ControllerAxisLoadUnit(both), kUnitNewton);

    // A mask without a channel bit does not count.
    ControllerAxis loadOnly = test::AxisWithUnits(kAxisLoadChannel, umAndMm, AxisUnitBit(kUnitMmHg));
    EXPECT_EQ(ControllerAxisPositionUnit(loadOnly), -1);
    EXPECT_EQ(ControllerAxisLoadUnit(loadOnly), kUnitMmHg);

    // Micronewtons are not a display unit of a load.
    EXPECT_EQ(ControllerAxisLoadUnit(test::AxisWithUnits(kAxisLoadChannel, 0, AxisUnitBit(kUnitMicronewton))),
              -1);
    // A percent-only mask has no unit in the position list, so the channel alone is not enough.
    EXPECT_EQ(
        ControllerAxisPositionUnit(test::AxisWithUnits(kAxisPositionChannel, AxisUnitBit(kUnitPercent), 0)),
        -1);
    EXPECT_EQ(ControllerAxisPositionUnit(
                  test::AxisWithUnits(kAxisPositionChannel, AxisUnitBit(kUnitMillilitre), 0)),
              kUnitMillilitre);

    // The default form reads the mask alone, mN first, and never fails.
    EXPECT_EQ(ControllerAxisLoadUnitOrDefault(both), kUnitMillinewton);
    // No channel bit is set here, yet the unit is found.
    EXPECT_EQ(ControllerAxisLoadUnitOrDefault(test::AxisWithUnits(0, 0, AxisUnitBit(kUnitMicronewton))),
              kUnitMicronewton);
    EXPECT_EQ(ControllerAxisLoadUnitOrDefault(test::AxisWithUnits(kAxisLoadChannel, 0, 0)), kUnitMillinewton);
}

TEST(ControllerAxisTest, NameIsCutToFifteenCharacters)
{
    ControllerAxis axis;
    // The 19 characters lose their last four.
    axis.SetName("LeftInflateChamber2");
    EXPECT_EQ(axis.name, "LeftInflateCham");
}

} // namespace
} // namespace orbisk
