#include "quenmark/core/logarithmic_curve_fit.h"

#include <cmath>
#include <vector>

namespace quenmark {

LogarithmicCurveFit::LogarithmicCurveFit(std::vector<double> xData, std::vector<double> yData)
    : CurveFit(std::move(xData), std::move(yData))
{
    Compute();
}

double LogarithmicCurveFit::Evaluate(double x) const
{
    if (m_Coefficients.size() < 2)
        return 0.0;
    return m_Coefficients[0] + m_Coefficients[1] * std::log(x);
}

void LogarithmicCurveFit::Fit()
{
    if (!HasEnoughPoints())
        return;
    std::vector<double> logX;
    logX.reserve(m_XData.size());
    for (double x : m_XData) {
        if (!(x > 0.0)) {
            m_FitMessage = "A logarithmic curve cannot be fitted to x values of 0 or below.";
            return;
        }
        logX.push_back(std::log(x));
    }
    double slope = 0.0;
    double intercept = 0.0;
    if (!FitLine(logX, slope, intercept)) {
        m_FitMessage = "A logarithmic curve cannot be fitted: the x values do not vary.";
        return;
    }
    m_Coefficients = {intercept, slope};
}

std::string LogarithmicCurveFit::BuildEquation() const
{
    return "y = " + FormatCoefficient(m_Coefficients[0]) + " + " + FormatCoefficient(m_Coefficients[1]) +
           "* lnx";
}

} // namespace quenmark
