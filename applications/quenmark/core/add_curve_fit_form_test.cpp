/*
 * Tests the curve-fit form from graph clicks through validation to the finished fit. The form
 * tests work on text fields alone; the creation tests parse small comma-separated tables and run
 * the real fitting code on them. Expected messages are compared as full texts in nearly all cases,
 * so a change of wording fails here. Two tables of cases cover data that cannot be fitted and data
 * whose y values do not vary.
 */
#include "quenmark/core/add_curve_fit_form.h"

#include "platform/number_text.h"
#include "quenmark/core/curve_fit_rows.h"
#include "quenmark/core/data_table.h"
#include "quenmark/core/series_color_pool.h"

#include <gtest/gtest.h>

#include <utility>

namespace quenmark {
namespace {

// The points lie on y = 2x for x from 0 to 5. The first y is 0, which the exponential case below
// relies on.
constexpr const char* kLinearStretchRows = "Repeat,Set Name,Cycle,Time_S,X_Force_mN\n"
                                           "1,A,1-Stretch,0,0\n"
                                           "1,A,1-Stretch,1,2\n"
                                           "1,A,1-Stretch,2,4\n"
                                           "1,A,1-Stretch,3,6\n"
                                           "1,A,1-Stretch,4,8\n"
                                           "1,A,1-Stretch,5,10\n";

TEST(AddCurveFitFormTest, ClicksMoveThePointBeingPicked)
{
    AddCurveFitForm form;
    EXPECT_EQ(form.SetPointFromGraph(1, 0), ""); // no pick mode: nothing
    EXPECT_TRUE(form.startText.empty());
    form.OnPickStartPoint();
    // Three clicks without choosing the mode again show that it stays on and that the last click
    // wins.
    for (double x : {1.0, 2.0, 3.5})
        EXPECT_EQ(form.SetPointFromGraph(x, 0), "");
    EXPECT_EQ(form.startText, "3.500");
    EXPECT_TRUE(form.endText.empty());
    form.OnPickEndPoint();
    // The start point lies on graph 0, so graph 1 is refused and the end text stays empty.
    EXPECT_EQ(form.SetPointFromGraph(4, 1),
              "Error: end point must be set on the same graph as the start point.");
    EXPECT_TRUE(form.endText.empty());
    EXPECT_EQ(form.SetPointFromGraph(4, 0), "");
    EXPECT_EQ(form.endText, "4.000");
    form.OnPickStartPoint();
    // The end point now holds graph 0. The start point may not leave it, even though it is the one
    // being moved.
    EXPECT_EQ(form.SetPointFromGraph(1, 2),
              "Error: start point must be set on the same graph as the end point.");
}

TEST(AddCurveFitFormTest, OkChecksInOrder)
{
    AddCurveFitForm form;
    std::string message;
    // Runs Validate on an axis from 0 to 10. The message is cleared each time so that one left by
    // an earlier call cannot satisfy a check.
    const auto check = [&](const std::string& start, const std::string& end, const std::string& name) {
        form.startText = start;
        form.endText = end;
        form.name = name;
        message.clear();
        return form.Validate(0, 10, message);
    };
    // Each case passes the checks that the cases before it failed, which pins down their order.
    EXPECT_FALSE(check("a", "2", "n"));
    EXPECT_EQ(message, "Error missing data.");
    EXPECT_FALSE(check("2", "2", "n"));
    EXPECT_EQ(message, "Both start point and end point is the same");
    EXPECT_FALSE(check("-1", "2", "n"));
    EXPECT_EQ(message, "Starting point X value is out of range.");
    EXPECT_FALSE(check("1", "11", "n"));
    EXPECT_EQ(message, "End point X value is out of range.");
    for (const char* blank : {"", "   ", " \t "}) {
        EXPECT_FALSE(check("1", "2", blank));
        EXPECT_EQ(message, "Curve fit name can't be blank.");
    }
    // Covers three things at once: the text after the number is ignored, the points are swapped to
    // 2 and 5, and the comma in the name is replaced.
    const auto range = check("5", " 2xyz", "a,b");
    ASSERT_TRUE(range);
    EXPECT_EQ(range->startX, 2);
    EXPECT_EQ(range->endX, 5);
    EXPECT_EQ(range->name, "a_b");
    EXPECT_TRUE(check("0.1", "0.10", "n")); // only the texts are compared
    // Too large for a double, so it is treated as no number rather than as infinity.
    EXPECT_EQ(LeadingNumber("1e999"), std::nullopt);
    EXPECT_EQ(LeadingNumber("+.5x"), 0.5);
}

TEST(AddCurveFitFormTest, CreationRefusesWhatCannotBeFitted)
{
    DataTable table;
    table.ReadText(kLinearStretchRows, ',', {});
    SeriesColorPool pool;
    CurveFitRows rows(pool);
    // Only visibility is set, and this filter is expected to let all the rows above through.
    ChartFilter all;
    all.visible = true;
    const std::string x = "Time (S)";
    const std::string y = "X Force (mN)";

    CurveFitCreation made = CreateCurveFitFor({2, 5, "fit", CurveFitLinear}, table, x, y, {all}, rows);
    ASSERT_TRUE(made.fit);
    EXPECT_TRUE(made.messages.empty());
    // Both ends of the range are included: 2 to 5 yields four points.
    EXPECT_EQ(made.fit->GetXData(), (std::vector<double>{2, 3, 4, 5}));
    EXPECT_EQ(made.fit->GetXAxisName(), x);
    EXPECT_EQ(made.fit->GetChartFilters().size(), 1u);
    // The name becomes taken only here, as creating a fit does not register it; the same call is
    // then refused.
    rows.Add(made.fit);

    made = CreateCurveFitFor({2, 5, "fit", CurveFitLinear}, table, x, y, {all}, rows);
    EXPECT_TRUE(made.refused);
    EXPECT_EQ(made.messages,
              (std::vector<std::string>{"Curve fit name already in use. Please pick a different name."}));
    // No fit of this name was added, yet the name is refused as well.
    made = CreateCurveFitFor({2, 5, "Curve Fits", CurveFitLinear}, table, x, y, {all}, rows);
    EXPECT_TRUE(made.refused);

    // No row has x = 0.1, so no points are collected. Start and end may be equal, and the failure
    // comes from the count.
    made = CreateCurveFitFor({0.1, 0.1, "thin", CurveFitLinear}, table, x, y, {all}, rows);
    EXPECT_EQ(made.messages,
              (std::vector<std::string>{"Error not enough data to compute a proper curve fit"}));
    // An unknown column gives no points, so its own message is followed by the one about too
    // little data.
    made = CreateCurveFitFor({0, 5, "lost", CurveFitLinear}, table, "Nope", y, {all}, rows);
    EXPECT_EQ(made.messages,
              (std::vector<std::string>{"Error X Axis can't be found",
                                        "Error not enough data to compute a proper curve fit"}));
    // The row at x = 0 has y = 0, which is enough for the message about negatives.
    made = CreateCurveFitFor({0, 5, "exp", CurveFitExponential}, table, x, y, {all}, rows);
    EXPECT_TRUE(made.refused);
    EXPECT_FALSE(made.fit);
    EXPECT_EQ(made.messages.at(0).substr(0, 54), "Error: Can't create exponential curve fit due to negat");
    // 9 is not a kind the factory makes: there is no fit, but the request does not count as
    // refused.
    made = CreateCurveFitFor({0, 5, "odd", 9}, table, x, y, {all}, rows);
    EXPECT_FALSE(made.refused);
    EXPECT_FALSE(made.fit);
}

// A test of one set whose rows are the points (x in s, y in mN).
DataTable PointsTable(const std::vector<std::pair<double, double>>& points)
{
    // The headings must match the axis names CreateOver asks for: Time_S is looked up as "Time
    // (S)" and X_Force_mN as "X Force (mN)".
    std::string text = "Repeat,Set Name,Cycle,Time_S,X_Force_mN\n";
    for (const auto& [x, y] : points)
        text += "1,A,1-Stretch," + orbisk::FormatGeneral(x) + "," + orbisk::FormatGeneral(y) + "\n";
    DataTable table;
    table.ReadText(text, ',', {});
    return table;
}

CurveFitCreation CreateOver(const DataTable& table, int kind, const CurveFitRows& rows)
{
    ChartFilter all;
    all.visible = true;
    // The range is far wider than the points used here, so they all take part and only the data
    // and the kind decide the outcome.
    return CreateCurveFitFor({-1e6, 1e6, "fit", kind}, table, "Time (S)", "X Force (mN)", {all}, rows);
}

TEST(AddCurveFitFormTest, FitsThatCannotBeComputedAreRefusedWithTheReason)
{
    SeriesColorPool pool;
    // Stays empty, so the name "fit" can be used again in every case.
    const CurveFitRows rows(pool);
    // Each case has at least two points and so gets past the general count check to the fit
    // itself. A cubic has four coefficients and fails with three points; a quadratic has three and
    // fails with two. Four rows are still too few for a cubic when they hold only two different x
    // values. The exponential through y = 0 gets the special message, while the one over a single
    // x has positive values throughout and gets the general one.
    const struct
    {
        const char* what;
        int kind;
        std::vector<std::pair<double, double>> points;
        const char* message;
    } cases[] = {
        {"logarithmic from x = 0",
         CurveFitLogarithmic,
         {{0, 1}, {1, 2}, {2, 3}},
         "Error: Can't create Logarithmic curve fit. A logarithmic curve cannot be fitted to x values of 0 "
         "or "
         "below."},
        {"logarithmic over one x",
         CurveFitLogarithmic,
         {{2, 1}, {2, 2}, {2, 3}},
         "Error: Can't create Logarithmic curve fit. A logarithmic curve cannot be fitted: the x values do "
         "not "
         "vary."},
        {"cubic over three rows",
         CurveFitPolynomial3,
         {{1, 1}, {2, 4}, {3, 9}},
         "Error: Can't create 3rd Order Polynomial curve fit. This fit needs at least 4 data points."},
        {"quadratic over two rows",
         CurveFitPolynomial2,
         {{1, 1}, {2, 4}},
         "Error: Can't create 2nd Order Polynomial curve fit. This fit needs at least 3 data points."},
        {"cubic over two x values",
         CurveFitPolynomial3,
         {{1, 1}, {1, 2}, {2, 3}, {2, 4}},
         "Error: Can't create 3rd Order Polynomial curve fit. A polynomial cannot be fitted: too few "
         "distinct x "
         "values."},
        {"line over one x",
         CurveFitLinear,
         {{3, 1}, {3, 2}, {3, 3}},
         "Error: Can't create Linear curve fit. A line cannot be fitted: the x values do not vary."},
        {"exponential through y = 0",
         CurveFitExponential,
         {{1, 1}, {2, 0}, {3, 2}},
         "Error: Can't create exponential curve fit due to negatives. Please retry exponential curve fitting "
         "without a negative value."},
        {"exponential over one x",
         CurveFitExponential,
         {{1, 1}, {1, 2}, {1, 3}},
         "Error: Can't create Exponential curve fit. An exponential cannot be fitted: the x values do not "
         "vary."},
    };
    for (const auto& c : cases) {
        const CurveFitCreation made = CreateOver(PointsTable(c.points), c.kind, rows);
        EXPECT_TRUE(made.refused) << c.what;
        EXPECT_FALSE(made.fit) << c.what;
        // Compares the whole list, so an additional message would fail too.
        EXPECT_EQ(made.messages, std::vector<std::string>{c.message}) << c.what;
    }
}

// Constant y: the fit is made, its R² is undefined and its equation holds no
// coefficient left over from rounding.
TEST(AddCurveFitFormTest, ConstantDataGiveAPlainEquationAndNoRSquared)
{
    SeriesColorPool pool;
    const CurveFitRows rows(pool);
    // Fractions such as 0.1 and 0.7 have no exact binary form, so a computed slope may come out
    // tiny instead of zero. The equation must still show the constant alone, for the higher orders
    // and for negative and zero values too.
    const struct
    {
        int kind;
        std::vector<std::pair<double, double>> points;
        const char* equation;
    } cases[] = {
        {CurveFitLinear, {{0.1, 5}, {0.7, 5}, {1.3, 5}, {2.9, 5}, {3.3, 5}}, "y = 5.000"},
        {CurveFitLinear, {{1000.1, -0.3}, {1000.7, -0.3}, {1001.3, -0.3}}, "y = -0.3000"},
        {CurveFitPolynomial2, {{0.1, 5}, {0.7, 5}, {1.3, 5}, {2.9, 5}}, "y = 5.000"},
        {CurveFitPolynomial3, {{0.1, 5}, {0.7, 5}, {1.3, 5}, {2.9, 5}, {3.3, 5}}, "y = 5.000"},
        {CurveFitExponential, {{0.1, 5}, {0.7, 5}, {1.3, 5}}, "y = 5.000"},
        {CurveFitLogarithmic, {{0.1, 5}, {0.7, 5}, {1.3, 5}}, "y = 5.000"},
        {CurveFitLinear, {{0, 0}, {1, 0}, {2, 0}}, "y = 0.00"},
    };
    for (const auto& c : cases) {
        const CurveFitCreation made = CreateOver(PointsTable(c.points), c.kind, rows);
        // Stops the test on a null fit, since the lines below dereference it.
        ASSERT_TRUE(made.fit) << c.equation;
        EXPECT_FALSE(made.refused);
        EXPECT_EQ(made.fit->GetEquation(), c.equation) << CurveFitKindName(c.kind);
        // R² divides by the spread of y around its mean, which is zero here; both text functions
        // must then give "N/A" rather than a number.
        EXPECT_FALSE(made.fit->HasRSquared());
        EXPECT_EQ(made.fit->GetRSquaredText(6), "N/A");
        EXPECT_EQ(CurveFitRows::RSquaredText(*made.fit), "N/A");
    }
}

} // namespace
} // namespace quenmark
