/*
 * Holds the fits of the table and pairs each with a colour drawn from a pool it refers to but does
 * not own. Callers count rows from 1 below the heading, so the vector index is the row less one.
 * Add takes a colour and Delete returns it, and Clear goes through Delete for that reason.
 */
#include "quenmark/core/curve_fit_rows.h"

#include "quenmark/core/series_color_pool.h"

namespace quenmark {

const std::vector<std::string>& CurveFitRows::Headings()
{
    static const std::vector<std::string> headings{"Curve Fits", "", "Equation", "R\xC2\xB2", "Details", ""};
    return headings;
}

std::string CurveFitRows::RSquaredText(const CurveFit& fit)
{
    return fit.GetRSquaredText(kRSquaredDecimals);
}

std::shared_ptr<const CurveFit> CurveFitRows::GetFit(int row) const
{
    return row >= 1 && row < GetRowCount() ? m_Rows[static_cast<size_t>(row - 1)].fit : nullptr;
}

void CurveFitRows::Add(std::shared_ptr<const CurveFit> fit)
{
    m_Rows.push_back({std::move(fit), m_Pool.TakeColor()});
}

void CurveFitRows::Delete(const std::set<int>& rows)
{
    // Erasing shifts later rows down, so the highest goes first: for {1, 3}, index 2 is erased,
    // then index 0.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (*it < 1 || *it >= GetRowCount())
            continue;
        m_Pool.SetColorInUse(m_Rows[static_cast<size_t>(*it - 1)].colour, false);
        m_Rows.erase(m_Rows.begin() + (*it - 1));
    }
}

void CurveFitRows::Clear()
{
    std::set<int> all;
    for (int row = 1; row < GetRowCount(); ++row)
        all.insert(row);
    Delete(all);
}

bool CurveFitRows::IsNameInUse(const std::string& name) const
{
    if (name == Headings().front())
        return true;
    for (const CurveFitRow& row : m_Rows)
        if (row.fit && row.fit->GetName() == name)
            return true;
    return false;
}

} // namespace quenmark
