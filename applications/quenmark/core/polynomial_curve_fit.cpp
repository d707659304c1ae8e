/*
 * Fits a quadratic or cubic by least squares. Fit solves in a centred and scaled variable t, which
 * keeps the powers small, and stores that model for Evaluate. It then expands the same model into
 * powers of x for the coefficients that BuildEquation prints, so values and equation come from two
 * forms of one solution.
 */
#include "quenmark/core/polynomial_curve_fit.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quenmark {

namespace {

// Superscript two and three.
const char* PowerText(int power)
{
    return power == 3 ? "³" : "²";
}

} // namespace

// Compute waits for this body: during the base constructor, virtual calls would not reach this
// class's overrides and m_Degree would not be set.
PolynomialCurveFit::PolynomialCurveFit(std::vector<double> xData, std::vector<double> yData, int degree)
    : CurveFit(std::move(xData), std::move(yData)), m_Degree(degree)
{
    Compute();
}

double PolynomialCurveFit::Evaluate(double x) const
{
    if (!IsFitted())
        return 0.0;
    const double t = (x - m_Centre) / m_Scale;
    double value = 0.0;
    // Horner's scheme from the highest power down: with coefficients 1, 2, 3 and t = 2 the value
    // goes 3, 8, 17.
    for (auto d = m_Centred.rbegin(); d != m_Centred.rend(); ++d)
        value = value * t + *d;
    return value;
}

bool PolynomialCurveFit::Fit()
{
    if (m_Degree != 2 && m_Degree != 3) {
        m_FitMessage = "Only polynomials of degree 2 and 3 are fitted.";
        return false;
    }
    if (!HasEnoughPoints())
        return false;
    // Vandermonde columns 1, t, t², t³ of t = (x - m) / h, solved by QR, then
    // expanded back into powers of x.
    const double m = Mean(m_XData);
    double h = 0.0;
    // h is the largest distance from the mean, so t stays within -1 to 1. If all x are equal, h
    // becomes 1 to avoid dividing zero by zero.
    for (double x : m_XData)
        h = std::max(h, std::abs(x - m));
    if (h == 0.0)
        h = 1.0;
    const size_t count = static_cast<size_t>(m_Degree) + 1;
    std::vector<std::vector<double>> columns(count);
    columns[0].assign(m_XData.size(), 1.0);
    for (size_t j = 1; j < count; ++j) {
        columns[j] = columns[j - 1];
        for (size_t i = 0; i < m_XData.size(); ++i)
            columns[j][i] *= (m_XData[i] - m) / h;
    }
    std::vector<double> solution;
    if (!SolveLeastSquares(columns, m_YData, solution)) {
        m_FitMessage = "A polynomial cannot be fitted: too few distinct x values.";
        return false;
    }
    // Checked before the model is stored, so a failed fit leaves the centre, scale and centred
    // coefficients untouched.
    for (double d : solution) {
        if (!std::isfinite(d)) {
            m_FitMessage = "A polynomial cannot be fitted to these values.";
            return false;
        }
    }
    m_Centre = m;
    m_Scale = h;
    m_Centred = solution;
    // Σ d_j·((x - m)/h)^j, with (x - m)^j expanded binomially; ascending powers.
    std::vector<double> ascending(count, 0.0);
    // With m = 3, h = 2 and a solution of 8 for j = 2, dj is 2 and the binomials run 1, 2, 1. This
    // adds 18, -12 and 2, that is 2(x - 3)² = 2x² - 12x + 18.
    for (size_t j = 0; j < count; ++j) {
        const double dj = solution[j] / std::pow(h, static_cast<double>(j));
        double binomial = 1.0;
        for (size_t k = 0; k <= j; ++k) {
            ascending[k] += dj * binomial * std::pow(-m, static_cast<double>(j - k));
            binomial = binomial * static_cast<double>(j - k) / static_cast<double>(k + 1);
        }
    }
    m_Coefficients.assign(ascending.rbegin(), ascending.rend());
    // x^d, ..., x, 1 at every x, in the coefficients' order.
    std::vector<std::vector<double>> powers(count);
    for (size_t j = 0; j < count; ++j)
        for (double x : m_XData)
            powers[j].push_back(std::pow(x, static_cast<double>(count - 1 - j)));
    ZeroRoundingNoise(powers);
    return true;
}

std::string PolynomialCurveFit::BuildEquation() const
{
    // Without a full set of coefficients there is no equation to print.
    if (m_Coefficients.size() != CoefficientCount())
        return {};
    // Terms of a zero coefficient are left out; the constant always stays.
    std::string terms;
    for (int power = m_Degree; power >= 1; --power) {
        // Highest power first: in a cubic, x³ is at index 0 and the constant at index 3.
        const double c = m_Coefficients[static_cast<size_t>(m_Degree - power)];
        if (c == 0.0)
            continue;
        terms += FormatCoefficient(c) + "x" + (power > 1 ? PowerText(power) : "") + "+";
    }
    return "y = " + terms + FormatCoefficient(m_Coefficients[static_cast<size_t>(m_Degree)]);
}

} // namespace quenmark
