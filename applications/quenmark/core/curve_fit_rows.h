#pragma once

#include "quenmark/core/curve_fit_row.h"

#include <set>
#include <string>
#include <vector>

namespace quenmark {

class SeriesColorPool;

// The curve-fit table without its grid: one row per fit with the colour it
// took from the pool. Rows are numbered as in the grid (row 0 the heading).
class CurveFitRows
{
public:
    static constexpr int kNameColumn = 0;
    static constexpr int kFitColumn = 1; // hidden
    static constexpr int kEquationColumn = 2;
    static constexpr int kRSquaredColumn = 3;
    static constexpr int kDetailsColumn = 4;
    static constexpr int kShowColumn = 5;
    // "Curve Fits", "", "Equation", "R²", "Details", "".
    static const std::vector<std::string>& Headings();
    // R² with six decimals, "N/A" where it is undefined.
    static std::string RSquaredText(const CurveFit& fit);

    explicit CurveFitRows(SeriesColorPool& pool) : m_Pool(pool) {}

    int GetRowCount() const { return static_cast<int>(m_Rows.size()) + 1; }
    const std::vector<CurveFitRow>& Rows() const { return m_Rows; }
    // Null for the heading or a row past the last.
    std::shared_ptr<const CurveFit> GetFit(int row) const;
    // A new last row in the pool's next colour.
    void Add(std::shared_ptr<const CurveFit> fit);
    // Deletes the rows, the highest first, each giving its colour back.
    void Delete(const std::set<int>& rows);
    void Clear();
    // The name is the heading's or a row's (exactly).
    bool IsNameInUse(const std::string& name) const;

private:
    SeriesColorPool& m_Pool;
    std::vector<CurveFitRow> m_Rows;
};

} // namespace quenmark
