/*
 * Runs column headers through ParseColumnName and field values through GetLabel, and compares the
 * results with expected ones. The cases vary the list of axis names, because the same header or
 * axis number can give another result with other names. Some expected values rest on the defaults
 * of DataColumnInfo, axis 0 and the other numbers -1.
 */
#include "quenmark/core/data_column_info.h"

#include <gtest/gtest.h>

namespace quenmark {
namespace {

TEST(DataColumnInfoTest, ParsesHeaders)
{
    const std::vector<std::string> none;
    // Primary_Force_N yields axis 0 with this list and -1 without names, while X_Size_um falls
    // back to the letter.
    const std::vector<std::string> primary = {"Primary", "Rotate"};
    const struct
    {
        const char* header;
        const std::vector<std::string>* axes;
        int axis, kind, unit;
    } cases[] = {
        {"XForce_mN", &none, 0, ChannelForce, UnitMillinewtons},
        {"Primary_Force_N", &primary, 0, ChannelForce, UnitNewtons},
        {"Rotate_Torque_Nmm", &primary, 1, ChannelTorque, UnitNmm},
        {"Primary_Force_N", &none, -1, ChannelForce, UnitNewtons},
        {"X_Size_um", &primary, 0, ChannelSize, UnitMicrometres},
        {"Time_S", &none, -1, ChannelTime, UnitSeconds},
        {"Time_mS", &none, -1, ChannelTime, UnitMilliseconds},
        {"Time (ms)", &none, -1, ChannelTime, UnitMilliseconds},
        {"Force(uN)", &none, 0, ChannelForce, UnitMicronewtons},
        {"Set Name", &none, -1, ChannelSetName, -1},
        {"SetName", &none, -1, ChannelSetName, -1},
        {"Cycle", &none, -1, ChannelCycle, -1},
        {"Repeat", &none, -1, ChannelRepeat, -1},
        {"Temperature_°C", &none, -1, ChannelTemperature, UnitCelsius},
        {"Temperature_C", &none, -1, ChannelTemperature, -1},
        {"YStrain_%", &none, 1, ChannelStrain, UnitPercent},
        {"NominalStrain_%", &none, 0, ChannelNominalStrain, UnitPercent},
        {"ZTip Displacement_um", &none, 2, ChannelTipDisplacement, UnitMicrometres},
        {"YStressResultant_MPa", &none, 1, ChannelStress, UnitMPa},
        {"XMeasuredStrain_%", &none, 0, ChannelMeasuredStrain, UnitPercent},
        {"PeakForce_N", &none, 0, -1, UnitNewtons},
        {"X Force_N", &none, 0, -1, UnitNewtons},
        {"XForce_MN", &none, 0, ChannelForce, -1},
        {"XForce_mn", &none, 0, ChannelForce, -1},
        {"Compensation_um", &none, 0, ChannelCompensation, UnitMicrometres},
        {"AvgDilation_um", &none, 0, ChannelAvgDilation, UnitMicrometres},
    };
    for (const auto& c : cases) {
        // A new object for each header, so no axis or unit is carried over from the case before.
        DataColumnInfo info;
        info.ParseColumnName(c.header, *c.axes);
        EXPECT_EQ(info.name, c.header);
        // PeakForce_N and X Force_N match no kind and keep the default axis 0: Force must start at
        // the first or second character, and here it starts at the fifth and third.
        EXPECT_EQ(info.axis, c.axis) << c.header;
        EXPECT_EQ(info.kind, c.kind) << c.header;
        EXPECT_EQ(info.unit, c.unit) << c.header;
        // Parsing sees a header alone and not its position, so column stays -1.
        EXPECT_EQ(info.column, -1) << c.header;
    }
}

TEST(DataColumnInfoTest, Labels)
{
    const std::vector<std::string> xyz = {"X", "Y", "Z"};
    const std::vector<std::string> two = {"X", "Y"};
    const std::vector<std::string> single = {"Magnitude"};
    auto label = [](int axis, int kind, int unit, const std::vector<std::string>& names) {
        DataColumnInfo info;
        info.axis = axis;
        info.kind = kind;
        info.unit = unit;
        return info.GetLabel(names);
    };
    EXPECT_EQ(label(0, ChannelForce, UnitMillinewtons, xyz), "X Force (mN)");
    EXPECT_EQ(label(1, ChannelStress, UnitMPa, xyz), "Y Stress (MPa)");
    EXPECT_EQ(label(1, ChannelStrain, -1, xyz), "Y Strain ");
    EXPECT_EQ(label(0, ChannelMeasuredStrain, -1, xyz), "X MeasuredStrain ");
    // A sole axis needs no prefix.
    EXPECT_EQ(label(0, ChannelForce, UnitNewtons, single), "Force (N)");
    // Two names do not reach axis 2, so its letter is used.
    EXPECT_EQ(label(2, ChannelForce, UnitNewtons, two), "Z Force (N)");
    // This kind has no word, so the blanks on both its sides meet.
    EXPECT_EQ(label(2, ChannelTipDisplacement, UnitMicrometres, xyz), "Z  (um)");
    // Percent has no label text, and the result equals that of no unit.
    EXPECT_EQ(label(1, ChannelStrain, UnitPercent, xyz), "Y Strain ");
    EXPECT_EQ(label(-1, ChannelTemperature, UnitCelsius, xyz), "Temperature (°C)");
    EXPECT_EQ(UnitCodeToText(UnitFahrenheit), "°F");
    EXPECT_EQ(UnitCodeToText(UnitPercent), "");
    EXPECT_EQ(UnitCodeToText(-1), "");
}

} // namespace
} // namespace quenmark
