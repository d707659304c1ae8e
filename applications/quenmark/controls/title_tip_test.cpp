#include "quenmark/controls/title_tip.h"

#include "quenmark/controls/grid_ctrl.h"

#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace quenmark {
namespace {

// A shown grid of 5 rows and 3 columns 60 pixels wide with a heading row;
// cell (1, 1) holds a text one character too long for it.
class TitleTipTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int col = 0; col < m_Grid.GetColumnCount(); ++col)
            m_Grid.SetColumnWidth(col, 60);
        m_Grid.SetItemText(2, 1, "ok");
        m_Grid.resize(400, 300);
        m_Grid.show();
        m_Grid.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_Grid));
        m_Grid.View()->setFocus();
        // The longest text of repeated "W" that fits, then one more.
        const CGridCellBase& cell = *m_Grid.GetCell(1, 1);
        const QRect rect = CellRect(1, 1);
        const int room = rect.width() - 2 * cell.GetMargin();
        const QFontMetrics metrics(ToQFont(*cell.GetFont()));
        QString text;
        while (metrics.horizontalAdvance(QStringLiteral(" W") + text + QStringLiteral(" ")) <= room)
            text += QLatin1Char('W');
        m_Fitting = text.toStdString();
        m_Grid.SetItemText(1, 1, m_Fitting + "W");
        // Start away from the cells: a move to where the pointer already is reports nothing.
        MoveTo(QPoint(300, 200));
    }
    QRect CellRect(int row, int col) const
    {
        return m_Grid.View()->visualRect(m_Grid.View()->model()->index(row - 1, col));
    }
    void MoveTo(const QPoint& point) { QTest::mouseMove(m_Grid.View()->viewport(), point); }
    CTitleTip& Tip() const { return *m_Grid.TitleTip(); }

    CGridCtrl m_Grid{nullptr, 5, 3, 1, 0};
    std::string m_Fitting;
};

TEST_F(TitleTipTest, ATextThatFitsShowsNoTip)
{
    m_Grid.SetItemText(1, 1, m_Fitting);
    MoveTo(CellRect(1, 1).center());
    EXPECT_FALSE(Tip().isVisible());
}

TEST_F(TitleTipTest, OneCharacterTooLongShowsATipOverTheCellUntilTheMouseLeaves)
{
    const QRect cell = CellRect(1, 1);
    MoveTo(cell.center());
    ASSERT_TRUE(Tip().isVisible());
    const QRect shown(Tip().mapToGlobal(QPoint(0, 0)), Tip().size());
    const QRect global(m_Grid.View()->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    // Wider than the text's room in the cell, which starts after the margin.
    const int margin = m_Grid.GetCell(1, 1)->GetMargin();
    EXPECT_GT(shown.width(), cell.width() - 2 * margin);
    EXPECT_GE(shown.left(), global.left());
    EXPECT_LT(shown.left(), global.left() + 8);
    EXPECT_GE(shown.top(), global.top());
    EXPECT_LE(shown.bottom(), global.bottom());
    MoveTo(cell.center() + QPoint(5, 2));
    EXPECT_TRUE(Tip().isVisible());
    MoveTo(CellRect(2, 1).center());
    EXPECT_FALSE(Tip().isVisible());
}

TEST_F(TitleTipTest, AKeyHidesTheTipAndReachesTheGrid)
{
    m_Grid.SetFocusCell(1, 1);
    MoveTo(CellRect(1, 1).center());
    ASSERT_TRUE(Tip().isVisible());
    QTest::keyClick(&Tip(), Qt::Key_Down);
    EXPECT_FALSE(Tip().isVisible());
    EXPECT_EQ(m_Grid.GetFocusCell(), CCellID(2, 1));
}

TEST_F(TitleTipTest, AClickOnTheTipSelectsTheCellBelow)
{
    MoveTo(CellRect(1, 1).center());
    ASSERT_TRUE(Tip().isVisible());
    QTest::mouseClick(&Tip(), Qt::LeftButton, {}, QPoint(4, Tip().height() / 2));
    EXPECT_FALSE(Tip().isVisible());
    EXPECT_EQ(m_Grid.GetFocusCell(), CCellID(1, 1));
    EXPECT_TRUE(m_Grid.IsCellSelected(1, 1));
}

TEST_F(TitleTipTest, NoTipWhenTitleTipsAreOff)
{
    m_Grid.Settings().titleTips = false;
    MoveTo(CellRect(1, 1).center());
    EXPECT_FALSE(Tip().isVisible());
}

} // namespace
} // namespace quenmark
