#pragma once

#include <QAbstractTableModel>

namespace quenmark {

class GridModel;

// The grid's cells as the table view reads them: the first fixed row and column
// become the headers, so view coordinates are grid coordinates less one row
// (with a fixed row) and one column (with a fixed column).
class GridTableModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit GridTableModel(const GridModel& grid, QObject* parent = nullptr);

    int RowOffset() const { return m_RowOffset; }
    int ColumnOffset() const { return m_ColOffset; }
    // Takes the grid's current shape.
    void Reset();
    void CellsChanged(int firstRow, int firstCol, int lastRow, int lastCol);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QVariant CellData(int row, int col, int role) const;

    const GridModel& m_Grid;
    // The shape as the view last learnt it (Reset); the view never sees a
    // count change it was not told about.
    int m_Rows = 0;
    int m_Cols = 0;
    int m_RowOffset = 0;
    int m_ColOffset = 0;
};

} // namespace quenmark
