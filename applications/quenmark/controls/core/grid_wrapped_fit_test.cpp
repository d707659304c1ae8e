/*
 * Checks the fit of wrapped texts with made-up metrics, so that the expected sizes can be worked
 * out by hand. The fixture builds a 2 x 2 grid that hands these metrics to the fit through
 * TextMetrics. The parameterized test then lays the grid out at four widths and compares column
 * widths, total width and row heights with counted lines. A last test uses a grid without metrics
 * and expects its column width to stay.
 */
#include "quenmark/controls/core/grid_wrapped_fit.h"

#include "quenmark/controls/core/grid_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace quenmark {
namespace {

constexpr int kPitch = 7;
constexpr int kLine = 13;

// Every character 7 pixels wide, every line 13 high; wrapped text breaks at spaces.
class SpaceWrappingMetrics : public GridTextMetrics
{
public:
    GridExtent LineExtent(std::string_view text, const GridFont&) const override
    {
        return {static_cast<int>(text.size()) * kPitch, kLine};
    }
    // Fills lines greedily: a word joins the line if it still fits with one space before it. At
    // width 70, "Modulus Of" takes 49 + 7 + 14 = 70 and fits, "Elasticity" takes 70 on the second
    // line and "(MPa)" goes to a third, so the height is 39. A word wider than `width` is not
    // broken.
    GridExtent WrappedExtent(std::string_view text, const GridFont&, int width) const override
    {
        int lines = 1;
        int widest = 0;
        int current = 0;
        size_t start = 0;
        // The bound includes the size, so empty text passes once as an empty word and counts as
        // one line.
        while (start <= text.size()) {
            const size_t end = std::min(text.find(' ', start), text.size());
            const int word = static_cast<int>(end - start) * kPitch;
            const int joined = current == 0 ? word : current + kPitch + word;
            if (current > 0 && joined > width) {
                ++lines;
                current = word;
            } else {
                current = joined;
            }
            widest = std::max(widest, current);
            start = end + 1;
        }
        return {widest, lines * kLine};
    }
};

// A heading row and one row of a name and a number, every cell wrapping at words.
class WrappedGrid : public ::testing::Test
{
protected:
    WrappedGrid()
    {
        // The fit skips cells that have no font, so all four templates get one before the grid has
        // rows and columns.
        for (bool fixedRow : {false, true})
            for (bool fixedCol : {false, true})
                m_Grid.GetDefaultCell(fixedRow, fixedCol).SetFont(GridFont{});
        m_Grid.SetRowCount(2);
        m_Grid.SetColumnCount(2);
        m_Grid.SetFixedRowCount(1);
        const char* const cells[2][2] = {{"X", "Standard Deviation"},
                                         {"Modulus Of Elasticity (MPa)", "2.011"}};
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 2; ++col) {
                m_Grid.SetItemText(row, col, cells[row][col]);
                m_Grid.SetItemFormat(row, col, DT_CENTER | DT_VCENTER | DT_WORDBREAK);
            }
        // The starting height of 17 is the floor in the expected row heights, because the fit
        // never lowers a row.
        m_Grid.SetAllRowHeights(kLine + 4);
    }
    // The room a cell of `row` leaves its text: its margins and edges off.
    int Frame(int row) const
    {
        const CGridCellBase* cell = m_Grid.GetCell(row, 0);
        // Has to agree with the frame the fit itself adds, since the expected widths and heights
        // are built from it.
        return 2 * cell->GetMargin() + (cell->IsFixed() ? 2 : 1);
    }

    class Grid : public GridModel
    {
    public:
        Grid() : GridModel(0, 0, 0, 0) {}
        const GridTextMetrics* TextMetrics() const override { return &metrics; }
        SpaceWrappingMetrics metrics;
    };
    Grid m_Grid;
};

// The line counts are worked out by hand for the column widths that the fit gives at `width`.
struct FitCase
{
    const char* name;
    int width;
    int headingLines; // of "Standard Deviation"
    int nameLines;    // of "Modulus Of Elasticity (MPa)"
};

class WrappedGridFits : public WrappedGrid, public ::testing::WithParamInterface<FitCase>
{
};

// Each column as wide as its widest word at least, the grid's width shared
// out, and each row high enough for its wrapped lines.
TEST_P(WrappedGridFits, EveryWordFitsAndEveryLineShows)
{
    const FitCase& fit = GetParam();
    FitWrappedTextsToWidth(m_Grid, fit.width);
    const int leastName = 10 * kPitch + Frame(1);   // "Elasticity"
    const int leastHeading = 9 * kPitch + Frame(0); // "Deviation"
    EXPECT_GE(m_Grid.GetColumnWidth(0), leastName);
    EXPECT_GE(m_Grid.GetColumnWidth(1), leastHeading);
    // The total is exact because the pixels lost in division go to the first column. At 20 the
    // columns keep their least widths, and the sum of those is expected instead.
    EXPECT_EQ(m_Grid.GetVirtualWidth(), std::max(fit.width, leastName + leastHeading));
    EXPECT_EQ(m_Grid.GetRowHeight(0), std::max(fit.headingLines * kLine + Frame(0), kLine + 4));
    EXPECT_EQ(m_Grid.GetRowHeight(1), std::max(fit.nameLines * kLine + Frame(1), kLine + 4));
}

// At 20 the columns are as wide as "Elasticity" and "Deviation", 70 and 63 pixels of text, which
// breaks the name into three lines and the heading into two.
INSTANTIATE_TEST_SUITE_P(Widths, WrappedGridFits,
                         ::testing::Values(FitCase{"RoomForOneLine", 400, 1, 1},
                                           FitCase{"SharedByNeed", 320, 2, 2},
                                           FitCase{"TheWidestWords", 164, 2, 3},
                                           FitCase{"NarrowerThanTheWords", 20, 2, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WrappedGrid, WithoutMetricsTheGridIsLeftAsItIs)
{
    class Unmeasured : public GridModel
    {
    public:
        Unmeasured() : GridModel(2, 2, 1, 0) {}
    } grid;
    // A width set beforehand shows whether the fit returned before it touched the columns.
    grid.SetColumnWidth(0, 30);
    FitWrappedTextsToWidth(grid, 400);
    EXPECT_EQ(grid.GetColumnWidth(0), 30);
}

} // namespace
} // namespace quenmark
