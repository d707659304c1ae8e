#pragma once

#include "quenmark/controls/core/colour.h"
#include "quenmark/core/curve_fit.h"

#include <memory>

namespace quenmark {

// A row of the curve-fit table as the graphs read it: the fit and its colour.
// Fits are shared: the table, the saved layout and result panels hold the same
// fit, which lives as long as one of them does.
struct CurveFitRow
{
    std::shared_ptr<const CurveFit> fit;
    ColorRef colour = 0;
};

} // namespace quenmark
