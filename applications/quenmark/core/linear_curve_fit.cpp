/*
 * Fits a straight line through the points on construction and keeps it twice: m_Line for
 * evaluating, m_Coefficients for the equation text.
 */
#include "quenmark/core/linear_curve_fit.h"

#include <vector>

namespace quenmark {

LinearCurveFit::LinearCurveFit(std::vector<double> xData, std::vector<double> yData)
    : CurveFit(std::move(xData), std::move(yData))
{
    // Called here and not left to the base constructor, where a virtual call would not yet reach
    // this class's Fit.
    Compute();
}

double LinearCurveFit::Evaluate(double x) const
{
    return IsFitted() ? m_Line.At(x) : 0.0;
}

bool LinearCurveFit::Fit()
{
    if (!HasEnoughPoints())
        return false;
    if (!FitLine(m_XData, m_Line)) {
        m_FitMessage = "A line cannot be fitted: the x values do not vary.";
        return false;
    }
    m_Coefficients = {m_Line.slope, m_Line.Intercept()};
    // One column of values per coefficient, in the same order: x for the slope, ones for the
    // intercept.
    ZeroRoundingNoise({m_XData, std::vector<double>(m_XData.size(), 1.0)});
    return true;
}

std::string LinearCurveFit::BuildEquation() const
{
    if (m_Coefficients.size() < 2)
        return {};
    if (m_Coefficients[0] == 0.0)
        return "y = " + FormatCoefficient(m_Coefficients[1]);
    return "y = " + FormatCoefficient(m_Coefficients[0]) + "x + " + FormatCoefficient(m_Coefficients[1]);
}

} // namespace quenmark
