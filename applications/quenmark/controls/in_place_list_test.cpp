/*
 * Tests the drop-down editor over combo cells in a shown grid: the option it opens on, the ways it
 * ends and the width of its list. The fixture keeps the end records in m_Ends, and in m_Selections
 * the cell and the index read during the end notification. Tests that send keys close the popup
 * first, so that the key goes to the list editor itself and not to the open popup.
 */
#include "quenmark/controls/in_place_list.h"

#include "quenmark/controls/combo_edit.h"
#include "quenmark/controls/core/grid_cell_combo.h"
#include "quenmark/controls/grid_ctrl.h"

#include <QAbstractItemView>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace quenmark {
namespace {

// A shown grid of 4 rows and 2 columns with a heading row; column 1 holds
// combo cells with three options; end records and notifications are kept.
class InPlaceListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Starts at 1 to leave the heading row alone. The cell type must be set before Combo is
        // called, since its cast to a reference throws for another kind of cell.
        for (int row = 1; row < m_Grid.GetRowCount(); ++row) {
            m_Grid.SetCellType(row, 1, "CGridCellCombo");
            Combo(row).SetOptions({"Linear", "Exponential", "Polynomial"});
        }
        m_Grid.SetColumnWidth(1, 120);
        // Lower case on purpose: it matches "Exponential" only when case is ignored.
        m_Grid.SetItemText(1, 1, "exp");
        m_Grid.SetEndEditHandler([this](const GridDispInfo& info) { m_Ends.push_back(info); });
        m_Grid.SetNotifyHandler([this](int code, int row, int col) {
            if (code == GVN_ENDLABELEDIT)
                m_Selections.emplace_back(row, col, Combo(row).GetCurSel());
            return 0L;
        });
        m_Grid.resize(400, 300);
        m_Grid.show();
        m_Grid.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_Grid));
        m_Grid.View()->setFocus();
    }
    CGridCellCombo& Combo(int row) const { return dynamic_cast<CGridCellCombo&>(*m_Grid.GetCell(row, 1)); }
    // Gives null when the cell has no open list, unlike Combo, which throws on a wrong type.
    CInPlaceList* List(int row) const { return dynamic_cast<CInPlaceList*>(Combo(row).GetEditWnd()); }

    CGridCtrl m_Grid{nullptr, 4, 2, 1, 0};
    std::vector<GridDispInfo> m_Ends;
    std::vector<std::tuple<int, int, int>> m_Selections;
};

TEST_F(InPlaceListTest, OpensOnTheOptionBeginningWithTheTextInAnyCase)
{
    ASSERT_TRUE(m_Grid.OnEditCell(1, 1, GridPoint{-1, -1}, 1));
    CInPlaceList* list = List(1);
    ASSERT_NE(list, nullptr);
    // "exp" begins the second option, so the index is 1.
    EXPECT_EQ(list->currentIndex(), 1);
    // The fixture sets no style, so this also shows that a combo cell has no text part unless
    // asked for one.
    EXPECT_EQ(list->EditPart(), nullptr);
    EXPECT_TRUE(list->view()->isVisible());
    // Opening on a match does not choose it for the cell; the cell's index stays -1 while the edit
    // is open.
    EXPECT_EQ(Combo(1).GetCurSel(), -1);
}

TEST_F(InPlaceListTest, ADropDownListEndsWithTheChoiceEvenOfTheOptionShown)
{
    ASSERT_TRUE(m_Grid.OnEditCell(1, 1, GridPoint{-1, -1}, 1));
    // Emitted directly because picking the option already shown changes no index; activated is the
    // signal that still reports it.
    emit List(1)->activated(1); // the option already shown
    ASSERT_EQ(m_Ends.size(), 1u);
    EXPECT_EQ(m_Ends[0].text, "Exponential");
    // The unchanged choice still reaches the owner, which reads the index.
    EXPECT_EQ(m_Selections, (std::vector<std::tuple<int, int, int>>{{1, 1, 1}}));
    EXPECT_EQ(m_Grid.GetItemText(1, 1), "Exponential");
    EXPECT_FALSE(Combo(1).IsEditing());
    EXPECT_EQ(Combo(1).GetCurSel(), 1);
    // Lets waiting events run, so that a late second record would be counted below.
    QTest::qWait(0);
    // Closing gave the focus back: no second end.
    EXPECT_EQ(m_Ends.size(), 1u);
}

TEST_F(InPlaceListTest, KeysThatLeaveTheList)
{
    struct Case
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int lastKey;
    };
    // Each case moves the list from "Polynomial" to "Linear" and then leaves. Escape must report
    // the old text, the other keys the new one.
    for (const Case& c : {Case{Qt::Key_Escape, {}, 27}, Case{Qt::Key_Return, {}, 13},
                          Case{Qt::Key_Down, Qt::ControlModifier, 40}}) {
        // Emptied in each pass, so the size of 1 checked below counts this case alone.
        m_Ends.clear();
        m_Grid.SetItemText(2, 1, "Polynomial");
        m_Grid.SetFocusCell(2, 1);
        ASSERT_TRUE(m_Grid.OnEditCell(2, 1, GridPoint{-1, -1}, 1));
        CInPlaceList* list = List(2);
        ASSERT_NE(list, nullptr);
        list->hidePopup();
        // A change made by code does not emit activated, so the edit stays open until the key
        // arrives.
        list->setCurrentIndex(0);
        QTest::keyClick(list, c.key, c.modifiers);
        ASSERT_EQ(m_Ends.size(), 1u) << c.lastKey;
        EXPECT_EQ(m_Ends[0].param, c.lastKey);
        EXPECT_EQ(m_Ends[0].text, c.key == Qt::Key_Escape ? "Polynomial" : "Linear") << c.lastKey;
        m_Grid.EndEditing(); // whatever the move opened next
        QTest::qWait(0);
    }
}

TEST_F(InPlaceListTest, EscapeFromAListWithoutTheCellsTextKeepsTheText)
{
    m_Grid.SetItemText(3, 1, "Cubic");
    m_Grid.SetFocusCell(3, 1);
    ASSERT_TRUE(m_Grid.OnEditCell(3, 1, GridPoint{-1, -1}, 1));
    CInPlaceList* list = List(3);
    ASSERT_NE(list, nullptr);
    // "Cubic" begins none of the three options, so nothing is chosen.
    EXPECT_EQ(list->currentIndex(), -1);
    list->hidePopup();
    QTest::keyClick(list, Qt::Key_Escape);
    ASSERT_EQ(m_Ends.size(), 1u);
    // With index -1 the list's own text is empty; EndEdit reports the initial text instead, so the
    // cell is not emptied.
    EXPECT_EQ(m_Ends[0].text, "Cubic");
    EXPECT_EQ(m_Grid.GetItemText(3, 1), "Cubic");
    EXPECT_EQ(Combo(3).GetCurSel(), -1);
}

TEST_F(InPlaceListTest, WithATextPartTheFirstLetterReplacesTheText)
{
    // Set before the edit opens, because the list creates its text part in its constructor,
    // depending on the style.
    Combo(2).SetStyle(CBS_DROPDOWN);
    m_Grid.SetItemText(2, 1, "Linear");
    m_Grid.SetFocusCell(2, 1);
    ASSERT_TRUE(m_Grid.OnEditCell(2, 1, GridPoint{-1, -1}, 'q'));
    CInPlaceList* list = List(2);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->EditPart(), nullptr);
    EXPECT_EQ(list->currentText(), QStringLiteral("q"));
    list->hidePopup();
    QTest::keyClick(list, Qt::Key_Tab);
    ASSERT_FALSE(m_Ends.empty());
    // The typed text is reported although no option begins with it.
    EXPECT_EQ(m_Ends[0].text, "q");
    EXPECT_EQ(m_Ends[0].param, 9);
}

TEST_F(InPlaceListTest, TheDropWidthNeverPassesTwoHundredPixels)
{
    // The long option is far wider than 200 pixels, so the limit decides the width.
    Combo(3).SetOptions({"a", std::string(300, 'W')});
    m_Grid.SetFocusCell(3, 1);
    ASSERT_TRUE(m_Grid.OnEditCell(3, 1, GridPoint{-1, -1}, 1));
    EXPECT_EQ(List(3)->GetCorrectDropWidth(), 200);
    // The constructor opens the popup, and showPopup sets this minimum from the same limited
    // width.
    EXPECT_LE(List(3)->view()->minimumWidth(), 200);
}

} // namespace
} // namespace quenmark
