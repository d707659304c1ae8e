#pragma once

#include "quenmark/controls/grid_ctrl.h"

#include <vector>

class QWidget;

namespace quenmark {

class CChartCtrlV2;

// The table of a window's shown page that the print commands print (see
// ChoosePrintedTable); null when the page shows none. Tables in windows of
// their own (dialogs) are not the page's.
CGridCtrl* PrintedTableOf(QWidget& page);

// The graphs the page shows, in the page's order: each prints on a page of
// its own after the table, as wide as the page and of its shape on screen.
// A graph gone by the time its page prints leaves the page blank.
std::vector<ExtraPrintPage> PrintedGraphsOf(QWidget& page);

} // namespace quenmark
