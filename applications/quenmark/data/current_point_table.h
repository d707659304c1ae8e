#pragma once

#include "quenmark/core/current_point_rows.h"

namespace quenmark {

class CGridCtrl;

// The current-point table on its grid: channel names in the fixed first
// column, their values at the current data point beside them.
class CurrentPointTable
{
public:
    CurrentPointTable(CGridCtrl& grid, const std::map<std::string, DataColumnInfo>& channels);

    // Rows for channels that have none yet (after derived channels were added).
    void BuildRows();
    void ShowRow(std::span<const double> values);
    // Every row 25 pixels high, every name whole in its column, the spare
    // width spread over the columns.
    void SetRowHeights();

    const CurrentPointRows& Rows() const { return m_Rows; }

private:
    void ShowValues();

    CGridCtrl& m_Grid;
    const std::map<std::string, DataColumnInfo>& m_Channels;
    CurrentPointRows m_Rows;
};

} // namespace quenmark
