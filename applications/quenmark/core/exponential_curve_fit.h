#pragma once

#include "quenmark/core/curve_fit.h"

namespace quenmark {

// y = a·e^(b·x); coefficients [a, b]. The estimator is the least-squares fit of
// ln y weighted by y (a log-linear fit, not a nonlinear one); it needs y > 0.
class ExponentialCurveFit final : public CurveFit
{
public:
    ExponentialCurveFit(std::vector<double> xData, std::vector<double> yData);

    double Evaluate(double x) const override;

private:
    void Fit() override;
    std::string BuildEquation() const override;
    size_t CoefficientCount() const override { return 2; }
};

} // namespace quenmark
