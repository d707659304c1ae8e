#include "quenmark/controls/core/grid_model.h"

#include <gtest/gtest.h>

#include <tuple>

namespace quenmark {
namespace {

// A 4 x 4 grid with a heading row and column; the owner's answers are set per code.
class TextExchangeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Grid.SetNotifyHandler([this](int code, int row, int col) {
            m_Seen.emplace_back(code, row, col);
            if (code == GVN_ENDLABELEDIT && row == m_RefusedRow && col == m_RefusedCol)
                return -1L;
            return 0L;
        });
    }
    std::vector<std::string> Row(int row) const
    {
        std::vector<std::string> texts;
        for (int col = 0; col < m_Grid.GetColumnCount(); ++col)
            texts.push_back(m_Grid.GetItemText(row, col));
        return texts;
    }

    GridModel m_Grid{4, 4, 1, 1};
    std::vector<std::tuple<int, int, int>> m_Seen;
    int m_RefusedRow = -1;
    int m_RefusedCol = -1;
};

TEST_F(TextExchangeTest, CopyGivesTabsAndLineBreaks)
{
    m_Grid.SetItemText(1, 1, "a");
    m_Grid.SetItemText(1, 2, "b");
    m_Grid.SetItemText(2, 1, "c");
    m_Grid.SetItemText(2, 2, "d");
    EXPECT_EQ(m_Grid.CopyTextFromGrid(), std::nullopt);
    m_Grid.SetSelectedRange(1, 1, 2, 2);
    EXPECT_EQ(m_Grid.CopyTextFromGrid(), "a\tb\r\nc\td");
    // Unselected cells of the block give empty fields.
    m_Grid.SetItemState(1, 2, 0);
    EXPECT_EQ(m_Grid.CopyTextFromGrid(), "a\t\r\nc\td");
    // A hidden column is left out entirely.
    m_Grid.SetItemText(1, 3, "e");
    m_Grid.SetItemText(2, 3, "f");
    m_Grid.SetSelectedRange(1, 1, 2, 3);
    m_Grid.SetColumnWidth(2, 0);
    EXPECT_EQ(m_Grid.CopyTextFromGrid(), "a\te\r\nc\tf");
}

TEST_F(TextExchangeTest, PasteSplitsAtTabsAndCommas)
{
    GridModel grid(2, 3, 0, 0);
    ASSERT_TRUE(grid.PasteTextToGrid(0, 0, "1,2\t3"));
    EXPECT_EQ(grid.GetItemText(0, 0), "1");
    EXPECT_EQ(grid.GetItemText(0, 1), "2");
    EXPECT_EQ(grid.GetItemText(0, 2), "3");
    // Fields are trimmed, empty ones stored, a trailing separator adds none.
    grid.SetItemText(1, 1, "kept");
    ASSERT_TRUE(grid.PasteTextToGrid(0, 0, " x ,,z\r\n y\t\n"));
    EXPECT_EQ(grid.GetItemText(0, 0), "x");
    EXPECT_EQ(grid.GetItemText(0, 1), "");
    EXPECT_EQ(grid.GetItemText(0, 2), "z");
    EXPECT_EQ(grid.GetItemText(1, 0), "y");
    EXPECT_EQ(grid.GetItemText(1, 1), "kept");
}

TEST_F(TextExchangeTest, PasteDropsWhatDoesNotFitAndSelectsWhatWasWritten)
{
    m_Grid.SetRowHeight(3, 0);
    ASSERT_TRUE(m_Grid.PasteTextToGrid(2, 2, "p\tq\tr\ns\tt\tu\nv"));
    // Row 3 is hidden: the second line would go below it, out of the grid.
    EXPECT_EQ(Row(2), (std::vector<std::string>{"", "", "p", "q"}));
    EXPECT_EQ(Row(3), (std::vector<std::string>{"", "", "", ""}));
    EXPECT_EQ(m_Grid.GetSelectedCellRange(), CCellRange(2, 2, 2, 3));
    // Without select the selection and the focus go.
    m_Grid.SetFocusCell(1, 1);
    ASSERT_TRUE(m_Grid.PasteTextToGrid(1, 1, "z", false));
    EXPECT_EQ(m_Grid.GetSelectedCount(), 0u);
    EXPECT_EQ(m_Grid.GetFocusCell(), CCellID());
}

TEST_F(TextExchangeTest, ReadOnlyTargetsAndRefusedCells)
{
    m_Grid.SetItemState(1, 1, GVIS_READONLY);
    EXPECT_FALSE(m_Grid.PasteTextToGrid(1, 1, "a\tb"));
    EXPECT_EQ(m_Grid.GetItemText(1, 2), "");
    // A refused cell keeps its text while the rest is pasted.
    m_Grid.SetItemText(2, 2, "old");
    m_RefusedRow = 2;
    m_RefusedCol = 2;
    ASSERT_TRUE(m_Grid.PasteTextToGrid(2, 1, "a,b,c"));
    EXPECT_EQ(Row(2), (std::vector<std::string>{"", "a", "old", "c"}));
    // Each cell was announced and ended.
    const auto begins = std::count_if(m_Seen.begin(), m_Seen.end(), [](const auto& seen) {
        return std::get<0>(seen) == GVN_BEGINLABELEDIT;
    });
    EXPECT_EQ(begins, 3);
    // A grid that may not be edited takes nothing.
    m_Grid.Settings().editable = false;
    EXPECT_FALSE(m_Grid.PasteTextToGrid(3, 1, "x"));
    EXPECT_FALSE(m_Grid.EditItemText(3, 1, "x"));
}

TEST_F(TextExchangeTest, EndOfAnEditAndClearing)
{
    m_Grid.SetItemText(1, 1, "old");
    m_Grid.SetModified(false);
    m_RefusedRow = 1;
    m_RefusedCol = 1;
    m_Grid.OnEndEditCell(1, 1, "new");
    EXPECT_EQ(m_Grid.GetItemText(1, 1), "old");
    EXPECT_TRUE(m_Grid.GetModified(1, 1));
    m_RefusedRow = -1;
    m_Grid.OnEndEditCell(1, 1, "new");
    EXPECT_EQ(m_Grid.GetItemText(1, 1), "new");
    // The begin-edit veto keeps a typed change out.
    m_Grid.SetNotifyHandler([](int code, int, int) { return code == GVN_BEGINLABELEDIT ? -1L : 0L; });
    EXPECT_FALSE(m_Grid.EditItemText(1, 1, "typed"));
    EXPECT_EQ(m_Grid.GetItemText(1, 1), "new");
    m_Grid.SetNotifyHandler({});
    m_Grid.SetItemText(1, 2, "x");
    m_Grid.SetSelectedRange(1, 1, 1, 2);
    m_Grid.ClearSelectedText();
    EXPECT_EQ(Row(1), (std::vector<std::string>{"", "", "", ""}));
}

TEST(CsvTextTest, EveryCellWithACommaAfterIt)
{
    GridModel grid(2, 2, 1, 0);
    grid.SetItemText(0, 0, "h1");
    grid.SetItemText(0, 1, "h2");
    grid.SetItemText(1, 0, "1");
    grid.SetColumnWidth(1, 0);
    EXPECT_EQ(grid.GetCsvText(), "h1,h2,\n1,,\n");
    // A cell holding a comma or a quote stays one field.
    grid.SetItemText(1, 0, "Main, \"37C\"");
    EXPECT_EQ(grid.GetCsvText(), "h1,h2,\n\"Main, \"\"37C\"\"\",,\n");
}

} // namespace
} // namespace quenmark
