#pragma once

#include "quenmark/controls/grid_ctrl.h"

#include <vector>

class QPainter;
class QRect;
class QWidget;

namespace quenmark {

class CChartCtrlV2;

// The table of a window's shown page that the print commands print (see
// ChoosePrintedTable); null when the page shows none. Tables in windows of
// their own (dialogs) are not the page's.
CGridCtrl* PrintedTableOf(QWidget& page);

// The pages printed after the table: a shown Results tab's panels
// (ResultsPrintPages); elsewhere the graphs the page shows, in the page's
// order, each on a page of its own as wide as the page and of its shape on
// screen. A graph gone by the time its page prints leaves the page blank.
std::vector<ExtraPrintPage> PagesAfterTableOf(QWidget& page);

// The chart at the room's top left, as wide as the room and of its shape on
// screen, as far as the room's height goes.
void PrintChartAcross(QPainter& painter, CChartCtrlV2& chart, const QRect& room, int dpi);

} // namespace quenmark
