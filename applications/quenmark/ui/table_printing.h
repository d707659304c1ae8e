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

// What a print of a window's shown page holds. A shown Results tab and a
// comparison's Summary print their own pages alone (ResultsPrintPages,
// SummaryPrintPages), which hold every table they show; elsewhere the table
// printed comes first, then the graphs the page shows, in the page's order,
// each on a page of its own as wide as the page and of its shape on screen. A
// graph gone by the time its page prints leaves the page blank.
struct PagePrint
{
    bool table = true;
    std::vector<ExtraPrintPage> pages;
};
PagePrint PrintOfPage(QWidget& page);

// The chart at the room's top left, as wide as the room and of its shape on
// screen (never flatter than 2:3), as far as the room's height goes.
void PrintChartAcross(QPainter& painter, CChartCtrlV2& chart, const QRect& room, int dpi);

} // namespace quenmark
