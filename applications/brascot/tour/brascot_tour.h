#pragma once

#include "window_checks/window_tour.h"

#include <filesystem>
#include <vector>

namespace brascot {

class CMainFrame;

// The live test's windows in `frame` (control panel, charts, video, stage
// view, log) as the main window opened, while a run goes on (it is stopped
// again) and with the main window made as small as it allows.
std::vector<window_checks::TourStop> BrascotTestWindowStops(CMainFrame& frame);

// The control program's windows in the order a person meets them with a live
// test open in `frame`: the test's windows (BrascotTestWindowStops) and each
// of them alone, every page of the hardware
// settings, and the dialogs of the Settings, Specimen, Tools and File menus
// the machine offers.
std::vector<window_checks::TourStop> BrascotMachineTour(CMainFrame& frame);

// The machine's tour, then the review of the stored test `recorded` (a test
// folder with images; with a tracking set, its displacement and strain
// settings too) with its tools, and its protocol in the stage view. The
// review closes the live test: it comes last.
std::vector<window_checks::TourStop> BrascotTour(CMainFrame& frame, const std::filesystem::path& recorded);

} // namespace brascot
