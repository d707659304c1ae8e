#pragma once

#include "quenmark/core/chart_filter.h"

#include <string>
#include <vector>

namespace quenmark {

// Kind codes as the add-curve-fit dialog, the details dialog and the "CURVEFIT," line use them.
enum CurveFitKind : int
{
    CurveFitLinear = 0,
    CurveFitPolynomial2 = 1,
    CurveFitPolynomial3 = 2,
    CurveFitExponential = 3,
    CurveFitLogarithmic = 4,
};

// The type name shown for a kind; empty for an unknown code.
std::string CurveFitKindName(int kind);

// Names and delimits a fit.
struct CurveFitRange
{
    double startX = -1;
    double endX = -1;
    std::string name;
    int kind = -1;
};

// A model fitted by least squares to x/y data. Construction (in the kinds)
// computes everything at once: coefficients, fitted values, R² and the equation
// text. Data that cannot be fitted leaves no coefficients and says why in
// GetFitMessage; no NaN is ever stored as a coefficient or as R².
class CurveFit
{
public:
    virtual ~CurveFit() = default;

    virtual double Evaluate(double x) const = 0;
    // Fits again to new data, exactly as construction does.
    void Refit(std::vector<double> xData, std::vector<double> yData);

    std::vector<double> GetCoefficients() const { return m_Coefficients; }
    std::string GetName() const { return m_Name; }
    std::string GetEquation() const { return m_Equation; }
    std::vector<double> GetFittedValues() const { return m_FittedValues; }
    std::vector<double> GetXData() const { return m_XData; }
    std::vector<double> GetYData() const { return m_YData; }
    std::vector<ChartFilter> GetChartFilters() const { return m_ChartFilters; }
    CurveFitRange GetRange() const;
    // -1 until computed; stays -1 when R² is undefined (constant y data).
    double GetRSquared() const { return m_RSquared; }
    std::string GetXAxisName() const { return m_XAxisName; }
    std::string GetYAxisName() const { return m_YAxisName; }
    // Why the fit has no coefficients or no R²; empty when all went well.
    std::string GetFitMessage() const { return m_FitMessage; }
    bool HasCoefficients() const { return !m_Coefficients.empty(); }
    // The details dialog's pre-filled values; never changed.
    double GetInitialGuess1() const { return m_InitialGuess1; }
    double GetInitialGuess2() const { return m_InitialGuess2; }

    void SetRange(const CurveFitRange& range);
    void SetAxisNames(const std::string& xAxisName, const std::string& yAxisName);
    void SetChartFilters(const std::vector<ChartFilter>& filters);

    // The "CURVEFIT," line of the analysis template, ending in a line feed.
    std::string ToTemplateLine() const;

    // The number text of equation texts: "%3.2e", fixed with 2 decimals for exponents -2..2.
    static std::string FormatCoefficient(double value);

protected:
    CurveFit(std::vector<double> xData, std::vector<double> yData);
    // Runs the kind's fit, the fitted values, R² and the equation text.
    void Compute();

    // Fills m_Coefficients or sets m_FitMessage.
    virtual void Fit() = 0;
    // Called only with coefficients present.
    virtual std::string BuildEquation() const = 0;
    virtual size_t CoefficientCount() const = 0;

    // Least-squares solve of design · c ≈ rhs (n rows, columns = coefficients)
    // by column-pivoting QR; false when the columns are not independent.
    static bool SolveLeastSquares(const std::vector<std::vector<double>>& designColumns,
                                  const std::vector<double>& rhs, std::vector<double>& solution);
    // Fits work on x less its mean: the columns of the design then stay
    // independent when x carries a large offset (milliseconds deep into a test).
    static double Mean(const std::vector<double>& values);
    // Checks the point count against the coefficient count; sets the message.
    bool HasEnoughPoints();
    // The least-squares line y = slope·u + intercept through m_YData; false when
    // u does not vary.
    bool FitLine(const std::vector<double>& u, double& slope, double& intercept) const;

    std::vector<double> m_XData;
    std::vector<double> m_YData;
    std::vector<double> m_Coefficients;
    std::string m_FitMessage;

private:
    void ComputeFittedValues();
    void ComputeRSquared();

    std::vector<ChartFilter> m_ChartFilters;
    double m_StartX = -1;
    double m_EndX = -1;
    std::string m_Name;
    int m_Kind = -1;
    std::vector<double> m_FittedValues;
    std::string m_XAxisName;
    std::string m_YAxisName;
    double m_RSquared = -1;
    double m_InitialGuess1 = -1;
    double m_InitialGuess2 = -1;
    std::string m_Equation;
};

} // namespace quenmark
