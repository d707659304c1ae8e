#pragma once

#include "quenmark/core/quenmark_app.h"
#include "quenmark/data/qt_save_path_chooser.h"
#include "quenmark/ui/tool_slots.h"

#include <QMainWindow>
#include <QPointer>

#include <map>
#include <vector>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPrinter;

namespace review {
class CTrackingDlg;
}

namespace quenmark {

class AddCurveFitDlg;
class MaterialModellingSheet;
class CChildFrame;
class CDataView;
class CGridCtrl;
class CImageView;
class EdgeTracker;
class SummaryView;
struct TestRenamePlan;

// Command ids of the menus.
constexpr int ID_FILE_OPEN = 57601;
constexpr int ID_FILE_PRINT = 57607;
constexpr int ID_FILE_PRINT_PDF = 32790;
constexpr int ID_FILE_MRU_FIRST = 57616;
constexpr int ID_APP_ABOUT = 57664;
constexpr int ID_APP_EXIT = 57665;
constexpr int ID_LOAD_ANALYSIS_TEMPLATE = 32778;
constexpr int ID_SAVE_ANALYSIS_TEMPLATE = 32779;
constexpr int ID_TEST_RENAMER = 32786;

// The analysis program's main window: the tabbed area of the test windows,
// the menus (128 without a test, 130 with one) and the status bar, and the
// one place that keeps the modeless tool windows (ToolSlots). Commands go to
// the application. It is the application's QuenmarkWindows.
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
    // ---- tool windows ------------------------------------------------------
    // The slots; the tools of other windows register their factories here.
    ToolSlots& Tools() { return m_Tools; }
    // "Add Curve Fit", beside the test windows; works on the active test's Data tab.
    void ShowAddCurveFitDlg();
    AddCurveFitDlg* AddCurveFitDialog() const;
    // "Material Modelling" of the active test; nothing without one.
    void ShowMaterialModellingSheet();
    MaterialModellingSheet* MaterialModellingDialog() const;
    void CloseMaterialModellingSheet() { m_Tools.Close(ToolSlot::MaterialModelling); }
    // The add-curve-fit dialog made a fit: an open material-modelling sheet hears of it.
    void NotifyCurveFitAdded(const std::string& name);
    // The tools of a test's Image tab, working on that test.
    void ShowTrackingDlg(CQuenmarkDoc& document, bool editing, const std::string& trackingSetName);
    void ShowDisplacementSettingsDlg(CQuenmarkDoc& document);
    void ShowStrainSettingsDlg(CQuenmarkDoc& document);
    void ShowExportPointsDlg(CQuenmarkDoc& document);
    // The dilation export of a test's image view, over the view's tracker.
    void ShowEdgeTrackingExportDlg(CQuenmarkDoc& document, EdgeTracker& tracker);
    void ShowVideoExportDlg(CQuenmarkDoc& document, CImageView& view);
    void CloseEdgeTrackingExportDlg() { m_Tools.Close(ToolSlot::EdgeTrackingExport); }
    void CloseVideoExportDlg() { m_Tools.Close(ToolSlot::VideoExport); }
    // The open tracking editor; null when none is open.
    review::CTrackingDlg* GetTrackingDlg() const;
    // The images selected in the active test's Image tab; empty without an active test.
    std::vector<std::string> GetSelectedImageFileNames() const;

    // The Data tab of the active test window; null without one.
    CDataView* ActiveDataView() const;
    // The save-as dialog the windows ask: the program's own unless another is given (tests script one).
    void SetSavePathChooser(SavePathChooser& chooser) { m_Chooser = &chooser; }
    // ---- printing ----------------------------------------------------------
    // The table the print commands print: of the active window's shown tab
    // (a test's, or the Summary); null when it shows none.
    CGridCtrl* PrintedTable() const;
    // "Print...": the print dialog (a printer or a PDF file), then the table.
    void OnFilePrint();
    // "Print to PDF...": the save-as dialog, then the table into that PDF file.
    void OnFilePrintPdf();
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
    void closeEvent(QCloseEvent* event) override;

private:
    // The factories of the tools this program has.
    void RegisterTools();
    // The screen's room for windows, and what of it the window can take, its frame taken off.
    QRect ScreenRoom() const;
    QSize AvailableRoom() const;
    // The size the window opens at, within that room.
    void SizeToScreen();
    // The menus are built again once the event loop runs: a menu's own command
    // may be what changed them.
    void ScheduleMenus();
    void BuildMenus();
    // Only the active tab offers its close button: a click beside it never closes another test.
    void ShowCloseButtonOnActiveTabOnly();
    QAction* AddCommand(QMenu* menu, int id, const QString& text, bool enabled);
    // The print commands are offered while the active window shows a table.
    void UpdatePrintCommands();
    // Once the event loop runs: focus and tabs change while windows are being torn down.
    void SchedulePrintCommands();
    // Prints the table and the graphs its page shows; a printer or file that
    // cannot be opened is reported (`pdf` names the file).
    void PrintTable(CGridCtrl& table, QPrinter& printer, const std::filesystem::path& pdf);
    // The folder the active window's exports go to.
    std::filesystem::path ActiveExportFolder() const;

    CQuenmarkApp* m_App = nullptr;
    QtSavePathChooser m_SavePaths{this};
    SavePathChooser* m_Chooser = &m_SavePaths;
    QPointer<QMdiSubWindow> m_Summary;
    QMdiArea* m_MdiArea;
    ToolSlots m_Tools{*this};
    int m_ShownMenuId = 0;
    bool m_MenusPending = false;
    bool m_PrintCommandsPending = false;
    std::map<int, QAction*> m_Actions;
};

} // namespace quenmark
