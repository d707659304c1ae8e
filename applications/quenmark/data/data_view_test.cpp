#include "quenmark/data/data_view.h"

#include "platform/busy_runner.h"
#include "platform/headless_ui_service.h"
#include "platform/program_folder.h"
#include "quenmark/controls/chart_ctrl.h"
#include "quenmark/controls/core/grid_cell_buttons.h"
#include "quenmark/controls/core/grid_cell_combo.h"
#include "quenmark/controls/grid_ctrl.h"
#include "quenmark/core/curve_fit_factory.h"
#include "quenmark/core/quenmark_doc.h"
#include "quenmark/core/scripted_save_path_chooser.h"
#include "quenmark/data/add_curve_fit_dlg.h"
#include "quenmark/data/chart_filter_table.h"
#include "quenmark/data/curve_fit_table.h"
#include "quenmark/data/data_services.h"
#include "quenmark/data/graph_marker_test_support.h"
#include "quenmark/data/grid_clicks_test_support.h"
#include "quenmark/data/test_data_graph.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "testing/test_paths.h"
#include <gtest/gtest.h>

#include <tuple>
#include <utility>

namespace quenmark {
namespace {

namespace fs = std::filesystem;

// The column texts of a grid's first column from row `first` on.
std::vector<std::string> FirstColumn(const CGridCtrl& grid, int first)
{
    std::vector<std::string> texts;
    for (int row = first; row < grid.GetRowCount(); ++row)
        texts.push_back(grid.GetItemText(row, 0));
    return texts;
}

std::shared_ptr<const CurveFit> LinearFit(const std::string& name, const ChartFilter& filter)
{
    std::shared_ptr<CurveFit> fit = CreateCurveFit(CurveFitLinear, {0, 1, 2, 3}, {0, 200, 400, 200});
    fit->SetRange(CurveFitRange{0, 3, name, CurveFitLinear});
    fit->SetAxisNames("Time (S)", "XDisplacement (µm)");
    fit->SetChartFilters({filter});
    return fit;
}

// The Data tab of the other platform's test (five rows at 0 to 4 s, one set
// "Dehnung 37°C" of Stretch and Recover), offscreen.
class DataViewTest : public ::testing::Test
{
protected:
    DataViewTest()
    {
        m_View = std::make_unique<CDataView>(m_Document, m_Services);
        m_View->resize(1400, 900);
        m_View->show();
    }

    ~DataViewTest() override
    {
        m_View.reset();
        fs::remove_all(CopyFolder().parent_path());
    }

    // Each test's copy of the other platform's test: the tab writes its analysis files there.
    static fs::path CopyFolder()
    {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        return fs::path(::testing::TempDir()) / ("quenmark_data_view_" + name) / "Run1";
    }
    static bool Open(CQuenmarkDoc& document, orbisk::UiService& ui)
    {
        const fs::path folder = CopyFolder();
        fs::remove_all(folder.parent_path());
        fs::create_directories(folder.parent_path());
        fs::copy(orbisk::test::OtherPlatformTest(), folder, fs::copy_options::recursive);
        return document.OnOpenDocument(folder / "Run1.tst", ui, orbisk::ProgramFolder() / "Hardware.ini",
                                       [] {});
    }

    orbisk::HeadlessUiService m_Ui;
    test::ScriptedSavePathChooser m_Chooser;
    orbisk::InlineBusyRunner m_Runner;
    DataServices m_Services{m_Ui, m_Chooser, m_Runner, fs::path(::testing::TempDir())};
    CQuenmarkDoc m_Document;
    bool m_Opened = Open(m_Document, m_Ui);
    std::unique_ptr<CDataView> m_View;
};

TEST_F(DataViewTest, OpensOnOneGraphOfTheLastDisplacementAgainstTime)
{
    ASSERT_TRUE(m_Opened);
    EXPECT_TRUE(m_View->Graph(0)->isVisible());
    for (int i = 1; i < CDataView::kMaxGraphs; ++i)
        EXPECT_FALSE(m_View->Graph(i)->isVisible()) << i;
    EXPECT_EQ(m_View->Graph(0)->GetXAxisName(), "Time (S)");
    EXPECT_EQ(m_View->Graph(0)->GetYAxisName(), "YDisplacement (µm)");
    EXPECT_EQ(m_View->Graph(0)->Plot().plottedX.size(), 5u);
    EXPECT_EQ(m_View->StartLabel()->text(), "0 (S)");
    EXPECT_EQ(m_View->EndLabel()->text(), "4 (S)");
    EXPECT_EQ(m_View->Slider()->minimum(), 0);
    EXPECT_EQ(m_View->Slider()->maximum(), 40000);
    // A grey band over the slider's whole range.
    ASSERT_EQ(m_View->Slider()->Colors().Ranges().size(), 1u);
    const SliderColorRange& band = m_View->Slider()->Colors().Ranges()[0];
    EXPECT_EQ(std::make_tuple(band.low, band.high, band.startColour, band.endColour),
              std::make_tuple(0, 40000, Rgb(190, 190, 190), Rgb(190, 190, 190)));

    ChartFilterTable& filters = m_View->Filters();
    ASSERT_EQ(m_View->FilterGrid()->GetRowCount(), 2);
    const auto* visible = dynamic_cast<const CGridCellCheck*>(
        m_View->FilterGrid()->GetCell(1, ChartFilterRows::kVisibleColumn));
    ASSERT_NE(visible, nullptr);
    EXPECT_EQ(visible->GetCheck(), 1);
    EXPECT_EQ(filters.Rows().GetSwatch(1), Rgb(0, 0, 0));
    const auto* set =
        dynamic_cast<const CGridCellCombo*>(m_View->FilterGrid()->GetCell(1, ChartFilterRows::kSetColumn));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetOptions().at(1), "Dehnung 37°C");

    const CGridCtrl& fits = *m_View->CurveFitGrid();
    std::vector<std::string> headings;
    for (int col = 0; col < fits.GetColumnCount(); ++col)
        headings.push_back(fits.GetItemText(0, col));
    EXPECT_EQ(headings, (std::vector<std::string>{"Curve Fits", "", "Equation", "R²", "Details", ""}));

    const std::vector<std::string> points = FirstColumn(*m_View->CurrentPointGrid(), 0);
    EXPECT_NE(std::find(points.begin(), points.end(), "Temperature (°C)"), points.end());
    EXPECT_EQ(std::find(points.begin(), points.end(), "Cycle"), points.end());
    EXPECT_EQ(m_View->GetLayoutLine(), "DATALAYOUT,1\n");
    EXPECT_TRUE(m_View->Button(QStringLiteral("Compare \nTests"))->isEnabled());
    EXPECT_TRUE(m_View->Button(QStringLiteral("Material\n Modelling "))->isEnabled());
    EXPECT_TRUE(m_View->Button(QStringLiteral("Graph\n Arrangement"))->isEnabled());
}

TEST_F(DataViewTest, TheSliderMovesTheCurrentPoint)
{
    ASSERT_TRUE(m_Opened);
    m_View->Graph(0)->SelectYAxisName("XForce (mN)");
    m_View->OnAxisSelChange();
    m_View->Slider()->setValue(20000);
    EXPECT_DOUBLE_EQ(m_View->GetCurrentTime(), 2.0);
    const CGridCtrl& points = *m_View->CurrentPointGrid();
    int force = -1;
    for (int row = 0; row < points.GetRowCount(); ++row)
        if (points.GetItemText(row, 0) == "XForce (mN)")
            force = row;
    ASSERT_GE(force, 0);
    EXPECT_EQ(points.GetItemText(force, 1), "20.00");
    const CChartCtrlV2& chart = *m_View->Graph(0)->Chart();
    EXPECT_TRUE(chart.m_ShowMarker);
    EXPECT_TRUE(test::MarkerStandsOn(*m_View->Graph(0), 2, 20));

    // 1.5 s shows the first row at or after it; past the last row nothing changes.
    m_View->SetCurrentTime(1.5);
    EXPECT_EQ(points.GetItemText(force, 1), "20.00");
    EXPECT_EQ(m_View->Slider()->value(), 15000);
    m_View->SetCurrentTime(9);
    EXPECT_DOUBLE_EQ(m_View->GetCurrentTime(), 1.5);
    EXPECT_EQ(points.GetItemText(force, 1), "20.00");

    // A row no visible filter passes shows no marker.
    test::ClickCell(*m_View->FilterGrid(), 1, ChartFilterRows::kVisibleColumn);
    m_View->SetCurrentTime(1);
    EXPECT_FALSE(chart.m_ShowMarker);
}

TEST_F(DataViewTest, GraphsLinesAndLayout)
{
    ASSERT_TRUE(m_Opened);
    m_View->SetGraphCount(2);
    EXPECT_TRUE(m_View->Graph(1)->isVisible());
    EXPECT_FALSE(m_View->Graph(2)->isVisible());
    EXPECT_EQ(m_View->GetLayoutLine(), "DATALAYOUT,2\n");
    m_View->SetGraphCount(-1);
    EXPECT_EQ(m_View->GetGraphCount(), 2);
    m_View->SetGraphCount(9);
    EXPECT_EQ(m_View->GetGraphCount(), 4);
    m_View->SetGraphCount(2);

    ChartFilter all;
    all.visible = true;
    m_View->AddCurveFitRow(LinearFit("Rise", all));
    const std::string lines = m_View->GetAnalysisLines();
    const size_t filter = lines.find("FILTER,");
    const size_t fit = lines.find("CURVEFIT,");
    const size_t axis = lines.find("AXIS,Time (S),YDisplacement (µm)\nAXIS,Time (S),YDisplacement (µm)\n");
    ASSERT_NE(filter, std::string::npos);
    ASSERT_NE(fit, std::string::npos);
    ASSERT_NE(axis, std::string::npos);
    EXPECT_LT(filter, fit);
    EXPECT_LT(fit, axis);

    // A layout replaces filters, fits and axes; one without axis pairs changes nothing.
    DataViewLayout layout;
    m_View->ApplyLayout(layout);
    EXPECT_EQ(m_View->CurveFitGrid()->GetRowCount(), 2);
    ChartFilter red = all;
    red.line.colour = Rgb(255, 0, 0);
    layout.chartFilters = {red, all};
    layout.axisPairs = {{"Time (S)", "XForce (mN)"},
                        {"XDisplacement (µm)", "XForce (mN)"},
                        {"a", "b"},
                        {"c", "d"},
                        {"e", "f"}};
    m_View->ApplyLayout(layout);
    EXPECT_EQ(m_View->FilterGrid()->GetRowCount(), 3);
    EXPECT_EQ(m_View->Filters().Rows().GetSwatch(1), Rgb(255, 0, 0));
    EXPECT_EQ(m_View->CurveFitGrid()->GetRowCount(), 1);
    EXPECT_EQ(m_View->Graph(1)->GetXAxisName(), "XDisplacement (µm)");
    EXPECT_EQ(m_View->Graph(1)->GetYAxisName(), "XForce (mN)");
}

// The commands stand in a column beside the tables while the row has room
// for them; where it wraps them under the tables they stand side by side
// across the page, not one per row, which would lengthen the page sixfold.
TEST_F(DataViewTest, TheCommandsStandBesideTheTablesOrSideBySideUnderThem)
{
    ASSERT_TRUE(m_Opened);
    const QWidget* fits = m_View->CurveFitGrid()->parentWidget();
    std::vector<const QPushButton*> commands;
    for (const char* caption : {"Specimen \nDimensions", "Material\n Modelling ", "Graph\n Arrangement",
                                "Compare \nTests", "Comments", "Test\n Protocol"})
        commands.push_back(m_View->Button(QString::fromUtf8(caption)));
    const auto place = [this](const QWidget* widget) {
        return QRect(widget->mapTo(m_View.get(), QPoint()), widget->size());
    };
    // Beside the three tables; under them; beside the curve fits, which the
    // row wrapped under the other two tables.
    for (const auto& [width, across] : {std::pair{1400, false}, {1200, true}, {900, false}}) {
        SCOPED_TRACE(width);
        m_View->resize(width, 900);
        QApplication::processEvents();
        const QRect table = place(fits);
        for (size_t i = 0; i < commands.size(); ++i) {
            const QRect shown = place(commands[i]);
            EXPECT_GE(shown.height(), commands[i]->sizeHint().height());
            if (across) {
                EXPECT_GT(shown.top(), table.bottom());
                EXPECT_EQ(shown.top(), place(commands[0]).top());
            } else {
                EXPECT_GT(shown.left(), table.right());
                EXPECT_EQ(shown.left(), place(commands[0]).left());
            }
            if (i > 0) {
                const QRect before = place(commands[i - 1]);
                EXPECT_GT(across ? shown.left() : shown.top(), across ? before.right() : before.bottom());
            }
        }
    }
}

TEST_F(DataViewTest, CurveFitRowsShowDeleteAndKeepTheirFit)
{
    ASSERT_TRUE(m_Opened);
    ChartFilter stretch;
    stretch.visible = true;
    stretch.setNumber = 1;
    stretch.phase = "Stretch";
    m_View->AddCurveFitRow(LinearFit("Rise", stretch));
    const CGridCtrl& grid = *m_View->CurveFitGrid();
    ASSERT_EQ(grid.GetRowCount(), 2);
    EXPECT_EQ(grid.GetItemText(1, 0), "Rise");
    EXPECT_EQ(grid.GetItemBkColour(1, 0), Rgb(255, 102, 102));
    EXPECT_EQ(grid.GetItemText(1, 3), CurveFitRows::RSquaredText(*m_View->Fits().Rows().GetFit(1)));
    // The hidden cell carries the row's fit itself.
    const auto* carrier = dynamic_cast<const CGridCellAnything*>(grid.GetCell(1, CurveFitRows::kFitColumn));
    ASSERT_NE(carrier, nullptr);
    EXPECT_EQ(carrier->GetAttachmentAs<CurveFit>(), m_View->Fits().Rows().GetFit(1));
    EXPECT_EQ(grid.GetItemText(1, CurveFitRows::kDetailsColumn), "    . . .    ");
    // The fit is drawn on the graph of its axes.
    m_View->Graph(0)->SelectYAxisName("XDisplacement (µm)");
    m_View->OnAxisSelChange();
    const auto& series = m_View->Graph(0)->Series();
    EXPECT_TRUE(std::any_of(series.begin(), series.end(),
                            [](const CChartLineSerieV2* line) { return line->GetName() == "CF"; }));

    // Show adds the fit's missing filter and selects its axes on graph 1.
    ChartFilter recover;
    recover.visible = true;
    recover.setNumber = 1;
    recover.phase = "Recover";
    m_View->SetSelectionRow(recover, 1);
    m_View->Graph(0)->SelectYAxisName("YForce (mN)");
    test::ClickCell(*m_View->CurveFitGrid(), 1, CurveFitRows::kShowColumn);
    EXPECT_EQ(m_View->Graph(0)->GetYAxisName(), "XDisplacement (µm)");
    ASSERT_EQ(m_View->FilterGrid()->GetRowCount(), 3);
    EXPECT_EQ(m_View->Filters().Rows().GetFilter(2).phase, "Stretch");
    // Shown again, the matching row is kept, not added twice.
    test::ClickCell(*m_View->CurveFitGrid(), 1, CurveFitRows::kShowColumn);
    EXPECT_EQ(m_View->FilterGrid()->GetRowCount(), 3);
    EXPECT_TRUE(m_View->Filters().Rows().GetFilter(2).visible);

    // A layout still holding the fit keeps it alive after its row is deleted.
    const std::shared_ptr<const CurveFit> held = m_View->Fits().Rows().GetFit(1);
    QTableView* fits = m_View->CurveFitGrid()->View();
    fits->selectRow(0);
    fits->setFocus();
    QTest::keyClick(fits, Qt::Key_Delete);
    EXPECT_EQ(grid.GetRowCount(), 1);
    EXPECT_EQ(held->GetName(), "Rise");
    // Its colour is free again.
    m_View->AddCurveFitRow(LinearFit("Again", stretch));
    EXPECT_EQ(grid.GetItemBkColour(1, 0), Rgb(255, 102, 102));
}

TEST_F(DataViewTest, ChoicesInTheFilterCellsNarrowThePlotAndAreSaved)
{
    ASSERT_TRUE(m_Opened);
    CGridCtrl& grid = *m_View->FilterGrid();
    const auto options = [&grid](int col) {
        return dynamic_cast<const CGridCellCombo&>(*grid.GetCell(1, col)).GetOptions();
    };
    ASSERT_TRUE(test::ChooseInCell(grid, 1, ChartFilterRows::kSetColumn, 1));
    EXPECT_EQ(grid.GetItemText(1, ChartFilterRows::kSetColumn), "Dehnung 37°C");
    EXPECT_EQ(options(ChartFilterRows::kPhaseColumn),
              (std::vector<std::string>{"All", "Stretch", "Recover"}));
    ASSERT_TRUE(test::ChooseInCell(grid, 1, ChartFilterRows::kPhaseColumn, 1));
    const size_t plotted = m_View->Graph(0)->Plot().plottedX.size();
    EXPECT_GT(plotted, 0u);
    EXPECT_LT(plotted, 5u);
    EXPECT_NE(m_View->GetAnalysisLines().find("FILTER,1,1,Dehnung 37°C,All,Stretch,All,"), std::string::npos);
    // A click on the Visible box leaves nothing to plot.
    test::ClickCell(grid, 1, ChartFilterRows::kVisibleColumn);
    EXPECT_TRUE(m_View->Graph(0)->Plot().plottedX.empty());
    EXPECT_NE(m_View->GetAnalysisLines().find("FILTER,0,1,"), std::string::npos);
}

TEST_F(DataViewTest, DeleteRemovesSelectedFilterRowsOnlyFromTheFocusedTable)
{
    ASSERT_TRUE(m_Opened);
    m_View->OnAddRow();
    m_View->OnAddRow();
    ASSERT_EQ(m_View->FilterGrid()->GetRowCount(), 4);
    EXPECT_EQ(m_View->Filters().Rows().GetSwatch(3), Rgb(0, 0, 255));
    QTableView* filters = m_View->FilterGrid()->View();
    filters->selectRow(1);
    // Delete elsewhere in the view does nothing.
    m_View->Slider()->setFocus();
    QTest::keyClick(m_View->Slider(), Qt::Key_Delete);
    EXPECT_EQ(m_View->FilterGrid()->GetRowCount(), 4);
    filters->setFocus();
    QTest::keyClick(filters, Qt::Key_Delete);
    ASSERT_EQ(m_View->FilterGrid()->GetRowCount(), 3);
    EXPECT_EQ(m_View->Filters().Rows().GetSwatch(2), Rgb(0, 0, 255));
    // Its colour is the next row's.
    m_View->OnAddRow();
    EXPECT_EQ(m_View->Filters().Rows().GetSwatch(3), Rgb(255, 0, 0));
}

// The add-curve-fit road with scripted messages: points picked on the graphs,
// the checks of OK in their order, and the fit made on graph 1's channels.
class AddCurveFitTest : public DataViewTest
{
protected:
    AddCurveFitTest()
    {
        m_View->SetGraphCount(2);
        m_View->Graph(0)->SelectYAxisName("XForce (mN)");
        m_View->OnAxisSelChange();
        m_View->SetCurveFitDialog(&m_Dialog);
    }

    // A click on graph `graph` at x, halfway up its plot.
    void ClickAt(int graph, double x)
    {
        const CChartAxisV2& left = *m_View->Graph(graph)->Chart()->GetLeftAxis();
        const ChartPoint pixel = m_View->Graph(graph)->ValueToScreen(x, (left.GetMin() + left.GetMax()) / 2);
        QTest::mouseClick(m_View->Graph(graph)->Chart(), Qt::LeftButton, {}, QPoint(pixel.x, pixel.y));
    }
    std::string LastMessage() const
    {
        const auto questions = m_Ui.Questions();
        return questions.empty() ? std::string() : questions.back().text;
    }
    // OK with these texts; whether the dialog closed.
    bool Ok(const QString& start, const QString& end, const QString& name)
    {
        m_Dialog.m_Start->setText(start);
        m_Dialog.m_End->setText(end);
        m_Dialog.m_Name->setText(name);
        m_Dialog.show();
        m_Dialog.accept();
        return m_Dialog.result() == QDialog::Accepted;
    }

    AddCurveFitDlg m_Dialog{m_Ui, [this] { return m_View.get(); }};
};

TEST_F(AddCurveFitTest, ClicksSetThePointsOnOneGraph)
{
    ASSERT_TRUE(m_Opened);
    QSignalSpy requested(m_View.get(), &CDataView::addCurveFitRequested);
    m_View->Button(QStringLiteral("Add Curve Fit"))->click();
    EXPECT_EQ(requested.count(), 1);

    // Without a pick button a click changes nothing.
    ClickAt(0, 1);
    EXPECT_TRUE(m_Dialog.m_Start->text().isEmpty());
    m_Dialog.m_PickStart->click();
    for (double x : {1.0, 2.0, 3.0}) {
        ClickAt(0, x);
        EXPECT_NEAR(m_Dialog.m_Start->text().toDouble(), x, 0.05);
    }
    EXPECT_EQ(m_View->GetActiveGraph(), 0);
    m_Dialog.m_PickEnd->click();
    ClickAt(1, 1);
    EXPECT_EQ(LastMessage(), "Error: end point must be set on the same graph as the start point.");
    EXPECT_TRUE(m_Dialog.m_End->text().isEmpty());
    ClickAt(0, 1);
    EXPECT_NEAR(m_Dialog.m_End->text().toDouble(), 1, 0.05);
}

TEST_F(AddCurveFitTest, OkChecksThenMakesTheFit)
{
    ASSERT_TRUE(m_Opened);
    const std::vector<std::pair<std::array<QString, 3>, std::string>> refusals{
        {{"1", "3", ""}, "Curve fit name can't be blank."},
        {{"-1", "3", "Rise"}, "Starting point X value is out of range."},
        {{"1", "x", "Rise"}, "Error missing data."},
        {{"2", "2", "Rise"}, "Both start point and end point is the same"},
        {{"0.1", "0.10", "Rise"}, "Error not enough data to compute a proper curve fit"},
        {{"1", "3", "Curve Fits"}, "Curve fit name already in use. Please pick a different name."},
    };
    for (const auto& [texts, message] : refusals) {
        EXPECT_FALSE(Ok(texts[0], texts[1], texts[2])) << message;
        EXPECT_EQ(LastMessage(), message);
        EXPECT_EQ(m_View->CurveFitGrid()->GetRowCount(), 1);
    }

    // Asking for other points is no error: the box carries the dialog's name.
    EXPECT_FALSE(Ok("2", "2", "Rise"));
    EXPECT_EQ(m_Ui.Questions().back().caption, "Add Curve Fit");

    // Start after end: the fit spans 1 to 3 of Time against X force.
    EXPECT_TRUE(Ok("3", "1", "Ri,se"));
    ASSERT_EQ(m_View->CurveFitGrid()->GetRowCount(), 2);
    const std::shared_ptr<const CurveFit> fit = m_View->Fits().Rows().GetFit(1);
    EXPECT_EQ(fit->GetName(), "Ri_se");
    EXPECT_EQ(fit->GetRange().startX, 1);
    EXPECT_EQ(fit->GetRange().endX, 3);
    EXPECT_EQ(fit->GetXAxisName(), "Time (S)");
    EXPECT_EQ(fit->GetYAxisName(), "XForce (mN)");
    EXPECT_EQ(fit->GetXData().size(), 3u);
    const auto& series = m_View->Graph(0)->Series();
    EXPECT_TRUE(std::any_of(series.begin(), series.end(),
                            [](const CChartLineSerieV2* line) { return line->GetName() == "CF"; }));
    EXPECT_NE(m_View->GetAnalysisLines().find("CURVEFIT,"), std::string::npos);
}

TEST_F(AddCurveFitTest, AnExponentialThroughZeroIsRefused)
{
    ASSERT_TRUE(m_Opened);
    m_Dialog.m_Type->setCurrentIndex(CurveFitExponential);
    EXPECT_FALSE(Ok("0", "2", "Growth"));
    EXPECT_EQ(LastMessage(), "Error: Can't create exponential curve fit due to negatives. Please retry "
                             "exponential curve fitting without a negative value.");
    EXPECT_EQ(m_View->CurveFitGrid()->GetRowCount(), 1);
}

TEST_F(DataViewTest, APlotClickPicksTheNearestRowAndMovesTheSlider)
{
    ASSERT_TRUE(m_Opened);
    m_View->SetGraphCount(2);
    m_View->Graph(0)->SelectYAxisName("XForce (mN)");
    m_View->Graph(1)->SelectXAxisName("XDisplacement (µm)");
    m_View->Graph(1)->SelectYAxisName("XForce (mN)");
    m_View->OnAxisSelChange();
    // Off the filter row's line (it passes (2.1, 19)), so the plot picks the nearest row.
    const ChartPoint near = m_View->Graph(0)->ValueToScreen(2.1, 17);
    QTest::mouseClick(m_View->Graph(0)->Chart(), Qt::LeftButton, {}, QPoint(near.x, near.y));
    EXPECT_EQ(m_View->Slider()->value(), 20000);
    EXPECT_EQ(m_View->GetCurrentTime(), 0); // picking leaves the current time
    const CChartCtrlV2& other = *m_View->Graph(1)->Chart();
    EXPECT_TRUE(other.m_ShowMarker);
    EXPECT_TRUE(test::MarkerStandsOn(*m_View->Graph(1), 400, 20));

    // With no row passing a visible filter nothing is picked.
    test::ClickCell(*m_View->FilterGrid(), 1, ChartFilterRows::kVisibleColumn);
    m_View->Slider()->setValue(30000);
    QTest::mouseClick(m_View->Graph(0)->Chart(), Qt::LeftButton, {}, QPoint(near.x, near.y));
    EXPECT_EQ(m_View->Slider()->value(), 30000);
}

// While the modelling wizard is open a plot click picks no row: the clicked
// graph only marks the click, the slider stays. Once it closes, clicks pick
// again.
TEST_F(DataViewTest, APlotClickPicksNothingWhileTheModellingWizardIsOpen)
{
    ASSERT_TRUE(m_Opened);
    m_View->Graph(0)->SelectYAxisName("XForce (mN)");
    m_View->OnAxisSelChange();
    bool wizardOpen = true;
    m_View->SetModellingWizardOpen([&wizardOpen] { return wizardOpen; });
    m_View->Slider()->setValue(30000);
    const ChartPoint near = m_View->Graph(0)->ValueToScreen(2.1, 17);
    const CChartCtrlV2& chart = *m_View->Graph(0)->Chart();
    QTest::mouseClick(m_View->Graph(0)->Chart(), Qt::LeftButton, {}, QPoint(near.x, near.y));
    EXPECT_EQ(m_View->Slider()->value(), 30000);
    EXPECT_TRUE(chart.m_ShowMarker);
    const auto [clickedX, clickedY] = m_View->Graph(0)->ScreenToValue(near.x, near.y);
    EXPECT_TRUE(test::MarkerStandsOn(*m_View->Graph(0), clickedX, clickedY));

    wizardOpen = false;
    QTest::mouseClick(m_View->Graph(0)->Chart(), Qt::LeftButton, {}, QPoint(near.x, near.y));
    EXPECT_EQ(m_View->Slider()->value(), 20000);
}

// The text of the current-point table's row of a channel.
std::string CurrentValue(const CDataView& view, const std::string& channel)
{
    const CGridCtrl& points = *view.CurrentPointGrid();
    for (int row = 0; row < points.GetRowCount(); ++row)
        if (points.GetItemText(row, 0) == channel)
            return points.GetItemText(row, 1);
    return {};
}

// That text as a number, read locale-free (the table writes a decimal point in any locale).
double CurrentNumber(const CDataView& view, const std::string& channel)
{
    return QString::fromStdString(CurrentValue(view, channel)).toDouble();
}

TEST_F(DataViewTest, ASeriesClickPicksItsPointOrInterpolatesBetweenPoints)
{
    ASSERT_TRUE(m_Opened);
    m_View->SetGraphCount(2);
    m_View->Graph(0)->SelectYAxisName("XForce (mN)");
    m_View->Graph(1)->SelectXAxisName("XDisplacement (µm)");
    m_View->Graph(1)->SelectYAxisName("XForce (mN)");
    m_View->OnAxisSelChange();
    TestDataGraph& graph = *m_View->Graph(0);
    // A click on a line picks from that line alone, never the plot's nearest row too.
    QSignalSpy onPlot(&graph, &TestDataGraph::plotClicked);
    QSignalSpy onSeries(&graph, &TestDataGraph::seriesClicked);
    const auto click = [&graph](double x, double y) {
        const ChartPoint pixel = graph.ValueToScreen(x, y);
        QTest::mouseClick(graph.Chart(), Qt::LeftButton, {}, QPoint(pixel.x, pixel.y));
        return pixel;
    };

    // On the point at 3 s: that row, marked on graph 2, the slider at its time.
    click(3, 10);
    EXPECT_EQ(CurrentValue(*m_View, "XDisplacement (µm)"), "200.00");
    EXPECT_EQ(m_View->Slider()->value(), 30000);
    EXPECT_TRUE(test::MarkerStandsOn(*m_View->Graph(1), 200, 10));

    // On the line between 2 s and 3 s: the clicked values, the others interpolated on x.
    // The values of the pixel clicked, read before the tables change the layout.
    const ChartPoint pixel = graph.ValueToScreen(2.5, 15);
    const auto [x, y] = graph.ScreenToValue(pixel.x, pixel.y);
    click(2.5, 15);
    EXPECT_NEAR(CurrentNumber(*m_View, "XDisplacement (µm)"), 400 - 200 * (x - 2), 0.006);
    EXPECT_NEAR(CurrentNumber(*m_View, "XForce (mN)"), y, 0.006);
    EXPECT_EQ(m_View->Slider()->value(), static_cast<int>(x * 10000));
    EXPECT_TRUE(test::MarkerStandsOn(graph, x, y));

    // The Stretch row's line reaches the first Recover row, which its filter refuses.
    ChartFilter stretch;
    stretch.visible = true;
    stretch.setNumber = 1;
    stretch.phase = "Stretch";
    m_View->SetSelectionRow(stretch, 1);
    m_View->OnAxisSelChange();
    const int position = m_View->Slider()->value();
    click(2, 20);
    ASSERT_FALSE(m_Ui.Questions().empty());
    EXPECT_EQ(m_Ui.Questions().back().text, "Error data point doesn't exist.");
    EXPECT_EQ(m_View->Slider()->value(), position);
    EXPECT_EQ(onSeries.count(), 3);
    EXPECT_EQ(onPlot.count(), 0);
}

} // namespace
} // namespace quenmark
