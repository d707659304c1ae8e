#pragma once

#include <string>
#include <vector>

namespace quenmark {

class DataTable;

// The strain sources of an axis's curve-fit page: "Grip Displacements", and
// "Measured from Images" when that axis has a measured strain channel.
std::vector<std::string> StrainSourceNames(const DataTable& table, int axis);
// "Select A Curve Fit For <axis> Axis".
std::string CurveFitPageTitle(const std::string& axisName);
// Sorted as a list box sorts, ignoring case (A to Z).
void SortIgnoringCase(std::vector<std::string>& names);

} // namespace quenmark
