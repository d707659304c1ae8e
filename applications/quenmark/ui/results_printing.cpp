/*
 * Builds lists of functions that each paint one printed page from a results view or a summary. The
 * lists are made first and the functions run later, as their pages print, so they hold their
 * panels through QPointer, which turns null when a panel is destroyed, and check it before
 * drawing. Within a page a rectangle of free room is handed down: the heading and table helpers
 * draw at its top and return what is left below, so their calls must run from top to bottom, and a
 * graph takes the rest.
 */
#include "quenmark/ui/results_printing.h"

#include "quenmark/data/axis_overview.h"
#include "quenmark/data/curve_fit_results.h"
#include "quenmark/data/results_view.h"
#include "quenmark/data/summary_container.h"
#include "quenmark/data/summary_view.h"
#include "quenmark/data/test_data_graph.h"
#include "quenmark/ui/table_printing.h"

#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPrinter>

#include <algorithm>
#include <numeric>

namespace quenmark {

namespace {

// The size alone is kept and the corner put at 0,0, since a painter on a printer outside full-page
// mode has its origin at the corner of the printable area.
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
    // Measured for the painter's device, as a point size covers more pixels on a printer than on a
    // screen. A font 40 pixels high gets a band of 60.
    const int height = QFontMetrics(font, painter.device()).height() * 3 / 2;
    painter.drawText(QRect(room.left(), room.top(), room.width(), height),
                     Qt::AlignHCenter | Qt::AlignVCenter, text);
    room.setTop(room.top() + height);
    return room;
}

// The font a row of the table prints in: headings bold.
QFont RowFont(QFont font, const CGridCtrl& table, int row)
{
    font.setBold(row < table.GetFixedRowCount());
    return font;
}

// The table's columns as on screen, in ruled rows: names left, values right,
// headings centred in bold; the letters smaller where the columns would be
// wider than the room. Each column is as wide as its widest text in the font
// that text prints in, so a bold heading is never cut. The room below it.
QRect PrintTable(QPainter& painter, const CGridCtrl& table, QRect room)
{
    QFont font(QStringLiteral("Segoe UI"));
    std::vector<int> widths(static_cast<size_t>(table.GetColumnCount()));
    int pad = 0;
    // Tries 10 points and goes down one at a time until the columns fit. At 6 points it stops
    // whatever the width, so the loop ends for a table of any size.
    for (int points = 10;; --points) {
        font.setPointSize(points);
        pad = QFontMetrics(font, painter.device()).horizontalAdvance(QLatin1Char('M'));
        // The widths start from zero at each size; std::max below would otherwise keep those of
        // the larger letters and the table would never seem to shrink.
        std::fill(widths.begin(), widths.end(), 0);
        for (int r = 0; r < table.GetRowCount(); ++r) {
            const QFontMetrics metrics(RowFont(font, table, r), painter.device());
            for (int c = 0; c < table.GetColumnCount(); ++c) {
                const int text = metrics.horizontalAdvance(QString::fromStdString(table.GetItemText(r, c)));
                int& width = widths[static_cast<size_t>(c)];
                // The padding counts on both sides: a text of 50 with a pad of 10 needs 70. An
                // empty column still gets two pads.
                width = std::max(width, text + 2 * pad);
            }
        }
        if (std::accumulate(widths.begin(), widths.end(), 0) <= room.width() || points <= 6)
            break;
    }
    painter.setFont(font);
    const QFontMetrics metrics(font, painter.device());
    const int row = metrics.height() * 8 / 5;
    const int total = std::accumulate(widths.begin(), widths.end(), 0);
    // Centres the table: 600 wide in a room of 1000, it starts 200 in. One wider than the room
    // starts at the room's left edge instead of before it.
    const int left = room.left() + std::max(0, (room.width() - total) / 2);
    painter.setPen(QPen(Qt::black, std::max(1, metrics.lineWidth())));
    int y = room.top();
    for (int r = 0; r < table.GetRowCount(); ++r) {
        const bool heading = r < table.GetFixedRowCount();
        painter.setFont(RowFont(font, table, r));
        int x = left;
        for (int c = 0; c < table.GetColumnCount(); ++c) {
            const QRect cell(x, y, widths[static_cast<size_t>(c)], row);
            painter.drawRect(cell);
            const Qt::Alignment along = heading ? Qt::AlignHCenter : c == 0 ? Qt::AlignLeft : Qt::AlignRight;
            // Takes off the same pad on both sides that the width was given, so the widest text
            // just fits.
            painter.drawText(cell.adjusted(pad, 0, -pad, 0), along | Qt::AlignVCenter,
                             QString::fromStdString(table.GetItemText(r, c)));
            x += widths[static_cast<size_t>(c)];
        }
        y += row;
    }
    // The rows set their own fonts on the painter; this puts the plain one back.
    painter.setFont(font);
    // y is already below the last row, so one more row height leaves a gap before whatever comes
    // next.
    room.setTop(y + row);
    return room;
}

// The legend's entries one under the other at the room's left, each in its
// colour after a short line of it; the width they take.
int PrintLegend(QPainter& painter, const QListWidget& legend, const QRect& room)
{
    QFont font(QStringLiteral("Segoe UI"));
    font.setPointSize(9);
    painter.setFont(font);
    const QFontMetrics metrics(font, painter.device());
    const int line = metrics.height() * 5 / 4;
    const int sample = metrics.horizontalAdvance(QStringLiteral("MM"));
    int widest = 0;
    for (int i = 0; i < legend.count(); ++i) {
        const QListWidgetItem& item = *legend.item(i);
        const int y = room.top() + i * line;
        const QColor colour = item.foreground().color();
        painter.setPen(QPen(colour, std::max(2, metrics.lineWidth() * 2)));
        painter.drawLine(room.left(), y + line / 2, room.left() + sample, y + line / 2);
        painter.setPen(colour);
        // The text starts one and a half samples in, which leaves half a sample after the line:
        // with a sample of 40, at 60.
        painter.drawText(QRect(room.left() + sample * 3 / 2, y, room.width(), line),
                         Qt::AlignLeft | Qt::AlignVCenter, item.text());
        widest = std::max(widest, sample * 3 / 2 + metrics.horizontalAdvance(item.text()));
    }
    painter.setPen(Qt::black);
    // Adds one sample as a gap to the right: a sample of 40 and a widest text of 100 give 60 + 100
    // + 40 = 200. An empty legend takes no width, so the graph keeps the whole room.
    return legend.count() > 0 ? widest + sample : 0;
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

// The axis panel is needed for its title, so the page stays blank if either panel is gone.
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

// One axis of a comparison: its heading, its table, then the legend of its
// tests and fits beside their graph.
ExtraPrintPage SummaryPage(SummaryContainer* panel)
{
    return [panel = QPointer<SummaryContainer>(panel)](QPainter& painter, QPrinter& printer) {
        if (!panel)
            return;
        QRect room = PrintHeading(painter, panel->Title()->text(), 14, PageRoom(printer));
        room = PrintTable(painter, *panel->GetGrid(), room);
        // Asks whether the graph is hidden within its own panel, so a panel that is itself out of
        // sight still prints its graph.
        if (!panel->Graph()->isVisibleTo(panel))
            return;
        const int legend = PrintLegend(painter, *panel->Legend(), room);
        // Moves the left edge alone: a legend of 200 in a room of 1000 leaves the graph 800.
        PrintChartAcross(painter, *panel->Graph()->Chart(), room.adjusted(legend, 0, 0, 0),
                         printer.resolution());
    };
}

} // namespace

std::vector<ExtraPrintPage> SummaryPrintPages(const SummaryView& summary)
{
    std::vector<ExtraPrintPage> pages;
    // Closed panels are left out as the list is built; one closed but not destroyed after that
    // still prints.
    for (SummaryContainer* panel : summary.Panels())
        if (!panel->IsClosed())
            pages.push_back(SummaryPage(panel));
    return pages;
}

std::vector<ExtraPrintPage> ResultsPrintPages(const ResultsView& results)
{
    std::vector<ExtraPrintPage> pages;
    // The fits follow their own axis: two axes with two fits and one fit give five pages, in the
    // order axis, fit, fit, axis, fit.
    for (AxisOverview* panel : results.GetAxisPanels()) {
        pages.push_back(AxisPage(panel));
        for (CurveFitResults* fit : panel->GetCurveFitPanels())
            pages.push_back(FitPage(panel, fit));
    }
    return pages;
}

} // namespace quenmark
