/*
 * Builds plots from a table of five short rows and compares the resulting series point by point.
 * The fixture reads the table afresh for each test, and two helpers make the filters and fits that
 * the tests vary. Expected x values over Time equal the row index, 0 to 4, which makes it easy to
 * see which rows were taken.
 */
#include "quenmark/core/graph_series_builder.h"

#include "quenmark/core/curve_fit_factory.h"
#include "quenmark/core/data_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace quenmark {
namespace {

using Values = std::vector<double>;

// Set A: two rows of Stretch, two of Recover; set B: one row of Stretch.
constexpr const char* kTwoSetRows = "Repeat,Set Name,Cycle,Time_S,X_Force_mN,X_Displacement_um\n"
                                    "1,A,1-Stretch,0,0,0\n"
                                    "1,A,1-Stretch,1,10,5\n"
                                    "1,A,1-Recover,2,20,10\n"
                                    "1,A,1-Recover,3,10,5\n"
                                    "1,B,1-Stretch,4,5,2\n";
// Lookups use these names, not the header's spelling: the column Time_S is found as "Time (S)",
// and X_Displacement_um with its unit as "(µm)".
const std::string kTime = "Time (S)";
const std::string kForce = "X Force (mN)";
const std::string kDisplacement = "X Displacement (µm)";

ChartFilter PhaseFilter(const std::string& phase, bool visible = true, int setNumber = 0)
{
    ChartFilter filter;
    filter.phase = phase;
    filter.visible = visible;
    filter.setNumber = setNumber;
    // Width 4 and style 1 differ from the 5 and 2 of a fit line, so a series drawn with the wrong
    // settings shows up.
    filter.line = {4, Rgb(1, 2, 3), 1};
    return filter;
}

std::shared_ptr<const CurveFit> FitOfAxes(const std::string& x, const std::string& y,
                                          std::vector<ChartFilter> filters)
{
    // The points lie exactly on y = 2x + 1. They are the fit's own data and do not come from the
    // table, so a fit can be drawn whatever rows its filters pass.
    std::shared_ptr<CurveFit> fit = CreateCurveFit(CurveFitLinear, {0, 1, 2}, {1, 3, 5});
    fit->SetAxisNames(x, y);
    fit->SetChartFilters(filters);
    // "fit" is the name the results-panel test expects on the last series.
    fit->SetRange({0, 2, "fit", CurveFitLinear});
    return fit;
}

class GraphSeriesBuilderTest : public ::testing::Test
{
protected:
    GraphSeriesBuilderTest() { m_Table.ReadText(kTwoSetRows, ',', {}); }
    DataTable m_Table;
};

TEST_F(GraphSeriesBuilderTest, OverTimeThePiecesMeetAtAPhaseChangeAndReachOneRowPast)
{
    const GraphPlot plot = BuildDataGraphPlot(m_Table, kTime, kForce, {PhaseFilter("Stretch")}, {});
    ASSERT_TRUE(plot.error.empty());
    // The number of pieces is asserted before any is indexed, since a missing series would
    // otherwise be read out of bounds.
    ASSERT_GE(plot.series.size(), 2u);
    EXPECT_EQ(plot.series[0].name, "1");
    EXPECT_TRUE(plot.series[0].listens);
    EXPECT_EQ(plot.series[0].line, (LineSettings{4, Rgb(1, 2, 3), 1}));
    // Row 2 fails the filter but follows a passing row; it closes the Stretch piece and opens the next.
    EXPECT_EQ(plot.series[0].x, (Values{0, 1, 2}));
    EXPECT_EQ(plot.series[1].x, (Values{2}));
    // Time 2 is listed once although two series hold it. Time 3 is absent because the row before
    // it failed the filter too, and time 4 is the Stretch row of set B.
    EXPECT_EQ(plot.plottedX, (Values{0, 1, 2, 4}));
    EXPECT_EQ(plot.plottedY, (Values{0, 10, 20, 5}));
    EXPECT_TRUE(plot.hasXRange);
    EXPECT_EQ(plot.xMin, 0);
    EXPECT_EQ(plot.xMax, 4);
    EXPECT_EQ(plot.timeMin, 0);
    EXPECT_EQ(plot.timeMax, 4);
}

TEST_F(GraphSeriesBuilderTest, OverDisplacementThePiecesDoNotMeet)
{
    const GraphPlot plot = BuildDataGraphPlot(m_Table, kDisplacement, kForce, {PhaseFilter("Stretch")}, {});
    ASSERT_GE(plot.series.size(), 2u);
    // These are the same rows as over Time, but the row at displacement 10 only opens the second
    // piece and does not close the first.
    EXPECT_EQ(plot.series[0].x, (Values{0, 5}));
    EXPECT_EQ(plot.series[1].x, (Values{10}));
}

TEST_F(GraphSeriesBuilderTest, HiddenRowsPlotNothingAndLeaveNoRange)
{
    // The first filter is hidden and the second is visible but passes no row. Both still leave one
    // empty series.
    const GraphPlot plot =
        BuildDataGraphPlot(m_Table, kTime, kForce, {PhaseFilter("All", false), PhaseFilter("Hold")}, {});
    ASSERT_EQ(plot.series.size(), 2u);
    EXPECT_TRUE(plot.series[0].x.empty());
    EXPECT_TRUE(plot.series[1].x.empty());
    EXPECT_FALSE(plot.hasXRange);
    EXPECT_EQ(plot.xMin, 0);
    EXPECT_EQ(plot.xMax, 0);
    EXPECT_EQ(plot.timeMin, -1);
    EXPECT_TRUE(plot.plottedX.empty());
}

TEST_F(GraphSeriesBuilderTest, MissingChannelsAreReported)
{
    EXPECT_EQ(BuildDataGraphPlot(m_Table, "Nope", kForce, {PhaseFilter("All")}, {}).error,
              "XAxisName could not be found.");
    EXPECT_EQ(BuildDataGraphPlot(m_Table, kTime, "Nope", {PhaseFilter("All")}, {}).error,
              "YAxisName could not be found.");
}

TEST_F(GraphSeriesBuilderTest, NumbersTheRowsLackAreNeitherPlottedNorExported)
{
    DataTable table;
    // The second data row stops after its time, so its force is missing.
    table.ReadText("Repeat,Set Name,Cycle,Time_S,X_Force_mN\n1,A,1-Stretch,0,1\n1,A,1-Stretch,1\n"
                   "1,A,1-Stretch,2,3\n",
                   ',', {});
    const GraphPlot plot = BuildDataGraphPlot(table, kTime, kForce, {PhaseFilter("All")}, {});
    EXPECT_EQ(plot.plottedX, (Values{0, 2}));
    // All three rows pass, yet the gap at time 1 breaks the line, so the points at 0 and 2 may not
    // share a series.
    for (const GraphSeries& series : plot.series)
        EXPECT_LE(series.x.size(), 1u);
}

TEST_F(GraphSeriesBuilderTest, MatchingFitsAreDrawnDottedInTheirRowColour)
{
    const ChartFilter visibleAll = PhaseFilter("All");
    // Only the first and last fits are to be drawn. The second fails on its x axis. The third has
    // a Stretch filter that matches the visible row, but its hidden Hold filter finds no partner.
    const std::vector<CurveFitRow> fits{
        {FitOfAxes(kTime, kForce, {PhaseFilter("Stretch", true, 2)}),
         Rgb(255, 102, 102)},                                 // set 0 rows match any set
        {FitOfAxes(kDisplacement, kForce, {}), Rgb(9, 9, 9)}, // other axes
        {FitOfAxes(kTime, kForce, {PhaseFilter("Stretch", true), PhaseFilter("Hold", false)}), Rgb(8, 8, 8)},
        {FitOfAxes(kTime, kForce, {}), Rgb(7, 7, 7)}}; // no filters: the axes decide
    const GraphPlot plot = BuildDataGraphPlot(m_Table, kTime, kForce, {visibleAll}, fits);
    std::vector<ColorRef> fitColours;
    for (const GraphSeries& series : plot.series) {
        if (series.name != "CF")
            continue;
        fitColours.push_back(series.line.colour);
        EXPECT_EQ(series.line.width, 5);
        EXPECT_EQ(series.line.style, 2);
        EXPECT_FALSE(series.listens);
        EXPECT_EQ(series.x, (Values{0, 1, 2}));
        // The fits are all made from the same three points, so the first one's values serve for
        // either drawn line.
        EXPECT_EQ(series.y, fits[0].fit->GetFittedValues());
    }
    EXPECT_EQ(fitColours, (std::vector<ColorRef>{Rgb(255, 102, 102), Rgb(7, 7, 7)}));

    // A visible fit filter never matches a cleared row.
    EXPECT_FALSE(FitMatchesGraph(*fits[0].fit, kTime, kForce, {PhaseFilter("All", false)}));
    // The fit refused above is accepted once a cleared Hold row stands beside the visible one.
    EXPECT_TRUE(FitMatchesGraph(*fits[2].fit, kTime, kForce, {visibleAll, PhaseFilter("Hold", false)}));
}

TEST_F(GraphSeriesBuilderTest, AFitWithoutAModelDrawsNothing)
{
    for (int kind : {CurveFitLogarithmic, CurveFitExponential}) {
        const auto fit = CreateCurveFit(kind, {0, 1, 2}, {0, 1, 2}); // ln 0, and y = 0
        ASSERT_FALSE(fit->IsFitted());
        const GraphSeries series = CurveFitSeries(*fit, "CF", Rgb(1, 2, 3));
        EXPECT_EQ(series.x, (Values{0, 1, 2}));
        // The x values stay and y has the same length, so code that walks both lists by index
        // still works; there is just no number to draw.
        ASSERT_EQ(series.y.size(), 3u);
        EXPECT_TRUE(std::all_of(series.y.begin(), series.y.end(), [](double y) { return std::isnan(y); }));
    }
}

TEST_F(GraphSeriesBuilderTest, ResultsPanelPlotsOnlyPassingRowsInBlack)
{
    const auto fit = FitOfAxes(kTime, kForce, {PhaseFilter("Stretch")});
    const GraphPlot plot = BuildCurveFitPlot(m_Table, *fit);
    // At least two pieces of the Stretch rows and the fit's line.
    ASSERT_GE(plot.series.size(), 3u);
    EXPECT_EQ(plot.series[0].name, "0");
    EXPECT_EQ(plot.series[0].line, (LineSettings{5, Rgb(170, 170, 170), 0})); // under the black fit
    // The row at time 2 is left out here, whereas the data graph ends this piece with it.
    EXPECT_EQ(plot.series[0].x, (Values{0, 1}));
    // The rows at 2 and 3 both fail but break the line only once, so time 4 comes in the very next
    // series.
    EXPECT_EQ(plot.series[1].x, (Values{4}));
    EXPECT_EQ(plot.series.back().name, "fit");
    EXPECT_EQ(plot.series.back().line, (LineSettings{5, Rgb(0, 0, 0), 2}));
    EXPECT_TRUE(plot.plottedX.empty());

    // The same fit is given twice, so the colour can only come from its position in the list.
    const GraphPlot comparison = BuildComparisonPlot({fit, fit}, {Rgb(1, 1, 1), Rgb(2, 2, 2)});
    ASSERT_EQ(comparison.series.size(), 2u);
    EXPECT_EQ(comparison.series[1].line.colour, Rgb(2, 2, 2));
}

} // namespace
} // namespace quenmark
