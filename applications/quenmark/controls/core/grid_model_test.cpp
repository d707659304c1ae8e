/*
 * Checks the grid model without a window: the tests build small grids, drive them through public
 * calls and compare texts, state bits, sizes or cell ids. The constructor arguments are rows,
 * columns, fixed rows and fixed columns. Within a test the steps mostly share one grid, so an
 * expectation often rests on the changes made above it and the order of lines matters.
 */
#include "quenmark/controls/core/grid_model.h"

#include <gtest/gtest.h>

namespace quenmark {
namespace {

// A grid with a window of a given width, as the widget gives it.
class SizedGrid : public GridModel
{
public:
    using GridModel::GridModel;
    // The width ExpandColumnsToFit has to fill; it stays 0 until a test sets it, so set it before
    // that call.
    int clientWidth = 0;
    int shapeChanges = 0;

protected:
    int ClientWidth() const override { return clientWidth; }
    void ShapeChanged() override { ++shapeChanges; }
};

// A grid of rows x cols with one heading row; cells read "r,c".
void Fill(GridModel& grid)
{
    for (int r = 0; r < grid.GetRowCount(); ++r)
        for (int c = 0; c < grid.GetColumnCount(); ++c)
            grid.SetItemText(r, c, std::to_string(r) + "," + std::to_string(c));
}

TEST(GridModelTest, EmptyGridHasNoCells)
{
    // With no rows at all, reads give null, empty text or state 0, and the write is refused. The
    // height of a missing row is -1 and not 0.
    GridModel grid(0, 0, 0, 0);
    EXPECT_EQ(grid.GetCell(0, 0), nullptr);
    EXPECT_EQ(grid.GetItemText(0, 0), "");
    EXPECT_FALSE(grid.SetItemText(0, 0, "x"));
    EXPECT_EQ(grid.GetItemState(0, 0), 0u);
    EXPECT_EQ(grid.GetRowHeight(0), -1);
    EXPECT_EQ(grid.FindNextCell(CCellID(), GVNI_ALL | GVNI_SELECTED), CCellID());
}

TEST(GridModelTest, CellsOfFixedRowsAndColumnsCarryTheirBits)
{
    GridModel grid(3, 3, 1, 1);
    EXPECT_EQ(grid.GetItemState(0, 0), GVIS_FIXED | GVIS_FIXEDROW | GVIS_FIXEDCOL);
    EXPECT_EQ(grid.GetItemState(0, 2), GVIS_FIXED | GVIS_FIXEDROW);
    EXPECT_EQ(grid.GetItemState(2, 0), GVIS_FIXED | GVIS_FIXEDCOL);
    EXPECT_EQ(grid.GetItemState(2, 2), 0u);
    // A row that stops being fixed keeps its fixed-column bit in column 0 only.
    ASSERT_TRUE(grid.SetFixedRowCount(0));
    EXPECT_EQ(grid.GetItemState(0, 0), GVIS_FIXED | GVIS_FIXEDCOL);
    EXPECT_EQ(grid.GetItemState(0, 2), 0u);
    // Growing the fixed rows past the rows adds rows; shrinking the rows lowers them.
    ASSERT_TRUE(grid.SetFixedRowCount(5));
    EXPECT_EQ(grid.GetRowCount(), 5);
    ASSERT_TRUE(grid.SetRowCount(2));
    EXPECT_EQ(grid.GetFixedRowCount(), 2);
}

TEST(GridModelTest, SelectionMapFollowsTheSelectedBit)
{
    GridModel grid(3, 3, 1, 1);
    // The key holds the column in the high 16 bits and the row in the low 16: row 1, column 2
    // gives 2 * 65536 + 1 = 0x00020001.
    EXPECT_EQ(GridModel::CellKey(1, 2), 0x00020001u);
    ASSERT_TRUE(grid.SetItemState(1, 2, GVIS_SELECTED));
    EXPECT_EQ(grid.GetSelectedCount(), 1u);
    EXPECT_TRUE(grid.IsInSelectedMap(0x00020001u));
    // Writing state 0 clears the bit, and the key must leave the map with it or the count would
    // stay at 1.
    ASSERT_TRUE(grid.SetItemState(1, 2, 0));
    EXPECT_EQ(grid.GetSelectedCount(), 0u);
}

TEST(GridModelTest, AlignmentOfAllCells)
{
    GridModel grid(2, 2, 1, 0);
    // The vertical and single-line bits are set first to show that a change of horizontal
    // alignment leaves them alone.
    grid.SetItemFormat(1, 1, DT_VCENTER | DT_SINGLELINE);
    grid.SetAllCellsAlignment(3);
    EXPECT_EQ(grid.GetItemFormat(1, 1), DT_VCENTER | DT_SINGLELINE);
    grid.SetAllCellsAlignment(1);
    EXPECT_EQ(grid.GetItemFormat(1, 1), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EXPECT_TRUE(grid.GetItemFormat(0, 0) & DT_CENTER); // fixed cells too
}

TEST(GridModelTest, FindNextCell)
{
    GridModel grid(4, 4, 1, 1);
    EXPECT_EQ(grid.FindNextCell(CCellID(-1, -1), GVNI_ALL | GVNI_SELECTED), CCellID());
    grid.SetItemState(0, 2, GVIS_SELECTED); // fixed: not searched from (-1, -1)
    grid.SetItemState(3, 1, GVIS_SELECTED);
    grid.SetItemState(2, 3, GVIS_SELECTED);
    // The search goes row by row, so (2, 3) is found before (3, 1) although (3, 1) was selected
    // first.
    EXPECT_EQ(grid.FindNextCell(CCellID(-1, -1), 0xE02), CCellID(2, 3));
    EXPECT_EQ(grid.FindNextCell(CCellID(2, 3), 0xE02), CCellID(3, 1));
    // No other cell of column 1 is selected, and the start cell (3, 1) does not count as its own
    // result.
    EXPECT_EQ(grid.FindNextCell(CCellID(3, 1), GVNI_ABOVE | GVNI_SELECTED), CCellID());
    EXPECT_EQ(grid.FindNextCell(CCellID(1, 3), GVNI_BELOW | GVNI_SELECTED), CCellID(2, 3));
    EXPECT_EQ(grid.FindNextCell(CCellID(3, 3), GVNI_TOLEFT | GVNI_SELECTED), CCellID(3, 1));
    EXPECT_EQ(grid.FindNextCell(CCellID(2, 1), GVNI_AREA | GVNI_SELECTED), CCellID(2, 3));
    // Setting a text also marks the cell modified, which the search below relies on.
    grid.SetItemText(3, 3, "edited");
    EXPECT_EQ(grid.FindNextCell(CCellID(3, 1), GVNI_TORIGHT | GVNI_MODIFIED), CCellID(3, 3));
}

TEST(GridModelTest, ChangingACellsKindKeepsItsContents)
{
    RegisterCellType("TestCell", [] {
        struct TestCell final : CGridCell
        {
            std::string KindName() const override { return "TestCell"; }
        };
        return std::make_unique<TestCell>();
    });
    GridModel grid(2, 2, 1, 0);
    grid.SetItemText(1, 1, "text");
    grid.SetItemBkColour(1, 1, Rgb(1, 2, 3));
    grid.SetItemFgColour(1, 1, Rgb(4, 5, 6));
    grid.SetItemState(1, 1, GVIS_SELECTED | GVIS_READONLY);
    // Text, colours and state are set beforehand because the change of kind has to carry them
    // over.
    ASSERT_TRUE(grid.SetCellType(1, 1, "TestCell"));
    const CGridCellBase* cell = grid.GetCell(1, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->KindName(), "TestCell");
    EXPECT_EQ(cell->GetText(), "text");
    EXPECT_EQ(cell->GetBackClr(), Rgb(1, 2, 3));
    EXPECT_EQ(cell->GetTextClr(), Rgb(4, 5, 6));
    EXPECT_EQ(cell->GetState(), GVIS_SELECTED | GVIS_READONLY);
    EXPECT_FALSE(grid.SetCellType(1, 1, "NoSuchCell"));
    EXPECT_FALSE(grid.SetCellType(5, 1, "TestCell"));
    EXPECT_FALSE(grid.SetDefaultCellType("NoSuchCell"));
    EXPECT_TRUE(grid.SetDefaultCellType("TestCell"));
    // The new default shows in cells made after it was set, here those of the added row 2.
    grid.SetRowCount(3);
    EXPECT_EQ(grid.GetCell(2, 0)->KindName(), "TestCell");
}

TEST(GridModelTest, InsertAndDeleteRowsMoveTheFocus)
{
    GridModel grid(4, 2, 1, 0);
    Fill(grid);
    EXPECT_EQ(grid.InsertRow("", 0), -1); // inside the fixed row
    EXPECT_EQ(grid.InsertRow("", 4), -1); // past the end: append with -1
    EXPECT_EQ(grid.InsertRow("", -1), 4);
    EXPECT_EQ(grid.GetRowCount(), 5);

    grid.SetFocusCell(2, 1);
    // Inserting at 1 pushes the focused row from 2 to 3; the focus follows its cell, whose text is
    // still "2,1".
    EXPECT_EQ(grid.InsertRow("new", 1), 1);
    EXPECT_EQ(grid.GetItemText(1, 0), "new");
    EXPECT_EQ(grid.GetFocusCell(), CCellID(3, 1));
    EXPECT_EQ(grid.GetItemText(3, 1), "2,1");
    EXPECT_TRUE(grid.DeleteRow(1));
    EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 1));
    // This deletes the focused row itself, so there is no cell left to follow and the focus is
    // reset.
    EXPECT_TRUE(grid.DeleteRow(2));
    EXPECT_EQ(grid.GetFocusCell(), CCellID());
    EXPECT_FALSE(grid.DeleteRow(9));

    EXPECT_TRUE(grid.DeleteNonFixedRows());
    EXPECT_EQ(grid.GetRowCount(), 1);
    EXPECT_TRUE(grid.DeleteAllItems());
    EXPECT_EQ(grid.GetRowCount(), 0);
    EXPECT_EQ(grid.GetColumnCount(), 0);
    EXPECT_EQ(grid.GetFixedRowCount(), 0);
    EXPECT_EQ(grid.GetFixedColumnCount(), 0);
    // The order must start again from empty; entries left over from the two deleted columns would
    // spoil the sequence 0, 1, 2.
    grid.SetColumnCount(3);
    EXPECT_EQ(grid.GetColumnOrder(), (std::vector<int>{0, 1, 2}));
}

TEST(GridModelTest, ExpandColumnsToFitSpreadsTheSparePixels)
{
    // Three columns of 50 take 150. With 10 to spare each gains 3 and the 1 left over goes to the
    // first column: 54, 53, 53. With -10 each loses 3 and the first loses one more: 46, 47, 47.
    const struct
    {
        int spare;
        std::vector<int> widths;
    } cases[] = {{10, {54, 53, 53}}, {-10, {46, 47, 47}}, {0, {50, 50, 50}}};
    for (const auto& c : cases) {
        SizedGrid grid(1, 3);
        for (int col = 0; col < 3; ++col)
            grid.SetColumnWidth(col, 50);
        grid.clientWidth = 150 + c.spare;
        grid.ExpandColumnsToFit(true);
        EXPECT_EQ((std::vector<int>{grid.GetColumnWidth(0), grid.GetColumnWidth(1), grid.GetColumnWidth(2)}),
                  c.widths)
            << c.spare;
    }
    // A hidden column keeps 0 and uses up its pixel.
    SizedGrid hidden(1, 3);
    hidden.SetColumnWidth(0, 0);
    hidden.SetColumnWidth(1, 50);
    hidden.SetColumnWidth(2, 50);
    // The shown columns take 100, which leaves 11. Each of the two gains 5, and the odd pixel
    // falls to hidden column 0, so the widths add up to 110.
    hidden.clientWidth = 111;
    hidden.ExpandColumnsToFit(true);
    EXPECT_EQ(hidden.GetColumnWidth(0), 0);
    EXPECT_EQ(hidden.GetColumnWidth(1), 55);
    EXPECT_EQ(hidden.GetColumnWidth(2), 55);
}

TEST(GridModelTest, SortIsStableAndByteWise)
{
    GridModel grid(5, 2, 1, 0);
    const char* texts[] = {"A9", "A10", "B", "A10"};
    for (int r = 1; r < 5; ++r) {
        grid.SetItemText(r, 0, texts[r - 1]);
        // Column 1 records the row each text started in, so the order of equal texts can be
        // checked after sorting.
        grid.SetItemText(r, 1, std::to_string(r));
    }
    ASSERT_TRUE(grid.SortTextItems(0, true));
    EXPECT_EQ(grid.GetSortColumn(), 0);
    const auto column = [&](int col) {
        std::vector<std::string> values;
        for (int r = 1; r < 5; ++r)
            values.push_back(grid.GetItemText(r, col));
        return values;
    };
    // Bytes are compared, not numbers: '1' is below '9', so A10 comes before A9.
    EXPECT_EQ(column(0), (std::vector<std::string>{"A10", "A10", "A9", "B"}));
    EXPECT_EQ(column(1), (std::vector<std::string>{"2", "4", "1", "3"})); // equal rows keep their order
    ASSERT_TRUE(grid.SortTextItems(0, false));
    EXPECT_EQ(column(0), (std::vector<std::string>{"B", "A9", "A10", "A10"}));
    // Descending order is not the ascending result reversed, which would put 4 before 2; the equal
    // A10 rows still stand as 2, 4.
    EXPECT_EQ(column(1), (std::vector<std::string>{"3", "1", "2", "4"}));
    // A text in the sort column forgets the sort; one elsewhere does not.
    grid.SetItemText(2, 1, "x");
    EXPECT_EQ(grid.GetSortColumn(), 0);
    grid.SetItemText(2, 0, "x");
    EXPECT_EQ(grid.GetSortColumn(), -1);
    EXPECT_FALSE(grid.SortTextItems(7, true));
}

TEST(GridModelTest, ModifiedMarks)
{
    GridModel grid(3, 3, 1, 0);
    EXPECT_TRUE(grid.SetItemText(1, 1, "a"));
    EXPECT_TRUE(grid.GetModified(1, 1));
    EXPECT_TRUE(grid.GetModified());
    grid.SetModified(false);
    EXPECT_FALSE(grid.GetModified());
    EXPECT_FALSE(grid.GetModified(1, 1)); // cleared in every cell
}

TEST(GridModelTest, NotificationsReachTheOwner)
{
    GridModel grid(2, 2);
    // Without a handler the answer is 0. With one, its return value is passed back to the sender,
    // here -1 for cell (1, 1).
    EXPECT_EQ(grid.SendMessageToParent(1, 1, GVN_BEGINLABELEDIT), 0);
    int seen = 0;
    grid.SetNotifyHandler([&](int code, int row, int col) {
        seen = code;
        return row == 1 && col == 1 ? -1L : 0L;
    });
    EXPECT_EQ(grid.SendMessageToParent(1, 1, GVN_BEGINLABELEDIT), -1);
    EXPECT_EQ(seen, GVN_BEGINLABELEDIT);
    int commands = 0;
    grid.SetCommandHandler([&] { ++commands; });
    grid.SendCommandToParent();
    EXPECT_EQ(commands, 1);
}

} // namespace
} // namespace quenmark
