#include "quenmark/controls/core/grid_geometry.h"
#include "quenmark/controls/core/grid_model.h"

#include <gtest/gtest.h>

namespace quenmark {
namespace {

// Without a screen every column is 40 wide and every row 16 high.
constexpr int kWidth = 40;
constexpr int kHeight = 16;

TEST(GridGeometryTest, ScrollPositionsShowWholeColumnsAndRows)
{
    GridModel grid(6, 6, 1, 1);
    ASSERT_EQ(grid.GetColumnWidth(2), kWidth);
    ASSERT_EQ(grid.GetRowHeight(2), kHeight);
    // Positions in columns of 40 and rows of 16 pixels.
    for (const auto& [pos, first] :
         {std::pair{0, 1}, std::pair{1, 2}, std::pair{40, 2}, std::pair{41, 3}, std::pair{1000, 5}})
        EXPECT_EQ(GridGeometry(grid, GridClient{200, 100, pos, 0}).GetTopleftNonFixedCell(),
                  CCellID(1, first))
            << "position " << pos;
    for (const auto& [pos, first] : {std::pair{1, 2}, std::pair{16, 2}, std::pair{17, 3}})
        EXPECT_EQ(GridGeometry(grid, GridClient{200, 100, 0, pos}).GetTopleftNonFixedCell(),
                  CCellID(first, 1))
            << "position " << pos;
}

TEST(GridGeometryTest, CellRectanglesAndPoints)
{
    GridModel grid(6, 6, 1, 1);
    const GridGeometry geometry(grid, GridClient{150, 50, 41, 0});
    EXPECT_EQ(geometry.GetFixedColumnWidth(), kWidth);
    EXPECT_EQ(geometry.GetFixedRowHeight(), kHeight);
    GridRect rect;
    ASSERT_TRUE(geometry.GetCellRect(0, 0, rect));
    EXPECT_EQ(rect, (GridRect{0, 0, kWidth - 1, kHeight - 1}));
    // Columns 1 and 2 are scrolled away; 3 follows the fixed column.
    EXPECT_FALSE(geometry.GetCellRect(1, 2, rect));
    ASSERT_TRUE(geometry.GetCellRect(2, 3, rect));
    EXPECT_EQ(rect, (GridRect{kWidth, 2 * kHeight, 2 * kWidth - 1, 3 * kHeight - 1}));
    ASSERT_TRUE(geometry.GetCellRect(0, 4, rect)); // a heading follows its column
    EXPECT_EQ(rect.left, 2 * kWidth);
    EXPECT_EQ(geometry.GetPointInCell(2, 3, GridPoint{45, 40}), (GridPoint{5, 8}));
    EXPECT_EQ(geometry.GetPointInCell(1, 2, GridPoint{45, 40}), (GridPoint{0, 0}));

    EXPECT_EQ(geometry.GetCellFromPt(GridPoint{45, 40}), CCellID(2, 3));
    EXPECT_EQ(geometry.GetCellFromPt(GridPoint{10, 5}), CCellID(0, 0));
    EXPECT_EQ(geometry.GetCellFromPt(GridPoint{10, 5}, false), CCellID(-1, -1));
    EXPECT_EQ(geometry.GetCellFromPt(GridPoint{45, 5}, false), CCellID(-1, 3));
    EXPECT_EQ(geometry.GetCellFromPt(GridPoint{-1, 40}), CCellID(2, -1));
    EXPECT_EQ(geometry.GetCellFromPt(GridPoint{kWidth + 3 * kWidth, 40}),
              CCellID(2, -1)); // past the last column

    // Column 5 starts at 120 in a client 150 wide: partly shown, still visible.
    EXPECT_EQ(geometry.GetVisibleNonFixedCellRange(&rect), CCellRange(1, 3, 3, 5));
    EXPECT_EQ(rect, (GridRect{0, 0, 150, 50}));
    EXPECT_TRUE(geometry.IsCellVisible(1, 5));
    EXPECT_FALSE(geometry.IsCellVisible(4, 3)); // starts at 64, below the client
    EXPECT_FALSE(geometry.IsCellVisible(1, 1));
}

TEST(GridGeometryTest, ScrollBarsAppearOnlyWhenTheContentDoesNotFit)
{
    GridModel grid(4, 2, 1, 1); // 80 x 64
    // Fixed columns wider than the window: no bars at all.
    EXPECT_EQ(ComputeScrollBars(grid, kWidth, 200, 15, 15), GridScrollBars{});
    // An exact fit needs no bar.
    EXPECT_EQ(ComputeScrollBars(grid, 80, 64, 15, 15), GridScrollBars{});
    // One pixel more height: the vertical bar, whose room then needs the horizontal one.
    grid.SetRowHeight(3, kHeight + 1);
    const GridScrollBars bars = ComputeScrollBars(grid, 80, 64, 15, 15);
    EXPECT_TRUE(bars.vertical);
    EXPECT_EQ(bars.vMax, 3 * kHeight + 1 - 1);
    EXPECT_EQ(bars.vPage, 64 - 15 - kHeight);
    EXPECT_TRUE(bars.horizontal);
    EXPECT_EQ(bars.hMax, kWidth - 1);
    EXPECT_EQ(bars.hPage, kWidth - 15);
    // With room for the bar beside the columns only the vertical one shows.
    const GridScrollBars wide = ComputeScrollBars(grid, 95, 64, 15, 15);
    EXPECT_TRUE(wide.vertical);
    EXPECT_FALSE(wide.horizontal);
}

TEST(GridGeometryTest, LineScrollingSkipsHiddenColumnsAndStaysInRange)
{
    GridModel grid(2, 6, 1, 1);
    grid.SetColumnWidth(2, 0);
    grid.SetColumnWidth(3, 30);
    const int max = 500;
    GridClient client{100, 50, 0, 0};
    client.hPos = ScrollLineForward(grid, client, true, max);
    EXPECT_EQ(client.hPos, kWidth);
    EXPECT_EQ(GridGeometry(grid, client).GetTopleftNonFixedCell().col, 2);
    client.hPos = ScrollLineForward(grid, client, true, max); // column 2 is hidden: 3 goes
    EXPECT_EQ(client.hPos, kWidth + 30);
    client.hPos = ScrollLineBack(grid, client, true);
    EXPECT_EQ(client.hPos, kWidth); // column 3 comes back
    EXPECT_EQ(ScrollLineForward(grid, GridClient{100, 50, 60, 0}, true, 60), 60);
    EXPECT_EQ(ScrollLineBack(grid, GridClient{100, 50, 0, 0}, true), 0);
}

TEST(GridGeometryTest, EnsureVisibleScrollsTheCellInAndEnds)
{
    GridModel grid(3, 8, 1, 1);
    const GridScrollBars bars = ComputeScrollBars(grid, 130, 48, 15, 15);
    ASSERT_TRUE(bars.horizontal);
    GridClient client{130, 48 - 15, 0, 0};
    // Column 6 comes in whole.
    client = EnsureVisiblePositions(grid, client, bars, 1, 6);
    GridRect rect;
    ASSERT_TRUE(GridGeometry(grid, client).GetCellRect(1, 6, rect));
    EXPECT_LE(rect.right, client.width);
    // A hidden column ends the walk too.
    grid.SetColumnWidth(7, 0);
    client = EnsureVisiblePositions(grid, GridClient{130, 33, 0, 0}, bars, 1, 7);
    EXPECT_LE(client.hPos, bars.hMax);
    // A column wider than the window cannot come in whole: scrolling stops at its end.
    grid.SetColumnWidth(7, 400);
    const GridScrollBars wideBars = ComputeScrollBars(grid, 130, 48, 15, 15);
    client = EnsureVisiblePositions(grid, GridClient{130, 33, 0, 0}, wideBars, 1, 7);
    EXPECT_EQ(GridGeometry(grid, client).GetTopleftNonFixedCell().col, 7);
}

} // namespace
} // namespace quenmark
