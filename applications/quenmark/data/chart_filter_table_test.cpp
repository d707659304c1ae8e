/*
 * Drives the table through a real grid and checks three things after each step: the cells, the
 * filter rows behind them and the signals sent. The fixture supplies a small data table, a pool of
 * two colours and an empty grid. Each test adds its filter rows before it builds the
 * ChartFilterTable, whose constructor shows them at once. Edits come either as mouse clicks and
 * list choices or as plain texts through EditItemText, since a Set cell treats the two
 * differently.
 */
#include "quenmark/data/chart_filter_table.h"

#include "quenmark/controls/core/grid_cell_buttons.h"
#include "quenmark/controls/core/grid_cell_combo.h"
#include "quenmark/controls/grid_ctrl.h"
#include "quenmark/core/data_table.h"
#include "quenmark/core/series_color_pool.h"
#include "quenmark/data/grid_clicks_test_support.h"
#include "review/phase_timing_record.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace quenmark {
namespace {

using FilterRows = ChartFilterRows;

// Set 1 "Pull" (Preload, Stretch), set 2 "Relax" with three cycles of Stretch
// and Recover; two repeats.
constexpr const char* kTwoSets = "Repeat,Set Name,Cycle,Time_S,X_Force_mN\n"
                                 "1,Pull,1-Preload,0,0\n"
                                 "1,Pull,1-Stretch,1,1\n"
                                 "1,Relax,1-Stretch,2,2\n"
                                 "1,Relax,1-Recover,3,1\n"
                                 "1,Relax,2-Stretch,4,2\n"
                                 "1,Relax,3-Recover,7,1\n"
                                 "2,Pull,1-Stretch,8,1\n";

// The reference cast throws if the cell is not a combo, so a wrong cell type fails the test
// instead of giving an empty list.
std::vector<std::string> Options(const CGridCtrl& grid, int row, int col)
{
    return dynamic_cast<const CGridCellCombo&>(*grid.GetCell(row, col)).GetOptions();
}

// The pointer cast gives null for any other kind of cell, which the caller asserts on before using
// it.
const CGridCellCheck* VisibleCell(const CGridCtrl& grid, int row)
{
    return dynamic_cast<const CGridCellCheck*>(grid.GetCell(row, FilterRows::kVisibleColumn));
}

using Texts = std::vector<std::string>;

class ChartFilterTableTest : public ::testing::Test
{
protected:
    ChartFilterTableTest()
    {
        // Colours go to rows in this order: black to row 1, red to row 2. They are added after
        // m_Rows is built, but before any test adds a row.
        m_Pool.AddColors({Rgb(0, 0, 0), Rgb(255, 0, 0)});
        m_Grid.resize(600, 200);
    }

    // Returns a filled table so that m_Table is complete in its own initializer; the constructor
    // body would run too late for m_Rows.
    static DataTable ReadTable(const char* text)
    {
        DataTable table;
        table.ReadText(text, ',', {});
        return table;
    }

    // Read before the rows take their option lists from it.
    DataTable m_Table = ReadTable(kTwoSets);
    // Members are built in order of declaration, so the pool has to stand above the rows that are
    // given it.
    SeriesColorPool m_Pool;
    FilterRows m_Rows{m_Table, m_Pool, [](int code) { return std::string(review::PhaseWord(code)); }};
    CGridCtrl m_Grid;
};

TEST_F(ChartFilterTableTest, ShowsEachRowWithItsCellsAndHeadings)
{
    m_Rows.AddRow();
    m_Rows.AddRow();
    ChartFilterTable table(m_Grid, m_Rows);
    // Two filters and the heading.
    ASSERT_EQ(m_Grid.GetRowCount(), 3);
    EXPECT_EQ(m_Grid.GetItemText(0, FilterRows::kSetColumn), "Set");
    EXPECT_TRUE(m_Grid.GetItemFormat(0, FilterRows::kSetColumn) & DT_CENTER);
    EXPECT_FALSE(m_Grid.GetItemFormat(1, FilterRows::kKeyColumn) & DT_CENTER);
    EXPECT_EQ(m_Grid.GetColumnWidth(FilterRows::kKeyColumn), 0);
    EXPECT_EQ(m_Grid.GetColumnWidth(FilterRows::kRepeatColumn), ChartFilterTable::kRepeatWidth);
    ASSERT_NE(VisibleCell(m_Grid, 2), nullptr);
    EXPECT_EQ(VisibleCell(m_Grid, 2)->GetCheck(), 1);
    EXPECT_TRUE(VisibleCell(m_Grid, 2)->IsReadOnly());
    // Red is the second colour of the pool, which shows that the cell takes its own row's swatch.
    EXPECT_EQ(m_Grid.GetItemBkColour(2, FilterRows::kVisibleColumn), Rgb(255, 0, 0));
    ASSERT_NE(dynamic_cast<const CGridCellButton*>(m_Grid.GetCell(1, FilterRows::kOptionsColumn)), nullptr);
    EXPECT_EQ(m_Grid.GetItemText(1, FilterRows::kOptionsColumn), "    . . .    ");
    EXPECT_EQ(Options(m_Grid, 1, FilterRows::kSetColumn), (Texts{"All", "Pull", "Relax"}));
    EXPECT_EQ(Options(m_Grid, 1, FilterRows::kRepeatColumn), (Texts{"All", "1", "2"}));
    for (int col : {FilterRows::kSetColumn, FilterRows::kCycleColumn, FilterRows::kPhaseColumn,
                    FilterRows::kRepeatColumn})
        EXPECT_EQ(m_Grid.GetItemText(2, col), "All") << col;
    // The rows just outside the data: 0 is the heading, and 3 is one past the second filter.
    EXPECT_FALSE(table.GetRow(0).has_value());
    EXPECT_FALSE(table.GetRow(3).has_value());

    // The cells come back after the grid changed shape.
    m_Rows.AddRow();
    table.Show();
    ASSERT_NE(dynamic_cast<const CGridCellCombo*>(m_Grid.GetCell(3, FilterRows::kCycleColumn)), nullptr);
    // Deleting every filter leaves the heading row, so the grid must not shrink to zero rows.
    m_Rows.DeleteRows({1, 2, 3});
    table.Show();
    EXPECT_EQ(m_Grid.GetRowCount(), 1);
    EXPECT_TRUE(m_Rows.GetVisibleFilters().empty());
}

TEST_F(ChartFilterTableTest, UserChoicesReachTheRowsAndEmitTheirRow)
{
    m_Rows.AddRow();
    m_Rows.AddRow();
    ChartFilterTable table(m_Grid, m_Rows);
    m_Grid.show();
    // The clicks below need a grid that is really on screen with its cells laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_Grid));
    QSignalSpy changed(&table, &ChartFilterTable::filterChanged);
    QSignalSpy options(&table, &ChartFilterTable::optionsRequested);

    test::ClickCell(m_Grid, 2, FilterRows::kVisibleColumn);
    ASSERT_EQ(changed.count(), 1);
    // takeFirst also removes the signal from the spy, so the next count starts from 0 again.
    EXPECT_EQ(changed.takeFirst().at(0).toInt(), 2);
    EXPECT_FALSE(m_Rows.GetFilter(2).visible);
    EXPECT_TRUE(m_Rows.GetFilter(1).visible);

    // The second set narrows its row's Cycle and Phase lists, not the other row's.
    ASSERT_TRUE(test::ChooseInCell(m_Grid, 2, FilterRows::kSetColumn, 2));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.takeFirst().at(0).toInt(), 2);
    EXPECT_EQ(m_Rows.GetFilter(2).setNumber, 2);
    EXPECT_EQ(m_Grid.GetItemText(2, FilterRows::kSetColumn), "Relax");
    // "Relax" has cycles 1, 2 and 3 in the data, the same as the whole table, so this list stays
    // the same; the Phase list is the one that loses "Preload".
    EXPECT_EQ(Options(m_Grid, 2, FilterRows::kCycleColumn), (Texts{"All", "1", "2", "3"}));
    EXPECT_EQ(Options(m_Grid, 2, FilterRows::kPhaseColumn), (Texts{"All", "Stretch", "Recover"}));
    EXPECT_EQ(Options(m_Grid, 1, FilterRows::kPhaseColumn), (Texts{"All", "Preload", "Stretch", "Recover"}));

    // Index 2 counts within the narrowed list All, Stretch, Recover. In the full list of row 1 the
    // same index would be "Stretch".
    ASSERT_TRUE(test::ChooseInCell(m_Grid, 2, FilterRows::kPhaseColumn, 2));
    EXPECT_EQ(m_Rows.GetFilter(2).phase, "Recover");
    EXPECT_EQ(m_Grid.GetItemText(2, FilterRows::kKeyColumn), FormatFilterLine(m_Rows.GetFilter(2)));
    // Choosing the option already shown still counts as a change.
    ASSERT_TRUE(test::ChooseInCell(m_Grid, 2, FilterRows::kPhaseColumn, 2));
    // One signal from the first choice of "Recover" and one from its repeat.
    EXPECT_EQ(changed.count(), 2);
    changed.clear();

    // "All" in the Set cell gives the full lists back.
    ASSERT_TRUE(test::ChooseInCell(m_Grid, 2, FilterRows::kSetColumn, 0));
    EXPECT_EQ(m_Rows.GetFilter(2).setNumber, 0);
    // Going back to "All" sets also drops the "Recover" chosen before.
    EXPECT_EQ(m_Grid.GetItemText(2, FilterRows::kPhaseColumn), "All");
    EXPECT_EQ(Options(m_Grid, 2, FilterRows::kCycleColumn), (Texts{"All", "1", "2", "3"}));
    EXPECT_EQ(Options(m_Grid, 2, FilterRows::kPhaseColumn), (Texts{"All", "Preload", "Stretch", "Recover"}));
    EXPECT_EQ(changed.count(), 1);

    test::ClickCell(m_Grid, 1, FilterRows::kOptionsColumn);
    ASSERT_EQ(options.count(), 1);
    EXPECT_EQ(options.takeFirst().at(0).toInt(), 1);
}

TEST_F(ChartFilterTableTest, TextsThatAreNotChoicesAreRefused)
{
    m_Rows.AddRow();
    ChartFilterTable table(m_Grid, m_Rows);
    QSignalSpy changed(&table, &ChartFilterTable::filterChanged);
    // As a cleared or pasted cell would bring them.
    EXPECT_FALSE(m_Grid.EditItemText(1, FilterRows::kCycleColumn, ""));
    // "Relax" is a valid set name, but the combo's selection is still at "All". The text alone
    // does not pick a set.
    EXPECT_FALSE(m_Grid.EditItemText(1, FilterRows::kSetColumn, "Relax"));
    EXPECT_EQ(m_Grid.GetItemText(1, FilterRows::kCycleColumn), "All");
    EXPECT_EQ(m_Grid.GetItemText(1, FilterRows::kSetColumn), "All");
    // The whole filter line is compared, so a refused edit that changed another field would show
    // up too.
    EXPECT_EQ(m_Rows.ToFilterLines(), "FILTER,1,0,All,All,All,All,3,0,0,0,0\n");
    EXPECT_EQ(changed.count(), 0);
    // A choice that is an option is taken.
    EXPECT_TRUE(m_Grid.EditItemText(1, FilterRows::kCycleColumn, "2"));
    EXPECT_EQ(m_Rows.GetFilter(1).cycle, "2");
    EXPECT_EQ(changed.count(), 1);
}

TEST(ChartFilterTableRepeatTest, OneRepeatHidesTheRepeatColumn)
{
    DataTable data;
    // A single data line with repeat 1, so there is no second repeat to choose between.
    data.ReadText("Repeat,Set Name,Cycle,Time_S\n1,Pull,1-Stretch,0\n", ',', {});
    SeriesColorPool pool;
    pool.AddColors({Rgb(0, 0, 0)});
    FilterRows rows(data, pool, [](int code) { return std::string(review::PhaseWord(code)); });
    rows.AddRow();
    CGridCtrl grid;
    ChartFilterTable table(grid, rows);
    EXPECT_EQ(grid.GetColumnWidth(FilterRows::kRepeatColumn), 0);
    // A hidden column stays hidden when the rows are shown again.
    table.HideColumn(FilterRows::kVisibleColumn);
    // SetVisible runs Show, which assigns every column width again. The row was visible already,
    // so this checks the hiding and leaves the filter line as it was.
    table.SetVisible(1, true);
    EXPECT_EQ(grid.GetColumnWidth(FilterRows::kVisibleColumn), 0);
    EXPECT_EQ(rows.ToFilterLines(), "FILTER,1,0,All,All,All,All,3,0,0,0,0\n");
}

} // namespace
} // namespace quenmark
