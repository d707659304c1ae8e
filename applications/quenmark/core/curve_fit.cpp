/*
 * Runs the part of a least-squares fit that the kinds share. Compute clears the old results, lets
 * the kind's Fit build its model, and then derives fitted values, R² and the equation from it, in
 * that order. The solver, line and noise helpers are there for the kinds' Fit to call. The range,
 * axis names and filters only describe the fit and take no part in the calculation.
 */
#include "quenmark/core/curve_fit.h"

#include "platform/number_text.h"
#include "quenmark/core/template_fields.h"
#include "quenmark/core/text_helpers.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <utility>

namespace quenmark {

std::string CurveFitKindName(int kind)
{
    switch (kind) {
    case CurveFitLinear:
        return "Linear";
    case CurveFitPolynomial2:
        return "2nd Order Polynomial";
    case CurveFitPolynomial3:
        return "3rd Order Polynomial";
    case CurveFitExponential:
        return "Exponential";
    case CurveFitLogarithmic:
        return "Logarithmic";
    default:
        return {};
    }
}

// Only stores the data. Compute calls virtual methods of the kind, which cannot be reached while
// the base is under construction, so the kind has to call Compute itself.
CurveFit::CurveFit(std::vector<double> xData, std::vector<double> yData)
    : m_XData(std::move(xData)), m_YData(std::move(yData))
{
}

void CurveFit::Refit(std::vector<double> xData, std::vector<double> yData)
{
    m_XData = std::move(xData);
    m_YData = std::move(yData);
    Compute();
}

void CurveFit::Compute()
{
    // Clears every shared result first, so that the early returns below leave nothing of an
    // earlier fit behind after a Refit.
    m_Coefficients.clear();
    m_FittedValues.clear();
    m_RSquared = -1;
    m_HasRSquared = false;
    m_FitMessage.clear();
    m_Equation.clear();
    m_Fitted = false;
    if (m_XData.size() != m_YData.size()) {
        m_FitMessage = "The x and y data differ in length.";
        return;
    }
    if (m_XData.empty()) {
        m_FitMessage = "There is no data to fit.";
        return;
    }
    m_Fitted = Fit();
    if (!m_Fitted) {
        m_Coefficients.clear();
        ComputeFittedValues(); // the kind's value without a model
        return;
    }
    // One coefficient that is not finite discards the whole list, but m_Fitted stays true.
    // IsFitted and HasCoefficients can therefore differ.
    for (double c : m_Coefficients) {
        if (!std::isfinite(c)) {
            m_Coefficients.clear();
            AddMessage("The coefficients are beyond the range of numbers and are not stored.");
            break;
        }
    }
    // R² is taken from m_FittedValues, so these have to be computed first.
    ComputeFittedValues();
    ComputeRSquared();
    m_Equation = BuildEquation();
}

void CurveFit::AddMessage(const std::string& text)
{
    m_FitMessage += (m_FitMessage.empty() ? "" : " ") + text;
}

bool CurveFit::HasEnoughPoints()
{
    if (m_XData.size() >= CoefficientCount())
        return true;
    // Replaces the message instead of adding to it, so call this before anything that uses
    // AddMessage.
    m_FitMessage = orbisk::FormatC("This fit needs at least %zu data points.", CoefficientCount());
    return false;
}

double CurveFit::Mean(const std::vector<double>& values)
{
    double sum = 0.0;
    for (double v : values)
        sum += v;
    return values.empty() ? 0.0 : sum / static_cast<double>(values.size());
}

bool CurveFit::SolveLeastSquares(const std::vector<std::vector<double>>& designColumns,
                                 const std::vector<double>& rhs, std::vector<double>& solution)
{
    const Eigen::Index rows = static_cast<Eigen::Index>(rhs.size());
    const Eigen::Index cols = static_cast<Eigen::Index>(designColumns.size());
    Eigen::MatrixXd design(rows, cols);
    // Map reads as many values as rhs has from a bare pointer, with no length check, so no design
    // column may be shorter than rhs.
    for (Eigen::Index j = 0; j < cols; ++j)
        design.col(j) = Eigen::Map<const Eigen::VectorXd>(designColumns[static_cast<size_t>(j)].data(), rows);
    const Eigen::Map<const Eigen::VectorXd> b(rhs.data(), rows);
    const Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(design);
    // Dependent columns lower the rank, and so do too few points: two rows can never give rank 3.
    // Solving on regardless would return just one of many equally good solutions.
    if (qr.rank() < cols)
        return false;
    const Eigen::VectorXd c = qr.solve(b);
    solution.assign(c.data(), c.data() + c.size());
    return true;
}

// The centred column and the column of ones go in as slope and constant, so solution[0] is the
// slope and solution[1] the height at the mean. For u = {0, 5, 10} and y = {1, 11, 21} this gives
// centre 5, value 11 and slope 2, hence Intercept() = 11 - 2 · 5 = 1. u needs one value for each
// y.
bool CurveFit::FitLine(const std::vector<double>& u, CentredLine& line) const
{
    // QR of [u - ū, 1] rather than the normal equations.
    const double meanU = Mean(u);
    std::vector<double> centred;
    centred.reserve(u.size());
    for (double value : u)
        centred.push_back(value - meanU);
    const std::vector<double> ones(u.size(), 1.0);
    std::vector<double> solution;
    // For u = {5, 5, 5} the centred column is all zeros, the rank is 1 of 2 and no line results.
    if (!SolveLeastSquares({centred, ones}, m_YData, solution))
        return false;
    line = CentredLine{meanU, solution[1], solution[0]};
    return std::isfinite(line.centre) && std::isfinite(line.value) && std::isfinite(line.slope);
}

void CurveFit::ComputeFittedValues()
{
    m_FittedValues.clear();
    m_FittedValues.reserve(m_XData.size());
    for (double x : m_XData)
        m_FittedValues.push_back(Evaluate(x));
}

void CurveFit::ComputeRSquared()
{
    if (m_YData.empty() || m_FittedValues.empty())
        return;
    const double mean = Mean(m_YData);
    double ssTot = 0.0;
    double ssRes = 0.0;
    for (size_t i = 0; i < m_YData.size(); ++i) {
        ssTot += (m_YData[i] - mean) * (m_YData[i] - mean);
        ssRes += (m_YData[i] - m_FittedValues[i]) * (m_YData[i] - m_FittedValues[i]);
    }
    // With constant y this divides by zero, so the result counts only after the test below. An
    // ssRes above ssTot makes r2 negative, which is why m_HasRSquared, not the sign, tells whether
    // R² is defined.
    const double r2 = 1.0 - ssRes / ssTot;
    if (ssTot > 0.0 && std::isfinite(r2)) {
        m_RSquared = r2;
        m_HasRSquared = true;
        return;
    }
    AddMessage(ssTot > 0.0 ? "R² is undefined: the fitted values are beyond the range of numbers."
                           : "R² is undefined: the y data do not vary.");
}

std::string CurveFit::GetRSquaredText(int decimals) const
{
    return m_HasRSquared ? orbisk::FormatFixed(m_RSquared, decimals) : "N/A";
}

// Works in two passes, because a constant is judged against the sum of all varying terms, which is
// known only after the first. Varying terms are judged by their change over the data: with y up to
// 20 the limit is 2e-9, so a slope of 7.69e-16 over an x span of 100 changes y by 7.69e-14 and
// becomes 0.
void CurveFit::ZeroRoundingNoise(const std::vector<std::vector<double>>& terms)
{
    double yScale = 0.0;
    for (double y : m_YData)
        yScale = std::max(yScale, std::abs(y));
    std::vector<size_t> constants;
    double summed = yScale; // the size of what a constant was taken from
    for (size_t i = 0; i < terms.size() && i < m_Coefficients.size(); ++i) {
        const auto [lowest, highest] = std::minmax_element(terms[i].begin(), terms[i].end());
        // An empty term has no extremes to dereference.
        if (lowest == terms[i].end())
            return;
        if (*lowest == *highest) {
            constants.push_back(i);
            continue;
        }
        if (std::abs(m_Coefficients[i]) * (*highest - *lowest) <= kNoiseRatio * yScale)
            m_Coefficients[i] = 0.0;
        // A coefficient just set to zero adds nothing here.
        summed += std::abs(m_Coefficients[i]) * std::max(std::abs(*lowest), std::abs(*highest));
    }
    // With y up to 20 and a term 2x reaching x = 1e6, summed is 2000020 and the limit about 2e-4.
    // A constant of 1e-5 is then what rounding left of a large difference and becomes 0.
    for (size_t i : constants)
        if (std::abs(m_Coefficients[i] * terms[i].front()) <= kNoiseRatio * summed)
            m_Coefficients[i] = 0.0;
}

CurveFitRange CurveFit::GetRange() const
{
    return CurveFitRange{m_StartX, m_EndX, m_Name, m_Kind};
}

// Nothing is fitted again: the kind set here is a label for texts and the template line and does
// not change the model.
void CurveFit::SetRange(const CurveFitRange& range)
{
    m_StartX = range.startX;
    m_EndX = range.endX;
    m_Name = range.name;
    m_Kind = range.kind;
}

void CurveFit::SetAxisNames(const std::string& xAxisName, const std::string& yAxisName)
{
    m_XAxisName = xAxisName;
    m_YAxisName = yAxisName;
}

void CurveFit::SetChartFilters(const std::vector<ChartFilter>& filters)
{
    m_ChartFilters = filters;
}

// Seven fixed fields, then five for each filter. ReadCurveFitTemplateLine picks the fields by
// position, so both have to change together. "%f" keeps six decimals of the limits, and a filter's
// visible flag is not written.
std::string CurveFit::ToTemplateLine() const
{
    std::string line = "CURVEFIT," + orbisk::FormatInt(m_Kind) + "," + TemplateField(m_Name) + "," +
                       TemplateField(m_XAxisName) + "," + TemplateField(m_YAxisName) + "," +
                       orbisk::FormatC("%f", m_StartX) + "," + orbisk::FormatC("%f", m_EndX);
    for (const ChartFilter& filter : m_ChartFilters) {
        line += "," + orbisk::FormatInt(filter.setNumber) + "," + TemplateField(filter.setName) + "," +
                TemplateField(filter.cycle) + "," + TemplateField(filter.phase) + "," +
                TemplateField(filter.repeat);
    }
    return line + "\n";
}

std::string CurveFit::FormatCoefficient(double value)
{
    return NumberText(value);
}

} // namespace quenmark
