#pragma once

#include "quenmark/controls/core/grid_geometry.h"
#include "quenmark/controls/core/grid_model.h"
#include "quenmark/controls/core/grid_print_layout.h"
#include "quenmark/controls/grid_text_metrics.h"

#include <QFont>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QPainter;
class QPrinter;
class QItemSelection;
class QMimeData;
class QTableView;
class QTimer;

namespace quenmark {

class CTitleTip;
class GridTableModel;

// The page being printed and the number of pages.
struct CPrintInfo
{
    int currentPage = 1;
    int maxPage = 0;
};

// How a print ended.
// A page printed after a grid's own pages (a graph of the same window).
using ExtraPrintPage = std::function<void(QPainter& painter, QPrinter& printer)>;

enum class GridPrintOutcome
{
    Printed,
    Cancelled, // by the user, between pages
    Failed,    // the printer (or the PDF file) could not be opened
};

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
    // From now on the least width a layout gives the grid shows all its
    // columns, with room for a vertical scroll bar: it never scrolls sideways.
    // With `widestLast` the last column takes the rest of the width, at least
    // the room of that text in an ordinary cell.
    void KeepColumnsShown(std::string widestLast = {});
    QSize minimumSizeHint() const override;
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

    // ---- editing (grid_ctrl_keys.cpp) ----------------------------------------
    // Opens the cell's editor with the key that starts the edit (1: a click or
    // F2) once the owner agrees; false for a cell that is not editable, not on
    // screen, or refused.
    virtual bool OnEditCell(int row, int col, const GridPoint& point, int character);
    // Ends the focus cell's open editor.
    virtual void EndEditing();
    // Takes the editor's text; an edit ended with Tab or a navigation key
    // moves on as that key does and edits the new focus cell.
    void OnEndInPlaceEdit(const GridDispInfo& info) override;
    GridCellEditor* CreateInPlaceEditor(const GridEditRequest& request) override;
    GridListEditor* CreateInPlaceList(const GridListRequest& request) override;
    // The platform's scroll bar extent for all three sizes.
    GridSystemMetrics SystemMetrics() const override;

    // ---- keyboard (grid_ctrl_keys.cpp) ----------------------------------------
    // False for a key the grid leaves to the default processing.
    bool OnKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // A typed character (8 Backspace, 13 Enter included) starts an edit of the focus cell.
    void OnChar(int character, Qt::KeyboardModifiers modifiers);

    // ---- mouse (grid_ctrl_mouse.cpp); points in grid client pixels ----------
    void OnLButtonDown(const GridPoint& point, Qt::KeyboardModifiers modifiers);
    void OnMouseMove(const GridPoint& point);
    void OnLButtonUp(const GridPoint& point);
    void OnLButtonDblClk(const GridPoint& point);
    void OnRButtonUp(const GridPoint& point);
    // One step of the scrolling while the button is held outside the cells.
    void OnAutoScroll();
    bool IsAutoScrolling() const;
    virtual void OnFixedRowClick(const CCellID& cell);
    virtual void OnFixedColumnClick(const CCellID& cell);
    // The pointer is over a column (row) border of the heading area.
    bool IsOverColumnBorder(const GridPoint& point) const;
    bool IsOverRowBorder(const GridPoint& point) const;

    // ---- clipboard (grid_ctrl_clipboard.cpp) ------------------------------------
    virtual void OnEditCopy();
    virtual void OnEditCut();
    virtual void OnEditPaste();
    virtual void OnEditSelectAll();
    // The grid's edit commands, enabled as they can act now.
    QAction* CopyAction() const { return m_CopyAction; }
    QAction* CutAction() const { return m_CutAction; }
    QAction* PasteAction() const { return m_PasteAction; }
    QAction* SelectAllAction() const { return m_SelectAllAction; }
    void UpdateEditActions();

    // ---- drag and drop (grid_ctrl_drag.cpp) ---------------------------------
    // Drags the selection's text, or the pressed heading's column.
    virtual void OnBeginDrag();
    // `internal`: the drag started in this grid. The answer is the drop's
    // effect, Qt::IgnoreAction for a refused target.
    virtual Qt::DropAction OnDragEnter(const QMimeData& data, Qt::KeyboardModifiers modifiers,
                                       const GridPoint& point, bool internal);
    virtual Qt::DropAction OnDragOver(const QMimeData& data, Qt::KeyboardModifiers modifiers,
                                      const GridPoint& point, bool internal);
    virtual void OnDragLeave();
    virtual bool OnDrop(const QMimeData& data, const GridPoint& point, bool internal);
    int GetDraggedColumn() const { return m_DraggedColumn; }

    // ---- title tip (grid_ctrl_mouse.cpp) ----
    CTitleTip* TitleTip() const { return m_TitleTip.get(); }
    void HideTitleTip();

    // ---- printing (grid_ctrl_print.cpp); the painter is open on the printer ----
    // Lays the grid out on pages (the page count goes to `info`); false without a device.
    virtual bool OnBeginPrinting(QPainter& painter, CPrintInfo& info);
    // Prints page `info.currentPage`: header, headings, the page's cells, footer.
    virtual void OnPrint(QPainter& painter, CPrintInfo& info);
    virtual void OnEndPrinting(QPainter& painter, CPrintInfo& info);
    // The page furniture and the headings print only between OnBeginPrinting and
    // OnEndPrinting; outside a print they draw nothing.
    // The caption of the nearest titled window and the program's name, bold, over a line.
    virtual void PrintHeader(QPainter& painter, const CPrintInfo& info);
    // "Page n of m" and the local date and time, bold, under a line.
    virtual void PrintFooter(QPainter& painter, const CPrintInfo& info);
    virtual void PrintColumnHeadings(QPainter& painter, const CPrintInfo& info);
    virtual void PrintRowHeadings(QPainter& painter, const CPrintInfo& info);
    // Prints the cells [first, end) of a row from x (which moves on) at y, with their grid lines.
    virtual void PrintColumnRange(int first, int end, int row, int& x, int y, QPainter& painter);
    // Prints every page (none without `withTable`), then `morePages`, with
    // progress and Cancel; a cancelled print removes its PDF file.
    GridPrintOutcome Print(QPrinter& printer, const std::vector<ExtraPrintPage>& morePages = {},
                           bool withTable = true);
    GridPrintMargins& PrintMargins() { return m_PrintMargins; }

    // The cell (row, column) an index of the view shows, and a header section.
    CCellID GridCellOf(const QModelIndex& index) const;
    CCellID HeaderCellOf(Qt::Orientation orientation, int section) const;

signals:
    // A left-button release on a cell (the grid's command to its owner).
    void Command();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void SelectionChanged() override;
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
    // The grid client point of a position in one of the grid's widgets.
    GridPoint ClientPoint(const QWidget* widget, const QPoint& position) const;
    bool MouseEvent(QObject* watched, QEvent* event);
    bool DragEvent(QObject* watched, QEvent* event);
    void UpdateHoverMode(const GridPoint& point);
    void SetSizingCursor(Qt::CursorShape shape);
    void StartColumnSizing(const GridPoint& point);
    void StartRowSizing(const GridPoint& point);
    void EndSizing(const GridPoint& point);
    void ShowSizingLine(const GridPoint& point);
    // Where an editor covers a cell, in this widget's coordinates.
    QRect EditorRect(const GridRect& cell) const;
    // Shows the whole text of the cell under the pointer when it does not fit.
    void UpdateTitleTip(const GridPoint& point);
    // Tells the focus cell of a click (check boxes and buttons act on it).
    void ClickFocusCell(const GridPoint& pointInCell);
    void SelectAfterKey(const CCellID& target, bool shift, bool tab);
    void MoveDropHighlight(const CCellID& to);
    void InitEditActions();
    // The view's selection and current index follow the grid's, and the other way.
    void SyncViewSelection();
    void TakeViewSelection(const QItemSelection& selected, const QItemSelection& deselected);
    void Rebuild();
    void ApplySizes();
    int LeastLastColumnWidth() const;
    // With a kept last column: it takes the width the others leave.
    void FitLastColumn();
    void ApplyColours();
    GridClient CurrentClient() const;
    GridSystemColours PaletteColours() const;

    QTableView* m_View;
    // The view's cells, compared by address only: their events may come while
    // the view is being destroyed, when it must not be called.
    QWidget* m_Cells = nullptr;
    GridTableModel* m_Model;
    bool m_Stale = false;         // changes made while drawing was off
    bool m_ApplyingSizes = false; // the view follows the grid's sizes, not the other way
    bool m_KeepColumnsShown = false;
    std::string m_WidestLast;
    int m_LeastWidth = 0; // as the layout last asked
    GridScreenMetrics m_Metrics;
    std::vector<QPixmap> m_Images;

    // Mouse state from a press to its release.
    bool m_LMouseButtonDown = false;
    GridPoint m_LeftClickDownPoint;
    CCellID m_LeftClickDownCell;
    GridPoint m_LastMousePoint;
    QTimer* m_AutoScrollTimer;
    QWidget* m_SizingLine;
    // Drag and drop: the cell under a drag, the heading's column being dragged.
    CCellID m_DragCell;
    int m_DraggedColumn = -1;
    bool m_SyncingSelection = false;
    QAction* m_CopyAction = nullptr;
    QAction* m_CutAction = nullptr;
    QAction* m_PasteAction = nullptr;
    QAction* m_SelectAllAction = nullptr;
    // Printing: settings, and from the begin to the end of a print its layout,
    // font and the first row and column of the page being printed.
    std::unique_ptr<CTitleTip> m_TitleTip;
    bool m_RButtonDown = false; // no title tip while the right button is held
    GridPrintMargins m_PrintMargins;
    GridPrintDevice m_PrintDevice;
    std::optional<GridPrintLayout> m_PrintLayout;
    QFont m_PrinterFont;
    bool m_PrintGreyScale = false;
    int m_PrintRow = 0;
    int m_PrintCol = 0;
};

} // namespace quenmark
