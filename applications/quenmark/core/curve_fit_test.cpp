/*
 * Checks the linear, exponential, logarithmic and polynomial fits through the interface they
 * share. The constructor fits the x and y it is given, after which coefficients, equation, R² and
 * message can be read; Refit starts over with new data. Exact data pins down coefficients and
 * texts, reference and independently computed values pin down the estimators, and large x offsets
 * test the numerics. Data that can't be fitted must leave an empty equation, a message and an R²
 * of -1.
 */
#include "quenmark/core/exponential_curve_fit.h"
#include "quenmark/core/linear_curve_fit.h"
#include "quenmark/core/logarithmic_curve_fit.h"
#include "quenmark/core/polynomial_curve_fit.h"

#include <gtest/gtest.h>

#include "testing/test_paths.h"
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace quenmark {
namespace {

// A coefficient keeps four significant digits, as every value the program shows.
TEST(CurveFitTest, CoefficientTextsKeepTheirDigits)
{
    // Large values still get two decimals, so 1234.5 shows six digits, and 99.999 rounds up to
    // 100.00. Zero is a bare 0.00. Small values stay in plain form at 0.001 but are in exponent
    // form by 3.8e-7.
    const struct
    {
        double value;
        const char* text;
    } cases[] = {
        {2, "2.000"},           {-0.25, "-0.2500"},  {0.01, "0.01000"},   {0.001, "0.001000"},
        {1234.5, "1234.50"},    {99.999, "100.00"},  {-150, "-150.00"},   {1000, "1000.00"},
        {-0.001, "-0.001000"},  {0, "0.00"},         {3.8e-7, "3.800e-07"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CurveFit::FormatCoefficient(c.value), c.text) << c.value;
}

// Fits of exact data reproduce the coefficients, so the equation texts can be checked on them.
TEST(CurveFitTest, EquationTexts)
{
    std::vector<double> x = {0.5, 1, 2, 3, 4};
    auto ys = [&](auto f) {
        std::vector<double> y;
        for (double v : x)
            y.push_back(f(v));
        return y;
    };
    // Polynomial terms are joined by a written plus whatever their sign, so -2 in the quadratic
    // reads +-2.000x.
    const struct
    {
        std::unique_ptr<CurveFit> fit;
        const char* equation;
    } cases[] = {
        {std::make_unique<LinearCurveFit>(x, ys([](double v) { return 2 * v + 1; })), "y = 2.000x + 1.000"},
        {std::make_unique<ExponentialCurveFit>(x, ys([](double v) { return 2 * std::exp(v); })),
         "y = 2.000(exp^1.000x)"},
        {std::make_unique<LogarithmicCurveFit>(x, ys([](double v) { return 1.5 + 0.25 * std::log(v); })),
         "y = 1.500 + 0.2500* lnx"},
        {std::make_unique<PolynomialCurveFit>(x, ys([](double v) { return v * v - 2 * v + 3; }), 2),
         "y = 1.000x²+-2.000x+3.000"},
        {std::make_unique<PolynomialCurveFit>(
             x, ys([](double v) { return v * v * v + 2 * v * v + 3 * v + 4; }), 3),
         "y = 1.000x³+2.000x²+3.000x+4.000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.fit->GetEquation(), c.equation);
        EXPECT_NEAR(c.fit->GetRSquared(), 1.0, 1e-12) << c.equation;
        EXPECT_TRUE(c.fit->GetFitMessage().empty()) << c.equation;
    }
}

TEST(CurveFitTest, LinearThroughThreePoints)
{
    const LinearCurveFit fit({0, 1, 2}, {1, 3, 5});
    // The points lie on y = 2x + 1; the slope comes first, then the intercept.
    ASSERT_EQ(fit.GetCoefficients().size(), 2u);
    EXPECT_NEAR(fit.GetCoefficients()[0], 2.0, 1e-14);
    EXPECT_NEAR(fit.GetCoefficients()[1], 1.0, 1e-14);
    const std::vector<double> fitted = fit.GetFittedValues();
    ASSERT_EQ(fitted.size(), 3u);
    EXPECT_NEAR(fitted[0], 1.0, 1e-14);
    EXPECT_NEAR(fitted[2], 5.0, 1e-14);
    EXPECT_DOUBLE_EQ(fit.GetRSquared(), 1.0);
}

// A time axis in milliseconds deep into a test: normal equations lose the slope here.
TEST(CurveFitTest, LinearStaysRightWithLargeXOffset)
{
    std::vector<double> x, y;
    for (int i = 0; i < 50; ++i) {
        // The square of 3.6e9 is about 1.3e19, where neighbouring doubles lie 2048 apart, so sums
        // of raw squares swallow the spread of x, which is just 490.
        x.push_back(3.6e9 + i * 10.0);
        y.push_back(0.5 * i * 10.0 + 7.0);
    }
    const LinearCurveFit fit(x, y);
    ASSERT_TRUE(fit.HasCoefficients());
    EXPECT_NEAR(fit.GetCoefficients()[0], 0.5, 1e-12);
    // At 250 past the start the line gives 0.5 * 250 + 7 = 132.
    EXPECT_NEAR(fit.Evaluate(3.6e9 + 250.0), 132.0, 1e-5);
    EXPECT_NEAR(fit.GetRSquared(), 1.0, 1e-12);
}

TEST(CurveFitTest, NistNorrisCertifiedValues)
{
    // Norris is a linear regression reference set of NIST with certified results, so the fit is
    // held against values computed outside this program.
    std::ifstream file((orbisk::test::TestDataDir() / "norris.txt").string());
    ASSERT_TRUE(file);
    std::vector<double> x, y;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        // The classic locale reads the point as decimal mark whatever the global locale is.
        fields.imbue(std::locale::classic());
        double yv = 0, xv = 0;
        // Each data line gives y before x.
        ASSERT_TRUE(fields >> yv >> xv) << line;
        y.push_back(yv);
        x.push_back(xv);
    }
    // A shortened or misread file stops here instead of giving a misleading mismatch below.
    ASSERT_EQ(x.size(), 36u);
    const LinearCurveFit fit(x, y);
    ASSERT_TRUE(fit.HasCoefficients());
    const double slope = 1.00211681802045;
    const double intercept = -0.262323073774029;
    EXPECT_NEAR(fit.GetCoefficients()[0], slope, std::abs(slope) * 1e-11);
    EXPECT_NEAR(fit.GetCoefficients()[1], intercept, std::abs(intercept) * 1e-10);
    EXPECT_NEAR(fit.GetRSquared(), 0.999993745883712, 1e-12);
}

TEST(CurveFitTest, ExactCubicGivesItsCoefficients)
{
    std::vector<double> x, y;
    for (int i = 0; i <= 10; ++i) {
        x.push_back(i);
        y.push_back(i * i * i + 2.0 * i * i + 3.0 * i + 4.0);
    }
    const PolynomialCurveFit fit(x, y, 3);
    const std::vector<double> c = fit.GetCoefficients();
    ASSERT_EQ(c.size(), 4u);
    EXPECT_NEAR(c[0], 1.0, 1e-10);
    EXPECT_NEAR(c[1], 2.0, 1e-9);
    EXPECT_NEAR(c[2], 3.0, 1e-9);
    EXPECT_NEAR(c[3], 4.0, 1e-9);
    // x = -2 lies outside the fitted 0 to 10; the cubic gives -2 there.
    EXPECT_NEAR(fit.Evaluate(-2.0), -8 + 8 - 6 + 4, 1e-9);
}

TEST(CurveFitTest, ExponentialIsTheYWeightedLogLinearEstimator)
{
    // The squared errors of ln y are weighted by y, so large y count for more than in a plain
    // straight-line fit of ln y. The factor a comes first, then the rate b.
    const ExponentialCurveFit fit({1, 2, 3, 4, 5}, {3, 7, 20, 55, 148});
    const std::vector<double> c = fit.GetCoefficients();
    ASSERT_EQ(c.size(), 2u);
    EXPECT_NEAR(c[0], 1.00884173952, 1e-10);
    EXPECT_NEAR(c[1], 0.997851035672, 1e-11);

    const ExponentialCurveFit twoPoints({0, 1}, {2, 2 * std::exp(1.0)});
    EXPECT_NEAR(twoPoints.GetCoefficients()[0], 2.0, 1e-12);
    EXPECT_NEAR(twoPoints.GetCoefficients()[1], 1.0, 1e-12);
}

// The weighted log-linear estimator and its R², worked out here on their own:
// closed-form normal equations in long double around the middle of x.
long double IndependentExponentialRSquared(const std::vector<double>& x, const std::vector<double>& y)
{
    // x is measured from its mean to keep the sums small: an axis from 3.6e6 to 3.61e6 becomes
    // -5000 to 5000. The inputs must be non-empty, with every y above zero for the logarithm and
    // not all y equal, or the last division is by zero.
    long double meanX = 0;
    for (double v : x)
        meanX += v;
    meanX /= static_cast<long double>(x.size());
    long double sw = 0, swu = 0, swuu = 0, swl = 0, swul = 0, meanY = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        const long double u = x[i] - meanX;
        const long double l = std::log(static_cast<long double>(y[i]));
        sw += y[i];
        swu += y[i] * u;
        swuu += y[i] * u * u;
        swl += y[i] * l;
        swul += y[i] * u * l;
        meanY += y[i];
    }
    meanY /= static_cast<long double>(y.size());
    const long double s1 = (sw * swul - swu * swl) / (sw * swuu - swu * swu);
    // s0 is the fitted ln y at the mean of x, not at x = 0, so a is not needed and cannot overflow
    // here.
    const long double s0 = (swl - s1 * swu) / sw;
    long double ssRes = 0, ssTot = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        // Residuals are taken in y and not in ln y, though the line was fitted to ln y.
        const long double fitted = std::exp(s0 + s1 * (x[i] - meanX));
        ssRes += (y[i] - fitted) * (y[i] - fitted);
        ssTot += (y[i] - meanY) * (y[i] - meanY);
    }
    return 1 - ssRes / ssTot;
}

// A millisecond time axis an hour into a test: a = c·e^(−b·x̄) leaves the range of
// numbers (e^±3600), yet the fit's values and R² stay exact.
TEST(CurveFitTest, ExponentialOverALongMillisecondAxis)
{
    // a in exponent form, though no double holds it: about 5·e^(±3605).
    const struct
    {
        double rate;
        const char* exponentOfA;
    } cases[] = {{-1e-3, "e+156"}, {1e-3, "e-156"}};
    for (const auto& c : cases) {
        std::vector<double> x, y;
        for (int i = 0; i <= 100; ++i) {
            x.push_back(3.6e6 + i * 100.0);
            // The 2 % ripple keeps y positive but makes the fit inexact, so R² falls below 1 and
            // the comparison with the independent value has substance.
            y.push_back(5.0 * std::exp(c.rate * i * 100.0) * (1 + 0.02 * std::sin(i)));
        }
        const ExponentialCurveFit fit(x, y);
        // A fit can succeed without storable coefficients: a would be near e^3600 or e^-3600,
        // while a double ends near e^709 and e^-745. IsFitted and HasCoefficients therefore differ
        // here.
        EXPECT_TRUE(fit.IsFitted()) << c.rate;
        EXPECT_FALSE(fit.HasCoefficients()) << c.rate;
        EXPECT_NE(fit.GetFitMessage().find("beyond the range of numbers"), std::string::npos);
        for (double v : fit.GetFittedValues())
            ASSERT_TRUE(std::isfinite(v) && v > 0) << c.rate;
        EXPECT_NEAR(fit.GetRSquared(), static_cast<double>(IndependentExponentialRSquared(x, y)), 1e-9);
        EXPECT_GT(fit.GetRSquared(), 0.99);
        const std::string equation = fit.GetEquation();
        EXPECT_EQ(equation.substr(0, 4), "y = ") << equation;
        // After "y = " comes a four-character mantissa, so the exponent starts at index 8. As 3600
        // / ln 10 is about 1563.5, it has four digits beginning 156; e, sign and digits take six
        // characters, which puts (exp^ at 14.
        EXPECT_EQ(equation.find(c.exponentOfA), 8u) << equation;
        EXPECT_EQ(equation.find("(exp^"), 14u) << equation;
        EXPECT_EQ(equation.substr(equation.size() - 2), "x)") << equation;
        const double middle = 5.0 * std::exp(c.rate * 5000);
        EXPECT_NEAR(fit.Evaluate(3.6e6 + 5000), middle, 0.02 * middle) << c.rate;
    }
    // Close to x = 0 the same curve keeps its coefficients, a in exponent form when tiny.
    std::vector<double> x, y;
    for (int i = 0; i <= 100; ++i) {
        // Here a is e^-690, about 2e-300, which a normal double still holds.
        x.push_back(6.9e5 + i * 100.0);
        y.push_back(std::exp(1e-3 * (i * 100.0)));
    }
    const ExponentialCurveFit near(x, y);
    ASSERT_TRUE(near.HasCoefficients());
    // Comparing logarithms keeps the check meaningful, as an absolute tolerance would dwarf a.
    EXPECT_NEAR(std::log(near.GetCoefficients()[0]), -690.0, 1e-6);
    EXPECT_NE(near.GetEquation().find("e-300(exp^0.001000x)"), std::string::npos) << near.GetEquation();
}

// The other kinds deep into a long axis: their values come from the centred
// model, not from expanded powers of x whose terms cancel.
TEST(CurveFitTest, PolynomialAndLineValuesStayExactFarFromZero)
{
    std::vector<double> x, cubic, line;
    for (int i = 0; i <= 100; ++i) {
        // The data are defined in the offset u, so the cubic runs just from 1 to 1111. Expanded in
        // x, its terms pass 4e13, where doubles are at least 0.0078 apart, and the cancellation
        // would ruin the 1e-9 relative match.
        const double u = i * 100.0;
        x.push_back(3.6e7 + u);
        cubic.push_back(1 + 1e-3 * u + 1e-6 * u * u + 1e-9 * u * u * u);
        line.push_back(2 + 0.25 * u);
    }
    const PolynomialCurveFit polynomial(x, cubic, 3);
    const LinearCurveFit linear(x, line);
    for (size_t i = 0; i < x.size(); ++i) {
        EXPECT_NEAR(polynomial.GetFittedValues()[i], cubic[i], 1e-9 * cubic[i]) << i;
        EXPECT_NEAR(linear.GetFittedValues()[i], line[i], 1e-12 * line[i]) << i;
    }
    EXPECT_NEAR(polynomial.GetRSquared(), 1.0, 1e-12);
    EXPECT_EQ(polynomial.GetCoefficients().size(), 4u);
}

TEST(CurveFitTest, UnfittableDataGivesNoCoefficientsAndAMessage)
{
    struct Case
    {
        const char* what;
        std::unique_ptr<CurveFit> fit;
    };
    // Logarithms rule out zero and negative input, a line needs two distinct x, and a polynomial
    // of degree n needs n + 1. Distinct x count, not points: degree 3 fails on 1, 1, 2, 2.
    Case cases[] = {
        {"exponential with y = 0",
         std::make_unique<ExponentialCurveFit>(std::vector<double>{1, 2, 3}, std::vector<double>{1, 0, 3})},
        {"exponential with y < 0",
         std::make_unique<ExponentialCurveFit>(std::vector<double>{1, 2, 3}, std::vector<double>{1, -2, 3})},
        {"logarithmic with x = 0",
         std::make_unique<LogarithmicCurveFit>(std::vector<double>{0, 1, 2}, std::vector<double>{1, 2, 3})},
        {"logarithmic with x < 0",
         std::make_unique<LogarithmicCurveFit>(std::vector<double>{-1, 1, 2}, std::vector<double>{1, 2, 3})},
        {"logarithmic, one x",
         std::make_unique<LogarithmicCurveFit>(std::vector<double>{2, 2, 2}, std::vector<double>{1, 2, 3})},
        {"linear, one point",
         std::make_unique<LinearCurveFit>(std::vector<double>{1}, std::vector<double>{1})},
        {"linear, one x",
         std::make_unique<LinearCurveFit>(std::vector<double>{3, 3, 3}, std::vector<double>{1, 2, 3})},
        {"degree 2 with two points",
         std::make_unique<PolynomialCurveFit>(std::vector<double>{1, 2}, std::vector<double>{1, 4}, 2)},
        {"degree 3, two distinct x",
         std::make_unique<PolynomialCurveFit>(std::vector<double>{1, 1, 2, 2},
                                              std::vector<double>{1, 2, 3, 4}, 3)},
        {"empty", std::make_unique<LinearCurveFit>(std::vector<double>{}, std::vector<double>{})},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.fit->HasCoefficients()) << c.what;
        EXPECT_EQ(c.fit->GetEquation(), "") << c.what;
        EXPECT_FALSE(c.fit->GetFitMessage().empty()) << c.what;
        EXPECT_EQ(c.fit->GetRSquared(), -1) << c.what;
    }
    const ExponentialCurveFit negative({1, 2}, {1, -1});
    // With no fit to evaluate, the answer is -1.
    EXPECT_EQ(negative.Evaluate(0.5), -1.0);
}

TEST(CurveFitTest, ConstantYKeepsTheLineButHasNoRSquared)
{
    // With equal y the total sum of squares is zero, so R² has no value although the line y = 5 is
    // found. A message can therefore accompany valid coefficients.
    const LinearCurveFit fit({1, 2, 3}, {5, 5, 5});
    ASSERT_TRUE(fit.HasCoefficients());
    EXPECT_NEAR(fit.GetCoefficients()[0], 0.0, 1e-14);
    EXPECT_EQ(fit.GetRSquared(), -1);
    EXPECT_FALSE(fit.GetFitMessage().empty());
}

// Rounding noise is no coefficient; a small real one stays.
TEST(CurveFitTest, EquationsShowNoRoundingNoise)
{
    // Values such as 0.1 and 0.7 have no exact binary form, so a fit can leave tiny residues in
    // coefficients that should be zero.
    const std::vector<double> x = {0.1, 0.7, 1.3, 2.9, 3.3};
    auto ys = [&](auto f) {
        std::vector<double> y;
        for (double v : x)
            y.push_back(f(v));
        return y;
    };
    // The line y = 0.3x keeps its zero intercept as 0.00, whereas a polynomial drops vanished
    // terms: 2x + 1 fitted as a quadratic shows no x². The real slope of 1e-6 must survive.
    const struct
    {
        std::unique_ptr<CurveFit> fit;
        const char* equation;
    } cases[] = {
        {std::make_unique<LinearCurveFit>(x, ys([](double v) { return 1e-6 * v + 5; })),
         "y = 0.000001000x + 5.000"},
        {std::make_unique<LinearCurveFit>(x, ys([](double v) { return 0.3 * v; })), "y = 0.3000x + 0.00"},
        {std::make_unique<PolynomialCurveFit>(x, ys([](double v) { return 2 * v + 1; }), 2),
         "y = 2.000x+1.000"},
        {std::make_unique<PolynomialCurveFit>(x, ys([](double v) { return v * v * v + 1; }), 3),
         "y = 1.000x³+1.000"},
        {std::make_unique<LogarithmicCurveFit>(x, ys([](double v) { return 0.001 * std::log(v) + 2; })),
         "y = 2.000 + 0.001000* lnx"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.fit->GetEquation(), c.equation);
        EXPECT_TRUE(c.fit->HasRSquared()) << c.equation;
    }
}

TEST(CurveFitTest, RefitReplacesEverything)
{
    LinearCurveFit fit({0, 1, 2}, {1, 3, 5});
    // The points (0, 2) and (1, 1) give slope -1 and intercept 2; nothing of the former three
    // points may remain.
    fit.Refit({0, 1}, {2, 1});
    EXPECT_EQ(fit.GetEquation(), "y = -1.000x + 2.000");
    EXPECT_EQ(fit.GetFittedValues().size(), 2u);
    // Refitting with no data must also drop the earlier coefficients and fitted values, not keep
    // the last good fit.
    fit.Refit({}, {});
    EXPECT_FALSE(fit.HasCoefficients());
    EXPECT_TRUE(fit.GetFittedValues().empty());
}

TEST(CurveFitTest, TemplateLine)
{
    LinearCurveFit fit({0, 1, 2}, {1, 3, 5});
    fit.SetRange({0.1, 0.5, "Fit1", CurveFitLinear});
    fit.SetAxisNames("Strain", "Stress");
    EXPECT_EQ(fit.ToTemplateLine(), "CURVEFIT,0,Fit1,Strain,Stress,0.100000,0.500000\n");
    ChartFilter filter;
    // Filter fields left unset here are written as All.
    filter.setNumber = 1;
    filter.setName = "Set1";
    filter.phase = "Stretch";
    // The same filter twice gives two groups; duplicates are not merged.
    fit.SetChartFilters({filter, filter});
    const std::string line = fit.ToTemplateLine();
    EXPECT_EQ(line, "CURVEFIT,0,Fit1,Strain,Stress,0.100000,0.500000,1,Set1,All,Stretch,All,"
                    "1,Set1,All,Stretch,All\n");
    // The line without filters has 6 commas and each filter adds 5: 6 + 2 * 5 = 16.
    EXPECT_EQ(std::count(line.begin(), line.end(), ','), 16);
    EXPECT_EQ(CurveFitKindName(CurveFitPolynomial3), "3rd Order Polynomial");
}

} // namespace
} // namespace quenmark
