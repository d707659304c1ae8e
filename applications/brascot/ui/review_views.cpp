/*
 * Connects the review of a stored test to the windows it is shown in. The browser and image views
 * register themselves with the review when built and sign off when destroyed, and the review
 * reaches them through those pointers. Choosing a tracking set in the browser loads its results
 * and then redraws the image view. The frame's tools make themselves known to the application in
 * the same way and open the settings, export and movie windows on request. Those windows refer to
 * the review, so they have to be closed before it goes.
 */
#include "brascot/ui/review_views.h"

#include "brascot/core/app_windows.h"
#include "brascot/core/brascot_app.h"
#include "brascot/core/brascot_doc.h"
#include "brascot/core/brascot_export_source.h"
#include "brascot/core/brascot_review.h"
#include "brascot/core/doc_templates.h"
#include "brascot/core/document_review_openings.h"
#include "brascot/ui/doc_template_registry.h"
#include "brascot/ui/main_frame.h"
#include "controls/save_file_dialog.h"
#include "controls/smart_combo_box.h"
#include "review/ui/create_avi_dlg.h"
#include "review/ui/data_overlay_dlg.h"
#include "review/ui/displacement_settings_dlg.h"
#include "review/ui/export_points_dlg.h"
#include "review/ui/strain_settings_dlg.h"
#include "review/ui/tracking_display_settings_dlg.h"
#include "review/ui/tracking_dlg.h"
#include "review/ui/tracking_template_dialogs.h"
#include "review/ui/tree_image_view.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace brascot {

// ---- browser -----------------------------------------------------------------------------

CReviewBrowserView::CReviewBrowserView(CBrascotReview& review, orbisk::UiService& ui, QWidget* parent)
    : QWidget(parent), m_Review(review), m_Browser(new review::CTreeImageView(review, ui, this)),
      m_Loader(this)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_Browser);
    connect(m_Browser, &review::CTreeImageView::trackingSetSelected, this,
            &CReviewBrowserView::OnTrackingSetChanged);
    // Comes last, so the review gets to know the browser only when it is laid out and connected.
    m_Review.SetBrowser(this);
}

CReviewBrowserView::~CReviewBrowserView()
{
    // Another browser may have registered in the meantime; clearing the pointer without this check
    // would cut the review off from it.
    if (m_Review.FindTreeImageView() == this)
        m_Review.SetBrowser(nullptr);
}

void CReviewBrowserView::ShowTest(bool importedImages)
{
    // The browser is configured for the test before either kind of tree is built.
    m_Browser->ConfigureForTest();
    if (importedImages)
        m_Browser->BuildTreeFromImages();
    else
        m_Browser->BuildTreeFromTest();
}

// This and the following methods up to RefreshGraph pass straight through: the selection is kept
// in m_Browser alone, and this view holds no copy that could go stale.
int CReviewBrowserView::GetSelectedTrackingSetIndex() const
{
    return m_Browser->GetSelectedTrackingSetIndex();
}

std::string CReviewBrowserView::GetSelectedTrackingSetName() const
{
    return m_Browser->GetSelectedTrackingSetName();
}

std::vector<int> CReviewBrowserView::GetSelectedImageIndices() const
{
    return m_Browser->GetSelectedImageIndices();
}

void CReviewBrowserView::AddTrackingSet(const std::string& name)
{
    m_Browser->AddTrackingSet(name);
}

void CReviewBrowserView::SelectImage(int index)
{
    m_Browser->SelectImage(index);
}

void CReviewBrowserView::SelectImageSpan(int first, int last)
{
    m_Browser->SelectImageSpan(first, last);
}

void CReviewBrowserView::RefreshGraph()
{
    m_Browser->RefreshGraph();
}

void CReviewBrowserView::OnTrackingSetChanged()
{
    // The set's results, which the displacements and strains need, on a worker.
    const std::string set = m_Review.GetSelectedTrackingSetName();
    // Without a set there is nothing to load: empty results replace the earlier ones and the image
    // is redrawn at once, so no points of the last set remain.
    if (set.empty()) {
        m_Review.Tracked().Adopt({});
        m_Review.RefreshImageView();
        return;
    }
    // The redraw waits for the loader's callback, since the results are not there when Load
    // returns. The callback's number is not used.
    m_Loader.Load(m_Review.Tracked(), set, [this](int) { m_Review.RefreshImageView(); });
}

// ---- image view ---------------------------------------------------------------------------

CReviewImageView::CReviewImageView(CBrascotReview& review, QWidget* parent)
    : review::CImageView(review, parent), m_Review(review)
{
    m_Review.SetImagePane(this);
}

CReviewImageView::~CReviewImageView()
{
    // The same check as in the browser: only the pane still registered may clear the pointer.
    if (m_Review.FindImageView() == this)
        m_Review.SetImagePane(nullptr);
}

bool CReviewImageView::CopyPicture(const std::filesystem::path& file)
{
    // The base class must be named: without it the string could convert back to a path and the
    // method would call itself.
    return review::CImageView::CopyPicture(file.string());
}

void CReviewImageView::GetSelectionRect(int& left, int& top, int& right, int& bottom) const
{
    // The base returns one rectangle, while callers of this method want the four edges separately.
    const orbisk::ImageRect rect = review::CImageView::GetSelectionRect();
    left = rect.left;
    top = rect.top;
    right = rect.right;
    bottom = rect.bottom;
}

// ---- the frame's tools ----------------------------------------------------------------------

QtReviewFrameTools::QtReviewFrameTools(CMainFrame& frame)
    : QObject(&frame), m_Frame(frame), m_App(frame.App()),
      m_Openings(std::make_unique<DocumentReviewOpenings>(frame.App()))
{
    // Kept in a replaceable function, so a picture file can be chosen without opening a dialog. If
    // it is empty, AskPictureFile returns an empty path.
    m_ChoosePictureFile = [this] {
        return std::filesystem::path(controls::AskSaveFileName(&m_Frame, QString(), QString(),
                                                               QStringLiteral("PNG Image (*.png)"),
                                                               QStringLiteral("png"))
                                         .toStdString());
    };
    // The application gets plain pointers only. This object keeps ownership of the openings, so
    // its destructor has to withdraw both.
    m_App.m_ReviewFrameTools = this;
    m_App.m_ReviewOpenings = m_Openings.get();
}

QtReviewFrameTools::~QtReviewFrameTools()
{
    // Each pointer is withdrawn only if it is still this object's own. m_Openings can still be
    // compared here, as members are destroyed after the destructor's body.
    if (m_App.m_ReviewFrameTools == this)
        m_App.m_ReviewFrameTools = nullptr;
    if (m_App.m_ReviewOpenings == m_Openings.get())
        m_App.m_ReviewOpenings = nullptr;
}

std::string QtReviewFrameTools::GetZoomText() const
{
    const controls::CSmartComboBox* box = m_Frame.ZoomBox();
    // A frame without a zoom box gives an empty text, and setting the text then does nothing.
    return box ? box->currentText().toStdString() : std::string();
}

void QtReviewFrameTools::SetZoomText(const std::string& text)
{
    if (controls::CSmartComboBox* box = m_Frame.ZoomBox())
        box->setEditText(QString::fromStdString(text));
}

std::filesystem::path QtReviewFrameTools::AskPictureFile()
{
    return m_ChoosePictureFile ? m_ChoosePictureFile() : std::filesystem::path();
}

bool QtReviewFrameTools::CanShow(ReviewTool) const
{
    return true;
}

// Most tools are modeless: a factory is registered and the window then shown through the frame's
// tools. Registering anew on each call matters because the factory holds a reference to the review
// passed in this time. The two dialogs run with exec live on the stack and are gone when Show
// returns.
void QtReviewFrameTools::Show(ReviewTool tool, CBrascotReview& review)
{
    orbisk::UiService& ui = m_Frame.App().Ui();
    ModelessTools& tools = m_Frame.Tools();
    ToolRequest request;
    request.viewSettings = &review.GetDisplaySettings();
    switch (tool) {
    case ReviewTool::DisplacementSettings:
        tools.Register(Tool::DisplacementSettings, [&review, &ui](const ToolRequest&, QWidget* parent) {
            return new review::CDisplacementSettingsDlg(review, ui, parent);
        });
        tools.Show(Tool::DisplacementSettings, request);
        break;
    case ReviewTool::StrainSettings:
        tools.Register(Tool::StrainSettings, [&review, &ui](const ToolRequest&, QWidget* parent) {
            return new review::CStrainSettingsDlg(review, ui, parent);
        });
        tools.Show(Tool::StrainSettings, request);
        break;
    case ReviewTool::DataOverlay:
        tools.Register(Tool::DataOverlay, [&review](const ToolRequest&, QWidget* parent) {
            auto* dialog = new review::CDataOverlayDlg(review.GetDisplaySettings(), review.GetProfile(),
                                                       review.GetAxisCount(), parent);
            // The window stays open after applying, so it redraws the graph through this callback
            // instead of on closing.
            dialog->SetOnApplied([&review] { review.RefreshReviewGraph(); });
            return dialog;
        });
        tools.Show(Tool::DataOverlay, request);
        break;
    case ReviewTool::DataPointsSettings: {
        review::CTrackingDisplaySettingsDlg dialog(review.GetDisplaySettings(), review.GetProfile(),
                                                   &m_Frame);
        // The image is redrawn only after OK; a cancelled dialog causes no redraw.
        if (dialog.exec() == QDialog::Accepted)
            review.RefreshImageView();
        break;
    }
    case ReviewTool::AdvancedTrackingSettings: {
        // The dialog is given the review's own settings, and nothing is redrawn afterwards, so its
        // result is not looked at.
        review::CAdvancedTrackingSettingsDlg dialog(review.m_TrackingSettings, review.GetProfile(), &m_Frame);
        dialog.exec();
        break;
    }
    case ReviewTool::TrackingEditor:
        ShowTrackingEditor(review, false, {});
        break;
    case ReviewTool::ExportPoints:
        tools.Register(Tool::ExportPoints, [this, &review, &ui](const ToolRequest&, QWidget* parent) {
            // The dialog takes the source by reference, and this pointer ends with the factory.
            // The copy captured by the handler connected below holds the source until the dialog
            // is destroyed and its connections go with it.
            auto source = std::make_shared<BrascotExportSource>(review);
            auto* dialog = new review::CExportPointsDlg(*source, ui, m_Frame.App().Windows()->Busy(), parent);
            // The dialog's view of the review lives as long as the dialog.
            connect(dialog, &QObject::destroyed, dialog, [source] {});
            return dialog;
        });
        tools.Show(Tool::ExportPoints, request);
        break;
    case ReviewTool::Movie:
        tools.Register(Tool::Movie, [this, &review, &ui](const ToolRequest& movie, QWidget* parent) {
            // Held by the connection to destroyed, as for the point export.
            auto source = std::make_shared<BrascotExportSource>(review);
            auto* dialog = new review::CCreateAVIDlg(*source, *movie.movieSettings, ui,
                                                     m_Frame.App().Windows()->Busy(), parent);
            connect(dialog, &QObject::destroyed, dialog, [source] {});
            return dialog;
        });
        // Must be set before Show, because the factory dereferences this pointer when it builds
        // the dialog.
        request.movieSettings = &m_Frame.Movie();
        tools.Show(Tool::Movie, request);
        break;
    }
}

// Also called by Show, with editing off and no set name. The flag and the name travel in the
// request and not in the factory's captures; the flag becomes 1 or 0 there and is turned back into
// a bool for the dialog.
void QtReviewFrameTools::ShowTrackingEditor(CBrascotReview& review, bool editing, const std::string& setName)
{
    orbisk::UiService& ui = m_Frame.App().Ui();
    orbisk::BusyRunner& busy = m_Frame.App().Windows()->Busy();
    m_Frame.Tools().Register(
        Tool::TrackingEditor, [&review, &ui, &busy](const ToolRequest& request, QWidget* parent) {
            return new review::CTrackingDlg(parent, review.GetTrackingDocument(), ui, busy, "Brascot",
                                            request.editFlag != 0, request.trackingSetName);
        });
    ToolRequest request;
    request.editFlag = editing ? 1 : 0;
    request.trackingSetName = setName;
    m_Frame.Tools().Show(Tool::TrackingEditor, request);
}

void QtReviewFrameTools::CloseTools(CBrascotReview&)
{
    // Only one review is open at a time: its tools are all there are.
    for (Tool tool : {Tool::TrackingEditor, Tool::DisplacementSettings, Tool::StrainSettings,
                      Tool::DataOverlay, Tool::ExportPoints, Tool::Movie})
        m_Frame.Tools().Close(tool);
}
// Registers how the two review views are made and creates the frame's tools. The review is looked
// up when a view is opened, not now; a document without one gets a null pointer and therefore no
// view.
void RegisterReviewViews(DocTemplateRegistry& views, CMainFrame& frame)
{
    CBrascotApp& app = frame.App();
    views.Register(kTreeImageView, [&app](CBrascotDoc& document, const orbisk::ChartSettings*) -> QWidget* {
        CBrascotReview* review = document.GetReview();
        return review != nullptr ? new CReviewBrowserView(*review, app.Ui()) : nullptr;
    });
    views.Register(kImageView, [](CBrascotDoc& document, const orbisk::ChartSettings*) -> QWidget* {
        CBrascotReview* review = document.GetReview();
        return review != nullptr ? new CReviewImageView(*review) : nullptr;
    });
    // Not leaked although the pointer is dropped: the constructor makes the frame its QObject
    // parent, which deletes it, and hands its address to the application.
    new QtReviewFrameTools(frame);
}

} // namespace brascot
