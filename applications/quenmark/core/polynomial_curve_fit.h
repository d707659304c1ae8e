#pragma once

#include "quenmark/core/curve_fit.h"

namespace quenmark {

// y = Σ c_i·x^i of degree 2 or 3; coefficients highest power first.
class PolynomialCurveFit final : public CurveFit
{
public:
    PolynomialCurveFit(std::vector<double> xData, std::vector<double> yData, int degree);

    double Evaluate(double x) const override;
    int GetDegree() const { return m_Degree; }

private:
    bool Fit() override;
    std::string BuildEquation() const override;
    size_t CoefficientCount() const override { return static_cast<size_t>(m_Degree) + 1; }

    int m_Degree;
    // The centred model: Σ d_j·t^j with t = (x − m_Centre) / m_Scale.
    double m_Centre = 0;
    double m_Scale = 1;
    std::vector<double> m_Centred;
};

} // namespace quenmark
