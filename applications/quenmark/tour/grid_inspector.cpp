/*
 * Checks the cells of a grid for text that does not fit, using the grid's own text rectangle and
 * format translation so that the verdict follows the drawing. InspectGrid reports sideways
 * scrolling, then picks the plain text cells that lie wholly in view and hands them to CheckCell.
 * That looks at the height first and then at the one rule that suits the cell's format, so a cell
 * yields one finding at most.
 */
#include "quenmark/tour/grid_inspector.h"

#include "quenmark/controls/core/grid_cell_buttons.h"
#include "quenmark/controls/core/grid_cell_combo.h"
#include "quenmark/controls/grid_cell_painter.h"
#include "quenmark/controls/grid_ctrl.h"
#include "quenmark/controls/grid_text_metrics.h"

#include "window_checks/layout_audit.h"

#include <QFontMetrics>

namespace quenmark {
namespace {

// Combo and box cells, with classes derived from them, are left out of the check.
bool IsPlainTextCell(const CGridCellBase& cell)
{
    return !dynamic_cast<const CGridCellCombo*>(&cell) && !dynamic_cast<const CGridCellBox*>(&cell);
}

QString CellName(const CGridCtrl& grid, int row, int col, const QString& text)
{
    // With one fixed row and no fixed column, (0, 2) is a heading and (1, 0) a cell.
    const bool heading = row < grid.GetFixedRowCount() || col < grid.GetFixedColumnCount();
    return QStringLiteral("%1 (%2, %3) '%4'")
        .arg(heading ? QStringLiteral("heading") : QStringLiteral("cell"))
        .arg(row)
        .arg(col)
        .arg(text);
}

void CheckCell(const CGridCtrl& grid, const CGridCellBase& cell, int row, int col, const QRect& cellRect,
               std::vector<QString>& problems)
{
    const QString text = QString::fromStdString(cell.GetText());
    const GridFont* gridFont = cell.GetFont();
    const QFontMetrics metrics(gridFont ? ToQFont(*gridFont) : grid.font());
    const QRect room = PlainGridCellTextRect(grid, cell, cellRect);
    // A line centred in the cell may reach into its margins; its edges it may not.
    const int high = cellRect.height() - (cell.IsFixed() ? 2 : 0);
    // A heading 25 px high has 23 left between its edges; with the pixel of tolerance a font of 24
    // passes and one of 25 is reported.
    if (metrics.height() > high + 1) {
        problems.push_back(QStringLiteral("%1 is %2 px high, its text %3")
                               .arg(CellName(grid, row, col, text))
                               .arg(high)
                               .arg(metrics.height()));
        return;
    }
    if (text.isEmpty())
        return;
    // A format left to the template is judged as one with no flags set, so such a cell does not
    // count as wrapping.
    const uint32_t format = cell.GetFormat() == kFormatFromTemplate ? 0 : cell.GetFormat();
    const bool wraps = !(format & DT_SINGLELINE) && (format & DT_WORDBREAK);
    const int needed = metrics.horizontalAdvance(text);
    // A line that ends in dots where it does not fit is shortened by the rule
    // the cell is drawn with: a fraction of a pixel too wide is enough.
    const GridTextFormat layout = TranslateDrawTextFormat(format);
    if (layout.endEllipsis && (layout.flags & Qt::TextSingleLine)) {
        // No pixel of tolerance here, unlike the checks below. The advance is in whole pixels, so
        // the needed and present widths in the message can be equal; the drawn text shows the
        // loss.
        if (metrics.elidedText(text, Qt::ElideRight, room.width()) != text)
            problems.push_back(QStringLiteral("%1 needs %2 px, has %3, drawn '%4'")
                                   .arg(CellName(grid, row, col, text))
                                   .arg(needed)
                                   .arg(room.width())
                                   .arg(metrics.elidedText(text, Qt::ElideRight, room.width())));
        return;
    }
    if (wraps) {
        // This `needed` is a height and hides the width above. The text is wrapped at the room's
        // width in a box too tall to limit it: 48 px of lines pass in a room of 47 and are
        // reported in one of 46.
        const int needed =
            metrics.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, text).height();
        if (needed > room.height() + 1)
            problems.push_back(QStringLiteral("%1 needs %2 px height, has %3")
                                   .arg(CellName(grid, row, col, text))
                                   .arg(needed)
                                   .arg(room.height()));
        return;
    }
    if (needed > room.width() + 1)
        problems.push_back(QStringLiteral("%1 needs %2 px, has %3")
                               .arg(CellName(grid, row, col, text))
                               .arg(needed)
                               .arg(room.width()));
}

} // namespace

void InspectGrid(const QWidget& widget, std::vector<QString>& problems)
{
    const auto* grid = qobject_cast<const CGridCtrl*>(&widget);
    if (!grid)
        return;
    // Moved to the origin, because the cell rectangles compared with it are counted from the
    // client area's corner.
    const QRect client(QPoint(0, 0), grid->ClientRectInWidget().size());
    if (grid->GetVirtualWidth() > client.width() + 1)
        problems.push_back(QStringLiteral("its columns need %1 px, it shows %2: it scrolls sideways")
                               .arg(grid->GetVirtualWidth())
                               .arg(client.width()));
    // Long tables are sampled: rows past kAuditedRows are not looked at.
    const int rows = std::min(grid->GetRowCount(), window_checks::kAuditedRows);
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < grid->GetColumnCount(); ++col) {
            const CGridCellBase* cell = grid->GetCell(row, col);
            GridRect rect;
            if (!cell || !IsPlainTextCell(*cell) || !grid->IsCellVisible(row, col) ||
                !grid->GetCellRect(row, col, rect))
                continue;
            // GridRect's Width and Height come out one less than the pixels covered, so a Width of
            // 99 makes a cell 100 px wide.
            const QRect cellRect(rect.left, rect.top, rect.Width() + 1, rect.Height() + 1);
            // A cell the view scrolls partly away is reached by scrolling.
            if (cellRect.isEmpty() || !client.contains(cellRect))
                continue;
            CheckCell(*grid, *cell, row, col, cellRect, problems);
        }
}

} // namespace quenmark
