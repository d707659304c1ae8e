/*
 * Joins the image-set browser to the image view through the shared document. The browser works on
 * an adapter of that document, into which the tab puts the commands that open the document's
 * dialogs. Choosing a tracking set starts a load of its results on a worker, and the view is
 * refreshed when they are in. Resizing the view refits the image by changing the zoom in the
 * document's display settings. Most of the tab interface is handed straight on to the browser or
 * the view.
 */
#include "quenmark/ui/image_tab.h"

#include "images/image.h"
#include "platform/ui_service.h"
#include "quenmark/core/quenmark_doc.h"
#include "review/ui/data_overlay_dlg.h"
#include "review/ui/image_view.h"
#include "review/ui/tree_image_view.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

namespace quenmark {

ImageTab::ImageTab(CQuenmarkDoc& document, orbisk::UiService& ui, QWidget* parent)
    : QWidget(parent), m_Document(document), m_Ui(ui), m_BrowserDocument(document),
      m_View(new review::CImageView(document, this)), m_Status(new QLabel(this)), m_Loader(this)
{
    // The commands go into the browser's document before the browser is built on it, so they are
    // in place whenever it looks for them.
    OfferCommands();
    m_Browser = new review::CTreeImageView(m_BrowserDocument, ui, this);

    auto* pictures = new QWidget(this);
    auto* pictureLayout = new QVBoxLayout(pictures);
    pictureLayout->setContentsMargins(0, 0, 0, 0);
    pictureLayout->addWidget(m_View, 1);
    pictureLayout->addWidget(m_Status);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(m_Browser);
    splitter->addWidget(pictures);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(splitter);

    // The document keeps a function that uses this tab, so the destructor has to take it back.
    document.SetReviewTextSinks(
        [this](const std::string& text) { m_Status->setText(QString::fromStdString(text)); }, {});
    // Connected before the tree is built, so a selection made while it fills is not missed.
    connect(m_Browser, &review::CTreeImageView::trackingSetSelected, this, &ImageTab::OnTrackingSetChanged);
    m_View->viewport()->installEventFilter(this);

    // The browser shows the first image as it fills.
    m_Browser->ConfigureForTest();
    if (m_BrowserDocument.ReviewsImportedImages())
        m_Browser->BuildTreeFromImages();
    else
        m_Browser->BuildTreeFromTest();
    // Set last, so that a text sent while the tree was built does not replace it.
    if (document.Test().GetImages().empty())
        m_Status->setText(QStringLiteral("No images in %1")
                              .arg(QString::fromStdString(document.Test().GetImageFolder().string())));
}

// The document can outlive the tab; without this it would go on writing to a deleted status label.
ImageTab::~ImageTab()
{
    m_Document.SetReviewTextSinks({}, {});
}

// A command is registered only if the document has its dialog at this moment, so the dialogs must
// be set before the tab is created. Each command fetches the dialog from the document again when
// it runs, so one replaced later is used in its new form.
void ImageTab::OfferCommands()
{
    using review::BrowserCommand;
    DocumentDialogs& dialogs = m_Document.Dialogs();
    if (dialogs.showTrackingEditor)
        m_BrowserDocument.m_OpenTrackingEditor = [this](bool editing, const std::string& name) {
            m_Document.Dialogs().showTrackingEditor(editing, name);
        };
    if (dialogs.trackingDisplaySettings)
        m_BrowserDocument.m_Commands[BrowserCommand::DataPoints] = [this] {
            m_Document.OnTrackingDisplaySettings();
        };
    if (dialogs.showStrainSettings)
        m_BrowserDocument.m_Commands[BrowserCommand::Strains] = [this] {
            // Strains are measured from a reference image: without one there is nothing to set.
            if (m_Document.GetReferenceImage() >= 0)
                m_Document.Dialogs().showStrainSettings();
        };
    if (dialogs.showDisplacementSettings)
        m_BrowserDocument.m_Commands[BrowserCommand::Displacements] = [this] {
            m_Document.Dialogs().showDisplacementSettings();
        };
    if (dialogs.showExportPoints)
        m_BrowserDocument.m_Commands[BrowserCommand::ExportPoints] = [this] {
            // The tracked points of the image shown are what the export lists.
            if (m_Document.GetStructure().m_Points.empty())
                m_Ui.MessageBox("Error: No points to export. Please create or select a tracking set.", "",
                                orbisk::MB_OK);
            else
                m_Document.Dialogs().showExportPoints();
        };
    // Offered without a condition, as the tab makes this dialog itself.
    m_BrowserDocument.m_Commands[BrowserCommand::TestData] = [this] {
        // The dialog deletes itself on closing, which turns the QPointer null, so the next call
        // makes a new one. While it is open, the same dialog is only brought forward.
        if (!m_DataOverlay) {
            auto* dialog = new review::CDataOverlayDlg(
                m_Document.GetDisplaySettings(), m_Document.GetProfile(), m_Document.GetAxisCount(), this);
            // The graph is redrawn when settings are applied, while the dialog can stay open.
            dialog->SetOnApplied([this] { m_Browser->RefreshGraph(); });
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            m_DataOverlay = dialog;
        }
        m_DataOverlay->show();
        m_DataOverlay->raise();
        m_DataOverlay->activateWindow();
    };
}

void ImageTab::OnTrackingSetChanged()
{
    // The set's results, which the displacements and strains need, on a worker.
    const std::string set = GetSelectedTrackingSetName();
    if (set.empty()) {
        // No set: empty results replace the old ones at once, with no worker, so nothing of the
        // earlier set is drawn.
        m_Document.Tracked().Adopt({});
        m_View->RefreshView();
        return;
    }
    m_Loader.Load(m_Document.Tracked(), set, [this](int) { m_View->RefreshView(); });
}

void ImageTab::FitImage()
{
    const orbisk::Image* image = m_Document.GetImage();
    const QSize window = m_View->viewport()->size();
    // Without this a zero image size would be divided by, and an empty window would set the zoom
    // to 0.
    if (!image || image->m_Width == 0 || image->m_Height == 0 || window.isEmpty())
        return;
    // The smaller ratio lets both sides fit: a 40 x 30 image in a 700 x 600 view allows 17.5 and
    // 20, so 17.5 is taken and the image is 700 x 525. One zoom for both axes keeps its
    // proportions.
    const double zoom = std::min(static_cast<double>(window.width()) / image->m_Width,
                                 static_cast<double>(window.height()) / image->m_Height);
    orbisk::CImageViewSettings& settings = m_Document.GetDisplaySettings();
    settings.m_ZoomX = settings.m_ZoomY = zoom;
    m_View->RefreshView();
}

bool ImageTab::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_View->viewport() && event->type() == QEvent::Resize)
        FitImage();
    // The resize is passed on, so the view still handles it, now with the new zoom already set.
    return QWidget::eventFilter(watched, event);
}

void ImageTab::RequestFullRedraw()
{
    m_View->RefreshView();
}

// A negative index means no set is chosen and gives an empty name, which OnTrackingSetChanged
// takes as the order to clear the results.
std::string ImageTab::GetSelectedTrackingSetName() const
{
    return m_Browser->GetSelectedTrackingSetIndex() >= 0 ? m_Browser->GetSelectedTrackingSetName()
                                                         : std::string();
}

int ImageTab::GetSelectedTrackingSetIndex() const
{
    return m_Browser->GetSelectedTrackingSetIndex();
}

void ImageTab::AddTrackingSet(const std::string& name)
{
    m_Browser->AddTrackingSet(name);
}

std::vector<int> ImageTab::GetSelectedImageIndices() const
{
    return m_Browser->GetSelectedImageIndices();
}

std::vector<controls::TreeStepItem*> ImageTab::GetSelectedImageItems() const
{
    return m_Browser->GetSelectedImageItems();
}

void ImageTab::SelectImageInTree(int index)
{
    m_Browser->SelectImage(index);
}

void ImageTab::SelectImageRangeInTree(int first, int last)
{
    m_Browser->SelectImageSpan(first, last);
}

void ImageTab::SelectTreeItem(controls::TreeStepItem* item)
{
    m_Browser->SelectTreeItem(item);
}

orbisk::ImageRect ImageTab::GetImageSelectionRect() const
{
    return m_View->GetSelectionRect();
}

void ImageTab::RedrawImageWindow()
{
    m_View->RefreshView();
}

std::string ImageTab::GetLayoutLines() const
{
    // The formatter is told whether there is a second image set, the same condition that
    // ApplyLayoutPreferences uses.
    return FormatImageLayoutLines(m_Layout, m_Document.Test().HasSecondImageSet());
}

void ImageTab::ApplyLayoutPreferences(const LayoutPreferences& layout)
{
    // The arrangement of the two images means something only to a test that has both.
    const int imageLayout = m_Layout.imageLayout;
    m_Layout = layout;
    // Everything else is taken over, but the held arrangement is put back: with 1 held and 2
    // coming in, a test with a single image set keeps 1.
    if (!m_Document.Test().HasSecondImageSet())
        m_Layout.imageLayout = imageLayout;
}

} // namespace quenmark
