/*
 * Presents a grid to a Qt view by shifting between grid cells and view indexes. Reset copies the
 * grid's counts and offsets into members, and the sizes and shifts used afterwards come from those
 * copies, so it must run after each change of the grid's shape. Contents are not copied: data and
 * headerData both go through CellData, which reads the cell when asked. CellsChanged works the
 * other way and turns a range of grid cells into the signals that make a view read again.
 */
#include "quenmark/controls/grid_table_model.h"

#include "orbisk-qt/image_painter.h"
#include "quenmark/controls/core/grid_model.h"
#include "quenmark/controls/grid_ctrl.h"

#include <QBrush>
#include <QColor>

#include <algorithm>

namespace quenmark {

GridTableModel::GridTableModel(const GridModel& grid, QObject* parent)
    : QAbstractTableModel(parent), m_Grid(grid)
{
}

void GridTableModel::Reset()
{
    beginResetModel();
    // A second fixed row stays in the table body: with 5 rows, 2 of them fixed, the offset is 1
    // and m_Rows becomes 4.
    m_RowOffset = m_Grid.GetFixedRowCount() > 0 ? 1 : 0;
    m_ColOffset = m_Grid.GetFixedColumnCount() > 0 ? 1 : 0;
    m_Rows = std::max(m_Grid.GetRowCount() - m_RowOffset, 0);
    m_Cols = std::max(m_Grid.GetColumnCount() - m_ColOffset, 0);
    endResetModel();
}

void GridTableModel::CellsChanged(int firstRow, int firstCol, int lastRow, int lastCol)
{
    const int rows = rowCount();
    const int cols = columnCount();
    // The range comes in grid coordinates and is clipped to the body. In a grid of 4 by 3 with
    // both offsets 1, cells (0, 0) to (2, 1) become body cells (0, 0) to (1, 0). A range inside
    // the heading row alone gives r2 = -1, so no dataChanged goes out.
    const int r1 = std::max(firstRow - RowOffset(), 0);
    const int c1 = std::max(firstCol - ColumnOffset(), 0);
    const int r2 = std::min(lastRow - RowOffset(), rows - 1);
    const int c2 = std::min(lastCol - ColumnOffset(), cols - 1);
    if (r1 <= r2 && c1 <= c2)
        emit dataChanged(index(r1, c1), index(r2, c2));
    // When just the corner cell changed, c2 is -1; the max keeps the last section from falling
    // below the first.
    if (firstRow < RowOffset() && cols > 0)
        emit headerDataChanged(Qt::Horizontal, c1, std::max(c1, c2));
    if (firstCol < ColumnOffset() && rows > 0)
        emit headerDataChanged(Qt::Vertical, r1, std::max(r1, r2));
}

int GridTableModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : m_Rows;
}

int GridTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_Cols;
}

QVariant GridTableModel::CellData(int row, int col, int role) const
{
    const CGridCellBase* cell = m_Grid.GetCell(row, col);
    if (!cell)
        return {};
    // Compared with the full fixed count, not the offset, so a second fixed row shown in the body
    // still takes the fixed defaults.
    const bool fixedRow = row < m_Grid.GetFixedRowCount();
    const bool fixedCol = col < m_Grid.GetFixedColumnCount();
    const CGridDefaultCell& defaults = m_Grid.GetDefaultCell(fixedRow, fixedCol);
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(cell->GetText());
    case Qt::TextAlignmentRole: {
        const uint32_t format = cell->GetFormat();
        // Centre is tested before right, and vertical centre before bottom, so centre wins when
        // both flags are set.
        Qt::Alignment alignment = (format & DT_CENTER)  ? Qt::AlignHCenter
                                  : (format & DT_RIGHT) ? Qt::AlignRight
                                                        : Qt::AlignLeft;
        alignment |= (format & DT_VCENTER)  ? Qt::AlignVCenter
                     : (format & DT_BOTTOM) ? Qt::AlignBottom
                                            : Qt::AlignTop;
        // Told as Qt tells a heading's wrapping: by its alignment.
        if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE))
            alignment |= Qt::Alignment::fromInt(Qt::TextWordWrap);
        return QVariant::fromValue(alignment);
    }
    case Qt::BackgroundRole: {
        const ColorRef colour =
            cell->GetBackClr() != CLR_DEFAULT ? cell->GetBackClr() : defaults.GetBackClr();
        return QBrush(orbisk::ToQColor(colour));
    }
    case Qt::ForegroundRole: {
        const ColorRef colour =
            cell->GetTextClr() != CLR_DEFAULT ? cell->GetTextClr() : defaults.GetTextClr();
        return QBrush(orbisk::ToQColor(colour));
    }
    case Qt::FontRole: {
        const GridFont* font = cell->GetFont();
        // With an empty answer the view draws the cell in its own font.
        return font ? ToQFont(*font) : QVariant();
    }
    default:
        return {};
    }
}

QVariant GridTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    return CellData(index.row() + RowOffset(), index.column() + ColumnOffset(), role);
}

QVariant GridTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Left empty so that the header view's own style paints the background, whatever colour the
    // cell has.
    if (role == Qt::BackgroundRole)
        return {};
    if (orientation == Qt::Horizontal)
        return RowOffset() ? CellData(0, section + ColumnOffset(), role) : QVariant();
    return ColumnOffset() ? CellData(section + RowOffset(), 0, role) : QVariant();
}

Qt::ItemFlags GridTableModel::flags(const QModelIndex& index) const
{
    // Whether a click selects is the view's selection mode (none unless its owner allows it).
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace quenmark
