/*
 * Chooses how a grid cell is drawn from its dynamic type. Combo cells go their own way, since
 * their text area and shown text can differ from the plain ones; the others are drawn plain first
 * and, when they are box cells, get a check box or push button on top through the grid's QStyle.
 * Drawing also changes the cell: a box cell is given its rectangle here.
 */
#include "quenmark/controls/grid_cell_kinds_painter.h"

#include "quenmark/controls/core/grid_cell_buttons.h"
#include "quenmark/controls/core/grid_cell_combo.h"
#include "quenmark/controls/grid_ctrl.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace quenmark {

namespace {

// QRect's right and bottom are the last pixels inside, and they are passed on unchanged: a cell 80
// wide from 0 has right 79.
GridRect ToGridRect(const QRect& rect)
{
    return {rect.left(), rect.top(), rect.right(), rect.bottom()};
}

void DrawPushButton(QPainter& painter, const CGridCtrl& grid, const CGridCellBase& cell, const QRect& rect,
                    const QString& text)
{
    QStyleOptionButton option;
    option.initFrom(&grid);
    option.rect = rect;
    // Replaces the state initFrom copied from the grid widget, so that the grid's own focus or
    // hover does not show on the button.
    option.state = QStyle::State_Enabled | QStyle::State_Raised;
    option.text = text;
    painter.save();
    if (const GridFont* font = cell.GetFont()) {
        painter.setFont(ToQFont(*font));
        // The style measures the text with the option's metrics, so they must follow the font set
        // on the painter.
        option.fontMetrics = painter.fontMetrics();
    }
    grid.style()->drawControl(text.isEmpty() ? QStyle::CE_PushButtonBevel : QStyle::CE_PushButton, &option,
                              &painter, &grid);
    painter.restore();
}

void DrawCheckBox(QPainter& painter, const CGridCtrl& grid, const CGridCellCheck& cell)
{
    // Takes no rectangle, so the place comes from what the cell holds; DrawGridCell stores the
    // drawn rectangle before it calls this.
    const GridRect box = cell.GetCheckPlacement();
    QStyleOptionButton option;
    option.initFrom(&grid);
    option.rect = QRect(box.left, box.top, box.Width(), box.Height());
    option.state = QStyle::State_Enabled | (cell.GetCheck() ? QStyle::State_On : QStyle::State_Off);
    grid.style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, &grid);
}

void DrawDropArrow(QPainter& painter, const CGridCtrl& grid, const QRect& rect)
{
    QStyleOption option;
    option.initFrom(&grid);
    option.rect = rect;
    option.state = QStyle::State_Enabled | QStyle::State_Raised;
    grid.style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &painter, &grid);
    grid.style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter, &grid);
}

bool DrawComboCell(QPainter& painter, const CGridCtrl& grid, CGridCellCombo& cell, int row, int col,
                   const QRect& rect, const GridCellLook& look)
{
    const GridSystemMetrics metrics = grid.SystemMetrics();
    QRect text = rect;
    if (cell.ShowsDropArrow() && rect.width() > metrics.hScrollHeight && rect.height() > metrics.hScrollHeight) {
        // The + 1 puts the arrow's last pixel on the cell's last one. With right 79 and a width of
        // 17 the arrow covers 63..79 and the text ends at 62, so neither draws over the other.
        const QRect arrow(rect.right() + 1 - metrics.vScrollWidth, rect.top(), metrics.vScrollWidth,
                          metrics.hScrollHeight);
        text.setRight(arrow.left() - 1);
        const bool drawn = DrawPlainGridCell(painter, grid, cell, row, col, text, look,
                                             QString::fromStdString(cell.GetText()));
        DrawDropArrow(painter, grid, arrow);
        return drawn;
    }
    // While the list is open only the list shows the text.
    const QString shown = cell.IsEditing() ? QString() : QString::fromStdString(cell.GetText());
    return DrawPlainGridCell(painter, grid, cell, row, col, text, look, shown);
}

} // namespace

bool DrawGridCell(QPainter& painter, const CGridCtrl& grid, CGridCellBase& cell, int row, int col,
                  const QRect& rect, const GridCellLook& look)
{
    if (auto* combo = dynamic_cast<CGridCellCombo*>(&cell))
        return DrawComboCell(painter, grid, *combo, row, col, rect, look);
    const QString text = QString::fromStdString(cell.GetText());
    // A cell that could not be drawn keeps the rectangle it had before.
    if (!DrawPlainGridCell(painter, grid, cell, row, col, rect, look, text))
        return false;
    auto* boxed = dynamic_cast<CGridCellBox*>(&cell);
    if (!boxed)
        return true;
    boxed->SetDrawnRect(ToGridRect(rect));
    // A box cell that is neither check nor button passes an empty text, for which DrawPushButton
    // draws the bevel alone.
    if (const auto* check = dynamic_cast<const CGridCellCheck*>(&cell))
        DrawCheckBox(painter, grid, *check);
    else
        DrawPushButton(painter, grid, cell, rect,
                       dynamic_cast<const CGridCellButton*>(&cell) ? text : QString());
    return true;
}

} // namespace quenmark
