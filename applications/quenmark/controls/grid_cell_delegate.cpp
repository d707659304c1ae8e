/*
 * Connects the table view's painting to the grid's own cells. Both the delegate and the header
 * view translate the view's position into a grid cell and hand it to DrawGridCell; the delegate
 * then adds grid lines on top. Where the grid has no cell, nothing is drawn, not even Qt's default
 * item.
 */
#include "quenmark/controls/grid_cell_delegate.h"

#include "orbisk-qt/image_painter.h"
#include "quenmark/controls/grid_cell_kinds_painter.h"
#include "quenmark/controls/grid_ctrl.h"

#include <QPainter>

namespace quenmark {

GridCellDelegate::GridCellDelegate(const CGridCtrl& grid, QObject* parent)
    : QStyledItemDelegate(parent), m_Grid(grid)
{
}

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    const CCellID id = m_Grid.GridCellOf(index);
    CGridCellBase* cell = m_Grid.GetCell(id.row, id.col);
    if (!cell)
        return;
    GridCellLook look;
    // Either source is enough: the cell's own state or the state the view passes in.
    look.selected = cell->IsSelected() || (option.state & QStyle::State_Selected);
    look.focused = cell->IsFocused() || (option.state & QStyle::State_HasFocus);
    DrawGridCell(*painter, m_Grid, *cell, id.row, id.col, option.rect, look);
    // Fixed cells get their edges while the cell itself is drawn, so the flat lines are left out.
    if (cell->IsFixed())
        return;
    const QColor line = orbisk::ToQColor(m_Grid.Settings().gridLineColour);
    const QRect& r = option.rect;
    // QRect's bottom and right are the last pixels inside, so the lines stay within the cell. They
    // come after the cell because its background fill would cover them.
    if (m_Grid.Settings().gridLines & GVL_HORZ)
        painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), line);
    if (m_Grid.Settings().gridLines & GVL_VERT)
        painter->fillRect(QRect(r.right(), r.top(), 1, r.height()), line);
}

GridHeaderView::GridHeaderView(const CGridCtrl& grid, Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent), m_Grid(grid)
{
}

void GridHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    const CCellID id = m_Grid.HeaderCellOf(orientation(), logicalIndex);
    if (CGridCellBase* cell = m_Grid.GetCell(id.row, id.col))
        DrawGridCell(*painter, m_Grid, *cell, id.row, id.col, rect,
                     GridCellLook{cell->IsSelected(), cell->IsFocused()});
}

} // namespace quenmark
