#include "quenmark/ui/results_printing.h"

#include "quenmark/data/axis_overview.h"
#include "quenmark/data/curve_fit_results.h"
#include "quenmark/data/results_view.h"
#include "quenmark/data/test_data_graph.h"
#include "quenmark/ui/table_printing.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPrinter>

#include <algorithm>

namespace quenmark {

namespace {

QRect PageRoom(const QPrinter& printer)
{
    return QRect(QPoint(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
}

// A bold heading at the top of what is left of the page; the room below it.
QRect PrintHeading(QPainter& painter, const QString& text, int pointSize, QRect room)
{
    QFont font(QStringLiteral("Segoe UI"));
    font.setPointSize(pointSize);
    font.setBold(true);
    painter.setFont(font);
    const int height = QFontMetrics(font, painter.device()).height() * 3 / 2;
    painter.drawText(QRect(room.left(), room.top(), room.width(), height),
                     Qt::AlignHCenter | Qt::AlignVCenter, text);
    room.setTop(room.top() + height);
    return room;
}

// The table's two columns as on screen, names left and values right, in
// ruled rows; the room below it.
QRect PrintTable(QPainter& painter, const CGridCtrl& table, QRect room)
{
    QFont font(QStringLiteral("Segoe UI"));
    font.setPointSize(10);
    painter.setFont(font);
    const QFontMetrics metrics(font, painter.device());
    const int row = metrics.height() * 8 / 5;
    const int pad = metrics.horizontalAdvance(QLatin1Char('M'));
    int nameWidth = 0;
    int valueWidth = 0;
    for (int r = 0; r < table.GetRowCount(); ++r) {
        nameWidth =
            std::max(nameWidth, metrics.horizontalAdvance(QString::fromStdString(table.GetItemText(r, 0))));
        valueWidth =
            std::max(valueWidth, metrics.horizontalAdvance(QString::fromStdString(table.GetItemText(r, 1))));
    }
    nameWidth += 2 * pad;
    valueWidth += 2 * pad;
    const int left = room.left() + std::max(0, (room.width() - nameWidth - valueWidth) / 2);
    painter.setPen(QPen(Qt::black, std::max(1, metrics.lineWidth())));
    int y = room.top();
    for (int r = 0; r < table.GetRowCount(); ++r) {
        const QRect name(left, y, nameWidth, row);
        const QRect value(left + nameWidth, y, valueWidth, row);
        painter.drawRect(name);
        painter.drawRect(value);
        painter.drawText(name.adjusted(pad, 0, -pad, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromStdString(table.GetItemText(r, 0)));
        painter.drawText(value.adjusted(pad, 0, -pad, 0), Qt::AlignRight | Qt::AlignVCenter,
                         QString::fromStdString(table.GetItemText(r, 1)));
        y += row;
    }
    room.setTop(y + row);
    return room;
}

ExtraPrintPage AxisPage(AxisOverview* panel)
{
    return [panel = QPointer<AxisOverview>(panel)](QPainter& painter, QPrinter& printer) {
        if (!panel)
            return;
        const QRect room = PrintHeading(painter, panel->Title()->text(), 14, PageRoom(printer));
        PrintTable(painter, *panel->GetGrid(), room);
    };
}

ExtraPrintPage FitPage(AxisOverview* axis, CurveFitResults* fit)
{
    return [axis = QPointer<AxisOverview>(axis), fit = QPointer<CurveFitResults>(fit)](QPainter& painter,
                                                                                       QPrinter& printer) {
        if (!axis || !fit)
            return;
        QRect room = PrintHeading(painter, axis->Title()->text(), 14, PageRoom(printer));
        room = PrintHeading(painter, QString::fromStdString(fit->GetName()), 12, room);
        room = PrintTable(painter, *fit->GetGrid(), room);
        PrintChartAcross(painter, *fit->Graph()->Chart(), room, printer.resolution());
    };
}

} // namespace

std::vector<ExtraPrintPage> ResultsPrintPages(const ResultsView& results)
{
    std::vector<ExtraPrintPage> pages;
    for (AxisOverview* panel : results.GetAxisPanels()) {
        pages.push_back(AxisPage(panel));
        for (CurveFitResults* fit : panel->GetCurveFitPanels())
            pages.push_back(FitPage(panel, fit));
    }
    return pages;
}

} // namespace quenmark
