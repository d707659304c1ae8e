#pragma once

#include "quenmark/core/curve_fit.h"

#include <array>
#include <string>
#include <vector>

namespace quenmark {

// Everything the curve-fit details dialog shows of a fit, as texts.
struct CurveFitDetails
{
    std::string type;
    std::string equation;
    std::array<std::string, 4> labels{"C1", "C2", "C3", "C4"};
    std::array<std::string, 4> coefficients;
    std::array<bool, 4> rowShown{true, true, true, true};
    std::string xAxisName;
    std::string yAxisName;
    std::string startX;
    std::string endX;
    std::string startY;
    std::string endY;
    // Set, cycle, phase and repeat of each of the fit's filters.
    std::vector<std::array<std::string, 4>> filters;
};

CurveFitDetails MakeCurveFitDetails(const CurveFit& fit);

} // namespace quenmark
