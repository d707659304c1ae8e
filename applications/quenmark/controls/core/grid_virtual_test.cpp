#include "quenmark/controls/core/grid_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quenmark {
namespace {

// The owner of a grid in virtual mode: its rows of texts, and what the grid asked.
struct Owner
{
    std::vector<std::vector<std::string>> rows;
    std::vector<std::pair<int, int>> asked; // (row, column) in the owner's order
    std::vector<CCellRange> hints;

    void Fill(GridDispInfo& info)
    {
        asked.emplace_back(info.row, info.col);
        info.text = rows[static_cast<size_t>(info.row)][static_cast<size_t>(info.col)];
        // The owner may colour a cell; everything else stays the template's.
        if (info.text == "red")
            info.backColour = Rgb(255, 0, 0);
    }
};

// A virtual grid of `rows` x 3 over the owner, one heading row, cells "r,c"
// for the owner's row r.
class GridVirtualTest : public testing::Test
{
protected:
    void SetUp() override
    {
        for (int r = 0; r < 5; ++r)
            m_Owner.rows.push_back(
                {std::to_string(r) + ",0", std::to_string(r) + ",1", std::to_string(r) + ",2"});
        m_Grid.SetVirtualMode(true);
        m_Grid.SetCallbackFunc(
            [this](GridDispInfo* info, intptr_t param) {
                EXPECT_EQ(param, 42);
                m_Owner.Fill(*info);
                return true;
            },
            42);
        m_Grid.SetCacheHintHandler([this](const CCellRange& range) { m_Owner.hints.push_back(range); });
        m_Grid.SetRowCount(5);
        m_Grid.SetColumnCount(3);
        m_Grid.SetFixedRowCount(1);
    }

    std::vector<std::string> Column(int col) const
    {
        std::vector<std::string> texts;
        for (int r = 0; r < m_Grid.GetRowCount(); ++r)
            texts.push_back(m_Grid.GetItemText(r, col));
        return texts;
    }

    Owner m_Owner;
    GridModel m_Grid;
};

TEST_F(GridVirtualTest, EveryCellComesFromTheOwnerAndNothingIsStored)
{
    EXPECT_EQ(m_Grid.GetItemText(2, 1), "2,1");
    EXPECT_EQ(m_Owner.asked.back(), std::make_pair(2, 1));
    // One shared cell, refilled at each call: a pointer serves until the next call.
    CGridCellBase* first = m_Grid.GetCell(1, 0);
    EXPECT_EQ(first->GetText(), "1,0");
    CGridCellBase* second = m_Grid.GetCell(3, 2);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->GetText(), "3,2");
    EXPECT_EQ(m_Grid.GetCell(5, 0), nullptr);
    EXPECT_EQ(m_Grid.GetCell(0, 3), nullptr);

    // The setters that store into cells refuse; the owner's text stays.
    EXPECT_FALSE(m_Grid.SetItemText(2, 1, "typed"));
    EXPECT_FALSE(m_Grid.SetItemBkColour(2, 1, Rgb(0, 0, 255)));
    EXPECT_FALSE(m_Grid.SetCellType(2, 1, "CGridCellCheck"));
    std::unique_ptr<CGridCellBase> cell = CreateCellOfType("CGridCell");
    EXPECT_FALSE(m_Grid.SetCell(2, 1, cell));
    m_Grid.SetAllCellsAlignment(DT_CENTER);
    EXPECT_EQ(m_Grid.GetItemText(2, 1), "2,1");
    EXPECT_EQ(m_Grid.GetItemFormat(2, 1) & DT_CENTER, 0u);
}

TEST_F(GridVirtualTest, TheCellCarriesTheTemplateTheOwnerAndTheGridsState)
{
    const CGridDefaultCell& ordinary = m_Grid.GetDefaultCell(false, false);
    const CGridDefaultCell& heading = m_Grid.GetDefaultCell(true, false);
    EXPECT_EQ(m_Grid.GetCell(2, 1)->GetBackClr(), ordinary.GetBackClr());
    EXPECT_EQ(m_Grid.GetCell(0, 1)->GetBackClr(), heading.GetBackClr());
    EXPECT_EQ(m_Grid.GetCell(2, 1)->GetFormat(), ordinary.GetFormat());
    m_Owner.rows[3][2] = "red";
    EXPECT_EQ(m_Grid.GetCell(3, 2)->GetBackClr(), Rgb(255, 0, 0));

    EXPECT_EQ(m_Grid.GetItemState(0, 1), GVIS_FIXED | GVIS_FIXEDROW);
    EXPECT_EQ(m_Grid.GetItemState(2, 1), 0u);
    // Selection lives in the grid's map: the cell reports it, and the focus.
    m_Grid.SetSelectedRange(2, 1, 2, 2);
    m_Grid.SetFocusCell(2, 1);
    EXPECT_TRUE(m_Grid.IsCellSelected(2, 2));
    EXPECT_EQ(m_Grid.GetItemState(2, 1), GVIS_SELECTED | GVIS_FOCUSED);
    EXPECT_EQ(m_Grid.GetItemState(2, 2), GVIS_SELECTED);
    EXPECT_EQ(m_Grid.FindNextCell(CCellID(), GVNI_ALL | GVNI_SELECTED), CCellID(2, 1));
    // Setting the state keeps the map and stores nothing.
    EXPECT_FALSE(m_Grid.SetItemState(2, 2, 0));
    EXPECT_FALSE(m_Grid.IsCellSelected(2, 2));
    EXPECT_EQ(m_Grid.GetItemText(2, 2), "2,2");
}

TEST_F(GridVirtualTest, WithoutACallbackTheRequestIsTheOwnersNotification)
{
    m_Grid.SetCallbackFunc({});
    EXPECT_EQ(m_Grid.GetItemText(1, 1), "");
    int code = 0;
    m_Grid.SetDisplayRequestHandler([&](GridDispInfo& info) {
        code = info.code;
        m_Owner.Fill(info);
        return 0L;
    });
    EXPECT_EQ(m_Grid.GetItemText(1, 1), "1,1");
    EXPECT_EQ(code, GVN_GETDISPINFO);
}

TEST_F(GridVirtualTest, SortingOrdersTheRowsItShowsAndKeepsTheHeadings)
{
    m_Grid.SetVirtualCompare([this](int a, int b) {
        // Descending by the owner's row number: 4 first.
        EXPECT_EQ(m_Grid.GetVirtualSortColumn(), 2);
        return a > b;
    });
    ASSERT_TRUE(m_Grid.SortItems({}, 2, true));
    EXPECT_EQ(m_Grid.GetRowOrder(), (std::vector<int>{0, 4, 3, 2, 1}));
    EXPECT_EQ(Column(0), (std::vector<std::string>{"0,0", "4,0", "3,0", "2,0", "1,0"}));
    ASSERT_TRUE(m_Grid.SortItems({}, 2, false));
    EXPECT_EQ(m_Grid.GetRowOrder(), (std::vector<int>{0, 1, 2, 3, 4}));
    // A moved column is asked for by its own (physical) column.
    ASSERT_TRUE(m_Grid.MoveColumn(2, 0));
    EXPECT_EQ(m_Grid.GetItemText(1, 0), "1,2");
    m_Grid.SetVirtualCompare([this](int a, int b) {
        EXPECT_EQ(m_Grid.GetVirtualSortColumn(), 2);
        return a < b;
    });
    EXPECT_TRUE(m_Grid.SortItems({}, 0, true));
}

TEST_F(GridVirtualTest, TheRowOrderFollowsInsertedAndDeletedRows)
{
    // Appending adds the owner's next row.
    m_Owner.rows.push_back({"5,0", "5,1", "5,2"});
    EXPECT_EQ(m_Grid.InsertRow("", -1), 5);
    EXPECT_EQ(m_Grid.GetRowOrder(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(m_Grid.GetItemText(5, 0), "5,0");

    // After a sort the displayed rows are not the owner's: deleting displayed
    // row 1 (the owner's row 5) renumbers the owner's rows after 5 only.
    m_Grid.SetVirtualCompare([](int a, int b) { return a > b; });
    ASSERT_TRUE(m_Grid.SortItems({}, 0, true));
    ASSERT_EQ(m_Grid.GetRowOrder(), (std::vector<int>{0, 5, 4, 3, 2, 1}));
    m_Owner.rows.erase(m_Owner.rows.begin() + 5);
    ASSERT_TRUE(m_Grid.DeleteRow(1));
    EXPECT_EQ(m_Grid.GetRowOrder(), (std::vector<int>{0, 4, 3, 2, 1}));
    EXPECT_EQ(Column(0), (std::vector<std::string>{"0,0", "4,0", "3,0", "2,0", "1,0"}));

    // Deleting the owner's row 3 (displayed 2): rows 4 becomes 3.
    m_Owner.rows.erase(m_Owner.rows.begin() + 3);
    ASSERT_TRUE(m_Grid.DeleteRow(2));
    EXPECT_EQ(m_Grid.GetRowOrder(), (std::vector<int>{0, 3, 2, 1}));
    EXPECT_EQ(Column(0), (std::vector<std::string>{"0,0", "4,0", "2,0", "1,0"}));

    // Inserting before displayed row 2 gives the owner a new row 2 there.
    m_Owner.rows.insert(m_Owner.rows.begin() + 2, {"new", "", ""});
    EXPECT_EQ(m_Grid.InsertRow("", 2), 2);
    EXPECT_EQ(m_Grid.GetRowOrder(), (std::vector<int>{0, 4, 2, 3, 1}));
    EXPECT_EQ(Column(0), (std::vector<std::string>{"0,0", "4,0", "new", "2,0", "1,0"}));
    // Every owner row is shown once.
    std::vector<int> order = m_Grid.GetRowOrder();
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));

    EXPECT_TRUE(m_Grid.DeleteNonFixedRows());
    EXPECT_EQ(m_Grid.GetRowCount(), 1);
    EXPECT_EQ(m_Grid.GetRowOrder(), (std::vector<int>{0}));
    EXPECT_TRUE(m_Grid.DeleteAllItems());
    EXPECT_TRUE(m_Grid.GetRowOrder().empty());
}

// A dragged row lands just after the row it is dropped on, from above or
// below; a drop on itself, on the heading or out of range moves nothing.
TEST_F(GridVirtualTest, ADroppedRowLandsAfterItsTarget)
{
    struct Move
    {
        int from;
        int to;
        bool moved;
        std::vector<int> order;
    };
    const Move moves[] = {
        {1, 3, true, {0, 2, 3, 1, 4}},  {4, 1, true, {0, 1, 4, 2, 3}},  {3, 4, true, {0, 1, 2, 4, 3}},
        {4, 3, true, {0, 1, 2, 3, 4}},  {2, 2, false, {0, 1, 2, 3, 4}}, {2, 0, false, {0, 1, 2, 3, 4}},
        {0, 2, false, {0, 1, 2, 3, 4}}, {1, 5, false, {0, 1, 2, 3, 4}}, {-1, 2, false, {0, 1, 2, 3, 4}},
    };
    for (const Move& move : moves) {
        m_Grid.SetRowCount(1); // the identity again
        m_Grid.SetRowCount(5);
        EXPECT_EQ(m_Grid.MoveVirtualRow(move.from, move.to), move.moved) << move.from << "->" << move.to;
        EXPECT_EQ(m_Grid.GetRowOrder(), move.order) << move.from << "->" << move.to;
    }
    // After a sort the owner's row travels, not the displayed number.
    m_Grid.SetVirtualCompare([](int a, int b) { return a > b; });
    ASSERT_TRUE(m_Grid.SortItems({}, 0, true));
    ASSERT_TRUE(m_Grid.MoveVirtualRow(1, 3));
    EXPECT_EQ(Column(0), (std::vector<std::string>{"0,0", "3,0", "2,0", "4,0", "1,0"}));

    // A grid that stores its cells has no row order to change.
    GridModel stored;
    stored.SetRowCount(5);
    stored.SetColumnCount(1);
    EXPECT_FALSE(stored.MoveVirtualRow(1, 3));
}

TEST_F(GridVirtualTest, SizingAndCopyingHintTheCellsTheyRead)
{
    m_Owner.hints.clear();
    m_Grid.SetColumnWidth(1, 10);
    ASSERT_TRUE(m_Grid.AutoSizeColumn(1, GVS_BOTH));
    EXPECT_EQ(m_Owner.hints, (std::vector<CCellRange>{CCellRange(0, 1, 4, 1), CCellRange()}));
    m_Owner.hints.clear();
    ASSERT_TRUE(m_Grid.AutoSizeRow(2));
    EXPECT_EQ(m_Owner.hints, (std::vector<CCellRange>{CCellRange(2, 0, 2, 2), CCellRange()}));

    m_Owner.hints.clear();
    m_Grid.SetSelectedRange(1, 0, 2, 1);
    EXPECT_EQ(m_Grid.CopyTextFromGrid(), "1,0\t1,1\r\n2,0\t2,1");
    EXPECT_EQ(m_Owner.hints, (std::vector<CCellRange>{CCellRange(1, 0, 2, 1), CCellRange()}));
}

TEST(GridVirtualModeTest, SwitchingKeepsTheShapeAndChangesWhereCellsLive)
{
    GridModel grid(3, 2, 1, 0);
    grid.SetItemText(2, 1, "stored");
    grid.SetRowHeight(2, 30);
    grid.SetVirtualMode(true);
    EXPECT_EQ(grid.GetRowCount(), 3);
    EXPECT_EQ(grid.GetRowHeight(2), 30);
    EXPECT_EQ(grid.GetRowOrder(), (std::vector<int>{0, 1, 2}));
    // No owner: the cells are the template's, empty.
    EXPECT_EQ(grid.GetItemText(2, 1), "");
    grid.SetVirtualMode(false);
    EXPECT_TRUE(grid.GetRowOrder().empty());
    EXPECT_TRUE(grid.SetItemText(2, 1, "again"));
    EXPECT_EQ(grid.GetItemText(2, 1), "again");
    EXPECT_EQ(grid.GetItemState(0, 1), GVIS_FIXED | GVIS_FIXEDROW);
}

} // namespace
} // namespace quenmark
