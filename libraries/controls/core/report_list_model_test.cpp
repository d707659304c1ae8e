/*
 * Drives ReportListModel and CompareReportTexts without a window: the tests act as owner and view,
 * passing in clicks, keys and selections and reading back cells, row states and the events raised.
 * MakeList builds the list that a test starts from, and Column turns a column into a vector so
 * that a whole row order fits in one expectation. Within a test the blocks share one list and
 * build on each other, so moving a block changes the values that later ones expect.
 */
#include "controls/core/report_list_model.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace controls {
namespace {

// A list as every owner sets it up, with `rows` rows named "r0", "r1", ...
ReportListModel MakeList(const std::string& spec, int rows)
{
    ReportListModel list;
    // The columns go in before the rows, since setting a spec drops the rows already there.
    list.SetColumnsFromSpec(spec);
    list.SetGridLines(true);
    list.SetCheckboxes(kCheckNone);
    list.SetSortable(false);
    for (int row = 0; row < rows; ++row)
        list.InsertRow(row, "r" + std::to_string(row));
    return list;
}

// Reads from top to bottom, so the order of the result is the current row order.
std::vector<std::string> Column(const ReportListModel& list, int column)
{
    std::vector<std::string> texts;
    for (int row = 0; row < list.GetRowCount(); ++row)
        texts.push_back(list.GetCellText(row, column));
    return texts;
}

TEST(ReportListModelTest, ColumnsComeFromTheSpec)
{
    ReportListModel list;
    // The empty entry between the two semicolons makes no column, hence two and not three. A names
    // no width and gets 100; the blank before 50 does not stop it from being read as a number.
    EXPECT_TRUE(list.SetColumnsFromSpec("A;;B, 50"));
    ASSERT_EQ(list.GetColumnCount(), 2);
    EXPECT_EQ(list.GetColumn(0).heading, "A");
    EXPECT_EQ(list.GetColumn(0).width, 100);
    EXPECT_EQ(list.GetColumn(0).align, kAlignLeft);
    EXPECT_EQ(list.GetColumn(1).heading, "B");
    EXPECT_EQ(list.GetColumn(1).width, 50);
    EXPECT_EQ(list.GetColumn(1).align, kAlignLeft);

    // A new spec replaces columns and rows; third fields align, nothing is trimmed.
    list.InsertRow(0, "x");
    // Alignment code 1 is centre and 2 is right; 7 is no known code and falls back to left. The
    // blank after the first semicolon stays in the heading " X".
    EXPECT_TRUE(list.SetColumnsFromSpec("Time (S), 90,1; X,80,2;Y,70,7"));
    EXPECT_EQ(list.GetRowCount(), 0);
    ASSERT_EQ(list.GetColumnCount(), 3);
    EXPECT_EQ(list.GetColumn(0).align, kAlignCentre);
    EXPECT_EQ(list.GetColumn(1).heading, " X");
    EXPECT_EQ(list.GetColumn(1).align, kAlignRight);
    EXPECT_EQ(list.GetColumn(2).align, kAlignLeft);
    // A spec of separators alone yields no column, which is reported as failure.
    EXPECT_FALSE(list.SetColumnsFromSpec(";;"));

    // A heading outside the list is refused, not thrown on.
    list.SetColumnsFromSpec("A;B");
    EXPECT_TRUE(list.SetColumnHeading(1, "C"));
    EXPECT_EQ(list.GetColumn(1).heading, "C");
    EXPECT_FALSE(list.SetColumnHeading(2, "D"));
    EXPECT_FALSE(list.SetColumnHeading(-1, "D"));
}

TEST(ReportListModelTest, CellTextsAndColours)
{
    ReportListModel list = MakeList("A;B", 2);
    // The second number is the count of decimals, and -1 asks for as few as the value needs: 3.0
    // becomes "3" and 2.5 stays "2.5", while 2 decimals give "3.00". The values 100 and 0 check
    // that zeros belonging to the whole number are not trimmed.
    const std::vector<std::pair<double, int>> values{{3.0, -1}, {3.0, 2}, {2.5, -1}, {100, -1}, {0, -1}};
    const std::vector<std::string> texts{"3", "3.00", "2.5", "100", "0"};
    for (size_t i = 0; i < values.size(); ++i) {
        ASSERT_TRUE(list.SetCellDouble(0, 1, values[i].first, values[i].second));
        EXPECT_EQ(list.GetCellText(0, 1), texts[i]);
    }
    EXPECT_TRUE(list.SetCellInt(1, 0, -7));
    EXPECT_EQ(list.GetCellText(1, 0), "-7");
    // With two rows and two columns, index 2 is the first one outside in either direction.
    EXPECT_FALSE(list.SetCellText(2, 0, "x"));
    EXPECT_FALSE(list.SetCellText(0, 2, "x"));

    list.SetCellBackColor(0, 1, 0x91D9B8);
    EXPECT_EQ(list.GetCellBackColor(0, 1), 0x91D9B8u);
    EXPECT_EQ(list.GetCellBackColor(0, 0), kCellBack);
    // A column of -1 colours the whole row, a row of -1 the whole column, and -1 for both colours
    // every cell. The later call wins where they overlap, so cell (1, 0) goes from 0x10 to 0x20.
    list.SetCellBackColor(1, -1, 0x10);
    EXPECT_EQ(list.GetCellBackColor(1, 0), 0x10u);
    EXPECT_EQ(list.GetCellBackColor(1, 1), 0x10u);
    list.SetCellBackColor(-1, 0, 0x20);
    EXPECT_EQ(list.GetCellBackColor(0, 0), 0x20u);
    EXPECT_EQ(list.GetCellBackColor(1, 0), 0x20u);
    EXPECT_EQ(list.GetCellBackColor(0, 1), 0x91D9B8u);
    list.SetCellBackColor(-1, -1, kWindowColor);
    // A cell given the window colour reads back as kCellBack, the same as a cell that was never
    // coloured.
    EXPECT_EQ(list.GetCellBackColor(1, 1), kCellBack);
    EXPECT_EQ(list.GetCellTextColor(1, 1), kCellText);
}

TEST(ReportListModelTest, RowStatesAndFinders)
{
    ReportListModel list = MakeList("A", 8);
    EXPECT_EQ(list.FindPrevRow(kRowSelected, -1), -1);
    // The search starts after the row given, so 5 finds 6 and the last row, 7, finds nothing.
    EXPECT_EQ(list.FindNextRow(kRowAny, 5), 6);
    EXPECT_EQ(list.FindNextRow(kRowAny, 7), -1);
    // Each state is reported by one flag of a pair, so a plain row shows the three "not" flags and
    // never 0.
    EXPECT_EQ(list.GetRowState(0), kRowNotFocused | kRowNotChecked | kRowNotSelected);

    EXPECT_TRUE(list.SetRowState(2, kRowSelected | kRowFocused));
    EXPECT_TRUE(list.SetRowState(5, kRowSelected | kRowChecked));
    EXPECT_FALSE(list.SetRowState(3, 0));
    EXPECT_FALSE(list.SetRowState(8, kRowSelected));
    // Only the states named in the call change: row 2 was not told about its check, so it still
    // reads as not checked.
    EXPECT_EQ(list.GetRowState(2), kRowFocused | kRowNotChecked | kRowSelected);
    EXPECT_EQ(list.GetRowState(5), kRowNotFocused | kRowChecked | kRowSelected);
    EXPECT_EQ(list.FindNextRow(kRowSelected, -1), 2);
    // Going backwards, -1 means from the end of the list, and so does a start beyond the last row
    // such as 99.
    EXPECT_EQ(list.FindPrevRow(kRowSelected, -1), 5);
    EXPECT_EQ(list.FindPrevRow(kRowSelected, 4), 2);
    EXPECT_EQ(list.FindPrevRow(kRowSelected, 99), 5);
    EXPECT_EQ(list.CountRows(kRowSelected), 2);
    // Combined flags must all hold: rows 2 and 5 are selected but only row 5 is checked as well.
    EXPECT_EQ(list.CountRows(kRowSelected | kRowChecked), 1);
    EXPECT_EQ(list.CountRows(kRowAny), 8);
    EXPECT_EQ(list.CountRows(0), 0);

    // Focus is one row's; a selector of 0 sets every row.
    EXPECT_TRUE(list.SetRowState(6, kRowFocused));
    EXPECT_EQ(list.CountRows(kRowFocused), 1);
    EXPECT_EQ(list.SetRowsState(0, kRowNotSelected), 8);
    EXPECT_EQ(list.CountRows(kRowSelected), 0);

    list.SetRowsState(kRowAny, kRowSelected);
    list.SetRowState(1, kRowNotSelected);
    // Row 1 was just deselected and row 5 is still checked from above, so the other six rows go.
    EXPECT_EQ(list.DeleteRows(kRowSelected | kRowNotChecked), 6);
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"r1", "r5"}));
    EXPECT_EQ(list.DeleteRows(kRowAny), 2);
}

TEST(ReportListModelTest, SingleAndReadOnlyCheckModes)
{
    ReportListModel list = MakeList("A;B", 4);
    list.SetRowsState(kRowAny, kRowChecked);
    // Switching to single mode keeps the lowest checked row.
    list.SetCheckboxes(kCheckSingle);
    EXPECT_EQ(list.CountRows(kRowChecked), 1);
    EXPECT_EQ(list.FindNextRow(kRowChecked, -1), 0);
    // In single mode checking row 2 takes the check off row 0.
    list.SetRowState(2, kRowChecked);
    EXPECT_EQ(list.CountRows(kRowChecked), 1);
    EXPECT_EQ(list.FindNextRow(kRowChecked, -1), 2);

    std::vector<std::pair<int, int>> clicks;
    list.GetEvents().checkBox = [&](int row, int code) { clicks.emplace_back(row, code); };
    // The empty last argument leaves the view's selection out, so the selected and focused states
    // of row 3 come from the click in the check box itself.
    list.MouseDown(3, 0, kMouseLeftDown, true, {});
    EXPECT_EQ(list.FindNextRow(kRowChecked, -1), 3);
    EXPECT_EQ(list.CountRows(kRowChecked), 1);
    EXPECT_EQ(list.GetRowState(3) & (kRowSelected | kRowFocused), kRowSelected | kRowFocused);
    EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{3, kMouseLeftDown}}));

    // Read-only: the click changes nothing and tells nobody.
    list.SetCheckboxes(kCheckReadOnly);
    list.MouseDown(1, 0, kMouseLeftDown, true, {});
    EXPECT_EQ(list.FindNextRow(kRowChecked, -1), 3);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST(ReportListModelTest, ClickOnTheSelectedFocusedRowEditsItsCell)
{
    ReportListModel list = MakeList("A;B;C", 3);
    list.SetEditable(true);
    std::vector<std::pair<int, int>> edits;
    list.GetEvents().edited = [&](int row, int column) { edits.emplace_back(row, column); };
    // Builds the callback that stands for the view's own selection handling: one flag per row,
    // then the focused row. The row is captured by value because the callback outlives this call.
    const auto select = [&](int row) {
        return [&list, row] { list.TakeSelection({row == 0, row == 1, row == 2}, row); };
    };

    // The first click finds row 1 not yet selected and focused, so it only selects it; the second
    // finds it so and opens the clicked cell.
    list.MouseDown(1, 1, kMouseLeftDown, false, select(1));
    EXPECT_FALSE(list.IsEditing());
    list.MouseDown(1, 2, kMouseLeftDown, false, select(1));
    ASSERT_TRUE(list.IsEditing());
    EXPECT_EQ(list.GetEditRow(), 1);
    EXPECT_EQ(list.GetEditColumn(), 2);

    // Escape discards; Tab commits and wraps to the first column.
    list.SetEditText("typed");
    EXPECT_TRUE(list.KeyDown(ReportKey::Escape));
    EXPECT_FALSE(list.IsEditing());
    EXPECT_EQ(list.GetCellText(1, 2), "");
    list.StartEdit(1, 2);
    list.SetEditText("typed");
    EXPECT_TRUE(list.KeyDown(ReportKey::Tab));
    EXPECT_EQ(list.GetCellText(1, 2), "typed");
    EXPECT_EQ(list.GetEditColumn(), 0);
    // Only the text committed by Tab is reported; the one discarded by Escape is not.
    EXPECT_EQ(edits, (std::vector<std::pair<int, int>>{{1, 2}}));

    // Up and Down move the edit, but not past the ends; Enter commits.
    EXPECT_TRUE(list.KeyDown(ReportKey::Up));
    EXPECT_EQ(list.GetEditRow(), 0);
    EXPECT_FALSE(list.KeyDown(ReportKey::Up));
    list.SetEditText("r0");
    EXPECT_TRUE(list.KeyDown(ReportKey::Enter));
    EXPECT_FALSE(list.IsEditing());
    EXPECT_EQ(edits.size(), 1u); // an unchanged text is not reported

    // A list that is not editable never edits.
    list.SetEditable(false);
    EXPECT_FALSE(list.StartEdit(0, 0));
}

TEST(ReportListModelTest, RowActionsFromKeysAndDoubleClicks)
{
    ReportListModel list = MakeList("A", 2);
    std::vector<int> actions;
    list.GetEvents().rowAction = [&](int code) { actions.push_back(code); };
    EXPECT_TRUE(list.KeyDown(ReportKey::Delete));
    list.DoubleClick();
    // Space counts as handled but raises no row action, whereas Down is not handled at all.
    EXPECT_TRUE(list.KeyDown(ReportKey::Space));
    EXPECT_FALSE(list.KeyDown(ReportKey::Down));
    EXPECT_EQ(actions, (std::vector<int>{kRowActionDeleteKey, kMouseLeftDoubleClick}));
}

TEST(ReportListModelTest, SortingOrdersByTheFirstRuleThatApplies)
{
    // Byte by byte "10" would come before "9" and "10%" before "5%", so these pairs show that the
    // numeric rules are tried before the text rule. In base 16 "ff" is 255 and "1e5" is 485.
    const std::vector<std::pair<std::string, std::string>> ordered{
        {"9", "10"},      // integers
        {"ff", "1e5"},    // both base 16
        {"3", "-5"},      // -5 wraps to 2^32 - 5
        {"5%", "10%"},    // numbers with a percent sign
        {"2.5", "10"},    // real numbers
        {"", "x"},        // an empty text sorts first
        {"Set10", "Set9"} // texts byte by byte
    };
    for (const auto& [low, high] : ordered) {
        EXPECT_LT(CompareReportTexts(low, high, {}), 0) << low << " " << high;
        EXPECT_GT(CompareReportTexts(high, low, {}), 0) << low << " " << high;
    }
    // Both read as 26: the prefix, the letter case and a leading blank make no difference.
    EXPECT_EQ(CompareReportTexts("0x1A", " 1a", {}), 0);
    EXPECT_GT(CompareReportTexts("3 ", "10", {}), 0); // a trailing blank makes it text
    const DateParser dates = [](const std::string& text) -> std::optional<double> {
        if (text.size() != 10 || text[2] != '/')
            return std::nullopt;
        // Day, month and year become one number that sorts by date: "12/03/2024" gives 20240312.
        return std::stod(text.substr(6)) * 1e4 + std::stod(text.substr(3, 2)) * 100 +
               std::stod(text.substr(0, 2));
    };
    EXPECT_GT(CompareReportTexts("12/03/2024", "11/03/2024", dates), 0);
    // 20230312 is below 20240311, although as texts the first would be the greater.
    EXPECT_LT(CompareReportTexts("12/03/2023", "11/03/2024", dates), 0);

    ReportListModel list = MakeList("A;B", 0);
    for (const std::string text : {"10", "9", "", "-5", "3"}) {
        const int row = list.InsertRow(list.GetRowCount(), "row" + text);
        list.SetCellText(row, 1, text);
    }
    list.SetRowState(0, kRowSelected);
    std::vector<std::pair<int, bool>> sorts;
    list.GetEvents().sorted = [&](int column, bool ascending) { sorts.emplace_back(column, ascending); };
    // Not sortable: nothing happens.
    list.HeadingClicked(1);
    EXPECT_TRUE(sorts.empty());
    list.SetSortable(true);
    list.HeadingClicked(1);
    // The empty text leads, and -5 comes last because it wraps to 4294967291.
    EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"", "3", "9", "10", "-5"}));
    // Rows move whole: the selected row "10" went with its texts.
    EXPECT_EQ(list.FindNextRow(kRowSelected, -1), 3);
    EXPECT_EQ(list.GetCellText(3, 0), "row10");
    list.HeadingClicked(1);
    // A second click on the same heading reverses the whole order, the empty text included.
    EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"-5", "10", "9", "3", ""}));
    // A text change forgets the order: the next click sorts ascending again.
    list.SetCellText(0, 0, "x");
    list.HeadingClicked(1);
    EXPECT_EQ(sorts, (std::vector<std::pair<int, bool>>{{1, true}, {1, false}, {1, true}}));
}

} // namespace
} // namespace controls
