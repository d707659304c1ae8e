/*
 * Checks the Data tab's slider, text and modulus-fit rules, and the table of curve-fit rows with
 * its colours, names and R² text. The tests build small linear fits through NamedFit and compare
 * results with literal values, so a changed label or line format shows up as a failed string
 * comparison. Each test makes its own objects, and none depends on another having run.
 */
#include "quenmark/core/data_view_rules.h"

#include "quenmark/core/curve_fit_factory.h"
#include "quenmark/core/curve_fit_rows.h"
#include "quenmark/core/series_color_pool.h"

#include <gtest/gtest.h>

namespace quenmark {
namespace {

// The points lie exactly on y = 2x, so a linear fit of them has an R² of 1, which the R² check
// below relies on. The fit stays mutable until its range, name and axis names are set, and is then
// handed out as const.
std::shared_ptr<const CurveFit> NamedFit(const std::string& name, const std::string& x, const std::string& y)
{
    std::shared_ptr<CurveFit> fit = CreateCurveFit(CurveFitLinear, {0, 1, 2}, {0, 2, 4});
    fit->SetRange({0, 2, name, CurveFitLinear});
    fit->SetAxisNames(x, y);
    return fit;
}

TEST(DataViewRulesTest, TimeSlider)
{
    TimeSlider slider = MakeTimeSlider(true, UnitSeconds, 12.9, 30.2);
    ASSERT_TRUE(slider.shown);
    EXPECT_EQ(slider.minimum, 129000);
    EXPECT_EQ(slider.maximum, 302000);
    EXPECT_EQ(slider.startLabel, "12 (S)");
    EXPECT_EQ(slider.endLabel, "30 (S)");
    EXPECT_DOUBLE_EQ(slider.PositionToTime(54321), 5.4321);
    EXPECT_EQ(MakeTimeSlider(true, UnitMilliseconds, 0, 4).endLabel, "4 (mS)");
    // A unit other than milliseconds, even an unknown one, is labelled as seconds.
    EXPECT_EQ(MakeTimeSlider(true, 7, 0, 4).endLabel, "4 (S)");
    EXPECT_FALSE(MakeTimeSlider(false, UnitSeconds, 0, 4).shown);
    EXPECT_FALSE(MakeTimeSlider(true, UnitSeconds, -1, 4).shown);

    // A long test timed in milliseconds still fits the slider's positions.
    slider = MakeTimeSlider(true, UnitMilliseconds, 0, 3600000);
    EXPECT_EQ(slider.scale, 100);
    EXPECT_EQ(slider.maximum, 360000000);
    EXPECT_EQ(slider.endLabel, "3600000 (mS)");
    // At scale 100 one position is a hundredth of a millisecond, so a time with two decimals
    // survives the round trip; a third decimal would be cut off.
    EXPECT_DOUBLE_EQ(slider.PositionToTime(slider.TimeToPosition(1234.56)), 1234.56);
}

TEST(DataViewRulesTest, LinesOfTheTab)
{
    EXPECT_EQ(FormatDataLayoutLine(2), "DATALAYOUT,2\n");
    EXPECT_EQ(ClampGraphCount(0), 1);
    EXPECT_EQ(ClampGraphCount(9), 4);
    const std::vector<CurveFitRow> fits{{NamedFit("a", "Time (S)", "F"), 0}};
    EXPECT_EQ(FormatDataAnalysisLines("FILTER,x\n", fits, {"AXIS,Time (S),F\n"}),
              "FILTER,x\nCURVEFIT,0,a,Time (S),F,0.000000,2.000000\nAXIS,Time (S),F\n");
}

TEST(DataViewRulesTest, ModulusFitsOfAnAxis)
{
    std::map<std::string, DataColumnInfo> channels;
    channels["X Stress (MPa)"] = DataColumnInfo{0, UnitMPa, ChannelStress, 5, "X Stress (MPa)"};
    channels["X Strain "] = DataColumnInfo{0, -1, ChannelStrain, 6, "X Strain "};
    channels["X MeasuredStrain "] = DataColumnInfo{0, -1, ChannelMeasuredStrain, 7, "X MeasuredStrain "};
    // Differs from the channel above in having a unit, which alone keeps the "percent" fit out of
    // onMeasuredStrain.
    channels["X MeasuredStrain (%)"] = DataColumnInfo{0, UnitPercent, ChannelMeasuredStrain, 8, ""};
    channels["Y Strain "] = DataColumnInfo{1, -1, ChannelStrain, 9, "Y Strain "};
    const std::vector<CurveFitRow> fits{{NamedFit("modulus", "X Strain ", "X Stress (MPa)"), 0},
                                        {NamedFit("measured", "X MeasuredStrain ", "X Stress (MPa)"), 0},
                                        {NamedFit("percent", "X MeasuredStrain (%)", "X Stress (MPa)"), 0},
                                        {NamedFit("other axis", "Y Strain ", "X Stress (MPa)"), 0},
                                        {NamedFit("missing", "Nope", "X Stress (MPa)"), 0}};
    const ModulusFits x = CollectModulusFits(channels, fits, 0);
    EXPECT_EQ(x.onStrain, (std::vector<std::string>{"modulus"}));
    EXPECT_EQ(x.onMeasuredStrain, (std::vector<std::string>{"measured"}));
    // The "other axis" fit has its strain on axis 1 but its stress on axis 0, so it is missing
    // here as well as from the result for axis 0.
    const ModulusFits y = CollectModulusFits(channels, fits, 1);
    EXPECT_TRUE(y.onStrain.empty() && y.onMeasuredStrain.empty());
}

TEST(CurveFitRowsTest, ColoursNamesAndRSquared)
{
    SeriesColorPool pool;
    pool.AddColors({Rgb(255, 102, 102), Rgb(173, 216, 230)});
    CurveFitRows rows(pool);
    rows.Add(NamedFit("a", "x", "y"));
    rows.Add(NamedFit("b", "x", "y"));
    EXPECT_EQ(rows.Rows()[0].colour, Rgb(255, 102, 102));
    EXPECT_EQ(rows.GetFit(2)->GetName(), "b");
    // GetFit counts from the heading row: row 0 holds no fit, and the first fit is row 1. Rows()
    // has no heading entry, so the same fit is Rows()[0].
    EXPECT_EQ(rows.GetFit(0), nullptr);
    EXPECT_TRUE(rows.IsNameInUse("Curve Fits"));
    EXPECT_TRUE(rows.IsNameInUse("a"));
    // Names are compared with case, so "A" is still free while "a" is taken.
    EXPECT_FALSE(rows.IsNameInUse("A"));
    EXPECT_EQ(CurveFitRows::RSquaredText(*rows.GetFit(1)), "1.000000");
    rows.Delete({1});
    // The heading and the remaining fit "b" make two rows.
    EXPECT_EQ(rows.GetRowCount(), 2);
    rows.Add(NamedFit("c", "x", "y"));
    EXPECT_EQ(rows.Rows()[1].colour, Rgb(255, 102, 102));             // given back, taken first again
    auto flat = CreateCurveFit(CurveFitLinear, {0, 1, 2}, {3, 3, 3}); // R² undefined
    EXPECT_EQ(CurveFitRows::RSquaredText(*flat), "N/A");
    EXPECT_EQ(CurveFitRows::Headings()[3], "R²");
}

} // namespace
} // namespace quenmark
