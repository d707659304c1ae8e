/*
 * Tests the curve-fit table with two fits on a grid that is really on screen. The heading is row
 * 0, so Rise is row 1 and Fall row 2. Mouse clicks drive the button cells and the selection; the
 * other tests compare column widths with the texts and follow who holds a fit once its row is
 * deleted.
 */
#include "quenmark/data/curve_fit_table.h"

#include "quenmark/controls/core/grid_cell_buttons.h"
#include "quenmark/controls/grid_ctrl.h"
#include "quenmark/core/curve_fit_factory.h"
#include "quenmark/core/series_color_pool.h"
#include "quenmark/data/grid_clicks_test_support.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace quenmark {
namespace {

using FitRows = CurveFitRows;

// Both fits run through the same points, (0, 0), (1, 1) and (2, 2). The name given with the range
// is what tells them apart.
std::shared_ptr<const CurveFit> NamedFit(const std::string& name)
{
    std::shared_ptr<CurveFit> fit = CreateCurveFit(CurveFitLinear, {0, 1, 2}, {0, 1, 2});
    fit->SetRange(CurveFitRange{0, 2, name, CurveFitLinear});
    return fit;
}

// Two fits in a shown table.
class CurveFitTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Pool.AddColors({Rgb(255, 102, 102), Rgb(173, 216, 230)});
        m_Rows.Add(NamedFit("Rise"));
        m_Rows.Add(NamedFit("Fall"));
        // The table showed itself empty when it was constructed and doesn't watch the rows, so it
        // has to be told to show the added fits.
        m_Table.Show();
        m_Grid.resize(500, 200);
        m_Grid.show();
        // Real clicks need an exposed window. A failure here ends the set-up and keeps the test's
        // body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_Grid));
    }
    // Null when the cell is missing or isn't of the kind that carries an attachment.
    const CGridCellAnything* Carrier(int row) const
    {
        return dynamic_cast<const CGridCellAnything*>(m_Grid.GetCell(row, FitRows::kFitColumn));
    }

    // The order of declaration matters: the rows refer to the pool, and the table to the grid and
    // the rows. Members are destroyed in reverse, so the table goes before what it refers to.
    SeriesColorPool m_Pool;
    FitRows m_Rows{m_Pool};
    CGridCtrl m_Grid;
    CurveFitTable m_Table{m_Grid, m_Rows};
};

TEST_F(CurveFitTableTest, ButtonCellsAskForTheirRow)
{
    QSignalSpy details(&m_Table, &CurveFitTable::detailsRequested);
    QSignalSpy show(&m_Table, &CurveFitTable::showRequested);
    test::ClickCell(m_Grid, 2, FitRows::kDetailsColumn);
    test::ClickCell(m_Grid, 1, FitRows::kShowColumn);
    ASSERT_EQ(details.count(), 1);
    // The first at(0) is the first emission, the second its first argument: the row clicked,
    // counted with the heading as row 0.
    EXPECT_EQ(details.at(0).at(0).toInt(), 2);
    ASSERT_EQ(show.count(), 1);
    EXPECT_EQ(show.at(0).at(0).toInt(), 1);
    // A click on a text cell asks for nothing.
    test::ClickCell(m_Grid, 2, FitRows::kEquationColumn);
    EXPECT_EQ(details.count() + show.count(), 2);
    EXPECT_EQ(m_Grid.GetItemText(1, FitRows::kShowColumn), "Show");
    EXPECT_TRUE(m_Grid.GetItemFormat(0, FitRows::kEquationColumn) & DT_CENTER);
    EXPECT_FALSE(m_Grid.GetItemFormat(1, FitRows::kEquationColumn) & DT_CENTER);
}

// The buttons' texts show whole: the columns were as wide as their headings
// only, which cut the Details button's text.
TEST_F(CurveFitTableTest, ButtonColumnsHoldTheirButtonsTexts)
{
    for (int col : {FitRows::kDetailsColumn, FitRows::kShowColumn})
        for (int row = 1; row < m_Grid.GetRowCount(); ++row) {
            const CGridCellBase& cell = *m_Grid.GetCell(row, col);
            EXPECT_LE(cell.GetTextExtent(cell.GetText()).width, m_Grid.GetColumnWidth(col))
                << row << ", " << col;
        }
}

// An R² value shows whole with the cell's margins: the column was as wide as
// its heading only, which drew "0.9997…".
TEST_F(CurveFitTableTest, TheRSquaredColumnHoldsItsValues)
{
    for (int row = 1; row < m_Grid.GetRowCount(); ++row)
        EXPECT_LE(m_Grid.GetCellExtent(row, FitRows::kRSquaredColumn).width,
                  m_Grid.GetColumnWidth(FitRows::kRSquaredColumn))
            << m_Grid.GetItemText(row, FitRows::kRSquaredColumn);
}

TEST_F(CurveFitTableTest, EachRowCarriesItsFitUntilTheRowGoes)
{
    ASSERT_NE(Carrier(1), nullptr);
    EXPECT_EQ(Carrier(1)->GetAttachmentAs<CurveFit>(), m_Rows.GetFit(1));
    EXPECT_EQ(Carrier(2)->GetAttachmentAs<CurveFit>()->GetName(), "Fall");

    // A weak pointer doesn't keep the fit alive, so it can show whether the rows and the grid have
    // both let go of it.
    const std::weak_ptr<const CurveFit> rise = m_Rows.GetFit(1);
    const std::shared_ptr<const CurveFit> fall = m_Rows.GetFit(2); // another holder, as a saved layout is
    test::ClickCell(m_Grid, 1, FitRows::kNameColumn);
    // Ctrl adds row 2 to the selection; a plain click would replace row 1.
    test::ClickCell(m_Grid, 2, FitRows::kNameColumn, Qt::ControlModifier);
    EXPECT_EQ(m_Table.SelectedRows(), (std::set<int>{1, 2}));
    m_Rows.Delete(m_Table.SelectedRows());
    // The grid's hidden cells share the fits too, so they are freed only once the grid is shown
    // afresh with the heading row alone.
    m_Table.Show();
    EXPECT_EQ(m_Grid.GetRowCount(), 1);
    EXPECT_TRUE(rise.expired());
    EXPECT_EQ(fall->GetName(), "Fall");
    // A count of 1 means that the test's own pointer is the last holder.
    EXPECT_EQ(fall.use_count(), 1);
}

} // namespace
} // namespace quenmark
