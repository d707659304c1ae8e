#pragma once

#include "quenmark/core/quenmark_app.h"
#include "quenmark/data/qt_save_path_chooser.h"

#include <QMainWindow>
#include <QPointer>

#include <map>
#include <vector>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace quenmark {

class AddCurveFitDlg;
class MaterialModellingSheet;
class CChildFrame;
class CDataView;
class SummaryView;
struct TestRenamePlan;

// Command ids of the menus.
constexpr int ID_FILE_OPEN = 57601;
constexpr int ID_FILE_MRU_FIRST = 57616;
constexpr int ID_APP_ABOUT = 57664;
constexpr int ID_APP_EXIT = 57665;
constexpr int ID_LOAD_ANALYSIS_TEMPLATE = 32778;
constexpr int ID_SAVE_ANALYSIS_TEMPLATE = 32779;
constexpr int ID_TEST_RENAMER = 32786;

// The analysis program's main window: the tabbed area of the test windows and
// the menus (128 without a test, 130 with one). Commands go to the application.
// It is the application's QuenmarkWindows.
class CMainFrame final : public QMainWindow, public QuenmarkWindows
{
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // The application the commands go to; null detaches it.
    void SetApp(CQuenmarkApp* app);
    QMdiArea* MdiArea() const { return m_MdiArea; }
    std::vector<CChildFrame*> Children() const;
    CChildFrame* ActiveChild() const;
    // Closes every test window (their documents go with them) and the Summary.
    void CloseAllWindows();
    // The one "Add Curve Fit" dialog, beside the test windows; shown again
    // (not twice) when it is open. It works on the active test's Data tab.
    void ShowAddCurveFitDlg();
    AddCurveFitDlg* AddCurveFitDialog() const;
    // The one "Material Modelling" wizard, of the active test; while it is
    // open another request is ignored.
    void ShowMaterialModelling();
    MaterialModellingSheet* MaterialModellingDialog() const;
    // The Data tab of the active test window; null without one.
    CDataView* ActiveDataView() const;
    // Compare Tests after the application gathered the tests: the selection
    // dialog, then the "Summary" window (made once, a later comparison
    // appends its panels).
    void OnCompareTests(const ComparisonRequest& request);
    SummaryView* Summary() const;
    // "Review Test Protocol" of the active test.
    void ShowTestProtocol();
    // The renamer's plan carried out: the test's windows close, its files and
    // folder move (all back on a failure), the user hears the outcome and the
    // test opens again under its new name, or its old one after a failure.
    void RenameTest(const TestRenamePlan& plan, const std::filesystem::path& testFile);

    // The menu bar shown: 128 or 130.
    int ShownMenuId() const { return m_ShownMenuId; }
    // The action of a command in the menu bar shown; null when it has none.
    QAction* Action(int id) const;

    // QuenmarkWindows
    void CreateTestWindow(CQuenmarkDoc& document) override;
    void ActivateTestWindow(CQuenmarkDoc& document) override;
    void ShowAbout(const AboutText& text) override;
    void RecentFilesChanged() override;
    void Beep() override;
    int DisplayDpi() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The menus are built again once the event loop runs: a menu's own command
    // may be what changed them.
    void ScheduleMenus();
    void BuildMenus();
    QAction* AddCommand(QMenu* menu, int id, const QString& text, bool enabled);

    CQuenmarkApp* m_App = nullptr;
    QtSavePathChooser m_SavePaths{this};
    QPointer<AddCurveFitDlg> m_AddCurveFit;
    QPointer<MaterialModellingSheet> m_MaterialModelling;
    QPointer<QMdiSubWindow> m_Summary;
    QMdiArea* m_MdiArea;
    int m_ShownMenuId = 0;
    bool m_MenusPending = false;
    std::map<int, QAction*> m_Actions;
};

} // namespace quenmark
