#pragma once

#include "window_checks/window_tour.h"

#include <vector>

namespace quenmark {

class CMainFrame;

// The analysis program's windows in the order a person meets them on the test
// open in `frame`: the test's tabs, the dialogs and tool windows their buttons
// and the menus open, the Results tab after a material modelling, and the
// test closed and opened again with each of its tabs. Touring changes the test's analysis as a person's
// clicks would (dimensions, a curve fit, results): tour a copy of a test.
std::vector<window_checks::TourStop> QuenmarkTour(CMainFrame& frame);

// The comparison's Summary of the tests Compare Tests offers, all ticked, and
// the test's window once the Summary is closed again: after the tour, on the
// test it left open.
std::vector<window_checks::TourStop> QuenmarkSummaryStops(CMainFrame& frame);

} // namespace quenmark
