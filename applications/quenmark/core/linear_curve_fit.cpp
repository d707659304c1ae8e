#include "quenmark/core/linear_curve_fit.h"

#include <vector>

namespace quenmark {

LinearCurveFit::LinearCurveFit(std::vector<double> xData, std::vector<double> yData)
    : CurveFit(std::move(xData), std::move(yData))
{
    Compute();
}

double LinearCurveFit::Evaluate(double x) const
{
    if (m_Coefficients.size() < 2)
        return 0.0;
    return m_Coefficients[0] * x + m_Coefficients[1];
}

void LinearCurveFit::Fit()
{
    if (!HasEnoughPoints())
        return;
    // QR of [x - x̄, 1] rather than the normal equations.
    const double meanX = Mean(m_XData);
    std::vector<double> centred;
    for (double x : m_XData)
        centred.push_back(x - meanX);
    const std::vector<double> ones(m_XData.size(), 1.0);
    std::vector<double> solution;
    if (!SolveLeastSquares({centred, ones}, m_YData, solution)) {
        m_FitMessage = "A line cannot be fitted: the x values do not vary.";
        return;
    }
    m_Coefficients = {solution[0], solution[1] - solution[0] * meanX};
}

std::string LinearCurveFit::BuildEquation() const
{
    return "y = " + FormatCoefficient(m_Coefficients[0]) + "x + " + FormatCoefficient(m_Coefficients[1]);
}

} // namespace quenmark
