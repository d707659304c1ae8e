/*
 * Supplies the strain sources, title and name order of a curve-fit page as free functions that
 * share no state.
 */
#include "quenmark/core/curve_fit_page_rules.h"

#include "quenmark/core/data_table.h"
#include "quenmark/core/text_helpers.h"

#include <algorithm>

namespace quenmark {

std::vector<std::string> StrainSourceNames(const DataTable& table, int axis)
{
    std::vector<std::string> sources = {"Grip Displacements"};
    if (table.FindChannelByAxisKind(axis, ChannelMeasuredStrain).column >= 0)
        sources.push_back("Measured from Images");
    return sources;
}

std::string CurveFitPageTitle(const std::string& axisName)
{
    return "Select A Curve Fit For " + axisName + " Axis";
}

void SortIgnoringCase(std::vector<std::string>& names)
{
    // A stable sort keeps names that differ just in case in their incoming order: fit1 ahead of
    // Fit1 stays so.
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return ToLower(a) < ToLower(b); });
}

} // namespace quenmark
