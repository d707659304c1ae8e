/*
 * Checks the value-to-pixel mapping, the pick between manual and automatic scaling, the axis
 * selector entries and the export texts against small results worked out by hand. The tests share
 * no state: each builds the settings, rectangle or channel map it needs.
 */
#include "quenmark/core/graph_scaling.h"

#include "quenmark/core/data_column_info.h"

#include <gtest/gtest.h>

namespace quenmark {
namespace {

TEST(GraphScalingTest, ValueAndScreenMapBothWays)
{
    const ChartRect plot{50, 10, 450, 310};
    const ChartPoint point = ValueToScreen(plot, {0, 10}, {0, 100}, 2.5, 25);
    // Screen y grows downwards while values grow upwards. 2.5 is a quarter of 0 to 10, so x is 50
    // + 400 / 4 = 150; 25 is a quarter of 0 to 100, so y is 310 - 300 / 4 = 235.
    EXPECT_EQ(point, (ChartPoint{150, 235}));
    const auto [x, y] = ScreenToValue(plot, {0, 10}, {0, 100}, 150, 235);
    EXPECT_DOUBLE_EQ(x, 2.5);
    EXPECT_DOUBLE_EQ(y, 25);
    // With both ranges of no length the value 7 plays no part: the point is the centre, (50 + 450)
    // / 2 and (10 + 310) / 2.
    EXPECT_EQ(ValueToScreen(plot, {3, 3}, {5, 5}, 7, 7), (ChartPoint{250, 160}));
}

TEST(GraphScalingTest, ManualOrAutomaticRangesAndSteps)
{
    GraphScalingSettings s;
    s.autoXMin = 1;
    s.autoXMax = 2;
    s.manualXMin = 5;
    s.manualXMax = 6;
    s.autoYTick = 0.5;
    s.manualYTick = 2;
    EXPECT_EQ(s.XRange(), std::make_pair(1.0, 2.0));
    EXPECT_EQ(s.YTickStep(), 0.5);
    s.autoscaleX = false;
    s.autoTicksY = false;
    EXPECT_EQ(s.XRange(), std::make_pair(5.0, 6.0));
    EXPECT_EQ(s.YTickStep(), 2);
    s.ResetToAutomatic();
    EXPECT_TRUE(s.autoscaleX && s.autoTicksY);
}

TEST(GraphScalingTest, AxisChoicesAndStoredNames)
{
    std::map<std::string, DataColumnInfo> channels;
    auto add = [&](const std::string& name, int kind) {
        // The entries all get column 0, so only kind and name can tell them apart here.
        channels[name] = DataColumnInfo{0, -1, kind, 0, name};
    };
    add("Cycle", ChannelCycle);
    add("Repeat", ChannelRepeat);
    add("Set Name", ChannelSetName);
    add("Odd", -1);
    add("Time (S)", ChannelTime);
    add("Time2 (S)", ChannelTime);
    add("X Displacement (µm)", ChannelDisplacement);
    add("X Force (mN)", ChannelForce);
    add("X Strain ", ChannelStrain);
    add("X Strain (%)", ChannelMeasuredStrain);
    add("Y Displacement (µm)", ChannelDisplacement);
    const GraphAxisChoices choices = MakeGraphAxisChoices(channels);
    EXPECT_EQ(choices.names,
              (std::vector<std::string>{"Time (S)", "Time2 (S)", "X Displacement (µm)", "X Force (mN)",
                                        "X Strain ", "X Strain (%)", "Y Displacement (µm)"}));
    // Both defaults take the last channel of their kind: "Time2 (S)" at 1 rather than 0, "Y
    // Displacement (µm)" at 6 rather than 2.
    EXPECT_EQ(choices.xDefault, 1);
    EXPECT_EQ(choices.yDefault, 6);
    EXPECT_EQ(MakeGraphAxisChoices({}).xDefault, 0);

    EXPECT_EQ(FindAxisEntry(choices.names, "x force"), 3);
    EXPECT_EQ(FindAxisEntry(choices.names, "X Strain "), 4);
    // The opening bracket rules out entry 4, "X Strain ", and leaves 5 as the first entry that
    // begins with the text.
    EXPECT_EQ(FindAxisEntry(choices.names, "X Strain ("), 5);
    EXPECT_EQ(FindAxisEntry(choices.names, "Z"), -1);
}

TEST(GraphScalingTest, ExportTexts)
{
    EXPECT_EQ(FormatChartCsv("Time (S)", "X Force (mN)", {1, 2}, {2.5, -1}),
              "Time (S),X Force (mN)\r\n1.00000,2.50000\r\n2.00000,-1.00000\r\n");
    EXPECT_EQ(FormatChartCsv("a", "b", {}, {}), "a,b\r\n");
    EXPECT_EQ(FormatAxisLine("Time (S)", "X Force (mN)"), "AXIS,Time (S),X Force (mN)\n");
    EXPECT_EQ(ChartExportBaseName("Time (S)", "X Force (mN)", false), "Time (S) Vs. X Force (mN) Data");
    EXPECT_EQ(ChartExportBaseName("Time (S)", "X Force (mN)", true), "Time (S) Vs. X Force (mN) Chart");
}

} // namespace
} // namespace quenmark
