/*
 * Drives a real graph over a small measured table and checks what its axes, series, exports and
 * messages come to. The fixture replaces the surroundings: the message service records its texts,
 * the save-path chooser answers from a list the test fills beforehand, and the runner has a switch
 * that cancels an export. Some tests read the graph's numbers, others compare rendered pixels, so
 * the fixture sizes and shows the graph first. Files go into a folder named after the test, which
 * is removed at the end.
 */
#include "quenmark/data/test_data_graph.h"

#include "platform/busy_runner.h"
#include "platform/headless_ui_service.h"
#include "quenmark/controls/chart_ctrl.h"
#include "quenmark/core/data_table.h"
#include "quenmark/core/scripted_save_path_chooser.h"
#include "quenmark/core/specimen_dimensions.h"
#include "quenmark/data/data_services.h"

#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

#include "testing/test_paths.h"
#include <fstream>
#include <sstream>

namespace quenmark {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path)
{
    // Binary mode keeps the \r\n line ends, which the CSV comparison checks.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Sets no limits, so every row of the fixture passes, and draws in red so that the series colour
// can be recognised.
ChartFilter AllRows()
{
    ChartFilter filter;
    filter.visible = true;
    filter.line.colour = Rgb(255, 0, 0);
    return filter;
}

class TestDataGraphTest : public ::testing::Test
{
protected:
    TestDataGraphTest()
    {
        m_Graph.resize(600, 400);
        m_Graph.show();
    }
    ~TestDataGraphTest() override { fs::remove_all(m_Folder); }

    // A folder of the test's own: tests run in parallel.
    static fs::path MakeFolder()
    {
        const fs::path folder =
            fs::path(::testing::TempDir()) /
            ("test_data_graph_" +
             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an aborted earlier run may have left, so a check that a file does not exist
        // means something.
        fs::remove_all(folder);
        fs::create_directories(folder);
        return folder;
    }
    // Read before the graph fills its selectors from it.
    static DataTable ReadFixture()
    {
        DataTable table;
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function
        // returning void.
        EXPECT_TRUE(table.Read((orbisk::test::OtherPlatformTest() / "Run1Data.csv").string(), {}));
        return table;
    }

    // The order of these members matters: the folder, the message service, the chooser and the
    // runner must exist before m_Services refers to them, and the filled table before the graph
    // reads its channels. Destruction runs in reverse, so the graph goes first.
    const fs::path m_Folder = MakeFolder();
    DataTable m_Table = ReadFixture();
    orbisk::HeadlessUiService m_Ui;
    test::ScriptedSavePathChooser m_Chooser;
    orbisk::InlineBusyRunner m_Runner;
    DataServices m_Services{m_Ui, m_Chooser, m_Runner, m_Folder};
    TestDataGraph m_Graph{&m_Table, m_Services};
};

TEST_F(TestDataGraphTest, SelectorsListTheChannelsWithTimeAgainstTheLastDisplacement)
{
    QStringList names;
    for (int i = 0; i < m_Graph.XSelector()->count(); ++i)
        names << m_Graph.XSelector()->itemText(i);
    EXPECT_EQ(names, (QStringList{"Temperature (°C)", "Time (S)", "XDisplacement (µm)", "XForce (mN)",
                                  "XSize (µm)", "YDisplacement (µm)", "YForce (mN)", "YSize (µm)"}));
    EXPECT_EQ(m_Graph.GetXAxisName(), "Time (S)");
    EXPECT_EQ(m_Graph.GetYAxisName(), "YDisplacement (µm)");
    // Lower case and without its unit, the name still finds its channel.
    m_Graph.SelectYAxisName("xforce");
    EXPECT_EQ(m_Graph.GetYAxisName(), "XForce (mN)");
    EXPECT_EQ(m_Graph.FormatAxisLine(), "AXIS,Time (S),XForce (mN)\n");
}

TEST_F(TestDataGraphTest, PlotsAndExportsExactlyThePlottedPoints)
{
    m_Graph.SelectYAxisName("XDisplacement");
    ASSERT_EQ(m_Graph.PlotSelectedAxes({AllRows()}, {}), 0);
    const GraphPlot& plot = m_Graph.Plot();
    // The fixture's five rows at 0 to 4 seconds, in table order.
    EXPECT_EQ(plot.plottedX, (std::vector<double>{0, 1, 2, 3, 4}));
    EXPECT_EQ(plot.plottedY, (std::vector<double>{0, 200, 400, 200, 0}));
    ASSERT_FALSE(m_Graph.Series().empty());
    EXPECT_EQ(m_Graph.Series()[0]->GetName(), "1");
    EXPECT_EQ(m_Graph.Series()[0]->GetColor(), Rgb(255, 0, 0));
    EXPECT_EQ(m_Graph.GetXAxisMin(), 0);
    // The automatic range of 0 to 4 is 0 to 4 itself, with no margin added.
    EXPECT_EQ(m_Graph.GetXAxisMax(), 4);
    EXPECT_EQ(m_Graph.GetTimeRangeMax(), 4);
    EXPECT_EQ(m_Graph.GetTitle(), "XDisplacement (µm) vs. Time (S)");
    EXPECT_EQ(m_Graph.Chart()->GetTitle().GetStrings(), std::vector<std::string>{m_Graph.GetTitle()});

    m_Chooser.answers.push_back(m_Folder / "points.csv");
    m_Graph.OnExportToCsv();
    ASSERT_EQ(m_Chooser.asked.size(), 1u);
    EXPECT_EQ(m_Chooser.asked[0].title, "Export Chart As CSV");
    EXPECT_EQ(m_Chooser.asked[0].defaultPath, m_Folder / "Time (S) Vs. XDisplacement (µm) Data1.csv");
    // Zero is written as 0.00 and the other values with six significant digits, so 1 becomes
    // 1.00000 and 200 becomes 200.000.
    EXPECT_EQ(
        ReadFile(m_Folder / "points.csv"),
        "Time (S),XDisplacement (µm)\r\n0.00,0.00\r\n1.00000,200.000\r\n2.00000,400.000\r\n"
        "3.00000,200.000\r\n4.00000,0.00\r\n");

    // A cancelled export leaves no file.
    m_Runner.m_Cancel = true;
    m_Graph.ExportCsvFile(m_Folder / "cancelled.csv");
    EXPECT_FALSE(fs::exists(m_Folder / "cancelled.csv"));
    m_Runner.m_Cancel = false;
    // The folder does not exist, so the write fails. The single message expected below also shows
    // that the cancelled export before it raised none.
    m_Graph.ExportCsvFile(m_Folder / "missing" / "x.csv");
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text,
              "Failed to export chart. Please make sure the file is closed before overwriting.");
}

TEST_F(TestDataGraphTest, APlotReturnsToAutomaticScaling)
{
    ASSERT_EQ(m_Graph.PlotSelectedAxes({AllRows()}, {}), 0);
    // Set directly on the record, as an accepted scaling dialog would leave it. The axis shows
    // nothing of it until ApplyAxisRanges.
    m_Graph.Scaling().autoscaleX = false;
    m_Graph.Scaling().manualXMin = 1;
    m_Graph.Scaling().manualXMax = 2;
    m_Graph.ApplyAxisRanges();
    EXPECT_EQ(m_Graph.GetXAxisMax(), 2);
    ASSERT_EQ(m_Graph.PlotSelectedAxes({AllRows()}, {}), 0);
    EXPECT_TRUE(m_Graph.Scaling().autoscaleX);
    EXPECT_EQ(m_Graph.GetXAxisMax(), 4);
    // A step above zero shows that the axes were laid out before their steps were stored.
    EXPECT_GT(m_Graph.Scaling().autoXTick, 0);
}

// A channel that stayed at one value is plotted in the middle of a range
// around it, with its whole line: against YDisplacement, which stays 0, the
// X force rises from 0 to 20 mN in one vertical line.
TEST_F(TestDataGraphTest, AChannelOfOneValueIsPlottedInTheMiddleOfARange)
{
    const struct
    {
        const char* x;
        const char* y;
        int position;
        // The value 0 is the harder case: a margin taken as a share of the value would be zero and
        // leave a range of no width. It also has to come last, since the checks after the loop
        // read the plot it leaves behind.
        double value;
    } cases[] = {{"Time", "YSize", kLeftAxis, 6000}, {"YDisplacement", "XForce", kBottomAxis, 0}};
    for (const auto& c : cases) {
        m_Graph.SelectXAxisName(c.x);
        m_Graph.SelectYAxisName(c.y);
        ASSERT_EQ(m_Graph.PlotSelectedAxes({AllRows()}, {}), 0);
        const CChartAxisV2& axis = *m_Graph.Chart()->GetAxis(c.position);
        EXPECT_LT(axis.GetMin(), c.value) << c.y;
        EXPECT_DOUBLE_EQ((axis.GetMin() + axis.GetMax()) / 2, c.value) << c.y;
    }
    const CChartAxisV2& force = *m_Graph.Chart()->GetLeftAxis();
    std::vector<int> heights;
    for (const CChartLineSerieV2* series : m_Graph.Series())
        for (const ChartPoint& point : series->GetPolyline())
            heights.push_back(point.y);
    ASSERT_FALSE(heights.empty());
    // Pixels count downwards, so the smallest height belongs to 20 mN and the largest to 0.
    // Together they show that the line is drawn over its full length.
    EXPECT_EQ(*std::min_element(heights.begin(), heights.end()), force.ValueToScreen(20));
    EXPECT_EQ(*std::max_element(heights.begin(), heights.end()), force.ValueToScreen(0));
}

// A plot is drawn once, after its axes took their steps for its ranges: the
// steps are those the axes choose when drawn with these ranges, and what the
// chart shows is what drawing it again shows.
TEST_F(TestDataGraphTest, APlotIsDrawnWithItsFinishedAxes)
{
    ASSERT_EQ(m_Graph.PlotSelectedAxes({AllRows()}, {}), 0);
    CChartCtrlV2& chart = *m_Graph.Chart();
    const QImage plotted = chart.Picture().toImage();
    ASSERT_FALSE(plotted.isNull());
    // Draws again from the chart's present state. A difference from the first picture would mean
    // that something was set only after the plot had been drawn.
    chart.RefreshCtrl();
    EXPECT_EQ(chart.Picture().toImage(), plotted);
    EXPECT_EQ(chart.grab().toImage(), plotted);
    auto* bottom = dynamic_cast<CChartStandardAxisV2*>(chart.GetBottomAxis());
    auto* left = dynamic_cast<CChartStandardAxisV2*>(chart.GetLeftAxis());
    ASSERT_TRUE(bottom && left);
    // Asks both axes for steps of their own, to be compared with those stored while plotting.
    bottom->SetTickIncrement(true, 0);
    left->SetTickIncrement(true, 0);
    chart.RefreshCtrl();
    EXPECT_EQ(bottom->GetTickIncrement(), m_Graph.Scaling().autoXTick);
    EXPECT_EQ(left->GetTickIncrement(), m_Graph.Scaling().autoYTick);
}

// The pixels between neighbouring ticks of an axis as drawn.
std::vector<int> TickSpacings(const CChartAxisV2& axis)
{
    // Fewer than two ticks give an empty result, which the caller's size check catches. The
    // absolute value is needed for the left axis, where pixels fall as values rise.
    std::vector<int> spacings;
    const std::vector<double> ticks = axis.TickValues();
    for (size_t i = 1; i < ticks.size(); ++i)
        spacings.push_back(std::abs(axis.GetTickPos(ticks[i]) - axis.GetTickPos(ticks[i - 1])));
    return spacings;
}

// A test's window plots its graphs as it opens, before they have their size:
// shown, each axis has ticks spaced for the size it has (at least 30 pixels
// across, 20 up, and not more than three times that), not one per unit of the
// data nor a single one over a range below one.
TEST_F(TestDataGraphTest, TicksAreSpacedForTheSizeTheGraphIsShownAt)
{
    // Strains from a 5 mm gauge length: a range below one.
    SpecimenDimensions dimensions;
    dimensions.m_Shape = SpecimenDimensions::Rectangular;
    dimensions.m_Size = 5;
    dimensions.m_Thickness = 0.5;
    dimensions.m_CrossSectionUnit = kUnitMillimetre;
    dimensions.m_GaugeLength = 5;
    dimensions.m_LengthUnit = kUnitMillimetre;
    // Adds the strain channels. A displacement of 400 µm is 0.08 of the 5 mm gauge length, which a
    // step of one unit could not divide.
    m_Table.UpdateDerivedChannels(dimensions, {"X", "Y"});
    // A graph of its own, as the fixture's is already shown and sized. On the first pass it is
    // plotted before it is resized and shown, the order this test is about.
    TestDataGraph graph(&m_Table, m_Services);
    for (const char* y : {"XDisplacement", "X Strain"}) {
        graph.SelectYAxisName(y);
        ASSERT_EQ(graph.PlotSelectedAxes({AllRows()}, {}), 0);
        graph.resize(600, 400);
        graph.show();
        // Layout is only settled once the window is exposed, and the ticks are read from the
        // drawing made after that.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
        graph.RedrawNow();
        const struct
        {
            const CChartAxisV2* axis;
            int spacing;
        } axes[] = {{graph.Chart()->GetBottomAxis(), 30}, {graph.Chart()->GetLeftAxis(), 20}};
        for (const auto& [axis, spacing] : axes) {
            const std::vector<int> spacings = TickSpacings(*axis);
            // Two gaps mean at least three ticks, so a lone tick fails here.
            ASSERT_GE(spacings.size(), 2u) << y;
            for (int pixels : spacings) {
                // One pixel of slack allows for tick positions rounded to whole pixels. That
                // leaves 29 to 90 pixels across and 19 to 60 up.
                EXPECT_GE(pixels, spacing - 1) << y;
                EXPECT_LE(pixels, 3 * spacing) << y;
            }
        }
        graph.hide();
    }
}

TEST_F(TestDataGraphTest, MarkerAndCoordinates)
{
    ASSERT_EQ(m_Graph.PlotSelectedAxes({AllRows()}, {}), 0);
    // Brings the plotting area up to date before values are mapped to pixels.
    m_Graph.RedrawNow();
    const ChartPoint point = m_Graph.ValueToScreen(2, 0);
    const auto [x, y] = m_Graph.ScreenToValue(point.x, point.y);
    // The way through whole pixels loses a little: on a plot 500 pixels wide a range of 4 gives
    // 0.008 per pixel, well inside the tolerance.
    EXPECT_NEAR(x, 2, 0.05);
    m_Graph.SetMarkerPoint(2, 0);
    m_Graph.ShowCurrentPointMarker(true);
    const QImage picture = m_Graph.Chart()->grab().toImage();
    // Seven pixels left of the point is the marker's radius, so this reads its edge, in the colour
    // it has without SetMarkerColor.
    EXPECT_EQ(QColor(picture.pixel(point.x - 7, point.y)), QColor(Qt::red));
    // A new plot hides it.
    ASSERT_EQ(m_Graph.PlotSelectedAxes({AllRows()}, {}), 0);
    EXPECT_FALSE(m_Graph.Chart()->m_ShowMarker);
    (void)y;
}

TEST_F(TestDataGraphTest, NamesThatAreNotChannelsAreReported)
{
    // With no channels the selectors stay empty and both names are empty strings. The X name is
    // the one reported, and only one message appears for the two.
    DataTable empty;
    TestDataGraph graph(&empty, m_Services);
    EXPECT_EQ(graph.PlotSelectedAxes({AllRows()}, {}), -1);
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text, "XAxisName could not be found.");
}

TEST_F(TestDataGraphTest, PictureExportSaysWhyItFailed)
{
    ASSERT_EQ(m_Graph.PlotSelectedAxes({AllRows()}, {}), 0);
    m_Chooser.answers.push_back(m_Folder / "chart.png");
    m_Graph.OnExportToImage();
    EXPECT_EQ(m_Chooser.asked[0].title, "Export Chart As Image");
    EXPECT_EQ(m_Chooser.asked[0].defaultPath.filename(), "Time (S) Vs. YDisplacement (µm) Chart1.png");
    // Loading the file as a picture proves more than its existence would: it has to be a readable
    // image.
    EXPECT_FALSE(QImage(QString::fromStdString((m_Folder / "chart.png").string())).isNull());
    EXPECT_FALSE(m_Graph.ExportImageFile(m_Folder / "missing" / "chart.png"));
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    // Only the path is looked for, since the reason after it comes from the chart.
    EXPECT_NE(m_Ui.Questions()[0].text.find((m_Folder / "missing" / "chart.png").string()),
              std::string::npos);
}

} // namespace
} // namespace quenmark
