#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace window_checks {

// The dialog classes the headers under `folders` declare: each class that
// derives, directly or through others, from QDialog or QWizard, but the bases
// of others, which show through them. Bases are learnt from the headers under
// `code`, which holds `folders`. Names without their namespace. The window
// tours name the class each stop shows, so a dialog no stop reaches is found
// by comparing the two.
std::set<std::string> DialogClassesIn(const std::vector<std::filesystem::path>& folders,
                                      const std::vector<std::filesystem::path>& code);

// A class name without its namespace: "quenmark::AddCurveFitDlg" gives "AddCurveFitDlg".
std::string UnqualifiedClassName(const std::string& name);

} // namespace window_checks
