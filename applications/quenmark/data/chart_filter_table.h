#pragma once

#include "quenmark/core/chart_filter_rows.h"

#include <QObject>

#include <set>

class QCheckBox;
class QComboBox;
class QPushButton;
class QWidget;

namespace quenmark {

class CGridCtrl;

// The chart-filter table on its grid: the heading row, then per filter a
// Visible check box showing the row's colour, Set, Cycle, Phase and Repeat
// choices, the hidden key column and the Options button. It shows the rows'
// state and passes the user's choices into it. The cells are widgets: the
// row whose cell takes the focus becomes the selected row (Ctrl adds it).
class ChartFilterTable final : public QObject
{
    Q_OBJECT
public:
    static constexpr int kRepeatWidth = 55;

    // Neither the grid nor the rows are owned; both outlive the table.
    ChartFilterTable(CGridCtrl& grid, ChartFilterRows& rows, QObject* parent = nullptr);

    // Shows the rows afresh (after rows were added, set or deleted).
    void Show();

    ChartFilterRows& Rows() { return m_Rows; }
    // The cell widgets of a data row (1 to GetRowCount() - 1); null otherwise.
    QCheckBox* VisibleBox(int row) const;
    QComboBox* ChoiceBox(int row, int column) const;
    QPushButton* OptionsButton(int row) const;
    // A choice box of the table has its list open.
    bool IsEditing() const;
    // The data rows selected: a row is selected by a click on one of its cells.
    std::set<int> SelectedRows() const;

signals:
    // The row's visibility or one of its choices changed.
    void filterChanged(int row);
    // The row's Options button was pressed.
    void optionsRequested(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceRowWidgets(int row);
    void FillChoices(int row, int column);
    void OnChosen(int row, int column, int index);
    QWidget* CellWidget(int row, int column) const;

    CGridCtrl& m_Grid;
    ChartFilterRows& m_Rows;
};

} // namespace quenmark
