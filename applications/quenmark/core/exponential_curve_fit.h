#pragma once

#include "quenmark/core/curve_fit.h"

namespace quenmark {

// y = a·e^(b·x); coefficients [a, b]. The estimator is the least-squares fit of
// ln y weighted by y (a log-linear fit, not a nonlinear one); it needs y > 0.
// The model is kept as y = c·e^(b·(x − x̄)): far from x = 0 (a millisecond axis
// of a long test) a itself may lie beyond the range of numbers. The fit then
// stores no coefficients, says so, and shows a computed from its logarithm.
class ExponentialCurveFit final : public CurveFit
{
public:
    ExponentialCurveFit(std::vector<double> xData, std::vector<double> yData);

    double Evaluate(double x) const override;

private:
    bool Fit() override;
    std::string BuildEquation() const override;
    size_t CoefficientCount() const override { return 2; }
    // "%3.2e" of e^logValue, for values beyond the range of numbers.
    static std::string ScientificFromLog(double logValue);

    double m_Centre = 0;
    double m_ValueAtCentre = 0;
    double m_Rate = 0; // b
    double m_LogA = 0; // ln a
};

} // namespace quenmark
