#pragma once

#include "quenmark/controls/core/grid_model.h"
#include "quenmark/controls/grid_text_metrics.h"

#include <QFont>
#include <QWidget>

class QTableView;

namespace quenmark {

class GridTableModel;

// The analysis program's table window: a GridModel shown by a QTableView. The
// first fixed row is the view's column header and the first fixed column its
// row header; further fixed rows and columns are cells in the fixed colours.
// Every grid operation is GridModel's; this class keeps the view in step and
// passes the view's clicks on as the grid's notifications and command.
class CGridCtrl : public QWidget, public GridModel
{
    Q_OBJECT
public:
    explicit CGridCtrl(QWidget* parent = nullptr, int rows = 0, int cols = 0, int fixedRows = 0,
                       int fixedCols = 0);
    ~CGridCtrl() override;

    QTableView* View() const { return m_View; }
    // The grid's font: every template takes it and is measured with it.
    void SetGridFont(const QFont& font);

signals:
    // A left-button release on a cell (the grid's command to its owner).
    void Command();

protected:
    void CellsChanged(const CCellRange& range) override;
    void ShapeChanged() override;
    void SizesChanged() override;
    void Invalidate() override;
    int ClientWidth() const override;
    int ClientHeight() const override;
    const GridTextMetrics* TextMetrics() const override { return &m_Metrics; }

private:
    void Rebuild();
    void ApplySizes();
    void OnClicked(int viewRow, int viewCol, int code);

    QTableView* m_View;
    GridTableModel* m_Model;
    bool m_Stale = false; // changes made while drawing was off
    GridScreenMetrics m_Metrics;
};

} // namespace quenmark
