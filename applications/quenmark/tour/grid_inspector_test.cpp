#include "quenmark/tour/grid_inspector.h"

#include "quenmark/controls/grid_ctrl.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace quenmark {
namespace {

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
        const char* const cells[3][3] = {
            {"Curve Fits", "Equation", "Details"}, {"Stretch", "y = 2.01x", "x"}, {"Recover", "y = 1.50x", "x"}};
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
