/*
 * Drives the main window: a tabbed area of test windows and a comparison summary, the menus above
 * them and the tool dialogs opened for them. Requests arrive from menu actions, view signals and
 * callbacks stored in a document, and many end as a ToolRequest passed to m_Tools, whose factories
 * are set up in RegisterTools. A change of active window schedules a full menu rebuild, while a
 * change of focus just refreshes the print commands. The application pointer may be null, so many
 * handlers test it, but SetApp must have supplied it before CreateTestWindow runs.
 */
#include "quenmark/ui/main_frame.h"

#include "controls/comments_dlg.h"
#include "controls/veltrane_colored_dialog.h"
#include "orbisk-qt/gui_thread.h"
#include "orbisk-qt/window_placement.h"
#include "platform/ui_service.h"
#include "quenmark/controls/grid_ctrl.h"
#include "quenmark/core/print_table_choice.h"
#include "quenmark/core/protocol_table.h"
#include "quenmark/core/quenmark_doc.h"
#include "quenmark/core/quenmark_export_source.h"
#include "quenmark/core/quenmark_tracking_document.h"
#include "quenmark/core/test_renamer.h"
#include "quenmark/data/add_curve_fit_dlg.h"
#include "quenmark/data/compare_tests_selection_dlg.h"
#include "quenmark/data/data_services.h"
#include "quenmark/data/data_view.h"
#include "quenmark/data/material_modelling_sheet.h"
#include "quenmark/data/protocol_dlg.h"
#include "quenmark/data/summary_view.h"
#include "quenmark/images/edge_tracking_export_dlg.h"
#include "quenmark/images/image_view.h"
#include "quenmark/images/video_export_dlg.h"
#include "quenmark/ui/about_dialog.h"
#include "quenmark/ui/analysis_menus.h"
#include "quenmark/ui/child_frame.h"
#include "quenmark/ui/quenmark_view.h"
#include "quenmark/ui/save_analysis_template_dlg.h"
#include "quenmark/ui/table_printing.h"
#include "quenmark/ui/test_renamer_dlg.h"
#include "review/ui/displacement_settings_dlg.h"
#include "review/ui/export_points_dlg.h"
#include "review/ui/strain_settings_dlg.h"
#include "review/ui/tracking_display_settings_dlg.h"
#include "review/ui/tracking_dlg.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTimer>

#include <memory>

namespace quenmark {
namespace {

// The look the frame starts in and writes to the profile ("Windows 7").
constexpr int kApplicationLook = 219;

// Fills in the document alone. Callers whose tool needs more, such as a tracker or an image view,
// set those fields on the returned copy before they show the tool.
ToolRequest ForTest(CQuenmarkDoc& document)
{
    ToolRequest request;
    request.document = &document;
    return request;
}

} // namespace

// No application is attached yet, so the menus built at the end have their commands disabled,
// apart from Exit, until SetApp builds them again.
CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent), m_MdiArea(new QMdiArea(this))
{
    setWindowTitle(QStringLiteral("Quenmark"));
    m_MdiArea->setViewMode(QMdiArea::TabbedView);
    m_MdiArea->setTabsClosable(true);
    m_MdiArea->setTabsMovable(true);
    m_MdiArea->setDocumentMode(true);
    setCentralWidget(m_MdiArea);
    // Qt also emits this with a null window when the last active one goes, which is what brings
    // back the shorter set of menus.
    connect(m_MdiArea, &QMdiArea::subWindowActivated, this, [this] {
        ShowCloseButtonOnActiveTabOnly();
        ScheduleMenus();
    });
    // QMdiArea has no accessor for its tab bar, so it is looked up as a child. It exists only once
    // the tabbed view mode is set, hence the order here. Searching direct children keeps out tab
    // bars that belong to widgets inside the windows.
    if (auto* tabs = m_MdiArea->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly))
        connect(tabs, &QTabBar::currentChanged, this, &CMainFrame::ShowCloseButtonOnActiveTabOnly);
    // The table printed follows the focus.
    connect(qApp, &QApplication::focusChanged, this, &CMainFrame::SchedulePrintCommands);
    // The message pane.
    statusBar();
    // The factories read m_App when they are called, not now, so they can be registered before
    // there is an application.
    RegisterTools();
    SizeToScreen();
    BuildMenus();
}

// Child widgets are deleted by the base class destructor, which runs after members such as
// m_Actions and m_Tools are already destroyed. A slot or lambda of the frame called at that point
// would work on dead members.
CMainFrame::~CMainFrame()
{
    // The windows inside go after the frame's own part: a signal they send
    // while going (a tab or the focus changing) must not reach the frame.
    disconnect(qApp, nullptr, this, nullptr);
    // findChildren searches the whole tree, so signals from deeply nested widgets are cut as well.
    // The application object is not a child of the frame, which is why it has its own disconnect.
    for (QObject* child : findChildren<QObject*>())
        disconnect(child, nullptr, this, nullptr);
}

// Attaches an application, replaces it, or detaches it when given null. The old application's hook
// is cleared first because it captures this frame. The menus are rebuilt last, since both the
// enabled state of the commands and the recent files depend on m_App.
void CMainFrame::SetApp(CQuenmarkApp* app)
{
    if (m_App)
        m_App->m_CompareHook = nullptr;
    m_App = app;
    if (m_App) {
        m_App->m_CompareHook = [this](const ComparisonRequest& request) { OnCompareTests(request); };
        // The program has one look; the profile holds the value it always stores at start.
        m_App->Profile().SetInt("", "ApplicationLook", kApplicationLook);
        // Reads back what closeEvent stored in the same profile.
        orbisk::RestoreWindowPlacement(*this, m_App->Profile());
    }
    BuildMenus();
}

// Returns the test windows only; the summary is a plain QMdiSubWindow and fails the cast. The
// vector is a copy, so a caller can close windows while looping over it.
std::vector<CChildFrame*> CMainFrame::Children() const
{
    std::vector<CChildFrame*> children;
    for (QMdiSubWindow* window : m_MdiArea->subWindowList())
        if (auto* child = qobject_cast<CChildFrame*>(window))
            children.push_back(child);
    return children;
}

// Null when no window is active and also when the summary is the active one, so callers use it as
// the test for "a test window is in front".
CChildFrame* CMainFrame::ActiveChild() const
{
    return qobject_cast<CChildFrame*>(m_MdiArea->activeSubWindow());
}

// Dialogs receive this lookup as a callback instead of a fixed pointer, so one that stays open
// works with whichever test is in front when it asks.
CDataView* CMainFrame::ActiveDataView() const
{
    const CChildFrame* child = ActiveChild();
    const CQuenmarkView* view = child ? child->View() : nullptr;
    return view ? view->Data() : nullptr;
}

// Stores one factory for each tool slot. A factory returns the new window, or null when something
// it needs, such as the application or the request's document, is missing.
void CMainFrame::RegisterTools()
{
    m_Tools.Register(ToolSlot::AddCurveFit, [this](const ToolRequest&, QWidget& frame) -> QWidget* {
        if (!m_App)
            return nullptr;
        auto* dialog = new AddCurveFitDlg(
            m_App->Ui(), [this] { return ActiveDataView(); }, &frame);
        // The name of the new fit goes on through NotifyCurveFitAdded to the modelling sheet, if
        // that is open.
        connect(dialog, &AddCurveFitDlg::curveFitCreated, this,
                [this](const QString& name) { NotifyCurveFitAdded(name.toStdString()); });
        // The wizard hid itself for the dialog: it comes back with the new fit, or without one.
        connect(dialog, &QDialog::rejected, this, [this] {
            if (MaterialModellingSheet* sheet = MaterialModellingDialog())
                sheet->show();
        });
        // Test windows that are already open learn of the dialog here. Those opened later are
        // given it in CreateTestWindow, through AddCurveFitDialog.
        for (CChildFrame* child : Children())
            if (child->View())
                child->View()->Data()->SetCurveFitDialog(dialog);
        return dialog;
    });
    m_Tools.Register(ToolSlot::MaterialModelling,
                     [this](const ToolRequest& request, QWidget& frame) -> QWidget* {
                         CDataView* data = ActiveDataView();
                         if (!m_App || !request.document || !data)
                             return nullptr;
                         // The document comes from the request but the modulus fits come from the
                         // active data view. They belong to the same test because
                         // ShowMaterialModellingSheet builds its request from the active child.
                         auto* sheet = new MaterialModellingSheet(
                             *request.document, m_App->Ui(), data->CollectModulusFits(),
                             [this] { return ActiveDataView(); }, &frame);
                         connect(sheet, &MaterialModellingSheet::addCurveFitRequested, this,
                                 &CMainFrame::ShowAddCurveFitDlg);
                         return sheet;
                     });
    m_Tools.Register(
        ToolSlot::TrackingEditor, [this](const ToolRequest& request, QWidget& frame) -> QWidget* {
            if (!m_App || !request.document)
                return nullptr;
            // The editor's view of the test lives as long as the editor.
            auto tracking =
                std::make_shared<QuenmarkTrackingDocument>(*request.document, m_App->GetTemplateDir());
            // The editor is handed *tracking, not the shared pointer. Once this factory returns,
            // the copy captured in the destroyed handler below is what keeps the object alive.
            // That connection is dropped by the QObject base destructor, so after the editor's own
            // destructor has finished.
            auto* editor = new review::CTrackingDlg(&frame, *tracking, m_App->Ui(), m_App->Runner(),
                                                    "Quenmark", request.editing, request.trackingSetName);
            // Looks for the window that shows this same test, to place the editor beside its
            // images. The image view is held in a QPointer because it can go before the editor;
            // the callback then answers with an empty rectangle.
            for (CChildFrame* child : Children())
                if (&child->Document() == request.document && child->View() && child->View()->Image())
                    editor->OpenBeside(
                        [images = QPointer<CImageView>(child->View()->Image()), editor](int width) {
                            return images ? images->TrackingWorkAreaBeside(*editor, width) : QRect();
                        });
            // Held by the editor's own connection: let go only after the editor is gone.
            connect(editor, &QObject::destroyed, editor, [tracking] {});
            return editor;
        });
    m_Tools.Register(
        ToolSlot::DisplacementSettings, [this](const ToolRequest& request, QWidget& frame) -> QWidget* {
            if (!m_App || !request.document)
                return nullptr;
            auto* dialog = new review::CDisplacementSettingsDlg(*request.document, m_App->Ui(), &frame);
            controls::ApplyVeltraneColors(*dialog);
            return dialog;
        });
    m_Tools.Register(
        ToolSlot::StrainSettings, [this](const ToolRequest& request, QWidget& frame) -> QWidget* {
            if (!m_App || !request.document)
                return nullptr;
            auto* dialog = new review::CStrainSettingsDlg(*request.document, m_App->Ui(), &frame);
            controls::ApplyVeltraneColors(*dialog);
            return dialog;
        });
    m_Tools.Register(ToolSlot::EdgeTrackingExport,
                     [this](const ToolRequest& request, QWidget& frame) -> QWidget* {
                         if (!m_App || !request.document || !request.edgeTracker)
                             return nullptr;
                         // The tool closes with its test, so the document outlives it.
                         CQuenmarkDoc& document = *request.document;
                         // The images selected in this test's own Image tab.
                         auto selectedImages = [&document] {
                             // Runs at each call, so the export sees the selection as it is then,
                             // not as it was when the tool opened. The file names are replaced in
                             // place by their display names, in the same order.
                             std::vector<std::string> names = document.GetSelectedImageFileNames();
                             for (std::string& name : names)
                                 name = document.GetImageDisplayName(name);
                             return names;
                         };
                         auto images = [&document] { return DilationImagesOf(document.Test()); };
                         const std::filesystem::path folder = document.Test().GetLocation().testFolder;
                         EdgeTrackingExportServices services{m_App->Ui(), *m_Chooser,     m_App->Runner(),
                                                             folder,      selectedImages, images};
                         return new EdgeTrackingExportDlg(*request.edgeTracker, std::move(services), &frame);
                     });
    // The tool closes with its test, so the image view outlives it.
    m_Tools.Register(ToolSlot::VideoExport, [](const ToolRequest& request, QWidget& frame) -> QWidget* {
        return request.imageView ? request.imageView->CreateVideoExportDlg(frame) : nullptr;
    });
    m_Tools.Register(ToolSlot::ExportPoints, [this](const ToolRequest& request, QWidget& frame) -> QWidget* {
        if (!m_App || !request.document)
            return nullptr;
        // Same ownership as in the tracking editor: the dialog is given a reference, and the
        // handler on its destroyed signal holds the shared pointer.
        auto source = std::make_shared<QuenmarkExportSource>(*request.document);
        auto* dialog = new review::CExportPointsDlg(*source, m_App->Ui(), m_App->Runner(), &frame);
        // The dialog's view of the test lives as long as the dialog.
        connect(dialog, &QObject::destroyed, dialog, [source] {});
        controls::ApplyVeltraneColors(*dialog);
        return dialog;
    });
}

AddCurveFitDlg* CMainFrame::AddCurveFitDialog() const
{
    return qobject_cast<AddCurveFitDlg*>(m_Tools.Window(ToolSlot::AddCurveFit));
}

// The request is empty because this tool is not tied to one test; its factory passes on a lookup
// of the active data view instead.
void CMainFrame::ShowAddCurveFitDlg()
{
    m_Tools.Show(ToolSlot::AddCurveFit, {});
}

MaterialModellingSheet* CMainFrame::MaterialModellingDialog() const
{
    return qobject_cast<MaterialModellingSheet*>(m_Tools.Window(ToolSlot::MaterialModelling));
}

// The document is taken from the window in front at the moment of the call.
void CMainFrame::ShowMaterialModellingSheet()
{
    // Only a test's own tabs offer it; without an active test there is nothing to model.
    if (CChildFrame* child = ActiveChild())
        m_Tools.Show(ToolSlot::MaterialModelling, ForTest(child->Document()));
}

// The cast goes from the widget to the listener interface. It gives null when no modelling sheet
// is open, and the notification is then dropped.
void CMainFrame::NotifyCurveFitAdded(const std::string& name)
{
    if (auto* sheet = dynamic_cast<CurveFitListener*>(m_Tools.Window(ToolSlot::MaterialModelling)))
        sheet->OnCurveFitCreated(name);
}

void CMainFrame::ShowTrackingDlg(CQuenmarkDoc& document, bool editing, const std::string& trackingSetName)
{
    ToolRequest request = ForTest(document);
    request.editing = editing;
    request.trackingSetName = trackingSetName;
    m_Tools.Show(ToolSlot::TrackingEditor, request);
}

void CMainFrame::ShowDisplacementSettingsDlg(CQuenmarkDoc& document)
{
    m_Tools.Show(ToolSlot::DisplacementSettings, ForTest(document));
}

void CMainFrame::ShowStrainSettingsDlg(CQuenmarkDoc& document)
{
    m_Tools.Show(ToolSlot::StrainSettings, ForTest(document));
}

void CMainFrame::ShowExportPointsDlg(CQuenmarkDoc& document)
{
    m_Tools.Show(ToolSlot::ExportPoints, ForTest(document));
}

void CMainFrame::ShowEdgeTrackingExportDlg(CQuenmarkDoc& document, EdgeTracker& tracker)
{
    ToolRequest request = ForTest(document);
    request.edgeTracker = &tracker;
    m_Tools.Show(ToolSlot::EdgeTrackingExport, request);
}

void CMainFrame::ShowVideoExportDlg(CQuenmarkDoc& document, CImageView& view)
{
    // The factory reads just the image view; the document names the test that the tool belongs to.
    ToolRequest request = ForTest(document);
    request.imageView = &view;
    m_Tools.Show(ToolSlot::VideoExport, request);
}

review::CTrackingDlg* CMainFrame::GetTrackingDlg() const
{
    return qobject_cast<review::CTrackingDlg*>(m_Tools.Window(ToolSlot::TrackingEditor));
}

std::vector<std::string> CMainFrame::GetSelectedImageFileNames() const
{
    const CChildFrame* child = ActiveChild();
    return child ? child->Document().GetSelectedImageFileNames() : std::vector<std::string>();
}

// m_Summary is the MDI window around the view, so the view itself has to be taken from its widget.
SummaryView* CMainFrame::Summary() const
{
    return m_Summary ? qobject_cast<SummaryView*>(m_Summary->widget()) : nullptr;
}

// Reached through the hook set in SetApp. The selection dialog comes first, so cancelling leaves
// an existing summary as it was. A summary that is already open is brought to the front and given
// the new comparison; otherwise a window is created, and only then are the test folder and the
// axis count passed on.
void CMainFrame::OnCompareTests(const ComparisonRequest& request)
{
    if (!m_App)
        return;
    CompareTestsSelectionDlg dialog(request.results, m_App->Ui(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    SummaryView* summary = Summary();
    if (summary) {
        m_MdiArea->setActiveSubWindow(m_Summary);
        summary->Document().SetComparison(request.results, dialog.GetSelection());
    } else {
        summary = new SummaryView(DataServices{m_App->Ui(), *m_Chooser, m_App->Runner(), request.testFolder});
        summary->Document().InitComparison(request.testFolder, request.results, dialog.GetSelection(),
                                           request.maxAxisCount);
        // addSubWindow wraps the view in a new QMdiSubWindow that owns it, so deleting the wrapper
        // on close deletes the view too.
        m_Summary = m_MdiArea->addSubWindow(summary);
        m_Summary->setAttribute(Qt::WA_DeleteOnClose);
        m_Summary->setWindowTitle(QStringLiteral("Summary"));
        m_Summary->showMaximized();
        ShowCloseButtonOnActiveTabOnly();
    }
    // Follows both branches, because the panels need the comparison to be set in the document
    // first.
    summary->AddPanels();
}

// Does nothing when the active test yields no protocol table.
void CMainFrame::ShowTestProtocol()
{
    CChildFrame* child = ActiveChild();
    if (!m_App || !child)
        return;
    const std::optional<ProtocolTable> table = ProtocolTableOfTest(child->Document().Test());
    if (!table)
        return;
    ProtocolDlg dialog(*table, ProtocolColumnScale(m_App->GetDpiScale(), m_App->IsHighDpi()), this);
    dialog.exec();
}

// The order matters: windows on the old folder close first, then the files move, then the test is
// opened again. On success it opens under its new path, on failure under the old one, so the user
// gets the test back either way.
void CMainFrame::RenameTest(const TestRenamePlan& plan, const std::filesystem::path& testFile)
{
    if (!m_App)
        return;
    for (CChildFrame* child : Children()) {
        // equivalent compares the folders on disk, so two spellings of one folder match. With the
        // error code, a folder that cannot be read gives false instead of throwing, and that
        // window stays open.
        std::error_code error;
        if (std::filesystem::equivalent(child->Document().Test().GetLocation().testFolder, plan.oldFolder,
                                        error))
            child->close();
    }
    RenameFileOperations files;
    const TestRenameResult result = ExecuteTestRename(plan, files);
    m_App->Ui().MessageBox(result.message, result.renamed ? "Test Renamer" : "",
                           result.renamed ? orbisk::MB_ICONINFORMATION : orbisk::MB_ICONERROR);
    m_App->OpenTestFile(result.renamed ? plan.NewPathOf(testFile) : testFile);
}

void CMainFrame::CloseAllWindows()
{
    for (CChildFrame* child : Children())
        child->close();
    // The comparison's services are the application's.
    if (m_Summary)
        m_Summary->close();
}

// Null stands for "nothing to print here": the print commands are disabled on it and the print
// handlers return on it.
CGridCtrl* CMainFrame::PrintedTable() const
{
    QMdiSubWindow* active = m_MdiArea->activeSubWindow();
    return active && active->widget() ? PrintedTableOf(*active->widget()) : nullptr;
}

std::filesystem::path CMainFrame::ActiveExportFolder() const
{
    if (const CChildFrame* child = ActiveChild())
        return child->Document().Test().GetLocation().testFolder;
    // The view exists as long as the summary window does, even behind another tab, so the active
    // window is compared as well.
    if (SummaryView* summary = Summary(); summary && m_MdiArea->activeSubWindow() == m_Summary)
        return summary->Document().GetExportFolder();
    return {};
}

void CMainFrame::OnFilePrint()
{
    // Looked up before the dialog opens, because the table to print follows the focus and the
    // dialog takes the focus.
    CGridCtrl* table = PrintedTable();
    if (!table)
        return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog may have chosen a PDF file instead of a printer.
    const std::filesystem::path pdf = printer.outputFormat() == QPrinter::PdfFormat
                                          ? std::filesystem::path(printer.outputFileName().toStdString())
                                          : std::filesystem::path();
    PrintTable(*table, printer, pdf);
}

void CMainFrame::OnFilePrintPdf()
{
    CGridCtrl* table = PrintedTable();
    if (!table)
        return;
    // An empty path means no file was chosen, and nothing is printed. The suggested folder belongs
    // to the window in front.
    const std::filesystem::path path = ChoosePrintPdfPath(*m_Chooser, ActiveExportFolder());
    if (path.empty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path.string()));
    PrintTable(*table, printer, path);
}

void CMainFrame::PrintTable(CGridCtrl& table, QPrinter& printer, const std::filesystem::path& pdf)
{
    // The table, then the graphs the same page shows; or the page's own print.
    QMdiSubWindow* active = m_MdiArea->activeSubWindow();
    const PagePrint print = active && active->widget() ? PrintOfPage(*active->widget()) : PagePrint();
    // Only the outcome Failed brings a message; others return without one. The pdf path plays no
    // part in the printing itself, just in the text of that message, and is empty when a real
    // printer was used.
    if (table.Print(printer, print.pages, print.table) == GridPrintOutcome::Failed && m_App)
        m_App->Ui().MessageBox(PrintFailedText(pdf), "", orbisk::MB_ICONERROR);
}

// One click can send several focus signals. The first sets the flag and starts the timer, the rest
// return at once, and a single update runs when control is back in the event loop. The flag is
// cleared before the update, so a change during it can schedule another.
void CMainFrame::SchedulePrintCommands()
{
    if (m_PrintCommandsPending)
        return;
    m_PrintCommandsPending = true;
    QTimer::singleShot(0, this, [this] {
        m_PrintCommandsPending = false;
        UpdatePrintCommands();
    });
}

void CMainFrame::UpdatePrintCommands()
{
    const bool table = m_App && PrintedTable();
    for (int id : {ID_FILE_PRINT, ID_FILE_PRINT_PDF})
        if (QAction* action = Action(id))
            action->setEnabled(table);
}

// Actions are found by id at each use because BuildMenus replaces them; a pointer kept across a
// rebuild would refer to an action no longer in the menu bar.
QAction* CMainFrame::Action(int id) const
{
    const auto it = m_Actions.find(id);
    return it == m_Actions.end() ? nullptr : it->second;
}

// Without an application the command is disabled whatever the caller asks. Handlers such as those
// for Open, the recent files and About rely on this and use m_App unchecked. Adding the same id
// again makes Action return the newer one.
QAction* CMainFrame::AddCommand(QMenu* menu, int id, const QString& text, bool enabled)
{
    QAction* action = menu->addAction(text);
    action->setEnabled(enabled && m_App != nullptr);
    m_Actions[id] = action;
    return action;
}

// Waiting for the event loop keeps a menu from being replaced while one of its own commands is
// still running, and joins several requests into one rebuild. CreateTestWindow, for example,
// activates the new window, which schedules the menus, and then calls this itself; the menus are
// built once.
void CMainFrame::ScheduleMenus()
{
    if (m_MenusPending)
        return;
    m_MenusPending = true;
    QTimer::singleShot(0, this, [this] {
        m_MenusPending = false;
        BuildMenus();
    });
}

void CMainFrame::ShowCloseButtonOnActiveTabOnly()
{
    auto* tabs = m_MdiArea->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
    if (!tabs)
        return;
    // The side of the close button depends on the style, left on macOS and right on most others,
    // and tabButton finds nothing if asked for the wrong side.
    const auto side = static_cast<QTabBar::ButtonPosition>(
        tabs->style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, tabs));
    // With three tabs and the second current, the buttons of tabs 0 and 2 are hidden and that of
    // tab 1 is shown. New tabs come with their button visible, so this has to run again after a
    // window is added.
    for (int index = 0; index < tabs->count(); ++index)
        if (QWidget* close = tabs->tabButton(index, side))
            close->setVisible(index == tabs->currentIndex());
}

void CMainFrame::BuildMenus()
{
    // Menu 130 while a test window is active, 128 otherwise.
    const bool test = ActiveChild() != nullptr;
    m_ShownMenuId = test ? 130 : 128;
    m_Actions.clear();
    QMenuBar* bar = menuBar();
    bar->clear();

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    QAction* open = AddCommand(file, ID_FILE_OPEN, QStringLiteral("&Open...\tCtrl+O"), true);
    open->setShortcut(QKeySequence::Open);
    connect(open, &QAction::triggered, this, [this] { m_App->OnFileOpen(); });
    if (test) {
        file->addSeparator();
        QAction* save =
            AddCommand(file, ID_SAVE_ANALYSIS_TEMPLATE, QStringLiteral("Save Analysis Template"), true);
        // The active child is looked up when the command runs, not captured here, since another
        // window may be in front by then.
        connect(save, &QAction::triggered, this, [this] {
            if (CChildFrame* child = ActiveChild())
                child->Document().OnSaveAnalysisTemplate();
        });
        QAction* load =
            AddCommand(file, ID_LOAD_ANALYSIS_TEMPLATE, QStringLiteral("Load Analysis Template"), true);
        connect(load, &QAction::triggered, this, [this] {
            if (CChildFrame* child = ActiveChild())
                child->Document().OnLoadAnalysisTemplate();
        });
    }
    file->addSeparator();
    QAction* print = AddCommand(file, ID_FILE_PRINT, QStringLiteral("&Print...\tCtrl+P"), true);
    print->setShortcut(QKeySequence::Print);
    connect(print, &QAction::triggered, this, &CMainFrame::OnFilePrint);
    QAction* pdf = AddCommand(file, ID_FILE_PRINT_PDF, QStringLiteral("Print to P&DF..."), true);
    connect(pdf, &QAction::triggered, this, &CMainFrame::OnFilePrintPdf);
    // Must follow the creation of both print actions: AddCommand enabled them without asking
    // whether there is a table.
    UpdatePrintCommands();
    connect(file, &QMenu::aboutToShow, this, &CMainFrame::UpdatePrintCommands);
    file->addSeparator();
    if (m_App) {
        // The first file gets the id ID_FILE_MRU_FIRST and a label starting with "&1", the second
        // the next id and "&2". The handler captures the index, not the path, so the menu has to
        // be rebuilt when the list changes; RecentFilesChanged sees to that.
        const auto& recent = m_App->RecentFiles().Files();
        for (size_t i = 0; i < recent.size(); ++i) {
            QAction* entry = AddCommand(
                file, ID_FILE_MRU_FIRST + static_cast<int>(i),
                QStringLiteral("&%1 %2").arg(i + 1).arg(QString::fromStdString(recent[i].string())), true);
            connect(entry, &QAction::triggered, this, [this, i] { m_App->OpenRecentFile(i); });
        }
    }
    file->addSeparator();
    QAction* exit = AddCommand(file, ID_APP_EXIT, QStringLiteral("E&xit"), true);
    // Undoes the disabling in AddCommand, since closing the frame needs no application.
    exit->setEnabled(true);
    connect(exit, &QAction::triggered, this, &QWidget::close);

    if (test) {
        // The view is looked up on demand, and the menu items go through AddCommand, so they too
        // are found by id and are disabled without an application.
        AddAnalysisMenus(
            *bar, [this] { return ActiveChild() ? ActiveChild()->View() : nullptr; },
            [this](QMenu* menu, int id, const QString& text) { return AddCommand(menu, id, text, true); });
        QMenu* tools = bar->addMenu(QStringLiteral("Tools"));
        // Offered where the test renamer is given to the document.
        QAction* rename = AddCommand(tools, ID_TEST_RENAMER, QStringLiteral("Test Renamer"),
                                     ActiveChild()->Document().CanRenameTest());
        connect(rename, &QAction::triggered, this, [this] {
            if (CChildFrame* child = ActiveChild())
                child->Document().OnTestRenamer();
        });
    }
    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    QAction* about = AddCommand(help, ID_APP_ABOUT, QStringLiteral("&About Quenmark..."), true);
    connect(about, &QAction::triggered, this, [this] { m_App->OnAppAbout(); });
}

// Sets the document's dialog callbacks, builds the window, connects its signals and then adds it
// to the MDI area. The callbacks and handlers capture the document by reference, so it must live
// as long as they can be called. m_App is used here without a check.
void CMainFrame::CreateTestWindow(CQuenmarkDoc& document)
{
    // Exports of the test's windows are offered in the test's folder.
    const DataServices services{m_App->Ui(), *m_Chooser, m_App->Runner(),
                                document.Test().GetLocation().testFolder};
    // Before the window: its Image tab offers the dialog the document has.
    document.Dialogs().trackingDisplaySettings = [this, &document](orbisk::CImageViewSettings& settings) {
        review::CTrackingDisplaySettingsDlg dialog(settings, document.GetProfile(), this,
                                                   "Diameter (pixels)");
        // Lets the image be redrawn while the modal dialog is still open.
        dialog.SetOnApplied([&document] { document.RedrawImageView(); });
        return dialog.exec() == QDialog::Accepted;
    };
    document.Dialogs().editComments = [this](const std::string& comments,
                                             const DocumentDialogs::CommentsCheck& maySave) {
        controls::CCommentsDlg dialog(comments, maySave, this);
        // On cancel the caller gets back the text it passed in, so nothing changes.
        return dialog.exec() == QDialog::Accepted ? dialog.Text() : comments;
    };
    document.Dialogs().showTrackingEditor = [this, &document](bool editing, const std::string& name) {
        ShowTrackingDlg(document, editing, name);
    };
    document.Dialogs().showDisplacementSettings = [this, &document] {
        ShowDisplacementSettingsDlg(document);
    };
    document.Dialogs().showStrainSettings = [this, &document] { ShowStrainSettingsDlg(document); };
    document.Dialogs().showExportPoints = [this, &document] { ShowExportPointsDlg(document); };
    auto* child = new CChildFrame(document, services, [this](CQuenmarkDoc* closed) {
        // Its tools work on the test: they go first.
        m_Tools.CloseToolsOf(closed);
        // Checked again because the window can close after the application has been detached.
        if (m_App)
            m_App->CloseDocument(closed);
    });
    document.Dialogs().chooseAnalysisTemplate = [this, &document](bool load) {
        if (!m_App)
            return std::string();
        SaveAnalysisTemplateDlg dialog(AnalysisTemplateChoice(load, m_App->GetAnalysisTemplateDir(),
                                                              m_App->GetAnalysisPreferencesDir(),
                                                              document.GetTitle()),
                                       m_App->Ui(), this);
        dialog.exec();
        return dialog.GetTemplateName();
    };
    document.Dialogs().renameTest = [this, &document](const std::filesystem::path& testFolder) {
        if (!m_App)
            return;
        TestRenamerDlg dialog(testFolder, m_App->Ui(), this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        // The test closes before its files move, which cannot happen inside its own command.
        QTimer::singleShot(0, this, [this, plan = dialog.GetPlan(), testFile = document.GetPathName()] {
            // Both arguments are the lambda's own copies. By now the dialog is out of scope, and
            // RenameTest closes the very test that the path came from.
            RenameTest(plan, testFile);
        });
    };
    connect(child->View(), &QTabWidget::currentChanged, this, &CMainFrame::SchedulePrintCommands);
    CDataView* data = child->View()->Data();
    data->SetCurveFitDialog(AddCurveFitDialog());
    // Passed as a question to ask when needed, because the wizard opens and closes independently
    // of this window.
    data->SetModellingWizardOpen([this] { return m_Tools.Window(ToolSlot::MaterialModelling) != nullptr; });
    connect(data, &CDataView::compareTestsRequested, this, [this] {
        if (m_App)
            m_App->CompareTests();
    });
    connect(data, &CDataView::protocolRequested, this, &CMainFrame::ShowTestProtocol);
    connect(data, &CDataView::addCurveFitRequested, this, &CMainFrame::ShowAddCurveFitDlg);
    connect(data, &CDataView::materialModellingRequested, this, &CMainFrame::ShowMaterialModellingSheet);
    // A view may have no image part, and then there is nothing to connect. The image pointer
    // captured below is valid in its handler because the image view is itself the sender.
    if (CImageView* image = child->View()->Image()) {
        connect(image, &CImageView::edgeTrackingExportRequested, this,
                [this, &document](EdgeTracker* tracker) { ShowEdgeTrackingExportDlg(document, *tracker); });
        connect(image, &CImageView::videoExportRequested, this,
                [this, &document, image] { ShowVideoExportDlg(document, *image); });
    }
    m_MdiArea->addSubWindow(child);
    child->showMaximized();
    m_MdiArea->setActiveSubWindow(child);
    // Comes after the window is added and activated, when its tab exists and is the current one.
    ShowCloseButtonOnActiveTabOnly();
    ScheduleMenus();
}

// Documents are compared by address, and nothing happens if the document has no window here.
void CMainFrame::ActivateTestWindow(CQuenmarkDoc& document)
{
    for (CChildFrame* child : Children()) {
        if (&child->Document() == &document) {
            m_MdiArea->setActiveSubWindow(child);
            return;
        }
    }
}

// open returns at once, so the dialog cannot live on the stack; it deletes itself when closed.
void CMainFrame::ShowAbout(const AboutText& text)
{
    auto* dialog = new CAboutDlg(text, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void CMainFrame::RecentFilesChanged()
{
    ScheduleMenus();
}

void CMainFrame::Beep()
{
    // Hands the beep to the GUI thread, so that a caller may be on another one.
    orbisk::RunOnGuiThread([] { QApplication::beep(); });
}

int CMainFrame::DisplayDpi()
{
    const QScreen* display = screen() ? screen() : QGuiApplication::primaryScreen();
    // The fraction is cut off, so 120.9 gives 120. Without a screen the usual 96 is assumed.
    return display ? static_cast<int>(display->logicalDotsPerInchX()) : 96;
}

void CMainFrame::resizeEvent(QResizeEvent* event)
{
    // Only a change of size lays the views out afresh; a move does not.
    QMainWindow::resizeEvent(event);
    // A resize can arrive before SetApp has run, when there are no views to refresh.
    if (m_App)
        m_App->RefreshAllViews();
}

QRect CMainFrame::ScreenRoom() const
{
    const QScreen* display = screen() ? screen() : QGuiApplication::primaryScreen();
    // With no screen known the room is Qt's largest widget size, so bounding a size by it changes
    // nothing.
    return display ? display->availableGeometry() : QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

// Screen room less the borders and title bar. With 1920 x 1040 free, an outer size of 1216 x 839
// and an inner size of 1200 x 800, the decoration is 16 x 39 and 1904 x 1001 remains for the
// content.
QSize CMainFrame::AvailableRoom() const
{
    // The frame's decoration is known once it is shown; none before.
    return ScreenRoom().size() - (frameGeometry().size() - size());
}

void CMainFrame::SizeToScreen()
{
    // Each side is limited on its own: with 1366 x 728 available the frame becomes 1200 x 728. The
    // constructor calls this before the frame is shown, so no decoration is subtracted there.
    resize(QSize(1200, 800).boundedTo(AvailableRoom()));
}

// The placement is stored first, while the window is still open with its final geometry. The tools
// are closed next, ahead of the base class handling the event.
void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (m_App)
        orbisk::StoreWindowPlacement(*this, m_App->Profile());
    m_Tools.CloseForFrame();
    QMainWindow::closeEvent(event);
}

} // namespace quenmark
