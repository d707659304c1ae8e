#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace window_checks {

// The dialog and tool window classes the sources under `folders` define
// (headers and sources, tests aside): each class whose own code gives it a
// window's flags (Qt::Tool, Qt::Window, Qt::Dialog, Qt::SplashScreen), and
// each class derived, directly or through others, from such a class, from
// one of Qt's dialogs (QDialog, QFileDialog, QMessageBox, QProgressDialog,
// QWizard, ...) or from its splash screen; but the bases of others, which
// show through them. Bases are learnt from the sources under `code`, which
// holds `folders`. Names without their namespace. The window tours name the
// class each stop shows, so a window no stop reaches is found by comparing
// the two.
std::set<std::string> DialogClassesIn(const std::vector<std::filesystem::path>& folders,
                                      const std::vector<std::filesystem::path>& code);

// The windows a tour does not reach: class names, namespaces aside, each
// with why.
using WindowsNotToured = std::map<std::string, std::string>;
std::set<std::string> ClassesOf(const WindowsNotToured& windows);

// A class name without its namespace: "quenmark::AddCurveFitDlg" gives "AddCurveFitDlg".
std::string UnqualifiedClassName(const std::string& name);

} // namespace window_checks
