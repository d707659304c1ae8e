/*
 * Builds real fits through the factory and compares the texts MakeCurveFitDetails makes of them.
 * The cases cover a line with its own labels, a cubic with all rows, and an exponential that
 * stores no coefficients. Each fit gets its range by hand, because creating it does not set the
 * kind that the details read.
 */
#include "quenmark/core/curve_fit_details.h"

#include "quenmark/core/curve_fit_factory.h"
#include "quenmark/core/text_helpers.h"

#include <gtest/gtest.h>

namespace quenmark {
namespace {

using Texts = std::array<std::string, 4>;

TEST(CurveFitDetailsTest, LinearFit)
{
    // The points lie exactly on y = 2x + 1, which gives slope 2, intercept 1, and the end values 1
    // and 21 checked below.
    auto fit = CreateCurveFit(CurveFitLinear, {0, 5, 10}, {1, 11, 21});
    fit->SetRange({0, 10, "line", CurveFitLinear});
    fit->SetAxisNames("Time (S)", "X Force (mN)");
    ChartFilter filter;
    filter.setName = "All";
    filter.cycle = "2";
    fit->SetChartFilters({filter});
    const CurveFitDetails details = MakeCurveFitDetails(*fit);
    EXPECT_EQ(details.type, "Linear");
    EXPECT_EQ(details.labels[0], "Slope");
    EXPECT_EQ(details.labels[1], "Y-Intercept");
    EXPECT_EQ(details.coefficients[0], "2.00000000");
    EXPECT_EQ(details.coefficients[1], "1.00000000");
    EXPECT_EQ(details.startX, "0.00");
    EXPECT_EQ(details.endX, "10.00");
    EXPECT_EQ(details.startY, "1.000");
    EXPECT_EQ(details.endY, "21.00");
    EXPECT_EQ(details.rowShown, (std::array<bool, 4>{true, true, false, false}));
    EXPECT_EQ(details.xAxisName, "Time (S)");
    ASSERT_EQ(details.filters.size(), 1u);
    // Phase and repeat were never set above, so their "All" is what a new ChartFilter holds.
    EXPECT_EQ(details.filters[0], (Texts{"All", "2", "All", "All"}));
}

TEST(CurveFitDetailsTest, CubicShowsFourRowsHighestPowerFirst)
{
    std::vector<double> x;
    std::vector<double> y;
    for (int i = 0; i < 6; ++i) {
        x.push_back(i);
        // Six points on y = 3x³ + 1, two more than the four coefficients need. The 3 has to come
        // out in the first row.
        y.push_back(3.0 * i * i * i + 1);
    }
    auto fit = CreateCurveFit(CurveFitPolynomial3, x, y);
    fit->SetRange({0, 5, "cubic", CurveFitPolynomial3});
    const CurveFitDetails details = MakeCurveFitDetails(*fit);
    EXPECT_EQ(details.rowShown, (std::array<bool, 4>{true, true, true, true}));
    EXPECT_EQ(details.labels, (Texts{"C1", "C2", "C3", "C4"}));
    EXPECT_EQ(details.coefficients[0], "3.00000000");
    EXPECT_EQ(details.type, "3rd Order Polynomial");
}

TEST(CurveFitDetailsTest, CoefficientTexts)
{
    // The same call gives exponent notation for the larger number and eight fixed decimals for the
    // smaller one.
    EXPECT_EQ(StringFormatExpOrFixed(12345.678, "%8.7e", 8), "1.2345678e+04");
    EXPECT_EQ(StringFormatExpOrFixed(0.05, "%8.7e", 8), "0.05000000");
}

TEST(CurveFitDetailsTest, ExponentialWithoutCoefficients)
{
    auto fit = CreateCurveFit(CurveFitExponential, {0, 1, 2}, {0, 1, 2});
    fit->SetRange({0, 2, "exp", CurveFitExponential});
    // Has to hold first: stored coefficients would overwrite the guesses that the next checks
    // expect.
    ASSERT_FALSE(fit->HasCoefficients());
    const CurveFitDetails details = MakeCurveFitDetails(*fit);
    EXPECT_EQ(details.coefficients[0], "-1.000");
    EXPECT_EQ(details.coefficients[1], "-1.000");
    // These come from Evaluate on a fit without a model, not from the guesses, although both read
    // "-1.000".
    EXPECT_EQ(details.startY, "-1.000");
    EXPECT_EQ(details.endY, "-1.000");
    EXPECT_EQ(details.rowShown, (std::array<bool, 4>{true, true, false, false}));
}

} // namespace
} // namespace quenmark
