#pragma once

#include "quenmark/controls/core/grid_geometry.h"
#include "quenmark/controls/core/grid_model.h"
#include "quenmark/controls/grid_text_metrics.h"

#include <QFont>
#include <QPixmap>
#include <QWidget>

#include <vector>

class QTableView;

namespace quenmark {

class GridTableModel;

// The analysis program's table window: a GridModel shown by a QTableView. The
// first fixed row is the view's column header and the first fixed column its
// row header; further fixed rows and columns are cells in the fixed colours.
// Every cell, headers included, is drawn as the grid's cells draw. The view
// scrolls by whole rows and columns. Every grid operation is GridModel's;
// this class keeps the view in step and passes the view's clicks on as the
// grid's notifications and command.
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

    // ---- images ----------------------------------------------------------
    void SetImageList(std::vector<QPixmap> images) { m_Images = std::move(images); }
    // Null for an index the list does not have.
    const QPixmap* GetImage(int image) const;
    std::optional<GridExtent> GetImageExtent(int image) const override;

    // ---- where the cells are (grid client pixels: the headers' corner is (0, 0)) ----
    GridGeometry Geometry() const;
    int GetFixedRowHeight() const { return Geometry().GetFixedRowHeight(); }
    int GetFixedColumnWidth() const { return Geometry().GetFixedColumnWidth(); }
    CCellID GetTopleftNonFixedCell() const { return Geometry().GetTopleftNonFixedCell(); }
    CCellRange GetVisibleNonFixedCellRange(GridRect* rect = nullptr) const
    {
        return Geometry().GetVisibleNonFixedCellRange(rect);
    }
    bool GetCellOrigin(int row, int col, GridPoint& origin) const
    {
        return Geometry().GetCellOrigin(row, col, origin);
    }
    bool GetCellRect(int row, int col, GridRect& rect) const
    {
        return Geometry().GetCellRect(row, col, rect);
    }
    GridPoint GetPointInCell(int row, int col, const GridPoint& point) const
    {
        return Geometry().GetPointInCell(row, col, point);
    }
    CCellID GetCellFromPt(const GridPoint& point, bool allowFixed = true) const
    {
        return Geometry().GetCellFromPt(point, allowFixed);
    }
    bool IsCellVisible(int row, int col) const;
    // The client area in this widget's coordinates.
    QRect ClientRectInWidget() const;
    bool InvalidateCellRect(int row, int col);
    bool RedrawCell(int row, int col) { return InvalidateCellRect(row, col); }
    // Scrolls line by line until the cell shows whole (or as much as it can).
    void EnsureVisible(int row, int col);
    // Shows the scroll bars the content needs, and only those.
    void ResetScrollBars();

    // ---- editing ---------------------------------------------------------
    // Opens the cell's editor with the key that starts the edit (1: a click or
    // F2); false for a cell that is not editable or has no rectangle.
    bool EditCell(int row, int col, int firstKey);
    GridCellEditor* CreateInPlaceEditor(const GridEditRequest& request) override;

    // The cell (row, column) an index of the view shows, and a header section.
    CCellID GridCellOf(const QModelIndex& index) const;
    CCellID HeaderCellOf(Qt::Orientation orientation, int section) const;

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
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Rebuild();
    void ApplySizes();
    void ApplyColours();
    void OnClicked(int viewRow, int viewCol, int code);
    GridClient CurrentClient() const;
    GridSystemColours PaletteColours() const;

    QTableView* m_View;
    GridTableModel* m_Model;
    bool m_Stale = false;         // changes made while drawing was off
    bool m_ApplyingSizes = false; // the view follows the grid's sizes, not the other way
    GridScreenMetrics m_Metrics;
    std::vector<QPixmap> m_Images;
};

} // namespace quenmark
