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

// R²'s decimals wherever a fit's R² is shown, exported or printed.
constexpr int kRSquaredDecimals = 6;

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
//
// Each kind fits and evaluates its model around the middle of the data (x less
// its mean): on a time axis in milliseconds deep into a long test the plain
// coefficients lose their digits to cancellation, or leave the range of
// numbers altogether, while the centred model keeps the fitted values and R²
// exact. The coefficients are derived from it; a fit whose coefficients cannot
// be represented keeps its model, values and equation but stores none.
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
    bool HasRSquared() const { return m_HasRSquared; }
    // R² in fixed notation, or "N/A" where it is undefined.
    std::string GetRSquaredText(int decimals) const;
    std::string GetXAxisName() const { return m_XAxisName; }
    std::string GetYAxisName() const { return m_YAxisName; }
    // Why the fit has no coefficients or no R²; empty when all went well.
    std::string GetFitMessage() const { return m_FitMessage; }
    bool HasCoefficients() const { return !m_Coefficients.empty(); }
    // The model was fitted: the fitted values, R² and the equation belong to it.
    bool IsFitted() const { return m_Fitted; }
    // The details dialog's pre-filled values; never changed.
    double GetInitialGuess1() const { return m_InitialGuess1; }
    double GetInitialGuess2() const { return m_InitialGuess2; }

    void SetRange(const CurveFitRange& range);
    void SetAxisNames(const std::string& xAxisName, const std::string& yAxisName);
    void SetChartFilters(const std::vector<ChartFilter>& filters);

    // The "CURVEFIT," line of the analysis template, ending in a line feed.
    std::string ToTemplateLine() const;

    // The number text of equation texts: the program's number rule.
    static std::string FormatCoefficient(double value);

protected:
    CurveFit(std::vector<double> xData, std::vector<double> yData);
    // Runs the kind's fit, the fitted values, R² and the equation text.
    void Compute();

    // Fits the kind's centred model and derives m_Coefficients from it; false
    // (with m_FitMessage set) when the data give no finite model.
    virtual bool Fit() = 0;
    // Called only for a fitted model.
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
    // Adds a sentence to the fit message.
    void AddMessage(const std::string& text);
    // Sets to zero each coefficient that is only rounding noise, so that no
    // equation shows "7.69e-16x" for a flat line: a term whose change across
    // the data is a negligible part of the y values, or a constant negligible
    // beside y and the terms it was taken from. terms[i] holds the function
    // that coefficient i multiplies at every x (all ones for the constant).
    void ZeroRoundingNoise(const std::vector<std::vector<double>>& terms);
    // Far below anything measured, far above the rounding of a fit.
    static constexpr double kNoiseRatio = 1e-10;

    // A straight line through the middle of its data: y = value + slope·(u − centre).
    struct CentredLine
    {
        double centre = 0;
        double value = 0;
        double slope = 0;

        double At(double u) const { return value + slope * (u - centre); }
        double Intercept() const { return value - slope * centre; }
    };
    // The least-squares line through (u, m_YData); false when u does not vary
    // or the line is not finite.
    bool FitLine(const std::vector<double>& u, CentredLine& line) const;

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
    bool m_HasRSquared = false;
    double m_InitialGuess1 = -1;
    double m_InitialGuess2 = -1;
    std::string m_Equation;
    bool m_Fitted = false;
};

} // namespace quenmark
