/*
 * Checks the check box, button, attachment and combo cells inside a real GridModel, with only the
 * window's side replaced. TestGrid records notifications and redraws and hands out a FakeList in
 * place of a drop-down list. Each cell is made through the grid by its kind name, given a drawn
 * rectangle where clicks matter, and then clicked or edited directly. Since nothing is drawn, the
 * tests set that rectangle themselves, and expected positions are worked out from it and the
 * cell's margin.
 */
#include "quenmark/controls/core/grid_cell_buttons.h"
#include "quenmark/controls/core/grid_cell_combo.h"
#include "quenmark/controls/core/grid_model.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace quenmark {
namespace {

using Notice = std::tuple<int, int, int>;

// A drop-down list that ends when told, with the choice the test gives it.
class FakeList : public GridListEditor
{
public:
    FakeList(GridModel& grid, int row, int col) : m_Grid(grid), m_Row(row), m_Col(col) {}
    void SendKey(int /*key*/) override {}
    // The choice is stored before the grid is told, because the grid notifies the owner during
    // this call and the owner may read the selection then.
    void EndEdit() override
    {
        m_Stored = m_Choice;
        GridDispInfo info;
        info.code = GVN_ENDLABELEDIT;
        info.row = m_Row;
        info.col = m_Col;
        info.mask = GVIF_TEXT | GVIF_PARAM;
        info.text = m_Text;
        m_Grid.OnEndInPlaceEdit(info);
    }
    int GetStoredSelection() const override { return m_Stored; }

    int m_Choice = -1;
    std::string m_Text;

private:
    GridModel& m_Grid;
    int m_Row;
    int m_Col;
    int m_Stored = -1;
};

// A grid of 4 rows and 3 columns with a heading row that records every
// notification; it can make a drop-down list or, when told, fail to.
class TestGrid : public GridModel
{
public:
    TestGrid() : GridModel(4, 3, 1, 0)
    {
        SetNotifyHandler([this](int code, int row, int col) {
            notices.emplace_back(code, row, col);
            return 0L;
        });
    }
    GridListEditor* CreateInPlaceList(const GridListRequest& request) override
    {
        // Recorded before the refusal below, so a test can also look at a request that produced no
        // list.
        lastRequest = request;
        if (!canMakeList)
            return nullptr;
        // The grid owns one list at a time: making another destroys the previous one, so a test
        // must end an edit before it opens the next.
        list = std::make_unique<FakeList>(*this, request.edit.row, request.edit.col);
        return list.get();
    }
    // Three different fixed values, so the expected sizes do not depend on the platform and show
    // which metric a cell used: 16 for the side of a box, 18 for the extra width of a combo cell,
    // 14 for its least height.
    GridSystemMetrics SystemMetrics() const override { return {16, 18, 14}; }
    void CellsChanged(const CCellRange& range) override { redrawn.push_back(range); }

    std::vector<Notice> notices;
    std::vector<CCellRange> redrawn;
    bool canMakeList = true;
    std::unique_ptr<FakeList> list;
    GridListRequest lastRequest;
};

// Turns the position into a cell of the wanted kind, whose name comes from a throwaway instance,
// and returns the grid's own cell. The grid keeps ownership, so the reference must not be used
// after the row is deleted or the position changes its kind.
template <typename Cell>
Cell& MakeCell(TestGrid& grid, int row, int col)
{
    Cell probe;
    EXPECT_TRUE(grid.SetCellType(row, col, probe.KindName()));
    auto* cell = dynamic_cast<Cell*>(grid.GetCell(row, col));
    EXPECT_NE(cell, nullptr);
    return *cell;
}

TEST(GridCellCheckTest, TheBoxIsTwentyPixelsWideAndCentredForAnyWidth)
{
    TestGrid grid;
    auto& cell = MakeCell<CGridCellCheck>(grid, 1, 1);
    const int margin = cell.GetMargin();
    for (int width : {30, 60, 200}) {
        // The right edge is the last pixel, hence the - 1. Width 30 gives 100 to 129, centre 114
        // and a box from 104 to 124; width 60 gives centre 129 and a box from 119 to 139.
        cell.SetDrawnRect({100, 50, 100 + width - 1, 50 + 40});
        const GridRect box = cell.GetCheckPlacement();
        const int centre = 100 + (width - 1) / 2;
        EXPECT_EQ(box.left, centre - 10) << width;
        EXPECT_EQ(box.right, centre + 10) << width;
        EXPECT_EQ(box.top, 50 + margin) << width;
        EXPECT_EQ(box.bottom, 50 + margin + 16) << width;
    }
    // Lower than the side and two margins: centred vertically.
    cell.SetDrawnRect({0, 10, 59, 10 + 16 + 2 * margin - 1});
    const GridRect low = cell.GetCheckPlacement();
    // The height is one pixel below the limit. With margin 3 it is 21 against 22, so the top is 10
    // + 5 / 2 = 12.
    EXPECT_EQ(low.top, 10 + (2 * margin - 1) / 2);
    EXPECT_EQ(low.bottom - low.top, 16);
}

TEST(GridCellCheckTest, AClickInTheBoxTogglesAndNotifiesForTheCornerCell)
{
    TestGrid grid;
    auto& cell = MakeCell<CGridCellCheck>(grid, 3, 2);
    cell.SetDrawnRect({200, 60, 259, 79});
    const GridRect box = cell.GetCheckPlacement();
    // Clicks are relative to the cell, so its corner (200, 60) is taken off the box's position
    // again. The centre is 229 and the box starts at 219, which makes x 19 + 3 = 22.
    const GridPoint inBox{box.left - 200 + 3, box.top - 60 + 3};
    grid.redrawn.clear();
    cell.OnClick(inBox);
    EXPECT_EQ(cell.GetCheck(), 1);
    // The notices were not cleared beforehand, so this also shows that making the cell sent none.
    EXPECT_EQ(grid.notices, (std::vector<Notice>{{GVN_ENDLABELEDIT, 0, 0}}));
    EXPECT_EQ(grid.redrawn, (std::vector<CCellRange>{CCellRange(3, 2, 3, 2)}));
    cell.OnClick(inBox);
    EXPECT_EQ(cell.GetCheck(), 0);
    EXPECT_EQ(grid.notices.size(), 2u);
    // Outside the box (left of it, still in the cell): nothing.
    cell.OnClick({1, 1});
    EXPECT_EQ(cell.GetCheck(), 0);
    EXPECT_EQ(grid.notices.size(), 2u);
}

TEST(GridCellCheckTest, SetCheckReturnsThePreviousStateAndRedrawsOnlyOnceDrawn)
{
    TestGrid grid;
    auto& cell = MakeCell<CGridCellCheck>(grid, 1, 0);
    grid.redrawn.clear();
    EXPECT_EQ(cell.SetCheck(1), 0);
    EXPECT_TRUE(grid.redrawn.empty());
    // A rectangle that differs from the all-zero one is what marks the cell as drawn.
    cell.SetDrawnRect({0, 0, 59, 19});
    EXPECT_EQ(cell.SetCheck(0), 1);
    EXPECT_EQ(grid.redrawn.size(), 1u);
    EXPECT_EQ(cell.GetCheck(), 0);
}

TEST(GridCellBoxTest, TextStartsRightOfTheBoxAndTheCellMakesRoomForIt)
{
    TestGrid grid;
    auto& button = MakeCell<CGridCellButton>(grid, 1, 0);
    const int margin = button.GetMargin();
    // With margin 3 the text starts at 10 + 16 + 6 = 32; in the narrow rectangle below, the same
    // 32 is cut back to 20.
    EXPECT_EQ(button.GetTextRect({10, 0, 100, 20}).left, 10 + 16 + 2 * margin);
    // Never past the right edge.
    EXPECT_EQ(button.GetTextRect({10, 0, 20, 20}).left, 20);
    // The new button has no text or image and takes its margin from this template, so the two
    // sizes differ only by the room for the box.
    const GridExtent plain = grid.GetDefaultCell(false, false).GetCellExtent();
    const GridExtent boxed = button.GetCellExtent();
    EXPECT_EQ(boxed.width, plain.width + 16 + 2 * margin);
    EXPECT_GE(boxed.height, 16 + 2 * margin);
}

TEST(GridCellButtonTest, AClickOnTheButtonCallsBackWithTheRow)
{
    TestGrid grid;
    auto& cell = MakeCell<CGridCellButton>(grid, 2, 1);
    cell.SetDrawnRect({40, 30, 99, 49});
    cell.OnClick({5, 5}); // no callback yet: nothing
    std::vector<int> rows;
    cell.SetClickCallback([&rows](int row) { rows.push_back(row); });
    cell.OnClick({5, 5});
    cell.OnClick({60, 5}); // right of the button
    cell.OnClick({5, 25}); // below it
    // The drawn rectangle ends at (99, 49), exclusive for clicks: x 60 becomes 100 and y 25
    // becomes 55, so both miss and only the one click at (5, 5) with a callback counts.
    EXPECT_EQ(rows, std::vector<int>{2});
    EXPECT_TRUE(grid.notices.empty());
}

// One object is held by the test and a cell, the other by a cell alone. Row 2 is deleted first
// because deleting row 1 would move it up and change its index.
TEST(GridCellAnythingTest, TheAttachmentLivesAsLongAsItsLastHolder)
{
    struct Tracked
    {
        explicit Tracked(int& count) : m_Count(count) { ++m_Count; }
        ~Tracked() { --m_Count; }
        int& m_Count;
    };
    // Declared before the grid so that it outlives it: an object still held by a cell counts
    // itself down when the grid is destroyed.
    int alive = 0;
    TestGrid grid;
    auto other = std::make_shared<Tracked>(alive);
    MakeCell<CGridCellAnything>(grid, 1, 1).SetAttachment(other);
    MakeCell<CGridCellAnything>(grid, 2, 1).SetAttachment(std::make_shared<Tracked>(alive));
    EXPECT_EQ(alive, 2);
    EXPECT_EQ(dynamic_cast<CGridCellAnything*>(grid.GetCell(1, 1))->GetAttachmentAs<Tracked>(), other);
    // The row with the only holder goes: its object is destroyed.
    grid.DeleteRow(2);
    EXPECT_EQ(alive, 1);
    // The cell goes but another holder keeps the object.
    grid.DeleteRow(1);
    EXPECT_EQ(alive, 1);
    other.reset();
    EXPECT_EQ(alive, 0);
}

TEST(GridCellComboTest, SelectionIsZeroBeforeEditingAndTheListsChoiceAfter)
{
    TestGrid grid;
    auto& cell = MakeCell<CGridCellCombo>(grid, 1, 2);
    cell.SetOptions({"Linear", "Exponential", "Power"});
    cell.SetText("Power");
    // The index does not follow the text: "Power" is option 2, yet the selection stays 0 until a
    // list or SetCurSel changes it.
    EXPECT_EQ(cell.GetCurSel(), 0);
    ASSERT_TRUE(cell.Edit(1, 2, {0, 0, 80, 20}, 1));
    EXPECT_TRUE(cell.IsEditing());
    EXPECT_FALSE(cell.ShowsDropArrow());
    EXPECT_EQ(grid.lastRequest.options, cell.GetOptions());
    EXPECT_EQ(grid.lastRequest.style, CBS_DROPDOWNLIST);
    EXPECT_EQ(grid.lastRequest.edit.text, "Power");
    EXPECT_EQ(cell.GetCurSel(), -1); // the list has not ended yet
    // The owner reads the choice while the end of the edit is told.
    int seen = -2;
    grid.SetNotifyHandler([&](int code, int, int) {
        if (code == GVN_ENDLABELEDIT)
            seen = cell.GetCurSel();
        return 0L;
    });
    grid.list->m_Choice = 2;
    grid.list->m_Text = "Power"; // the option already shown: still a change
    cell.EndEdit();
    EXPECT_EQ(seen, 2);
    EXPECT_FALSE(cell.IsEditing());
    EXPECT_TRUE(cell.ShowsDropArrow());
    EXPECT_EQ(cell.GetCurSel(), 2);
    // The text is the same as before, so the modified mark comes from the end of the edit and not
    // from a comparison of texts.
    EXPECT_TRUE(grid.GetModified(1, 2));
}

TEST(GridCellComboTest, AListThatCannotBeMadeLeavesTheCellIdle)
{
    TestGrid grid;
    auto& cell = MakeCell<CGridCellCombo>(grid, 1, 0);
    grid.canMakeList = false;
    EXPECT_FALSE(cell.Edit(1, 0, {0, 0, 80, 20}, 'a'));
    EXPECT_FALSE(cell.IsEditing());
    EXPECT_EQ(cell.GetEditWnd(), nullptr);
    grid.canMakeList = true;
    // The failed attempt left no editing state behind, so this call asks the grid for a list again
    // instead of sending the key to an editor that does not exist.
    EXPECT_TRUE(cell.Edit(1, 0, {0, 0, 80, 20}, 'a'));
    EXPECT_EQ(grid.lastRequest.edit.firstKey, 'a');
}

TEST(GridCellComboTest, TheCellMakesRoomForTheDropArrowWhereItMayBeEdited)
{
    TestGrid grid;
    auto& cell = MakeCell<CGridCellCombo>(grid, 1, 1);
    const GridExtent plain = grid.GetDefaultCell(false, false).GetCellExtent();
    EXPECT_EQ(cell.GetCellExtent().width, plain.width + 18);
    EXPECT_GE(cell.GetCellExtent().height, 14);
    EXPECT_TRUE(cell.ShowsDropArrow());
    // The arrow depends on the cell's own read-only bit and on the grid's editable setting. The
    // bit is taken away again before the setting is switched off, so each is seen to hide the
    // arrow alone.
    grid.SetItemState(1, 1, GVIS_READONLY);
    EXPECT_FALSE(cell.ShowsDropArrow());
    grid.SetItemState(1, 1, 0);
    grid.Settings().editable = false;
    EXPECT_FALSE(cell.ShowsDropArrow());
}

TEST(GridCellComboTest, TheDropWidthIsTheWidestOptionAndAScrollBarUpTo200)
{
    // Seven pixels a character.
    class Metrics : public GridTextMetrics
    {
    public:
        GridExtent LineExtent(std::string_view text, const GridFont&) const override
        {
            return {static_cast<int>(text.size()) * 7, 13};
        }
        GridExtent WrappedExtent(std::string_view text, const GridFont& font, int) const override
        {
            return LineExtent(text, font);
        }
    } metrics;
    EXPECT_EQ(ComboDropWidth({"ab", "abcde", "a"}, GridFont{}, metrics, 17), 35 + 17 + 7);
    // Without options the scroll bar and the "0" remain: 17 + 7 = 24.
    EXPECT_EQ(ComboDropWidth({}, GridFont{}, metrics, 17), 24);
    // 26 characters need 182 + 24 = 206 and are cut to 200, while 24 characters need 168 + 24 =
    // 192 and stay below the limit.
    EXPECT_EQ(ComboDropWidth({std::string(26, 'x')}, GridFont{}, metrics, 17), 200);
    EXPECT_EQ(ComboDropWidth({std::string(24, 'x')}, GridFont{}, metrics, 17), 192);
}

} // namespace
} // namespace quenmark
