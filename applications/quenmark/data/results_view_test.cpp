/*
 * Tests the results view on a real stored test written to disk by the fixture. Each case feeds
 * computed or empty axis results and straight-line fits into a shown view, then checks the panels'
 * geometry and texts, the summary lines, the exported bytes or a printed page. Buttons are clicked
 * as a user would, except where that would open a modal dialog. Panels are rebuilt on each change,
 * so the tests fetch their pointers again after adding or closing something.
 */
#include "quenmark/data/results_view.h"

#include "quenmark/controls/grid_ctrl.h"
#include "quenmark/core/curve_fit_factory.h"
#include "quenmark/data/axis_overview.h"
#include "quenmark/data/curve_fit_results.h"
#include "quenmark/data/results_fixture.h"
#include "quenmark/data/test_data_graph.h"

#include "testing/pdf_pages.h"

#include <QApplication>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace quenmark {
namespace {

namespace fs = std::filesystem;

// The points (0, 1), (0.01, 3) and (0.02, 5) lie exactly on a line of slope 2 / 0.01 = 200 and
// intercept 1, so the expected table values are known without tolerance.
std::shared_ptr<const CurveFit> LineOverAllSets(const std::string& name)
{
    std::shared_ptr<CurveFit> fit = CreateCurveFit(CurveFitLinear, {0, 0.01, 0.02}, {1, 3, 5});
    fit->SetRange({0, 0.02, name, CurveFitLinear});
    fit->SetAxisNames("X Strain ", "X Stress (MPa)");
    ChartFilter all;
    all.setName = "All";
    all.visible = true;
    fit->SetChartFilters({all});
    return fit;
}

class ResultsViewTest : public ::testing::Test
{
protected:
    // The view gets a fixed size and is shown, so that widths can be predicted and mouse clicks
    // reach visible buttons.
    ResultsViewTest()
    {
        m_Test.SetDimensions();
        m_View.resize(1200, 700);
        m_View.show();
    }

    MaterialResults Results() { return ComputeAxisResults(m_Test.m_Document.Test().GetDataTable(), 0); }

    // Declared before the view, which keeps references to its document and services: it is built
    // first and destroyed last. The running test's name gives each test a folder of its own.
    test::ResultsFixture m_Test{::testing::UnitTest::GetInstance()->current_test_info()->name()};
    ResultsView m_View{m_Test.m_Document, m_Test.m_Services};
};

TEST_F(ResultsViewTest, AnAxisHasOnePanelThatGrowsByAFit)
{
    const auto fit1 = LineOverAllSets("Fit1");
    m_View.AddAxisResults(kLinearElastic, Results(), 0, {fit1});
    // A second fit object with the same name replaces or matches the first instead of adding a
    // panel: names count here, not object identity.
    m_View.AddAxisResults(kLinearElastic, Results(), 0, {LineOverAllSets("Fit1")});
    ASSERT_EQ(m_View.GetAxisPanels().size(), 1u);
    AxisOverview* panel = m_View.GetAxisPanels()[0];
    ASSERT_EQ(panel->GetCurveFitPanels().size(), 1u);
    const int height = panel->height();
    EXPECT_EQ(panel->x(), ResultsView::kPanelsLeft);
    // Holds because a third of the view, 1200 / 3 = 400, is wider than the panel's own minimum.
    EXPECT_EQ(panel->width(), m_View.PanelArea()->width() / 3);
    EXPECT_EQ(panel->Title()->text(), "X Axis");
    EXPECT_EQ(panel->GetGrid()->GetItemText(0, 0), "Maximum Load (mN)");
    // The last row of the fixture's data, at 50 s: 10000 + 2000 * 50 = 110000 mN.
    EXPECT_EQ(panel->GetGrid()->GetItemText(0, 1), "110000.00");
    EXPECT_EQ(panel->GetGrid()->GetItemText(3, 1), "False");

    m_View.AddAxisResults(kLinearElastic, Results(), 0, {LineOverAllSets("Fit0")});
    ASSERT_EQ(m_View.GetAxisPanels().size(), 1u);
    panel = m_View.GetAxisPanels()[0];
    ASSERT_EQ(panel->GetCurveFitPanels().size(), 2u);
    // Fit0 was added after Fit1 yet stands before it, so the panels do not follow the order of
    // adding.
    EXPECT_EQ(panel->GetCurveFitPanels()[0]->GetName(), "Fit0");
    const int row = panel->GetCurveFitPanels()[1]->y() - panel->GetCurveFitPanels()[0]->y();
    EXPECT_GT(row, 0);
    // One more fit makes the panel taller by exactly the distance between two fits.
    EXPECT_EQ(panel->height() - height, row);
    const CGridCtrl& table = *panel->GetCurveFitPanels()[1]->GetGrid();
    EXPECT_EQ(table.GetRowCount(), 5);
    // The slope of the line, (5 - 1) / 0.02.
    EXPECT_EQ(table.GetItemText(0, 1), "200.00");
    EXPECT_EQ(m_View.GetResultsLines(), "RESULTS,0,0,Fit0,Fit1\n");
}

// In a narrow view the panels keep the width their tables and graphs need: one
// that does not fit beside the other goes below it, and a fit's graph goes
// below its table; nothing lies outside its panel.
TEST_F(ResultsViewTest, PanelsTooWideToStandSideBySideGoBelowEachOther)
{
    // A third of 450 is 150, and two such panels from x = 85 would end at 385 and still fit. The
    // wrap expected below therefore comes from the panels' minimum width.
    m_View.resize(450, 500);
    m_View.AddAxisResults(kLinearElastic, Results(), 0, {LineOverAllSets("Fit1")});
    // The stored test has only the axis "X"; index 1 with empty results and no fits must still
    // give a panel.
    m_View.AddAxisResults(kLinearElastic, {}, 1, {});
    // Pending resize and layout events run before any geometry is read.
    QApplication::processEvents();
    ASSERT_EQ(m_View.GetAxisPanels().size(), 2u);
    const AxisOverview& first = *m_View.GetAxisPanels()[0];
    const AxisOverview& second = *m_View.GetAxisPanels()[1];
    EXPECT_GE(first.width(), first.MinimumWidth());
    EXPECT_EQ(second.x(), ResultsView::kPanelsLeft);
    EXPECT_EQ(second.y(), first.geometry().bottom() + 1);
    const CurveFitResults& fit = *first.GetCurveFitPanels()[0];
    EXPECT_TRUE(first.rect().contains(fit.geometry()));
    EXPECT_TRUE(fit.rect().contains(fit.Graph()->geometry()));
    EXPECT_GE(fit.Graph()->y(), fit.GetGrid()->geometry().bottom());
    EXPECT_GE(m_View.PanelArea()->height(), second.geometry().bottom());
}

TEST_F(ResultsViewTest, ClosingPanels)
{
    m_View.AddAxisResults(kLinearElastic, Results(), 0, {LineOverAllSets("Fit1"), LineOverAllSets("Fit2")});
    m_View.AddAxisResults(kLinearElastic, {}, 1, {});
    ASSERT_EQ(m_View.GetAxisPanels().size(), 2u);
    // Two panels of 400 end at 85 + 800 = 885, within the 1200 of the view, so they share a row.
    EXPECT_EQ(m_View.GetAxisPanels()[1]->x(), ResultsView::kPanelsLeft + m_View.GetAxisPanels()[0]->width());

    QTest::mouseClick(m_View.GetAxisPanels()[0]->GetCurveFitPanels()[0]->CloseButton(), Qt::LeftButton);
    EXPECT_EQ(m_View.GetResultsLines(), "RESULTS,0,0,Fit2\nRESULTS,0,1\n");
    // The panel is fetched anew: the click before this one rebuilt them all, and the old pointers
    // are due for deletion.
    QTest::mouseClick(m_View.GetAxisPanels()[0]->CloseButton(), Qt::LeftButton);
    EXPECT_EQ(m_View.GetResultsLines(), "RESULTS,0,1\n");
    ASSERT_EQ(m_View.GetAxisPanels().size(), 1u);
    // The remaining panel moves to position 0 but keeps its axis index 1, so position and axis
    // must not be confused.
    EXPECT_EQ(m_View.GetAxisPanels()[0]->GetAxisIndex(), 1);
}

TEST_F(ResultsViewTest, Export)
{
    // Safe to click only while there are no results: OnExport then returns before its modal
    // dialog, which would block the test. The later steps call ExportResultsCsv directly.
    QTest::mouseClick(m_View.Button(QStringLiteral("Export")), Qt::LeftButton);
    ASSERT_EQ(m_Test.m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Test.m_Ui.Questions()[0].text, "Error: No results to export.");

    m_View.AddAxisResults(kLinearElastic, Results(), 0, {LineOverAllSets("Fit1")});
    const fs::path path = m_Test.m_Folder / "Results1.csv";
    ASSERT_TRUE(m_View.ExportResultsCsv(path));
    // Binary mode keeps the "\r\n" line ends as they were written, on every platform.
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    // 43 characters: 9 for the axis line, 30 for the maximum load line, both with their line ends,
    // and the first 4 of the next line.
    EXPECT_EQ(bytes.str().substr(0, 43), "Axis,X,\r\nMaximum Load (mN),110000.00,\r\nMaxi");

    const fs::path nowhere = m_Test.m_Folder / "missing" / "Results1.csv";
    EXPECT_FALSE(m_View.ExportResultsCsv(nowhere));
    ASSERT_EQ(m_Test.m_Ui.Questions().size(), 2u);
    // rfind with position 0 tests for a prefix; the reason after the line break depends on the
    // system and is left open.
    EXPECT_EQ(m_Test.m_Ui.Questions()[1].text.rfind(
                  "The results could not be written to " + nowhere.string() + ":\n", 0),
              0u);
}

// A panel's table printed: every result's name and value on the page, in
// letters of a printout's size (the panels' tables are sized from their text).
TEST_F(ResultsViewTest, APrintedPanelShowsEveryResult)
{
    m_View.AddAxisResults(kLinearElastic, Results(), 0, {LineOverAllSets("Fit1")});
    CGridCtrl& grid = *m_View.GetAxisPanels()[0]->GetGrid();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("results.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    ASSERT_EQ(grid.Print(printer), GridPrintOutcome::Printed);

    const orbisk::test::PdfPages pages(path);
    ASSERT_EQ(pages.Count(), 1);
    const std::vector<orbisk::test::PdfWord> words = pages.Words(0);
    for (int row = 0; row < grid.GetRowCount(); ++row)
        for (int col = 0; col < grid.GetColumnCount(); ++col) {
            // The page is searched word by word, so only a cell's first word is looked up:
            // "Maximum" for "Maximum Load (mN)".
            const QString first =
                QString::fromStdString(grid.GetItemText(row, col)).section(QLatin1Char(' '), 0, 0);
            const orbisk::test::PdfWord* word = orbisk::test::FindWord(words, first);
            // An assertion that ends the test, since the next line dereferences the word.
            ASSERT_NE(word, nullptr) << row << "," << col << " " << first.toStdString();
            EXPECT_LT(word->box.height(), 16.0) << first.toStdString();
        }
}

} // namespace
} // namespace quenmark
