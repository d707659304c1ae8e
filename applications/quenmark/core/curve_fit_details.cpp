/*
 * Turns a fit into the texts of the details dialog. The kind code from the fit's range picks the
 * type name, labels and visible rows, and the coefficients are written over the pre-filled guesses
 * last. SetRange has to come first: with the default kind -1 the type stays empty and all four
 * rows show.
 */
#include "quenmark/core/curve_fit_details.h"

#include "quenmark/core/text_helpers.h"

namespace quenmark {

CurveFitDetails MakeCurveFitDetails(const CurveFit& fit)
{
    CurveFitDetails details;
    const CurveFitRange range = fit.GetRange();
    // These texts survive only where no coefficient replaces them below, as in a fit that stores
    // none.
    details.coefficients[0] = NumberText(fit.GetInitialGuess1());
    details.coefficients[1] = NumberText(fit.GetInitialGuess2());
    details.equation = fit.GetEquation();
    details.type = CurveFitKindName(range.kind);
    details.xAxisName = fit.GetXAxisName();
    details.yAxisName = fit.GetYAxisName();
    details.startX = NumberText(range.startX);
    details.endX = NumberText(range.endX);
    // The y texts are the model's values at the range limits, not measured points.
    details.startY = NumberText(fit.Evaluate(range.startX));
    details.endY = NumberText(fit.Evaluate(range.endX));
    switch (range.kind) {
    case CurveFitLinear:
        details.labels[0] = "Slope";
        details.labels[1] = "Y-Intercept";
        details.rowShown = {true, true, false, false};
        break;
    case CurveFitPolynomial2:
        details.rowShown = {true, true, true, false};
        break;
    // The cubic uses the defaults, C1 to C4 with all four rows shown.
    case CurveFitPolynomial3:
        break;
    case CurveFitExponential:
    case CurveFitLogarithmic:
        details.rowShown = {true, true, false, false};
        break;
    default:
        break;
    }
    const std::vector<double> coefficients = fit.GetCoefficients();
    for (size_t i = 0; i < coefficients.size() && i < details.coefficients.size(); ++i)
        details.coefficients[i] = StringFormatExpOrFixed(coefficients[i], "%8.7e", 8);
    for (const ChartFilter& filter : fit.GetChartFilters())
        details.filters.push_back({filter.setName, filter.cycle, filter.phase, filter.repeat});
    return details;
}

} // namespace quenmark
