#pragma once

#include <QString>

#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace quenmark {

class CQuenmarkView;

// Command ids of the analysis menus.
constexpr int ID_ANALYSIS_SPECIMEN_DIMENSIONS = 33001;
constexpr int ID_ANALYSIS_ADD_CURVE_FIT = 33002;
constexpr int ID_ANALYSIS_MATERIAL_MODELLING = 33003;
constexpr int ID_ANALYSIS_COMPARE_TESTS = 33004;
constexpr int ID_ANALYSIS_GRAPH_ARRANGEMENT = 33005;
constexpr int ID_ANALYSIS_TEST_PROTOCOL = 33006;
constexpr int ID_ANALYSIS_COMMENTS = 33007;
constexpr int ID_ANALYSIS_EXPORT_RESULTS = 33008;
constexpr int ID_IMAGES_ARRANGEMENT = 33020;
constexpr int ID_IMAGES_EXPORT_MOVIE = 33021;
constexpr int ID_IMAGES_CREATE_TRACKING_SET = 33022;
constexpr int ID_IMAGES_EDIT_TRACKING_SET = 33023;
constexpr int ID_IMAGES_DELETE_TRACKING_SET = 33024;
constexpr int ID_IMAGES_EXPORT_POINTS = 33025;
constexpr int ID_IMAGES_SELECT_IMAGES = 33026;
constexpr int ID_IMAGES_EXPORT_EDGES = 33027;

// Adds a command to a menu under an id; the frame keeps it (CMainFrame::AddCommand).
using AddMenuCommand = std::function<QAction*(QMenu* menu, int id, const QString& text)>;

// The "Analysis" and "Images" menus of a test's window: every command a
// button of its tabs starts, found where a new user looks first. A command
// is offered while its button is, shows the tab its button is on and runs
// as a click of it, so menu and button never differ. `view` gives the
// active test's tabs (null when none).
void AddAnalysisMenus(QMenuBar& bar, const std::function<CQuenmarkView*()>& view, const AddMenuCommand& add);

// Shows every tab page `widget` lies on, outermost first.
void BringToFront(QWidget& widget);

} // namespace quenmark
