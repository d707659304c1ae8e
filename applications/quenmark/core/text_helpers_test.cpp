/*
 * Pins the text helpers with tables of inputs and expected texts, chosen mostly at the points
 * where a rule changes. One test reaches further: it sends the same values through the current
 * point, the scaling form, a fitted equation and the chart CSV, and reads each shown text back as
 * a number. A change to the digit rule can therefore fail here through any of those places, not
 * only through NumberText.
 */
#include "quenmark/core/text_helpers.h"

#include "platform/number_text.h"
#include "quenmark/core/current_point_rows.h"
#include "quenmark/core/curve_fit_factory.h"
#include "quenmark/core/graph_scaling.h"
#include "quenmark/core/graph_settings_forms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace quenmark {
namespace {

// The refused texts fail at what follows the number: a blank, a letter or a decimal comma. A
// leading blank or plus sign is accepted, and so is "inf".
TEST(TextHelpersTest, IsNumber)
{
    const struct
    {
        const char* text;
        bool number;
    } cases[] = {{"12.5", true}, {" 12.5", true}, {"12.5 ", false}, {"12a", false}, {"", false},
                 {"1e3", true},  {"inf", true},   {"-0.5", true},   {"+2", true},   {"12,5", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsNumber(c.text), c.number) << '"' << c.text << '"';
}

TEST(TextHelpersTest, ExpOrFixedAtTheExponentBoundaries)
{
    // The fixed text takes its decimals from the last argument, not from the format: the exponent
    // text 1.23e-02 is only used to choose the form.
    EXPECT_EQ(StringFormatExpOrFixed(0.0123, "%3.2e", 4), "0.0123");
    EXPECT_EQ(StringFormatExpOrFixed(12345.6, "%3.2e", 4), "1.23e+04");
    EXPECT_EQ(StringFormatExpOrFixed(0.05, "%3.2e", 2), "0.05");      // e-02
    EXPECT_EQ(StringFormatExpOrFixed(0.005, "%3.2e", 2), "5.00e-03"); // e-03
    EXPECT_EQ(StringFormatExpOrFixed(500, "%3.2e", 2), "500.00");     // e+02
    EXPECT_EQ(StringFormatExpOrFixed(5000, "%3.2e", 2), "5.00e+03");  // e+03
    EXPECT_EQ(StringFromDoubleFixed(2.5, 3), "2.500");
    EXPECT_EQ(FormatDouble("%g", 0.5), "0.5");
}

// Every magnitude a value may have keeps four significant digits; none but
// zero reads as zero.
TEST(TextHelpersTest, NumbersKeepTheirDigitsAtEveryMagnitude)
{
    const struct
    {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0.00"},           {1e-7, "1.000e-07"},  {-3.2e-7, "-3.200e-07"}, {1e-6, "0.000001000"},
        {1.5e-5, "0.00001500"},  {0.0038, "0.003800"}, {-0.004, "-0.004000"},   {0.05, "0.05000"},
        {0.998348, "0.9983"},    {1.25, "1.250"},      {9.9996, "10.00"},      {12.5, "12.50"},
        {506.3, "506.30"},       {1234.5, "1234.50"},  {110000, "110000.00"},   {1e6, "1000000.00"},
        {-2.5e6, "-2500000.00"},
    };
    // The limits show in three rows. 1e-6 is still fixed, with 3 + 6 = 9 decimals, while 1e-7
    // takes the exponent form. 9.9996 rounds to 1.000e+01 and so gets the two decimals of a number
    // with exponent 1, giving 10.00.
    for (const auto& c : cases)
        EXPECT_EQ(NumberText(c.value), c.text) << c.value;
}

// The number rule wherever a value is shown, printed or exported: the
// current point (and so its prints), Graph Scaling's boxes, a fit's equation
// and a graph's CSV. At every magnitude a soft specimen's data may have, no
// value but zero reads as a zero, and the text read back is the value within
// the digits kept.
TEST(TextHelpersTest, EveryPlaceAValueIsShownKeepsItsDigits)
{
    // Values on both sides of a millionth, where the notation changes, up to a million, with some
    // negative ones among them.
    const double magnitudes[] = {3.8e-7, -2.5e-6, 1.5e-5, 0.0013, 0.003, 0.004742, -0.0039,
                                 0.33,   1.25,    506.3,  1234.5, 2.5e5, 1e6};
    // Refuses a text made up only of minus signs, zeros and dots, then parses it and allows a
    // relative error of `digits`. Rounding to four significant digits is off by at most 0.0005 of
    // the value, so 1e-3 accepts four digits.
    const auto readsAsItsValue = [](const std::string& text, double value, double digits) {
        if (text.find_first_not_of("-0.") == std::string::npos || text.empty())
            return ::testing::AssertionFailure() << "reads as zero: " << text;
        double back = 0;
        if (!orbisk::ParseDouble(text, back) || std::abs(back - value) > std::abs(value) * digits)
            return ::testing::AssertionFailure() << text << " for " << value;
        return ::testing::AssertionSuccess();
    };
    for (const double value : magnitudes) {
        // The current point.
        const std::map<std::string, DataColumnInfo> channels = {
            {"X Stress (MPa)", {0, 13, ChannelStress, 0, "X Stress (MPa)"}}};
        CurrentPointRows points;
        points.BuildRows(channels);
        points.ShowRow(channels, std::vector<double>{value});
        // Stops the test here if the row is missing, since the next line takes the first value
        // without a check.
        ASSERT_EQ(points.GetValues().size(), 1u);
        EXPECT_TRUE(readsAsItsValue(points.GetValues()[0], value, 1e-3)) << "current point";

        // Graph Scaling: the automatic range and step shown in its boxes, taken
        // as they stand with Autoscale cleared.
        GraphScalingSettings settings;
        // The range runs from zero to the magnitude, so a negative value still gives an ascending
        // one. The step is a fifth of it, which for 3.8e-7 means 7.6e-8, the smallest number shown
        // in this test.
        settings.autoXMin = settings.autoYMin = 0;
        settings.autoXMax = settings.autoYMax = std::abs(value);
        settings.autoXTick = settings.autoYTick = std::abs(value) / 5;
        ScalingForm form = MakeScalingForm(settings);
        for (const std::string* box : {&form.xMax, &form.yMax})
            EXPECT_TRUE(readsAsItsValue(*box, std::abs(value), 1e-3)) << "scaling";
        for (const std::string* box : {&form.xTick, &form.yTick})
            EXPECT_TRUE(readsAsItsValue(*box, std::abs(value) / 5, 1e-3)) << "scaling tick";
        // With the automatic choices off, the texts just shown become the input, so the form has
        // to accept its own output.
        form.autoscaleX = form.autoscaleY = form.autoTicksX = form.autoTicksY = false;
        const FormResult<GraphScalingSettings> taken = ValidateScaling(settings, form);
        EXPECT_TRUE(taken.record) << value << ": " << taken.message;

        // A fit's equation: a line of that slope through zero.
        const std::unique_ptr<CurveFit> fit =
            CreateCurveFit(CurveFitLinear, {0, 1, 2}, {0, value, 2 * value});
        ASSERT_NE(fit, nullptr);
        const std::string equation = fit->GetEquation();
        // rfind from position 0 matches only at the start. The next line relies on it, skipping
        // these four characters and reading the slope up to the 'x'.
        ASSERT_EQ(equation.rfind("y = ", 0), 0u) << equation;
        EXPECT_TRUE(readsAsItsValue(equation.substr(4, equation.find('x') - 4), value, 1e-3)) << equation;

        // A graph's points as CSV.
        const std::string csv = FormatChartCsv("X", "Y", {value}, {value});
        // Skips the heading line and its two line-end characters; the next line cuts at the
        // following line end, leaving the single data line.
        std::string line = csv.substr(csv.find("\r\n") + 2);
        line.resize(line.find("\r\n"));
        // The tolerance is a hundred times narrower than for the shown texts, so four significant
        // digits would not be enough in the CSV.
        EXPECT_TRUE(readsAsItsValue(line.substr(0, line.find(',')), value, 1e-5)) << csv;
        EXPECT_TRUE(readsAsItsValue(line.substr(line.find(',') + 1), value, 1e-5)) << csv;
    }
}

TEST(TextHelpersTest, UnitOfLabel)
{
    EXPECT_EQ(UnitOfLabel("X Stress (MPa)"), "MPa");
    // Blanks after the closing bracket do not hide the unit, whereas in "(a) b" below the bracket
    // is not at the end and gives none.
    EXPECT_EQ(UnitOfLabel("X Size (\u00b5m) "), "\u00b5m");
    EXPECT_EQ(UnitOfLabel("X Strain "), "");
    EXPECT_EQ(UnitOfLabel("(a) b"), "");
    EXPECT_EQ(UnitOfLabel(""), "");
}

TEST(TextHelpersTest, TestNameFromPath)
{
    // A path with backslashes is split on every platform, and both endings are removed.
    EXPECT_EQ(TestNameFromPath("C:\\Tests\\A.tst.tst"), "A");
    EXPECT_EQ(TestNameFromPath("name.tst"), "name");
    EXPECT_EQ(TestNameFromPath("/data/tests/Run1/Run1.tst"), "Run1");
}

TEST(TextHelpersTest, ChannelNameToLabel)
{
    const struct
    {
        const char* name;
        const char* label;
    } cases[] = {
        {"Force_N", "Force (N)"},
        {"Displacement_um", "Displacement (µm)"},
        {"Tip_Displacement_um", "Tip Displacement (µm)"},
        {"X_Force_um", "X Force (µm)"},
        {"XForce_mN", "XForce (mN)"},
        {"Primary_Force_N", "Primary Force (N)"},
        {"Time", "Time"},
        {"Set Name", "Set Name"},
    };
    // The rows cover names with one and two underscores, a unit without 'u' that stays as it is,
    // and names without an underscore, which come back unchanged even with a blank inside.
    for (const auto& c : cases)
        EXPECT_EQ(ChannelNameToLabel(c.name), c.label) << c.name;
}

TEST(TextHelpersTest, ReplaceAllAndSplit)
{
    // The replacement holds the pattern: three letters become six, because inserted text is not
    // searched.
    EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(ReplaceAll("a.tst.tst", ".tst", ""), "a");
    EXPECT_EQ(ReplaceAll("abc", "", "x"), "");
    EXPECT_EQ(SplitString("a,b,", ','), (std::vector<std::string>{"a", "b", ""}));
    // Two separators with nothing around them still make three pieces, so positions in a record
    // line are kept.
    EXPECT_EQ(SplitString(",,", ','), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(SplitString("", ','), (std::vector<std::string>{""}));
    EXPECT_EQ(ToLower("Time (mS)"), "time (ms)");
    EXPECT_EQ(BoolToText(true), "True");
}

} // namespace
} // namespace quenmark
