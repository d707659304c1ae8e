#pragma once

#include "quenmark/controls/grid_ctrl.h"

#include <vector>

namespace quenmark {

class ResultsView;
class SummaryView;

// The Results tab on paper: a page per axis panel (its heading and results)
// and a page per curve fit (the axis and fit names, the fit's table and its
// graph below, as wide as the page). A panel gone by the time its page prints
// leaves the page blank.
std::vector<ExtraPrintPage> ResultsPrintPages(const ResultsView& results);
// A comparison's Summary on paper: a page per axis panel still open, with its
// heading, its whole table, and the legend of its tests and fits beside their
// graph.
std::vector<ExtraPrintPage> SummaryPrintPages(const SummaryView& summary);

} // namespace quenmark
