/*
 * Fits a logarithmic curve as a straight line over ln x, so the line fitting itself is shared with
 * the linear fit. Evaluate must therefore take the logarithm before asking m_Line.
 */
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
    return IsFitted() ? m_Line.At(std::log(x)) : 0.0;
}

bool LogarithmicCurveFit::Fit()
{
    if (!HasEnoughPoints())
        return false;
    std::vector<double> logX;
    logX.reserve(m_XData.size());
    for (double x : m_XData) {
        // Written as a negated comparison so that NaN is refused too; x <= 0.0 would let it
        // through.
        if (!(x > 0.0)) {
            m_FitMessage = "A logarithmic curve cannot be fitted to x values of 0 or below.";
            return false;
        }
        logX.push_back(std::log(x));
    }
    if (!FitLine(logX, m_Line)) {
        m_FitMessage = "A logarithmic curve cannot be fitted: the x values do not vary.";
        return false;
    }
    // The constant comes first here, the reverse of the linear fit, so the columns below are ones
    // and then logX.
    m_Coefficients = {m_Line.Intercept(), m_Line.slope};
    ZeroRoundingNoise({std::vector<double>(logX.size(), 1.0), logX});
    return true;
}

std::string LogarithmicCurveFit::BuildEquation() const
{
    if (m_Coefficients.size() < 2)
        return {};
    if (m_Coefficients[1] == 0.0)
        return "y = " + FormatCoefficient(m_Coefficients[0]);
    return "y = " + FormatCoefficient(m_Coefficients[0]) + " + " + FormatCoefficient(m_Coefficients[1]) +
           "* lnx";
}

} // namespace quenmark
