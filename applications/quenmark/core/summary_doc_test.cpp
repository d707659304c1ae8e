/*
 * Checks the statistics functions against hand-computed and certified values, then the comparison
 * document from pooled results to table cells and export text. The document tests build small test
 * maps with Line and Panel, hand them to InitComparison with a selection, and read back rows,
 * panels or titles. Each axis count is a local variable that the document reads through a pointer,
 * so it has to stay alive while the document is queried.
 */
#include "quenmark/core/summary_doc.h"

#include "quenmark/core/curve_fit_factory.h"
#include "quenmark/core/data_column_info.h"
#include "quenmark/core/summary_statistics.h"

#include "platform/csv_fields.h"

#include <gtest/gtest.h>

#include "testing/test_paths.h"
#include <cmath>
#include <fstream>

namespace quenmark {
namespace {

// A straight line of the slope on "X Strain " / "X Stress (MPa)".
std::shared_ptr<const CurveFit> Line(const std::string& name, double slope)
{
    // The points are 1, 1 + slope and 1 + 2 * slope at x = 0, 1 and 2. The intercept of 1 differs
    // from the slopes used here, so a modulus row that took the intercept by mistake would show.
    std::shared_ptr<CurveFit> fit = CreateCurveFit(CurveFitLinear, {0, 1, 2}, {1, 1 + slope, 1 + 2 * slope});
    fit->SetRange({0, 2, name, CurveFitLinear});
    fit->SetAxisNames("X Strain ", "X Stress (MPa)");
    return fit;
}

// The material model is fixed because the summary rows do not depend on it.
AxisPanelData Panel(int axis, const std::string& name, MaterialResults results,
                    std::map<std::string, std::shared_ptr<const CurveFit>> fits = {})
{
    return {axis, name, kLinearElastic, std::move(results), std::move(fits)};
}

SummaryPanelData BuildOrFail(const SummaryDoc& doc, int axis)
{
    const std::optional<SummaryPanelData> panel = doc.BuildPanel(axis);
    // EXPECT_TRUE records the failure but does not stop the test, so an empty panel is returned
    // rather than reading an optional without a value.
    EXPECT_TRUE(panel.has_value());
    return panel.value_or(SummaryPanelData{});
}

TEST(SummaryStatisticsTest, MeanDeviationAndExtremes)
{
    EXPECT_DOUBLE_EQ(ComputeMean({2.0, 4.0}), 3.0);
    // The deviations are -1 and 1, so the squares sum to 2; divided by n - 1 = 1 that gives a root
    // of 2. A divisor of n would give 1.
    EXPECT_NEAR(ComputeStandardDeviation({2.0, 4.0}, 3.0), std::sqrt(2.0), 1e-15);
    EXPECT_TRUE(std::isnan(ComputeStandardDeviation({5.0}, 5.0)));
    EXPECT_EQ(ComputeMinimum({}), -1.0);
    EXPECT_EQ(ComputeMaximum({}), -1.0);
    // A negative minimum shows that -1 is a result for empty input only and not a lower bound.
    EXPECT_EQ(ComputeMinimum({3, -2, 7}), -2.0);
    EXPECT_EQ(ComputeMaximum({3, -2, 7}), 7.0);
    EXPECT_EQ(CountBrokenTests({1.0, 0.0}), "1/2 Tests Broke");
    // 0.5 is not counted, since only a value of exactly 1 means a broken test.
    EXPECT_EQ(CountBrokenTests({0.5, 1.0, 1.0}), "2/3 Tests Broke");
}

// Certified values of the reference data sets NumAcc1 and Michelso.
TEST(SummaryStatisticsTest, CertifiedReferenceData)
{
    const std::vector<double> numAcc1{10000001, 10000003, 10000002};
    const double mean = ComputeMean(numAcc1);
    // The sum 30000006 and the deviations -1, 1 and 0 are whole numbers a double holds exactly, so
    // exact equality is expected here, unlike the relative tolerance of 1e-12 used below.
    EXPECT_EQ(mean, 10000002.0);
    EXPECT_EQ(ComputeStandardDeviation(numAcc1, mean), 1.0);

    std::ifstream file((orbisk::test::TestDataDir() / "michelso.txt").string());
    std::vector<double> michelso;
    // Reading ends at the end of the file or at the first text that is not a number; a missing
    // file gives no values. The size check then stops the test before statistics are taken of an
    // incomplete set.
    for (double value = 0; file >> value;)
        michelso.push_back(value);
    ASSERT_EQ(michelso.size(), 100u);
    const double m = ComputeMean(michelso);
    EXPECT_NEAR(m, 299.8524, 299.8524 * 1e-12);
    EXPECT_NEAR(ComputeStandardDeviation(michelso, m), 0.0790105478190518, 0.0790105478190518 * 1e-12);
}

TEST(SummaryDocTest, RowsOfTwoTests)
{
    SummaryDoc doc;
    const int axes = 2;
    // T2 has no maximum strain, so that row pools a single value while the modulus and break rows
    // pool two.
    doc.InitComparison(
        "/data",
        {{"T1",
          {Panel(0, "X", {{MaximumStrain, {"Maximum Strain", 0.2}}, {BreakDetected, {"Break Detected", 1.0}}},
                 {{"Fit1", Line("Fit1", 2.0)}})}},
         {"T2", {Panel(0, "X", {{BreakDetected, {"Break Detected", 0.0}}}, {{"Fit2", Line("Fit2", 4.0)}})}}},
        {{"T1", {"Fit1"}}, {"T2", {"Fit2"}}}, &axes);
    const SummaryPanelData panel = BuildOrFail(doc, 0);
    ASSERT_EQ(panel.table.size(), 4u);
    EXPECT_EQ(panel.table[0], SummaryHeaderCells("X"));
    EXPECT_EQ(panel.table[0], (std::vector<std::string>{"X", "Average (Mean)", "Standard Deviation",
                                                        "Sample Size", "Minimum Value", "Maximum Value"}));
    // The slopes 2 and 4 give mean 3 and deviation 1.414, the root of 2.
    EXPECT_EQ(panel.table[1], (std::vector<std::string>{"Modulus Of Elasticity (MPa)", "3.000", "1.414", "2",
                                                        "2.000", "4.000"}));
    // One value: no deviation, its minimum and maximum are the mean.
    EXPECT_EQ(panel.table[2],
              (std::vector<std::string>{"Maximum Strain", "0.2000", "N/A", "1", "0.2000", "0.2000"}));
    EXPECT_EQ(panel.table[3],
              (std::vector<std::string>{"Break Detected", "1/2 Tests Broke", "N/A", "2", "N/A", "N/A"}));
    EXPECT_EQ(panel.GetExportText(),
              "Tests,T1:Fit1 T2:Fit2 \r\n"
              "Axis,X\r\n"
              "X,Average (Mean),Standard Deviation,Sample Size,Minimum Value,Maximum Value,\r\n"
              "Modulus Of Elasticity (MPa),3.000,1.414,2,2.000,4.000,\r\n"
              "Maximum Strain,0.2000,N/A,1,0.2000,0.2000,\r\n"
              "Break Detected,1/2 Tests Broke,N/A,2,N/A,N/A,\r\n");
    EXPECT_EQ(panel.legend, (std::vector<std::string>{"T1 Fit1", "T2 Fit2"}));
    EXPECT_EQ(panel.fits.size(), 2u);
    EXPECT_FALSE(doc.BuildPanel(1).has_value()); // no values on Y
    EXPECT_EQ(doc.GetExportFolder(), "/data");
}

// Test and fit names holding a comma or a quote are quoted in the export.
TEST(SummaryDocTest, TheExportQuotesNamesHoldingACommaOrAQuote)
{
    // Filled by hand, since GetExportText reads only the title, selection and table and needs no
    // document.
    SummaryPanelData panel;
    panel.title = "X, \"mid\"";
    panel.selection = {{"T1, 37C", {"Fit \"a\""}}};
    panel.table = {{"Maximum Strain", "0,20"}};
    // The whole list of tests is one quoted cell, with inner quotes doubled and the space after
    // the last fit kept inside.
    EXPECT_EQ(panel.GetExportText(), "Tests,\"T1, 37C:Fit \"\"a\"\" \"\r\n"
                                     "Axis,\"X, \"\"mid\"\"\"\r\n"
                                     "Maximum Strain,\"0,20\",\r\n");
    // Splitting the first line again must give two cells, which proves that the comma in the test
    // name does not separate.
    const std::string text = panel.GetExportText();
    const std::vector<std::string> tests = orbisk::SplitCsvLine(text.substr(0, text.find("\r\n")));
    EXPECT_EQ(tests, (std::vector<std::string>{"Tests", "T1, 37C:Fit \"a\" "}));
}

TEST(SummaryDocTest, OnlySelectedTestsAndFitsOfTheAxisCount)
{
    SummaryDoc doc;
    const int axes = 2;
    const ComparableTestMap tests{
        {"A",
         {Panel(0, "X", {{MaximumLoad, {"Maximum Load (N)", 1.0, UnitNewtons}}}, {{"FitX", Line("FitX", 5)}}),
          Panel(1, "Y", {{MaximumLoad, {"Maximum Load (N)", 3.0, UnitNewtons}}})}},
        {"B", {Panel(0, "X", {{MaximumLoad, {"Maximum Load (N)", 100.0, UnitNewtons}}})}}};
    // Fits chosen on X only: the Y panel has no modulus row and lists no fit.
    doc.InitComparison({}, tests, {{"A", {"FitX"}}}, &axes);
    // Axis 1 still gets its load row, as material results are found through the panel and do not
    // need a chosen fit.
    const std::vector<SummaryRow> y = doc.BuildSummaryRows(1);
    ASSERT_EQ(y.size(), 1u);
    EXPECT_EQ(y[0].name, "Maximum Load (N)");
    EXPECT_EQ(y[0].resultIndex, MaximumLoad);
    EXPECT_TRUE(BuildOrFail(doc, 1).legend.empty());
    EXPECT_TRUE(BuildOrFail(doc, 1).fits.empty());
    EXPECT_EQ(BuildOrFail(doc, 0).legend, (std::vector<std::string>{"A FitX"}));
    EXPECT_TRUE(doc.CollectCurveFits(1).empty());
    EXPECT_EQ(doc.CollectCurveFits(0).size(), 1u);
    // -1 and 2 are the nearest values outside the valid axes 0 and 1.
    EXPECT_TRUE(doc.CollectCurveFits(-1).empty());
    EXPECT_TRUE(doc.CollectCurveFits(2).empty());
    // Row 0 is the modulus of FitX, so the load is row 1; B's 100 N would have made its sample
    // size 2.
    EXPECT_EQ(doc.BuildSummaryRows(0)[1].sampleSize, 1); // B is not selected

    // A later comparison replaces tests and selection; folder and axis count stay.
    doc.SetComparison({}, {});
    // Without tests there are no rows, yet the axis count is still read from the variable given to
    // InitComparison.
    EXPECT_TRUE(doc.BuildSummaryRows(0).empty());
    EXPECT_EQ(doc.GetAxisCount(), 2);
}

TEST(SummaryDocTest, MixedUnitsAreConverted)
{
    SummaryDoc doc;
    const int axes = 1;
    // No fits are selected, so there is no modulus row and the load comes first.
    doc.InitComparison(
        {},
        {{"A",
          {Panel(0, "X",
                 {{MaximumLoad, {"Maximum Load (mN)", 500.0, UnitMillinewtons}},
                  {MaximumElongation, {"Maximum Elongation (mm)", 2.0, UnitMillimetres}}})}},
         {"B",
          {Panel(0, "X",
                 {{MaximumLoad, {"Maximum Load (N)", 1.5, UnitNewtons}},
                  {MaximumElongation, {"Maximum Elongation (µm)", 1000.0, UnitMicrometres}}})}}},
        {{"A", {}}, {"B", {}}}, &axes);
    const std::vector<SummaryRow> rows = doc.BuildSummaryRows(0);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "Maximum Load (N)");
    // 500 mN becomes 0.5 N, and the mean with 1.5 N is 1.0; unconverted it would be 250.75.
    EXPECT_DOUBLE_EQ(rows[0].mean, 1.0);
    EXPECT_DOUBLE_EQ(rows[0].minimum, 0.5);
    EXPECT_EQ(rows[1].name, "Maximum Elongation (mm)");
    // 1000 µm becomes 1 mm, and the mean with 2 mm is 1.5.
    EXPECT_DOUBLE_EQ(rows[1].mean, 1.5);
}

// A soft specimen's stresses of a few kPa read in MPa with their digits, and a
// modulus of fits on different units names none.
TEST(SummaryDocTest, SmallResultsKeepTheirDigits)
{
    SummaryDoc doc;
    const int axes = 1;
    // Its slope is 2, like that of Line("F", 2), so the two moduli differ only in their units.
    std::shared_ptr<CurveFit> force = CreateCurveFit(CurveFitLinear, {0, 1, 2}, {0, 2, 4});
    force->SetRange({0, 2, "Force", CurveFitLinear});
    force->SetAxisNames("X Size (mm)", "X Force (N)");
    doc.InitComparison(
        {},
        {{"A",
          {Panel(0, "X", {{MaximumStress, {"Maximum Stress (MPa)", 0.0038, UnitMPa}}},
                 {{"F", Line("F", 2)}})}},
         {"B",
          {Panel(0, "X", {{MaximumStress, {"Maximum Stress (MPa)", 0.0042, UnitMPa}}}, {{"G", force}})}}},
        {{"A", {"F"}}, {"B", {"G"}}}, &axes);
    const SummaryPanelData panel = BuildOrFail(doc, 0);
    ASSERT_EQ(panel.table.size(), 3u);
    EXPECT_EQ(panel.table[1][0], "Modulus Of Elasticity");
    // Each value lies 0.0002 from the mean 0.004; the squares sum to 8e-8, whose root is
    // 0.0002828.
    EXPECT_EQ(panel.table[2], (std::vector<std::string>{"Maximum Stress (MPa)", "0.004000", "0.0002828", "2",
                                                        "0.003800", "0.004200"}));
}

TEST(SummaryDocTest, AxisTitlePrefersAControllerName)
{
    const int axes = 1;
    // Tests are visited in name order, A before B. Both arrangements are tried, so the title must
    // neither stop at a plain "X" nor be overwritten by a later one.
    for (const auto& [first, second] : {std::pair{"X", "Stretch"}, std::pair{"Stretch", "X"}}) {
        SummaryDoc doc;
        // The selection is empty, which shows that the title comes from the compared tests and not
        // from the ticked ones.
        doc.InitComparison({}, {{"A", {Panel(0, first, {})}}, {"B", {Panel(0, second, {})}}}, {}, &axes);
        EXPECT_EQ(doc.GetAxisTitle(0), "Stretch");
    }
    SummaryDoc plain;
    plain.InitComparison({}, {{"A", {Panel(0, "X", {})}}, {"B", {Panel(0, "X", {})}}}, {}, &axes);
    EXPECT_EQ(plain.GetAxisTitle(0), "X");
    // A default document has no tests and no count source, and both queries must cope with that.
    EXPECT_EQ(SummaryDoc().GetAxisTitle(0), "");
    EXPECT_EQ(SummaryDoc().GetAxisCount(), 0);
}

} // namespace
} // namespace quenmark
