/*
 * Takes one CurrentPointRows object through building, showing and rebuilding, so each expectation
 * depends on the calls before it. It covers which kinds get rows, how the values read, and what a
 * rebuild does with added and erased channels.
 */
#include "quenmark/core/current_point_rows.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quenmark {
namespace {

DataColumnInfo Channel(int kind, int column)
{
    DataColumnInfo info;
    info.kind = kind;
    info.column = column;
    return info;
}

TEST(CurrentPointRowsTest, OneRowPerMeasuredChannelThatOnlyGrows)
{
    std::map<std::string, DataColumnInfo> channels{
        {"Cycle", Channel(ChannelCycle, -1)},       {"Repeat", Channel(ChannelRepeat, -1)},
        {"Set Name", Channel(ChannelSetName, -1)},  {"Time (S)", Channel(ChannelTime, 0)},
        {"X Force (mN)", Channel(ChannelForce, 1)}, {"Odd", Channel(-1, 2)}};
    CurrentPointRows rows;
    rows.BuildRows(channels);
    EXPECT_EQ(rows.GetNames(), (std::vector<std::string>{"Time (S)", "X Force (mN)"}));

    rows.ShowRow(channels, std::vector<double>{3.14159, 12.3456});
    EXPECT_EQ(rows.GetValues(), (std::vector<std::string>{"3.142", "12.35"}));
    rows.ShowRow(channels, {}); // nothing to show: the values stay
    EXPECT_EQ(rows.GetValues()[0], "3.142");
    rows.ShowRow(channels, std::vector<double>{1.0, std::nan("")});
    EXPECT_EQ(rows.GetValues(), (std::vector<std::string>{"1.000", ""}));

    // The map sorts "A Stress (MPa)" first, yet its row comes last, because a second BuildRows
    // appends after the existing rows. "Time (S)" has left the map and still keeps its row.
    channels["A Stress (MPa)"] = Channel(ChannelStress, 3);
    channels.erase("Time (S)");
    rows.BuildRows(channels);
    EXPECT_EQ(rows.GetNames(), (std::vector<std::string>{"Time (S)", "X Force (mN)", "A Stress (MPa)"}));
}

} // namespace
} // namespace quenmark
