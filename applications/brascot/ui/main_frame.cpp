/*
 * Keeps one shared QAction per command id and shows it in menus that are built once and in
 * toolbars that are made anew each time they are wanted. A triggered action ends in RunCommand,
 * which routes its id to the active child's document and the application, then reads the command
 * state back into the actions and the title. When another child becomes active, the menu bar
 * changes and the same refresh runs. Moves and resizes of the frame and resizes of the MDI
 * viewport drive the layout, which runs again only when the screen size or the view area differs
 * from the one stored. The menus have to be built before a menu bar or a toolbar is shown, because
 * both rely on the actions and menus made there.
 */
#include "brascot/ui/main_frame.h"

#include "brascot/core/brascot_app.h"
#include "brascot/core/brascot_doc.h"
#include "brascot/core/command_ids.h"
#include "brascot/core/doc_templates.h"
#include "brascot/ui/brascot_art.h"
#include "brascot/ui/child_frame.h"
#include "brascot/ui/window_registry.h"
#include "controls/smart_combo_box.h"
#include "controls/toolbar_with_combo.h"

#include <QCloseEvent>
#include <QEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace brascot {
namespace {

// The text a menu entry gives its action; kept so a rule's own text can be undone.
const char* const kMenuTextProperty = "menuText";

} // namespace

CMainFrame::CMainFrame(CBrascotApp& app, QWidget* parent)
    : QMainWindow(parent), m_App(app), m_MdiArea(new QMdiArea(this)), m_Tools(this)
{
    setWindowTitle(QString::fromLatin1(kProgramName));
    setWindowIcon(ProgramIcon());
    setCentralWidget(m_MdiArea);
    // Only the message pane: the lock-key panes have no portable key state.
    statusBar()->showMessage(QStringLiteral("Ready"));
    connect(m_MdiArea, &QMdiArea::subWindowActivated, this, &CMainFrame::OnSubWindowActivated);
    // The viewport is watched as well as the frame, because a toolbar that comes or goes changes
    // the view area while the frame keeps its size.
    m_MdiArea->viewport()->installEventFilter(this);
    KeepLeastViewArea();
    // Comes before ShowMenuBar, which would otherwise find no menus under the id and show an empty
    // bar.
    BuildMenuBars();
    ShowMenuBar(IDR_MAINFRAME);
    RegisterBrascotWindows(*this);
    // Gives the actions their first state; until then they are all enabled, as Qt creates them.
    RefreshCommands();
}

CMainFrame::~CMainFrame()
{
    // The area activates the remaining children while Qt tears it down, after this
    // frame's own members are gone: it must not reach the frame any more.
    disconnect(m_MdiArea, nullptr, this, nullptr);
    // Done in the body, while m_MovieSettings, whose address ShowCreateAVIDlg hands to a tool,
    // still exists.
    m_Tools.CloseAll();
}

CChildFrame* CMainFrame::ActiveChild() const
{
    // The current sub-window stays set while another window of the program has the focus, so a
    // command given there still finds its document. The cast gives null when there is no
    // sub-window or it is of another kind.
    return qobject_cast<CChildFrame*>(m_MdiArea->currentSubWindow());
}

// ---- menus and commands ----------------------------------------------------

void CMainFrame::BuildMenuBars()
{
    // A command that stands in several of these bars gets one action, made for the first bar that
    // has it.
    for (int resourceId : {IDR_MAINFRAME, IDR_TEST_MENU, IDR_REVIEW_MENU}) {
        std::vector<QMenu*>& menus = m_MenuBars[resourceId];
        for (const MenuEntry& entry : MenuBar(resourceId))
            menus.push_back(BuildMenu(entry));
    }
    // The one-axis forms of two machine commands and the system calibration
    // live only on the toolbar.
    EnsureAction(MenuEntry{"Reset Actuator", ID_RESET_ACTUATOR, {}, {}});
    // The toolbars use the result of Action(id) without a null check, so each id they list needs a
    // menu entry or a line here.
    EnsureAction(MenuEntry{"Zero Load Cell", ID_ZERO_LOAD_CELL, {}, {}});
    EnsureAction(MenuEntry{"System Calibration", ID_SYSTEM_CALIBRATION, {}, {}});
    EnsureAction(MenuEntry{"Zoom", ID_ZOOM_COMBO, {}, {}});
}

QMenu* CMainFrame::BuildMenu(const MenuEntry& entry)
{
    // The frame owns the menus, so they outlive their removal from the menu bar and can be shown
    // again.
    auto* menu = new QMenu(QString::fromStdString(entry.text), this);
    // Submenus come through here too, so each level brings its state up to date just before it
    // opens.
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::RefreshCommands);
    for (const MenuEntry& child : entry.children) {
        if (child.IsSeparator())
            menu->addSeparator();
        else if (child.IsSubMenu())
            menu->addMenu(BuildMenu(child));
        else
            menu->addAction(EnsureAction(child));
    }
    return menu;
}

QAction* CMainFrame::EnsureAction(const MenuEntry& entry)
{
    // The first entry with an id decides text and shortcuts; a later entry with the same id only
    // gets the action.
    if (QAction* existing = Action(entry.id))
        return existing;
    const QString text = QString::fromStdString(entry.text);
    auto* action = new QAction(text, this);
    action->setProperty(kMenuTextProperty, text);
    action->setData(entry.id);
    // The toolbars put a picture on this same action; without this it would show up in the menus
    // as well.
    action->setIconVisibleInMenu(false);
    QList<QKeySequence> keys;
    for (const std::string& shortcut : entry.shortcuts)
        keys.append(QKeySequence::fromString(QString::fromStdString(shortcut), QKeySequence::PortableText));
    action->setShortcuts(keys);
    // The lambda needs its own copy of the id: the entry may be a temporary, as in BuildMenuBars,
    // and is gone when the action fires.
    const int id = entry.id;
    connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    m_Actions[id] = action;
    return action;
}

QAction* CMainFrame::Action(int id) const
{
    const auto found = m_Actions.find(id);
    return found == m_Actions.end() ? nullptr : found->second;
}

void CMainFrame::ShowMenuBar(int resourceId)
{
    // Takes the menus off the bar without deleting them.
    menuBar()->clear();
    for (QMenu* menu : m_MenuBars[resourceId])
        menuBar()->addMenu(menu);
    m_ShownMenuId = resourceId;
}

void CMainFrame::ShowReviewMenu()
{
    m_ForcedMenuId = IDR_REVIEW_MENU;
    ShowMenuBar(IDR_REVIEW_MENU);
}

void CMainFrame::OnSubWindowActivated(QMdiSubWindow* window)
{
    m_ForcedMenuId.reset();
    const auto* child = qobject_cast<CChildFrame*>(window);
    // Without a child, or with a child whose template is not found, the start menu is shown.
    const DocTemplate* docTemplate = child != nullptr ? FindDocTemplate(child->TemplateIndex()) : nullptr;
    ShowMenuBar(docTemplate != nullptr ? docTemplate->menuId : IDR_MAINFRAME);
    RefreshCommands();
}

CommandRouter CMainFrame::Router() const
{
    // Built for each use, so no document pointer is kept after its window has closed. Without a
    // document the application is the only target.
    std::vector<CommandTarget*> targets;
    if (CChildFrame* child = ActiveChild(); child != nullptr && child->Document() != nullptr)
        targets.push_back(child->Document());
    targets.push_back(&m_App);
    return CommandRouter(std::move(targets));
}

void CMainFrame::RefreshCommands()
{
    ApplyCommandState(Router().Refresh());
    RefreshTitle();
}

void CMainFrame::RefreshTitle()
{
    CChildFrame* child = ActiveChild();
    CBrascotDoc* document = child != nullptr ? child->Document() : nullptr;
    setWindowTitle(QString::fromStdString(document != nullptr
                                              ? FrameTitle(document->GetTitle(), document->IsModified())
                                              : FrameTitle({}, false)));
}

void CMainFrame::ApplyCommandState(const CommandState& state)
{
    for (const auto& [id, action] : m_Actions) {
        const CommandUi ui = state.Get(id);
        action->setEnabled(ui.enabled);
        action->setVisible(ui.visible);
        // An empty text means that no target set one. Going back to the menu's own text keeps a
        // label set for one document from staying on for the next.
        action->setText(ui.text.empty() ? action->property(kMenuTextProperty).toString()
                                        : QString::fromStdString(ui.text));
    }
}

void CMainFrame::RunCommand(int id)
{
    Router().Route(id);
    // Refresh builds a new router, since the command may have changed which child is active.
    RefreshCommands();
}

// ---- toolbars ---------------------------------------------------------------

void CMainFrame::SizeToolbarButtons(QToolBar* toolbar, int buttonSize)
{
    toolbar->setIconSize(QSize(buttonSize, buttonSize));
    for (QAction* action : toolbar->actions()) {
        // Separators are not tool buttons and keep their size. The buttons must already be on the
        // toolbar when this runs.
        if (auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(action)))
            button->setFixedSize(buttonSize + 7, buttonSize + 6);
    }
}

void CMainFrame::ShowMachineToolbar(bool show)
{
    const CChildFrame* child = ActiveChild();
    const CBrascotDoc* document = child != nullptr ? child->Document() : nullptr;
    // Without a document the count is 0, which gives the same buttons as two axes.
    ShowMachineToolbarForAxes(show, document != nullptr ? document->GetAxisCount() : 0);
}

void CMainFrame::ShowMachineToolbarForAxes(bool show, int axisCount)
{
    // Deleting through the QPointer sets it to null, and deleting a null one does nothing. The
    // actions belong to the frame and survive their toolbar.
    delete m_MachineToolbar;
    if (show)
        delete m_ReviewToolbar;
    if (show) {
        const int size = m_App.m_nLargeToolbarSize;
        auto* toolbar = new QToolBar(QStringLiteral("Machine"), this);
        toolbar->setObjectName(QStringLiteral("MachineToolbar"));
        toolbar->setMovable(false);
        // Only a count of exactly 1 picks the one-axis commands; 0 and 2 both get the plural ones.
        const bool oneAxis = axisCount == 1;
        const int buttons[] = {ID_EXECUTE,
                               ID_STOP,
                               0,
                               oneAxis ? ID_RESET_ACTUATOR : ID_RESET_ACTUATORS,
                               oneAxis ? ID_ZERO_LOAD_CELL : ID_ZERO_LOAD_CELLS,
                               ID_MOVE_TO_SPECIFIED_SIZE,
                               ID_MOVE_TO_SPECIFIED_LOAD,
                               ID_SYSTEM_CALIBRATION,
                               0,
                               ID_HARDWARE_SETTINGS};
        for (int id : buttons) {
            if (id == 0) {
                toolbar->addSeparator();
                continue;
            }
            QAction* action = Action(id);
            // The picture is made for the current size at each build, and it replaces the one that
            // the shared action had.
            action->setIcon(ToolbarPicture(id, size));
            toolbar->addAction(action);
        }
        SizeToolbarButtons(toolbar, size);
        addToolBar(Qt::TopToolBarArea, toolbar);
        m_MachineToolbar = toolbar;
        RefreshCommands();
    }
}

controls::CSmartComboBox* CMainFrame::ZoomBox() const
{
    // The pointer is good only until the review toolbar is next shown, hidden or replaced by the
    // machine toolbar, so fetch it again after each of these.
    return m_ReviewToolbar ? m_ReviewToolbar->ComboBox() : nullptr;
}

void CMainFrame::ShowReviewToolbar(bool show)
{
    // A toolbar already shown is replaced as well, and with it goes a zoom typed into its box: the
    // new box starts at 100%.
    delete m_ReviewToolbar;
    if (!show)
        return;
    delete m_MachineToolbar;
    const int size = m_App.m_nSmallToolbarSize;
    auto* toolbar = new controls::CToolBarWithCombo(QStringLiteral("Review"), this);
    toolbar->setObjectName(QStringLiteral("ReviewToolbar"));
    toolbar->setMovable(false);
    for (int id : {ID_ZOOM_IN, ID_ZOOM_OUT, ID_ZOOM_RECTANGLE}) {
        QAction* action = Action(id);
        action->setIcon(ToolbarPicture(id, size));
        toolbar->addAction(action);
    }
    SizeToolbarButtons(toolbar, size);
    auto* zoomBox = new controls::CSmartComboBox;
    QAction* place = toolbar->CreateComboBox(zoomBox, 3, ID_ZOOM_COMBO, 65, 10);
    toolbar->widgetForAction(place)->setFixedWidth(170);
    // Each new entry goes to the top: the list reads 50%, 100%, 200%, 400%.
    for (const char* zoom : {"400%", "200%", "100%", "50%"})
        zoomBox->AddToHistory(QString::fromLatin1(zoom));
    zoomBox->setCurrentIndex(1);
    // A typed zoom applies at Enter, a picked one at once; both reach the
    // active document's zoom handler, and nothing happens without a document.
    connect(zoomBox, &controls::CSmartComboBox::EnterPressed, this, [this] { RunCommand(ID_ZOOM_COMBO); });
    // Qt emits activated only for a user's choice, so the setCurrentIndex call above runs no
    // command.
    connect(zoomBox, &QComboBox::activated, this, [this] { RunCommand(ID_ZOOM_COMBO); });
    addToolBar(Qt::TopToolBarArea, toolbar);
    m_ReviewToolbar = toolbar;
    RefreshCommands();
}

// ---- modeless tools -----------------------------------------------------------

void CMainFrame::ShowTrackingDlg(uint8_t editFlag, const std::string& trackingSetName)
{
    ToolRequest request;
    request.editFlag = editFlag;
    request.trackingSetName = trackingSetName;
    m_Tools.Show(Tool::TrackingEditor, request);
}

void CMainFrame::ShowCreateAVIDlg()
{
    ToolRequest request;
    // The tool gets the address of the frame's own settings, so they outlast the dialog.
    request.movieSettings = &m_MovieSettings;
    m_Tools.Show(Tool::Movie, request);
}

void CMainFrame::ShowDisplacementSettingsDlg(orbisk::CImageViewSettings* settings)
{
    ToolRequest request;
    // The pointer is passed on as it is; the frame neither copies nor frees the settings.
    request.viewSettings = settings;
    m_Tools.Show(Tool::DisplacementSettings, request);
}

void CMainFrame::ShowStrainSettingsDlg(orbisk::CImageViewSettings* settings)
{
    ToolRequest request;
    request.viewSettings = settings;
    m_Tools.Show(Tool::StrainSettings, request);
}

void CMainFrame::ShowExportPointsDlg()
{
    m_Tools.Show(Tool::ExportPoints, {});
}

void CMainFrame::ShowDataOverlayDlg(orbisk::CImageViewSettings* settings)
{
    ToolRequest request;
    request.viewSettings = settings;
    m_Tools.Show(Tool::DataOverlay, request);
}

void CMainFrame::ShowProcessQueueDlg()
{
    m_Tools.Show(Tool::ProcessQueue, {});
}

void CMainFrame::ShowImageScaleCalibrationDlg()
{
    m_Tools.Show(Tool::ImageScaleCalibration, {});
}

// ---- layout of a test's windows ----------------------------------------------

bool CMainFrame::OnMonitorSeen(QSize screenSize)
{
    // The stored size starts as -1 x -1, so the first real screen is always laid out.
    if (screenSize == m_MonitorSize)
        return false;
    // Stored before the work below: a new least size can resize the frame, which leads back here
    // through resizeEvent and must then stop at the test above.
    m_MonitorSize = screenSize;
    KeepLeastViewArea();
    m_App.LayoutViews();
    // Comes after LayoutViews, so that the new toolbar is built with the sizes of the new screen.
    if (m_ReviewToolbar)
        ShowReviewToolbar(true);
    return true;
}

void CMainFrame::OnViewAreaResized(QSize size)
{
    const Rect area{0, 0, size.width(), size.height()};
    if (area == m_App.m_MainClientRect)
        return;
    // Set first, because the views are laid out within this rectangle.
    m_App.m_MainClientRect = area;
    m_App.LayoutViews();
}

void CMainFrame::KeepLeastViewArea()
{
    const QScreen* monitor = screen();
    // The logical DPI is cut to a whole number; without a screen 96 is taken.
    const int dpi = monitor != nullptr ? static_cast<int>(monitor->logicalDotsPerInchX()) : 96;
    const AreaSize least = LeastViewArea(dpi);
    m_MdiArea->setMinimumSize(least.width, least.height);
}

void CMainFrame::WatchMonitor()
{
    // Runs at each move and resize, since dragging or maximising can bring the frame to another
    // screen. On the same screen OnMonitorSeen returns at once.
    if (const QScreen* monitor = screen())
        OnMonitorSeen(monitor->size());
}

void CMainFrame::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    WatchMonitor();
}

void CMainFrame::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    WatchMonitor();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport already has its new size when the event arrives. The event is not consumed, so
    // the area still handles it itself.
    if (watched == m_MdiArea->viewport() && event->type() == QEvent::Resize)
        OnViewAreaResized(m_MdiArea->viewport()->size());
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // Closing the main window is Exit: the window stays until its tests are
    // closed and the program ends.
    event->ignore();
    m_App.OnAppExit();
}

} // namespace brascot
