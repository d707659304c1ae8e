/*
 * Creates fits by kind code and rebuilds them from template lines. Reading a line goes from the
 * field count through the filters to the source's data, then to CreateCurveFit, and finally puts
 * the range, names and filters on the new fit. Only the description comes from the line: the model
 * is always computed anew from the source's data.
 */
#include "quenmark/core/curve_fit_factory.h"

#include "platform/number_text.h"
#include "quenmark/core/exponential_curve_fit.h"
#include "quenmark/core/linear_curve_fit.h"
#include "quenmark/core/logarithmic_curve_fit.h"
#include "quenmark/core/polynomial_curve_fit.h"

namespace quenmark {

std::unique_ptr<CurveFit> CreateCurveFit(int kind, std::vector<double> xData, std::vector<double> yData)
{
    switch (kind) {
    case CurveFitLinear:
        return std::make_unique<LinearCurveFit>(std::move(xData), std::move(yData));
    case CurveFitPolynomial2:
        return std::make_unique<PolynomialCurveFit>(std::move(xData), std::move(yData), 2);
    case CurveFitPolynomial3:
        return std::make_unique<PolynomialCurveFit>(std::move(xData), std::move(yData), 3);
    case CurveFitExponential:
        return std::make_unique<ExponentialCurveFit>(std::move(xData), std::move(yData));
    case CurveFitLogarithmic:
        return std::make_unique<LogarithmicCurveFit>(std::move(xData), std::move(yData));
    default:
        return nullptr;
    }
}

std::unique_ptr<CurveFit> ReadCurveFitTemplateLine(const std::vector<std::string>& tokens,
                                                   const FitDataSource& source)
{
    constexpr size_t kFixedFields = 7;
    constexpr size_t kFilterFields = 5;
    // Twelve tokens are the fixed fields plus one filter; thirteen leave a remainder of 1 and are
    // refused. The size test comes first because the unsigned subtraction would wrap below seven.
    // Exactly seven tokens pass, with no filters.
    if (tokens.size() < kFixedFields || (tokens.size() - kFixedFields) % kFilterFields != 0)
        return nullptr;
    CurveFitRange range;
    // tokens[0] is not looked at, so the caller has to know already that this is a "CURVEFIT"
    // line.
    range.kind = orbisk::LeadingInt(tokens[1]);
    range.name = tokens[2];
    range.startX = orbisk::LeadingDouble(tokens[5]);
    range.endX = orbisk::LeadingDouble(tokens[6]);
    std::vector<ChartFilter> filters;
    for (size_t i = kFixedFields; i + kFilterFields <= tokens.size(); i += kFilterFields) {
        ChartFilter filter;
        if (!orbisk::ParseInt(tokens[i], filter.setNumber))
            return nullptr;
        filter.setName = tokens[i + 1];
        filter.cycle = tokens[i + 2];
        filter.phase = tokens[i + 3];
        filter.repeat = tokens[i + 4];
        filter.visible = true;
        // A single filter that does not fit drops the whole line, before any data are collected.
        if (!source.FilterFitsProtocol(filter))
            return nullptr;
        filters.push_back(filter);
    }
    FitData data = source.GetFitData(tokens[3], tokens[4], range.startX, range.endX, filters);
    if (data.x.empty() || data.y.empty())
        return nullptr;
    std::unique_ptr<CurveFit> fit = CreateCurveFit(range.kind, std::move(data.x), std::move(data.y));
    // Only an unknown kind ends here. A fit whose model failed is still returned, with the reason
    // in its message.
    if (!fit)
        return nullptr;
    // CreateCurveFit passes on only the data, so without these calls ToTemplateLine would write
    // kind -1 and empty names.
    fit->SetRange(range);
    fit->SetAxisNames(tokens[3], tokens[4]);
    fit->SetChartFilters(filters);
    return fit;
}

} // namespace quenmark
