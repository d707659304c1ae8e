/*
 * Fits an exponential as a straight line through the logarithms of y, using the least squares
 * solver, and keeps the result centred on the mean x. Fit fills the centre, the value there and
 * the rate, which Evaluate uses; the logarithm of a serves the equation text even when a itself
 * cannot be stored.
 */
#include "quenmark/core/exponential_curve_fit.h"

#include "platform/number_text.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quenmark {

ExponentialCurveFit::ExponentialCurveFit(std::vector<double> xData, std::vector<double> yData)
    : CurveFit(std::move(xData), std::move(yData))
{
    // Started here because virtual calls made while the base constructor runs would not reach this
    // class's Fit.
    Compute();
}

double ExponentialCurveFit::Evaluate(double x) const
{
    if (!IsFitted())
        return -1.0;
    return m_ValueAtCentre * std::exp(m_Rate * (x - m_Centre));
}

bool ExponentialCurveFit::Fit()
{
    if (!HasEnoughPoints())
        return false;
    for (double y : m_YData) {
        // Written as a negation so that NaN is refused too.
        if (!(y > 0.0)) {
            m_FitMessage = "An exponential cannot be fitted to y values of 0 or below.";
            return false;
        }
    }
    // Minimises Σ y·(ln y − s0 − s1·(x − x̄))²: each row of [1, x − x̄] and ln y weighted by √y.
    const size_t n = m_XData.size();
    const double meanX = Mean(m_XData);
    std::vector<double> weight(n), weightedX(n), rhs(n);
    for (size_t i = 0; i < n; ++i) {
        // The solver squares residuals, so y = 100 gets the factor 10 and counts 100 times as much
        // as y = 1.
        const double w = std::sqrt(m_YData[i]);
        weight[i] = w;
        weightedX[i] = w * (m_XData[i] - meanX);
        rhs[i] = w * std::log(m_YData[i]);
    }
    std::vector<double> solution;
    if (!SolveLeastSquares({weight, weightedX}, rhs, solution)) {
        m_FitMessage = "An exponential cannot be fitted: the x values do not vary.";
        return false;
    }
    // A rate that changes y by a negligible part across the data is rounding noise.
    const auto [lowestX, highestX] = std::minmax_element(m_XData.begin(), m_XData.end());
    if (std::abs(solution[1]) * (*highestX - *lowestX) <= kNoiseRatio)
        solution[1] = 0.0;
    m_Centre = meanX;
    m_ValueAtCentre = std::exp(solution[0]);
    m_Rate = solution[1];
    // Moves the level from the mean to x = 0: with level 2, rate 0.5 and mean 10, ln a is -3.
    m_LogA = solution[0] - solution[1] * meanX;
    if (!std::isfinite(m_Centre) || !std::isfinite(m_ValueAtCentre) || !std::isfinite(m_Rate)) {
        m_FitMessage = "An exponential cannot be fitted to these values.";
        return false;
    }
    const double a = std::exp(m_LogA);
    // Refuses zero, infinity and subnormal values; the fit still succeeds, since Evaluate does not
    // need a.
    if (std::isnormal(a)) {
        m_Coefficients = {a, m_Rate};
    } else {
        AddMessage("The coefficient a (" + ScientificFromLog(m_LogA) +
                   ") is beyond the range of numbers: the fit has no coefficients to store.");
    }
    return true;
}

std::string ExponentialCurveFit::ScientificFromLog(double logValue)
{
    const double decimal = logValue / std::log(10.0);
    double exponent = std::floor(decimal);
    double mantissa = std::pow(10.0, decimal - exponent);
    // From 9.995 on, two decimals would print "10.00"; a mantissa of 9.998 with exponent 2 becomes
    // 1.00e+03.
    if (mantissa >= 9.995) {
        mantissa /= 10.0;
        exponent += 1.0;
    }
    return orbisk::FormatC("%.2fe%+03.0f", mantissa, exponent);
}

std::string ExponentialCurveFit::BuildEquation() const
{
    const std::string a =
        m_Coefficients.empty() ? ScientificFromLog(m_LogA) : FormatCoefficient(m_Coefficients[0]);
    if (m_Rate == 0.0)
        return "y = " + a;
    return "y = " + a + "(exp^" + FormatCoefficient(m_Rate) + "x)";
}

} // namespace quenmark
