/*
 * Declares the straight-line fit, whose constructor already runs it; Evaluate then reads m_Line,
 * and gives 0 when the fit failed.
 */
#pragma once

#include "quenmark/core/curve_fit.h"

namespace quenmark {

// y = slope·x + intercept; coefficients [slope, intercept].
class LinearCurveFit final : public CurveFit
{
public:
    LinearCurveFit(std::vector<double> xData, std::vector<double> yData);

    double Evaluate(double x) const override;

private:
    bool Fit() override;
    std::string BuildEquation() const override;
    size_t CoefficientCount() const override { return 2; }

    CentredLine m_Line;
};

} // namespace quenmark
