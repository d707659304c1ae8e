#pragma once

#include "quenmark/core/curve_fit.h"

namespace quenmark {

// y = a + b·ln x; coefficients [a, b]. Needs x > 0.
class LogarithmicCurveFit final : public CurveFit
{
public:
    LogarithmicCurveFit(std::vector<double> xData, std::vector<double> yData);

    double Evaluate(double x) const override;

private:
    bool Fit() override;
    std::string BuildEquation() const override;
    size_t CoefficientCount() const override { return 2; }

    CentredLine m_Line; // over ln x
};

} // namespace quenmark
