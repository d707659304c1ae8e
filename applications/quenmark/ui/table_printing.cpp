#include "quenmark/ui/table_printing.h"

#include "quenmark/controls/chart_ctrl.h"
#include "quenmark/core/print_table_choice.h"
#include "quenmark/data/results_view.h"
#include "quenmark/data/summary_view.h"
#include "quenmark/ui/results_printing.h"

#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QWidget>

#include <algorithm>

namespace quenmark {

CGridCtrl* PrintedTableOf(QWidget& page)
{
    const QList<CGridCtrl*> tables = page.findChildren<CGridCtrl*>();
    // The page's own focus: where the user worked last, even while a menu has the keyboard.
    const QWidget* focus = page.focusWidget();
    std::vector<PrintableTable> states;
    states.reserve(tables.size());
    for (const CGridCtrl* table : tables) {
        PrintableTable state;
        state.shown = table->window() == page.window() && table->isVisibleTo(&page);
        state.focused = focus && (focus == table || table->isAncestorOf(focus));
        states.push_back(state);
    }
    const std::optional<std::size_t> chosen = ChoosePrintedTable(states);
    return chosen ? tables[static_cast<qsizetype>(*chosen)] : nullptr;
}

void PrintChartAcross(QPainter& painter, CChartCtrlV2& chart, const QRect& room, int dpi)
{
    if (chart.width() <= 0 || room.isEmpty())
        return;
    // A graph spread wide across a large screen would print as a strip with
    // room for one tick label: it is never flatter than two high for three wide.
    const qint64 shaped = static_cast<qint64>(room.width()) * chart.height() / chart.width();
    const int height =
        static_cast<int>(std::min<qint64>(room.height(), std::max<qint64>(shaped, room.width() * 2 / 3)));
    painter.save();
    painter.translate(room.topLeft());
    chart.PrintPage(painter, QRect(0, 0, room.width(), height), dpi);
    painter.restore();
}

PagePrint PrintOfPage(QWidget& page)
{
    // A Results tab prints its panels, each fit's graph with its table; a
    // comparison its axes' panels: their pages hold every table they show.
    for (const ResultsView* results : page.findChildren<ResultsView*>())
        if (results->isVisibleTo(&page))
            return {false, ResultsPrintPages(*results)};
    if (const auto* summary = qobject_cast<const SummaryView*>(&page))
        return {false, SummaryPrintPages(*summary)};
    PagePrint print;
    std::vector<ExtraPrintPage>& pages = print.pages;
    for (CChartCtrlV2* chart : page.findChildren<CChartCtrlV2*>()) {
        if (chart->window() != page.window() || !chart->isVisibleTo(&page) || chart->width() <= 0)
            continue;
        pages.push_back([chart = QPointer<CChartCtrlV2>(chart)](QPainter& painter, QPrinter& printer) {
            if (!chart)
                return;
            PrintChartAcross(
                painter, *chart,
                QRect(QPoint(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size()),
                printer.resolution());
        });
    }
    return print;
}

} // namespace quenmark
