#include "quenmark/tour/grid_inspector.h"

#include "quenmark/controls/grid_cell_painter.h"
#include "quenmark/controls/grid_ctrl.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace quenmark {
namespace {

std::string Joined(const std::vector<QString>& problems)
{
    QString joined;
    for (const QString& problem : problems)
        joined += problem + QLatin1Char('\n');
    return joined.toStdString();
}

bool Mentions(const std::vector<QString>& problems, const char* text)
{
    return std::any_of(problems.begin(), problems.end(),
                       [text](const QString& problem) { return problem.contains(QLatin1String(text)); });
}

// A heading row and two rows of fits, shown.
class InspectedGrid : public ::testing::Test
{
protected:
    InspectedGrid()
    {
        const char* const cells[3][3] = {{"Curve Fits", "Equation", "Details"},
                                         {"Stretch", "y = 2.01x", "x"},
                                         {"Recover", "y = 1.50x", "x"}};
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                m_Grid.SetItemText(row, col, cells[row][col]);
        for (int col = 0; col < 3; ++col)
            m_Grid.SetColumnWidth(col, 100);
        m_Grid.SetAllRowHeights(25);
        m_Grid.resize(400, 150);
        m_Grid.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_Grid));
    }
    std::vector<QString> Problems()
    {
        QApplication::processEvents();
        std::vector<QString> problems;
        InspectGrid(m_Grid, problems);
        return problems;
    }

    CGridCtrl m_Grid{nullptr, 3, 3, 1, 0};
};

TEST_F(InspectedGrid, CellsWithRoomForTheirTextsHaveNoProblems)
{
    EXPECT_EQ(Problems(), std::vector<QString>{});
}

// A heading column as narrow as its text leaves no room for the heading's
// edges and margins: drawn, it reads "Det...".
TEST_F(InspectedGrid, AHeadingWithoutRoomForItsEdgesAndMarginsIsShortened)
{
    m_Grid.SetColumnWidth(2, QFontMetrics(m_Grid.font()).horizontalAdvance(QStringLiteral("Details")) + 2);
    m_Grid.Refresh();
    EXPECT_TRUE(Mentions(Problems(), "heading (0, 2) 'Details' needs"));
}

// The room a heading of column `col` leaves its text when the column is `width` wide.
int TextRoom(CGridCtrl& grid, int col, int width)
{
    grid.SetColumnWidth(col, width);
    GridRect rect;
    EXPECT_TRUE(grid.GetCellRect(0, col, rect));
    return PlainGridCellTextRect(grid, *grid.GetCell(0, col),
                                 QRect(rect.left, rect.top, rect.Width() + 1, rect.Height() + 1))
        .width();
}

// A heading drawn with dots where it does not fit loses its last letters as
// soon as it is wider than its room, by a pixel or a fraction of one: "Dilation (px)"
// read "Dilation (..." on a greyed grid.
TEST_F(InspectedGrid, AHeadingAPixelWiderThanItsRoomIsShortened)
{
    const int advance = QFontMetrics(m_Grid.font()).horizontalAdvance(QStringLiteral("Details"));
    const int margins = 100 - TextRoom(m_Grid, 2, 100);
    ASSERT_EQ(TextRoom(m_Grid, 2, advance - 1 + margins), advance - 1);
    m_Grid.Refresh();
    EXPECT_TRUE(Mentions(Problems(), "heading (0, 2) 'Details' needs"));
}

// Columns sized to their texts show every heading whole, whatever fraction of
// a pixel the font's advances leave over.
TEST_F(InspectedGrid, AutoSizedColumnsShowTheirHeadingsWhole)
{
    for (const char* heading : {"Dilation (px)", "Line Number", "Average Dilation", "Details", "Wl"}) {
        m_Grid.SetItemText(0, 1, heading);
        m_Grid.AutoSizeColumns();
        m_Grid.Refresh();
        EXPECT_EQ(Joined(Problems()), "") << heading;
    }
}

TEST_F(InspectedGrid, ColumnsWiderThanTheGridScrollSideways)
{
    m_Grid.SetColumnWidth(2, 300);
    m_Grid.Refresh();
    EXPECT_TRUE(Mentions(Problems(), "it scrolls sideways"));
}

TEST_F(InspectedGrid, ARowLowerThanItsFontIsAProblem)
{
    m_Grid.SetRowHeight(1, 6);
    m_Grid.Refresh();
    EXPECT_TRUE(Mentions(Problems(), "cell (1, 0) 'Stretch' is 6 px high"));
}

TEST(GridInspector, OtherWidgetsArePassedOver)
{
    QLabel label(QStringLiteral("Details"));
    std::vector<QString> problems;
    InspectGrid(label, problems);
    EXPECT_TRUE(problems.empty());
}

} // namespace
} // namespace quenmark
