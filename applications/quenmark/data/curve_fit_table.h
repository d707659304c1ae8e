#pragma once

#include "quenmark/core/curve_fit_rows.h"

#include <QObject>

#include <set>

namespace quenmark {

class CGridCtrl;

// The curve-fit table on its grid: per fit its name on its colour, the hidden
// cell carrying the fit itself, the equation, R², a Details button cell and a
// Show button cell. Rows are selected whole; the selected ones are what Delete
// Curve Fit removes.
class CurveFitTable final : public QObject
{
    Q_OBJECT
public:
    // Neither the grid nor the rows are owned; both outlive the table.
    CurveFitTable(CGridCtrl& grid, CurveFitRows& rows, QObject* parent = nullptr);

    // Shows the rows afresh (after fits were added or deleted).
    void Show();
    CurveFitRows& Rows() { return m_Rows; }
    // The data rows holding a selected cell.
    std::set<int> SelectedRows() const;

signals:
    void detailsRequested(int row);
    void showRequested(int row);

private:
    CGridCtrl& m_Grid;
    CurveFitRows& m_Rows;
};

} // namespace quenmark
