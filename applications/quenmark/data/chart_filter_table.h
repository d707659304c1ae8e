#pragma once

#include "quenmark/core/chart_filter_rows.h"

#include <QObject>

#include <optional>
#include <set>
#include <vector>

class QWidget;

namespace orbisk {
class UiService;
}

namespace quenmark {

class CGridCtrl;

// The chart-filter table on its grid: the heading row, then per filter a
// Visible check cell on the row's colour, Set, Cycle, Phase and Repeat combo
// cells, the hidden key column and the Options button cell. It shows the rows'
// state and passes the user's choices into it. Both analysis tabs run their
// filter rows through it.
class ChartFilterTable final : public QObject
{
    Q_OBJECT
public:
    static constexpr int kRepeatWidth = 55;

    // Neither the grid nor the rows are owned; both outlive the table.
    ChartFilterTable(CGridCtrl& grid, ChartFilterRows& rows, QObject* parent = nullptr);

    // Shows the rows afresh (after rows were added, set or deleted).
    void Show();
    // A column stays zero wide from now on.
    void HideColumn(int column);

    ChartFilterRows& Rows() { return m_Rows; }
    // The filter of a data row; none for another row.
    std::optional<ChartFilter> GetRow(int row) const;
    void SetRow(const ChartFilter& filter, int row);
    void SetVisible(int row, bool visible);
    // The filters of every data row, in order (hidden ones included).
    std::vector<ChartFilter> GetFilters() const;
    // Opens the line settings of a row; whatever the dialog's answer, the rows
    // take their line colours again. True when the settings were changed.
    bool EditLineSettings(int row, orbisk::UiService& ui, QWidget* parent);

    // A choice list of the table is open.
    bool IsEditing() const;
    // The data rows holding a selected cell.
    std::set<int> SelectedRows() const;

signals:
    // The row's visibility or one of its choices changed.
    void filterChanged(int row);
    // The row's Options button was pressed.
    void optionsRequested(int row);

private:
    void ShowRow(int row);
    long OnNotify(int code, int row, int col);
    // A check cell was clicked: the rows take every box's state.
    void TakeVisibleBoxes();
    // Whether the cell's new text is one of its options; a Set choice narrows the row.
    bool TakeChoice(int row, int col);

    CGridCtrl& m_Grid;
    ChartFilterRows& m_Rows;
    std::set<int> m_HiddenColumns;
};

} // namespace quenmark
