#include "quenmark/controls/core/grid_print_layout.h"

#include "quenmark/controls/core/grid_model.h"

#include <gtest/gtest.h>

#include <vector>

namespace quenmark {
namespace {

// A printer whose font is 5 pixels wide and 10 high: the header, footer and
// gaps take 60 logical pixels, the margins 40.
GridPrintDevice Printer(int width, int height, int dpi = 96)
{
    return GridPrintDevice{5, 10, width, height, 96, 96, dpi, dpi};
}

// A heading row of 20 pixels and a heading column of 100, then `cols`
// columns 100 wide and `rows` rows 20 high.
void Shape(GridModel& grid, int rows, int cols)
{
    grid.SetRowCount(rows + 1);
    grid.SetColumnCount(cols + 1);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(1);
    for (int row = 0; row <= rows; ++row)
        grid.SetRowHeight(row, 20);
    for (int col = 0; col <= cols; ++col)
        grid.SetColumnWidth(col, 100);
}

TEST(GridPrintLayoutTest, AllColumnsFitAcrossAndRowsBreakIntoPagesDown)
{
    GridModel grid;
    Shape(grid, 30, 4);
    // 540 logical pixels across a page of 1000 x 1400 at 300 dpi: 756 down, 676 for rows.
    const GridPrintLayout fits(grid, Printer(1000, 1400, 300), {}, false);
    EXPECT_EQ(fits.LogicalWidth(), 540);
    EXPECT_EQ(fits.LogicalHeight(), 756);
    EXPECT_EQ(fits.RowsHeight(), 676);
    // 30 rows of 20 (600) fit: one page; making the last row 77 high (677) does not.
    EXPECT_EQ(fits.PageCount(), 1);
    grid.SetRowHeight(30, 96);
    const GridPrintLayout full(grid, Printer(1000, 1400, 300), {}, false);
    EXPECT_EQ(full.PageCount(), 1);
    grid.SetRowHeight(30, 97);
    const GridPrintLayout over(grid, Printer(1000, 1400, 300), {}, false);
    EXPECT_EQ(over.PageCount(), 2);
    EXPECT_EQ(over.FirstRowOfPage(1), 1);
    EXPECT_EQ(over.FirstRowOfPage(2), 30);
    EXPECT_EQ(over.EndRow(1), 30);
    EXPECT_EQ(over.EndRow(30), 31);
}

// A grid narrower than the paper prints as at physical scale (its pixels at
// the size they print with physical scale on) instead of being magnified to
// the paper's width; a wider one still fits across.
TEST(GridPrintLayoutTest, ANarrowGridIsNotMagnifiedToThePapersWidth)
{
    struct Case
    {
        int cols;
        int width;
    };
    // 1000 printer pixels at 96 dpi are 750 logical pixels at physical scale.
    for (const Case& c : {Case{1, 750}, Case{6, 750}, Case{10, 1140}}) {
        GridModel grid;
        Shape(grid, 3, c.cols);
        const GridPrintLayout layout(grid, Printer(1000, 1400), {}, false);
        EXPECT_EQ(layout.LogicalWidth(), c.width) << c.cols;
        EXPECT_EQ(layout.LogicalHeight(), c.width * 1400 / 1000) << c.cols;
        EXPECT_EQ(layout.PagesAcross(), 1) << c.cols;
    }
}

TEST(GridPrintLayoutTest, WithoutPhysicalScaleTheCountIsThePagesDownHoweverWide)
{
    for (int cols : {1, 10, 200}) {
        GridModel grid;
        Shape(grid, 100, cols);
        const GridPrintLayout layout(grid, Printer(1000, 1400), {}, false);
        EXPECT_EQ(layout.PagesAcross(), 1) << cols;
        EXPECT_EQ(layout.PageCount(), layout.PagesDown()) << cols;
        EXPECT_EQ(layout.EndColumn(1), cols + 1) << cols;
    }
}

TEST(GridPrintLayoutTest, PhysicalScaleSpreadsColumnsAcrossAndPagesRunAcrossFirst)
{
    GridModel grid;
    Shape(grid, 10, 2);
    grid.SetColumnWidth(0, 30);
    // 800 x 1000 printer pixels at 300 dpi: 192 x 240 logical pixels; 122
    // for columns (one of 100 per page) and 160 for rows (8 of 20 per page).
    const GridPrintLayout layout(grid, Printer(800, 1000, 300), {}, true);
    EXPECT_EQ(layout.LogicalWidth(), 192);
    EXPECT_EQ(layout.LogicalHeight(), 240);
    EXPECT_EQ(layout.ColumnsWidth(), 122);
    EXPECT_EQ(layout.PagesAcross(), 2);
    EXPECT_EQ(layout.PagesDown(), 2);
    EXPECT_EQ(layout.PageCount(), 4);
    // Page 3: the second page row's first page column.
    EXPECT_EQ(layout.PageRow(3), 2);
    EXPECT_EQ(layout.PageColumn(3), 1);
    EXPECT_EQ(layout.FirstRowOfPage(3), 9);
    EXPECT_EQ(layout.FirstColumnOfPage(3), 1);
    EXPECT_EQ(layout.FirstColumnOfPage(4), 2);
    EXPECT_EQ(layout.EndColumn(1), 2);
}

// A row taller than the room for rows has a page of its own, wherever it
// stands, and the rows after it go on: nothing is dropped, no page is empty.
TEST(GridPrintLayoutTest, ARowTallerThanThePageHasAPageOfItsOwn)
{
    struct Case
    {
        int tallRow;
        int pages;
        std::vector<int> firstRows; // of pages 1, 2, ...
    };
    // Six rows of 20, one of them made 500 high.
    for (const Case& c : {Case{1, 2, {1, 2}}, Case{3, 3, {1, 3, 4}}, Case{6, 2, {1, 6}}}) {
        GridModel grid;
        Shape(grid, 6, 1);
        grid.SetRowHeight(c.tallRow, 500);
        // 240 logical pixels across a square page: 160 for rows.
        const GridPrintLayout layout(grid, Printer(1000, 1000, 300), {}, false);
        ASSERT_EQ(layout.RowsHeight(), 160) << c.tallRow;
        ASSERT_EQ(layout.PageCount(), c.pages) << c.tallRow;
        int printed = 0;
        for (int page = 1; page <= c.pages; ++page) {
            const int first = layout.FirstRowOfPage(page);
            EXPECT_EQ(first, c.firstRows[page - 1]) << c.tallRow << " page " << page;
            const int end = layout.EndRow(first);
            EXPECT_GT(end, first) << c.tallRow << " page " << page;
            if (first == c.tallRow) {
                EXPECT_EQ(end, first + 1) << c.tallRow;
            }
            printed += end - first;
        }
        EXPECT_EQ(printed, 6) << c.tallRow;
    }
}

// Under physical scale a column wider than the page likewise has a page column of its own.
TEST(GridPrintLayoutTest, AColumnWiderThanThePageHasAPageColumnOfItsOwn)
{
    GridModel grid;
    Shape(grid, 1, 3);
    grid.SetColumnWidth(0, 30);
    grid.SetColumnWidth(2, 1000);
    // 122 logical pixels for columns, as above.
    const GridPrintLayout layout(grid, Printer(800, 1000, 300), {}, true);
    EXPECT_EQ(layout.PagesAcross(), 3);
    EXPECT_EQ(layout.FirstColumnOfPage(2), 2);
    EXPECT_EQ(layout.EndColumn(2), 3);
    EXPECT_EQ(layout.FirstColumnOfPage(3), 3);
}

TEST(GridPrintLayoutTest, FooterText)
{
    EXPECT_EQ(PrintPageText(2, 5), "Page 2 of 5");
}

} // namespace
} // namespace quenmark
