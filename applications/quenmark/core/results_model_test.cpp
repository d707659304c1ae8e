/*
 * Tests the texts of result tables, the panel bookkeeping of ResultsModel and its CSV export. The
 * helpers at the top build a fit with known slope and R² and a set of results in which some kinds
 * are absent; most expected strings follow from those numbers. The tests of the text functions
 * come first, then the panels and template lines, and last the export with one axis, two axes,
 * mixed units and names that need quoting.
 */
#include "quenmark/core/results_model.h"

#include "quenmark/core/curve_fit_factory.h"
#include "quenmark/core/data_column_info.h"
#include "quenmark/core/results_texts.h"
#include "quenmark/core/text_helpers.h"

#include "platform/csv_fields.h"

#include <gtest/gtest.h>

namespace quenmark {
namespace {

ChartFilter NamedSetFilter(const std::string& setName, const std::string& cycle, const std::string& phase,
                           const std::string& repeat)
{
    ChartFilter filter;
    filter.setName = setName;
    filter.cycle = cycle;
    filter.phase = phase;
    filter.repeat = repeat;
    filter.visible = true;
    return filter;
}

// A line of slope 4.87 whose R² is 0.99.
std::shared_ptr<const CurveFit> StressStrainFit(const std::string& name, int kind = CurveFitLinear,
                                                std::vector<ChartFilter> filters = {
                                                    NamedSetFilter("Set 1", "1", "Stretch", "All"),
                                                    NamedSetFilter("Set 1", "2", "Stretch", "All")})
{
    // The points lie off the line y = 4.87x by +0.5, -0.5, -0.5 and +0.5. These offsets cancel in
    // the slope and the intercept, so the least-squares line is exactly that one. The squared
    // offsets sum to 1 and the total about the mean is 119.5845, so R² is 1 - 1/119.5845 =
    // 0.991638.
    std::shared_ptr<CurveFit> fit =
        CreateCurveFit(kind, {0, 1, 2, 3}, {0.5, 4.87 - 0.5, 2 * 4.87 - 0.5, 3 * 4.87 + 0.5});
    fit->SetRange({0, 3, name, kind});
    // The x label has no unit and the y label has MPa, so the modulus comes out in MPa.
    fit->SetAxisNames("X Strain ", "X Stress (MPa)");
    fit->SetChartFilters(filters);
    return fit;
}

MaterialResults NoBreak()
{
    // Four of the six kinds: the two left out must appear as "N/A" rows. The strain has no unit,
    // and a break value of 0.0 reads "False".
    return {{MaximumLoad, {"Maximum Load (N)", 1.25, UnitNewtons}},
            {MaximumStress, {"Maximum Stress (MPa)", 0.0038, UnitMPa}},
            {MaximumStrain, {"Maximum Strain", 0.1}},
            {BreakDetected, {"Break Detected", 0.0}}};
}

TEST(ResultsTextsTest, NumbersAndJoins)
{
    // The second result's display name differs from the kind's own name, and the break is left
    // out, so its row must fall back to the plain name. The two numbers show that smaller
    // magnitudes get more decimals.
    const std::vector<ResultRow> rows =
        MaterialResultRows({{MaximumLoad, {"Maximum Load (N)", 1234.5}}, {MaximumStress, {"S", -0.004}}});
    EXPECT_EQ(rows[0].value, "1234.50");
    EXPECT_EQ(rows[1].value, "-0.004000");
    EXPECT_EQ(rows[3].name, "Break Detected");
    EXPECT_EQ(rows[3].value, "N/A");
    EXPECT_EQ(JoinWithCommas({}), "");
    EXPECT_EQ(JoinWithCommas({"a", "b"}), "a,b");
}

TEST(ResultsTextsTest, CurveFitRows)
{
    // The two default filters differ only in their cycle: set and phase collapse to one text each,
    // while the cycles are joined to "1,2".
    std::vector<ResultRow> rows = CurveFitResultRows(*StressStrainFit("Fit1"));
    ASSERT_EQ(rows.size(), 5u); // repeats "All": no Repeat row
    EXPECT_EQ(rows[0].name, "Modulus Of Elasticity (MPa)");
    EXPECT_EQ(rows[0].value, "4.870");
    EXPECT_EQ(rows[1].value, StressStrainFit("Fit1")->GetRSquaredText(6));
    EXPECT_EQ(rows[2].value, "Set 1");
    EXPECT_EQ(rows[3].value, "1,2");
    EXPECT_EQ(rows[4].value, "Stretch");

    // Sets and repeats are given in descending order and must come out ascending. The repeats are
    // not just "All", so the sixth row appears.
    rows = CurveFitResultRows(
        *StressStrainFit("F", CurveFitLinear,
                         {NamedSetFilter("B", "All", "All", "2"), NamedSetFilter("A", "All", "All", "1")}));
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[2].value, "A,B");
    EXPECT_EQ(rows[5].name, "Repeat");
    EXPECT_EQ(rows[5].value, "1,2");

    // A polynomial's first coefficient is no modulus.
    EXPECT_EQ(CurveFitResultRows(*StressStrainFit("P", CurveFitPolynomial2))[0].value, "N/A");
}

TEST(ResultsModelTest, ResultsLines)
{
    ResultsModel model;
    EXPECT_EQ(model.GetResultsLines(), "");
    // Empty results are enough to make a panel, and a panel without fits still writes its line
    // with the model and axis.
    model.AddAxisResults(kLinearElastic, {}, 1, "Y", {});
    EXPECT_EQ(model.GetResultsLines(), "RESULTS,0,1\n");
    // The fits are handed over as Fit2, Fit1 and come out in name order. The line count stays at
    // one because the axis already has its panel.
    model.AddAxisResults(kLinearElastic, {}, 1, "Y", {StressStrainFit("Fit2"), StressStrainFit("Fit1")});
    EXPECT_EQ(model.GetResultsLines(), "RESULTS,0,1,Fit1,Fit2\n");
}

TEST(ResultsModelTest, AnAxisKeepsOnePanelWhoseFitsAreReplacedByName)
{
    ResultsModel model;
    const auto first = StressStrainFit("Fit1");
    EXPECT_EQ(model.AddAxisResults(kLinearElastic, NoBreak(), 0, "X", {first}), 0u);
    EXPECT_EQ(model.AddAxisResults(kLinearElastic, {}, 1, "Y", {}), 1u);
    const auto again = StressStrainFit("Fit1");
    // Panel 1 was added last, yet the answer is 0: the panel is found by its axis, not by its
    // position.
    EXPECT_EQ(model.AddAxisResults(kLinearElastic, {}, 0, "X", {again, StressStrainFit("Fit3")}), 0u);
    ASSERT_EQ(model.Panels().size(), 2u);
    const AxisPanelData& x = model.Panels()[0];
    EXPECT_EQ(x.GetCurveFitNames(), (std::vector<std::string>{"Fit1", "Fit3"}));
    // Compares the pointers, not the contents: the two fits are built alike, so only identity
    // shows that the newer one took the place of the older.
    EXPECT_EQ(x.fits.at("Fit1"), again);
    EXPECT_EQ(x.results.size(), 4u); // the first results stay

    // Both removals leave the X panel at index 0 with Fit1 alone, which the line below shows.
    model.RemoveCurveFit(0, "Fit3");
    model.RemoveAxisPanel(1);
    EXPECT_EQ(model.GetResultsLines(), "RESULTS,0,0,Fit1\n");
    EXPECT_EQ(model.Panels().front().model, kLinearElastic);
    model.RemoveAxisPanel(0);
    // With its panel gone the axis counts as new: it gets a fresh panel that remembers none of the
    // earlier fits.
    EXPECT_EQ(model.AddAxisResults(kLinearElastic, {}, 0, "X", {}), 0u);
    EXPECT_TRUE(model.Panels()[0].fits.empty());
}

TEST(ResultsModelTest, CsvOfOneAxisWithOneFit)
{
    ResultsModel model;
    model.AddAxisResults(kLinearElastic, NoBreak(), 0, "X", {StressStrainFit("Fit1")});
    // The whole text, to pin the row order, the comma after every field and the blank line after
    // each block. The cycles "1,2" are written "1; 2" so that the list stays in one cell.
    EXPECT_EQ(model.FormatCsv(), "Axis,X,\r\n"
                                 "Maximum Load (N),1.250,\r\n"
                                 "Maximum Stress (MPa),0.003800,\r\n"
                                 "Maximum Strain,0.1000,\r\n"
                                 "Break Detected,False,\r\n"
                                 "Maximum Elongation,N/A,\r\n"
                                 "Ultimate Strength,N/A,\r\n"
                                 "\r\n"
                                 "Curve Fit Name,Fit1,\r\n"
                                 "Axis,X,\r\n"
                                 "Modulus Of Elasticity (MPa),4.870,\r\n"
                                 "R\u00b2,0.991638,\r\n"
                                 "Set,Set 1,\r\n"
                                 "Cycle,1; 2,\r\n"
                                 "Phase,Stretch,\r\n"
                                 "Repeat,All,\r\n"
                                 "\r\n");
}

// A fit over constant y has no R²: its panel and the export say so, and its
// modulus is a plain zero.
TEST(ResultsModelTest, AnUndefinedRSquaredIsNotAvailable)
{
    // With constant y the total sum of squares is zero, so R² would divide by zero. The slope is
    // still defined and is 0.
    std::shared_ptr<CurveFit> flat = CreateCurveFit(CurveFitLinear, {0, 1, 2, 3}, {5, 5, 5, 5});
    flat->SetRange({0, 3, "Flat", CurveFitLinear});
    flat->SetChartFilters({NamedSetFilter("Set 1", "1", "Stretch", "All")});
    const std::vector<ResultRow> rows = CurveFitResultRows(*flat);
    EXPECT_EQ(rows[0].value, "0.00");
    // No axis names were set on this fit, so the heading has no unit to show.
    EXPECT_EQ(rows[0].name, "Modulus Of Elasticity");
    EXPECT_EQ(rows[1].value, "N/A");
    ResultsModel model;
    model.AddAxisResults(kLinearElastic, NoBreak(), 0, "X", {flat});
    EXPECT_NE(model.FormatCsv().find("\r\nR\u00b2,N/A,\r\n"), std::string::npos) << model.FormatCsv();
}

TEST(ResultsModelTest, CsvOfTwoAxes)
{
    ResultsModel model;
    model.AddAxisResults(kLinearElastic, NoBreak(), 0, "X", {StressStrainFit("FitX")});
    // The Y axis has no results, so its cells must be "N/A". Its fit names the repeats 1 and 2,
    // whereas the X fit covers all of them.
    model.AddAxisResults(kLinearElastic, {}, 1, "Y",
                         {StressStrainFit("FitY", CurveFitLinear,
                                          {NamedSetFilter("All", "All", "All", "1"),
                                           NamedSetFilter("All", "All", "All", "2")})});
    const std::vector<std::string> lines = SplitString(model.FormatCsv(), '\n');
    // 17 rows each end in a line feed, and splitting there leaves an empty 18th piece. The
    // carriage return stays at the end of each row.
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[0], "Axis,X,Y,\r");
    // The "N/A" of Y brings no unit of its own, so the heading keeps the one of X.
    EXPECT_EQ(lines[1], "Maximum Load (N),1.250,N/A,\r");
    EXPECT_EQ(lines[8], "Curve Fit Name,FitX,FitY,\r");
    EXPECT_EQ(lines[9], "Axis,X,Y,\r");
    // FitX has no Repeat row of its own; the export fills its cell with "All" so that FitY's value
    // stays in the second column.
    EXPECT_EQ(lines[15], "Repeat,All,1; 2,\r");
}

// Axes whose results are of different units: the heading cannot name one, so
// each value names its own.
TEST(ResultsModelTest, CsvValuesOfDifferentUnitsNameTheirs)
{
    ResultsModel model;
    model.AddAxisResults(kLinearElastic, NoBreak(), 0, "X", {});
    model.AddAxisResults(kLinearElastic, {{MaximumLoad, {"Maximum Load (mN)", 506.3, UnitMillinewtons}}}, 1,
                         "Y", {});
    const std::vector<std::string> lines = SplitString(model.FormatCsv(), '\n');
    EXPECT_EQ(lines[1], "Maximum Load,1.250 N,506.30 mN,\r");
    // Only X has a stress, so this heading keeps its unit although the load row above had to drop
    // it.
    EXPECT_EQ(lines[2], "Maximum Stress (MPa),0.003800,N/A,\r");
    // Without a fit there is no fit's row: every row of the export has a value.
    ASSERT_EQ(lines.size(), 9u);
    // Rows 0 to 6 hold the axis and the results; this blank row closes the export, and the ninth
    // piece is the empty text after its line feed.
    EXPECT_EQ(lines[7], "\r");
}

// A fit name holding a comma or a quote (an analysis template may carry one)
// is quoted: every line keeps its fields.
TEST(ResultsModelTest, CsvQuotesANameHoldingACommaOrAQuote)
{
    const std::string name = "Fit, \"early\"";
    ResultsModel model;
    model.AddAxisResults(kLinearElastic, NoBreak(), 0, "X", {StressStrainFit(name)});
    const std::string csv = model.FormatCsv();
    // The field is put in quotes and each quote inside it is doubled.
    EXPECT_NE(csv.find("\r\nCurve Fit Name,\"Fit, \"\"early\"\"\",\r\n"), std::string::npos) << csv;
    size_t lines = 0;
    // Steps from one CR LF to the next; adding 2 skips the pair. The text ends in CR LF, so the
    // search fails just after the last row.
    for (size_t from = 0, end; (end = csv.find("\r\n", from)) != std::string::npos; from = end + 2) {
        const std::vector<std::string> fields = orbisk::SplitCsvLine(csv.substr(from, end - from));
        ++lines;
        // A blank row splits into a single empty field.
        if (fields.size() == 1) {
            EXPECT_EQ(fields[0], "");
            continue;
        }
        // Heading, value and the empty field behind the closing comma. An unquoted comma in the
        // name would make it four.
        ASSERT_EQ(fields.size(), 3u) << csv.substr(from, end - from);
        if (fields[0] == "Curve Fit Name") {
            EXPECT_EQ(fields[1], name);
        }
    }
    EXPECT_EQ(lines, 17u);
}

} // namespace
} // namespace quenmark
