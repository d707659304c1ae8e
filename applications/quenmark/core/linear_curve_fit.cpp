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
    double slope = 0.0;
    double intercept = 0.0;
    if (!FitLine(m_XData, slope, intercept)) {
        m_FitMessage = "A line cannot be fitted: the x values do not vary.";
        return;
    }
    m_Coefficients = {slope, intercept};
}

std::string LinearCurveFit::BuildEquation() const
{
    return "y = " + FormatCoefficient(m_Coefficients[0]) + "x + " + FormatCoefficient(m_Coefficients[1]);
}

} // namespace quenmark
