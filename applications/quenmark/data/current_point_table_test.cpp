/*
 * Checks the current-point table on a real grid: the Cycle channel, whose fields hold -1, gets no
 * row, and the values show rounded to four digits.
 */
#include "quenmark/data/current_point_table.h"

#include "quenmark/controls/grid_ctrl.h"

#include <gtest/gtest.h>

namespace quenmark {
namespace {

TEST(CurrentPointTableTest, ShowsNamesAndValuesOnTheGrid)
{
    std::map<std::string, DataColumnInfo> channels;
    channels["Time (S)"] = DataColumnInfo{0, 1, ChannelTime, 0, "Time (S)"};
    channels["Cycle"] = DataColumnInfo{0, -1, ChannelCycle, -1, "Cycle"};
    CGridCtrl grid;
    grid.resize(300, 200);
    CurrentPointTable table(grid, channels);
    ASSERT_EQ(grid.GetRowCount(), 1);
    EXPECT_EQ(grid.GetFixedColumnCount(), 1);
    EXPECT_EQ(grid.GetItemText(0, 0), "Time (S)");
    EXPECT_EQ(grid.GetRowHeight(0), 25);
    table.ShowRow(std::vector<double>{3.14159});
    EXPECT_EQ(grid.GetItemText(0, 1), "3.142");

    // The table holds a reference to this map, so BuildRows finds the new channel without being
    // handed it. Row 0 must still read 3.142 afterwards, since BuildRows writes the kept values
    // again.
    channels["X Force (mN)"] = DataColumnInfo{0, 7, ChannelForce, 1, "X Force (mN)"};
    table.BuildRows();
    ASSERT_EQ(grid.GetRowCount(), 2);
    EXPECT_EQ(grid.GetItemText(1, 0), "X Force (mN)");
    EXPECT_EQ(grid.GetItemText(0, 1), "3.142");
    table.ShowRow(std::vector<double>{1, 12.3456});
    EXPECT_EQ(grid.GetItemText(1, 1), "12.35");
}

} // namespace
} // namespace quenmark
