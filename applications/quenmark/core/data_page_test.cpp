/*
 * Checks the page through small tables parsed from text in memory, so no file is needed. The first
 * test covers headings and cell texts, the second which channels the chart starts with and how
 * their values pair up, the third filling a grid piece by piece. The expected labels and set
 * numbers also depend on how the table reads its header and rows.
 */
#include "quenmark/core/data_page.h"

#include "quenmark/controls/core/grid_model.h"

#include <gtest/gtest.h>

namespace quenmark {
namespace {

DataTable Table(const std::string& text)
{
    DataTable table;
    table.ReadText(text, ',', {});
    return table;
}

TEST(DataPageTest, HeadingsAndCellsOfTheGrid)
{
    // Runs under a decimal-comma locale: numbers keep their point.
    const DataTable table = Table("Repeat,Cycle,Time_S,X_Displacement_um,X_Force_mN\n"
                                  "1,1-Stretch,0.000,0,8.1\n"
                                  "1,1-Recover,10.000,500,506.3333333\n"
                                  "1,1-Recover,11.000,450\n");
    const DataPage page(table, false);
    EXPECT_EQ(page.Headings(), (std::vector<std::string>{"Set", "Cycle", "Phase", "Repeat", "Time (S)",
                                                         "X Displacement (µm)", "X Force (mN)"}));
    EXPECT_EQ(page.RowCount(), 3u);
    const std::vector<std::string> row = {page.CellText(1, 0), page.CellText(1, 1), page.CellText(1, 2),
                                          page.CellText(1, 3), page.CellText(1, 4), page.CellText(1, 5),
                                          page.CellText(1, 6)};
    // The set is not in the text: the table counts it, and it stays 1 because the phase does not
    // go back. The field "1-Recover" gives both cycle 1 and the phase.
    EXPECT_EQ(row, (std::vector<std::string>{"1", "1", "Recover", "1", "10", "500", "506.333"}));
    EXPECT_EQ(page.CellText(2, 6), ""); // missing from a short line
    EXPECT_EQ(page.CellText(0, 2), "Stretch");
    // The stored phase is the same; only the word for it depends on the flag.
    EXPECT_EQ(DataPage(table, true).CellText(0, 2), "Compress");
    EXPECT_EQ(page.CellText(9, 0), "");
}

TEST(DataPageTest, ChannelsOfTheChart)
{
    const DataTable table =
        Table("Time_S,Y_Force_mN,X_Displacement_um,X_Force_mN\n0,1,2,3\n1,4,5\n2,7,8,9\n");
    const DataPage page(table, false);
    EXPECT_EQ(page.TimeChannel(), "Time (S)");
    EXPECT_EQ(page.DefaultChannel(), "Y Force (mN)"); // the first force channel in file order
    const ChannelSeries series = page.Series("Time (S)", "X Force (mN)");
    // The row at time 1 ends before X Force, so its pair is left out.
    EXPECT_EQ(series.x, (std::vector<double>{0, 2}));
    EXPECT_EQ(series.y, (std::vector<double>{3, 9}));
    EXPECT_TRUE(page.Series("Time (S)", "Nope").x.empty());
    // The temporary table lives until the end of the full expression, which the page's reference
    // to it needs.
    EXPECT_EQ(DataPage(Table("Time_S,Temperature\n0,37\n"), false).DefaultChannel(), "Temperature");
}

TEST(DataPageTest, GridIsFilledInChunks)
{
    std::string text = "Cycle,Time_S\n";
    for (int i = 0; i < 25; ++i)
        text += "1-Stretch," + std::to_string(i) + "\n";
    const DataTable table = Table(text);
    const DataPage page(table, false);
    GridModel grid;
    page.FillHeadings(grid);
    EXPECT_EQ(grid.GetRowCount(), 1);
    EXPECT_EQ(grid.GetFixedRowCount(), 1);
    EXPECT_EQ(grid.GetItemText(0, 4), "Time (S)");
    EXPECT_EQ(page.AppendRows(grid, 10), 10u);
    EXPECT_EQ(page.AppendRows(grid, 10), 10u);
    EXPECT_EQ(page.AppendRows(grid, 10), 5u);
    EXPECT_EQ(page.AppendRows(grid, 10), 0u);
    // 25 data rows and the heading, so grid row 25 is data row 24, whose time is 24.
    EXPECT_EQ(grid.GetRowCount(), 26);
    EXPECT_EQ(grid.GetItemText(25, 4), "24");
    EXPECT_TRUE(grid.GetItemFormat(25, 4) & DT_RIGHT);
    EXPECT_FALSE(grid.GetItemFormat(25, 2) & DT_RIGHT);
}

} // namespace
} // namespace quenmark
