#pragma once

#include "brascot/core/command_state.h"
#include "brascot/core/menu_layout.h"
#include "brascot/ui/doc_template_registry.h"
#include "brascot/ui/modeless_tools.h"
#include "controls/toolbar_with_combo.h"
#include "review/avi_movie_settings.h"

#include <QMainWindow>
#include <QPointer>
#include <QToolBar>

#include <map>
#include <optional>
#include <string>
#include <vector>

class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace controls {
class CSmartComboBox;
}

namespace brascot {

class CBrascotApp;
class CChildFrame;

// The control program's main window: the MDI area that holds a test's child
// frames, the status bar, the menu of the active child's template (the start
// menu without one), the machine or the review toolbar, the modeless review
// tools; a test's windows are laid out again whenever the MDI area changes its
// size and on a screen of another size. Commands go to the active document first, then to the
// application; their state comes from the same targets (CommandState).
class CMainFrame : public QMainWindow
{
    Q_OBJECT
public:
    explicit CMainFrame(CBrascotApp& app, QWidget* parent = nullptr);
    ~CMainFrame() override;

    CBrascotApp& App() const { return m_App; }
    QMdiArea* MdiArea() const { return m_MdiArea; }
    CChildFrame* ActiveChild() const;
    DocTemplateRegistry& Views() { return m_Views; }
    ModelessTools& Tools() { return m_Tools; }
    review::AviMovieSettings& Movie() { return m_MovieSettings; }

    // ---- menus and commands ---------------------------------------------
    // The resource id of the menu bar shown (143, 203 or 149).
    int ShownMenuId() const { return m_ShownMenuId; }
    // The action of a command, shared by every menu and toolbar; null when no
    // menu or toolbar has the command.
    QAction* Action(int id) const;
    // The review menu, until another child becomes active.
    void ShowReviewMenu();
    // Applies the targets' command state to every action, and the active
    // test's title and modified mark to the window's title.
    void RefreshCommands();
    // Runs a command as its menu item, toolbar button or accelerator does.
    void RunCommand(int id);

    // ---- toolbars -------------------------------------------------------
    // The machine toolbar of the active document's axis count (deletes the
    // review toolbar when shown).
    void ShowMachineToolbar(bool show);
    void ShowMachineToolbarForAxes(bool show, int axisCount);
    void ShowReviewToolbar(bool show);
    QToolBar* MachineToolbar() const { return m_MachineToolbar; }
    controls::CToolBarWithCombo* ReviewToolbar() const { return m_ReviewToolbar; }
    controls::CSmartComboBox* ZoomBox() const;

    // ---- modeless tools -------------------------------------------------
    void ShowTrackingDlg(uint8_t editFlag, const std::string& trackingSetName);
    void ShowCreateAVIDlg();
    void ShowDisplacementSettingsDlg(orbisk::CImageViewSettings* settings);
    void ShowStrainSettingsDlg(orbisk::CImageViewSettings* settings);
    void ShowExportPointsDlg();
    void ShowDataOverlayDlg(orbisk::CImageViewSettings* settings);
    void ShowProcessQueueDlg();
    void ShowImageScaleCalibrationDlg();
    void CloseTrackingDlg() { m_Tools.Close(Tool::TrackingEditor); }
    void CloseCreateAVIDlg() { m_Tools.Close(Tool::Movie); }
    void CloseDisplacementSettingsDlg() { m_Tools.Close(Tool::DisplacementSettings); }
    void CloseStrainSettingsDlg() { m_Tools.Close(Tool::StrainSettings); }
    void CloseExportPointsDlg() { m_Tools.Close(Tool::ExportPoints); }
    void CloseDataOverlayDlg() { m_Tools.Close(Tool::DataOverlay); }

    // ---- layout of a test's windows ------------------------------------------
    // The screen the frame sits on has this size: on a size not seen last
    // time the layout is computed again (toolbar sizes and the least size of
    // the test windows' area follow the screen) and a shown review toolbar is
    // made again. Returns whether it laid out.
    bool OnMonitorSeen(QSize screenSize);
    // The test windows' area (the MDI area) has this size: it becomes the
    // application's main client rectangle and the open tests' windows are laid
    // out in it again.
    void OnViewAreaResized(QSize size);

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenuBars();
    QMenu* BuildMenu(const MenuEntry& entry);
    QAction* EnsureAction(const MenuEntry& entry);
    void ShowMenuBar(int resourceId);
    void OnSubWindowActivated(QMdiSubWindow* window);
    void WatchMonitor();
    // The least area the test's windows need on the frame's screen.
    void KeepLeastViewArea();
    void ApplyCommandState(const CommandState& state);
    void RefreshTitle();
    CommandRouter Router() const;
    void SizeToolbarButtons(QToolBar* toolbar, int buttonSize);

    CBrascotApp& m_App;
    QMdiArea* m_MdiArea;
    DocTemplateRegistry m_Views;
    ModelessTools m_Tools;
    review::AviMovieSettings m_MovieSettings;
    std::map<int, QAction*> m_Actions;
    std::map<int, std::vector<QMenu*>> m_MenuBars; // by resource id
    int m_ShownMenuId = 0;
    std::optional<int> m_ForcedMenuId;
    QPointer<QToolBar> m_MachineToolbar;
    QPointer<controls::CToolBarWithCombo> m_ReviewToolbar;
    QSize m_MonitorSize{-1, -1};
};

} // namespace brascot
