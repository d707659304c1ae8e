#include "quenmark/core/exponential_curve_fit.h"

#include <cmath>
#include <vector>

namespace quenmark {

ExponentialCurveFit::ExponentialCurveFit(std::vector<double> xData, std::vector<double> yData)
    : CurveFit(std::move(xData), std::move(yData))
{
    Compute();
}

double ExponentialCurveFit::Evaluate(double x) const
{
    if (m_Coefficients.size() < 2)
        return -1.0;
    return m_Coefficients[0] * std::exp(m_Coefficients[1] * x);
}

void ExponentialCurveFit::Fit()
{
    if (!HasEnoughPoints())
        return;
    for (double y : m_YData) {
        if (!(y > 0.0)) {
            m_FitMessage = "An exponential cannot be fitted to y values of 0 or below.";
            return;
        }
    }
    // Minimises Σ y·(ln y − s0 − s1·x)²: each row of [1, x] and ln y weighted by √y.
    const size_t n = m_XData.size();
    const double meanX = Mean(m_XData);
    std::vector<double> weight(n), weightedX(n), rhs(n);
    for (size_t i = 0; i < n; ++i) {
        const double w = std::sqrt(m_YData[i]);
        weight[i] = w;
        weightedX[i] = w * (m_XData[i] - meanX);
        rhs[i] = w * std::log(m_YData[i]);
    }
    std::vector<double> solution;
    if (!SolveLeastSquares({weight, weightedX}, rhs, solution)) {
        m_FitMessage = "An exponential cannot be fitted: the x values do not vary.";
        return;
    }
    m_Coefficients = {std::exp(solution[0] - solution[1] * meanX), solution[1]};
}

std::string ExponentialCurveFit::BuildEquation() const
{
    return "y = " + FormatCoefficient(m_Coefficients[0]) + "(exp^" + FormatCoefficient(m_Coefficients[1]) +
           "x)";
}

} // namespace quenmark
