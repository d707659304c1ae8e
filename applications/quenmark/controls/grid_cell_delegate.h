#pragma once

#include <QHeaderView>
#include <QStyledItemDelegate>

namespace quenmark {

class CGridCtrl;

// Draws the grid's non-fixed cells in the table view, each with its grid
// lines on its last pixel column and row as the grid-lines setting says.
class GridCellDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
public:
    GridCellDelegate(const CGridCtrl& grid, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    const CGridCtrl& m_Grid;
};

// A header of the table view that draws its sections as the grid's fixed cells.
class GridHeaderView final : public QHeaderView
{
    Q_OBJECT
public:
    GridHeaderView(const CGridCtrl& grid, Qt::Orientation orientation, QWidget* parent);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    const CGridCtrl& m_Grid;
};

} // namespace quenmark
