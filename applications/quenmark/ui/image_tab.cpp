#include "quenmark/ui/image_tab.h"

#include "images/image.h"
#include "quenmark/core/quenmark_doc.h"
#include "review/ui/image_view.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace quenmark {

namespace {

const QString kNoSet = QStringLiteral("_None_");

} // namespace

ImageTab::ImageTab(CQuenmarkDoc& document, QWidget* parent)
    : QWidget(parent), m_Document(document), m_View(new review::CImageView(document, this)),
      m_ImageNumber(new QSpinBox(this)), m_ImageName(new QLabel(this)), m_Sets(new QComboBox(this)),
      m_Overlay(new QComboBox(this)), m_Status(new QLabel(this)), m_Loader(this)
{
    const StoredTest& test = document.Test();
    const int count = static_cast<int>(test.GetImages().size());
    m_ImageNumber->setRange(0, std::max(0, count - 1));
    m_ImageNumber->setEnabled(count > 0);
    m_Sets->addItem(kNoSet);
    for (const std::string& set : test.GetTrackingSets())
        m_Sets->addItem(QString::fromStdString(set));
    m_Overlay->addItems(
        {QStringLiteral("Points"), QStringLiteral("Displacements"), QStringLiteral("Strains")});

    auto* controls = new QHBoxLayout;
    controls->addWidget(new QLabel(QStringLiteral("Image"), this));
    controls->addWidget(m_ImageNumber);
    controls->addWidget(m_ImageName, 1);
    controls->addWidget(new QLabel(QStringLiteral("Tracking Set"), this));
    controls->addWidget(m_Sets);
    controls->addWidget(new QLabel(QStringLiteral("Overlay"), this));
    controls->addWidget(m_Overlay);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(m_View, 1);
    layout->addWidget(m_Status);

    document.SetReviewTextSinks(
        [this](const std::string& text) { m_Status->setText(QString::fromStdString(text)); }, {});
    connect(m_ImageNumber, &QSpinBox::valueChanged, this, &ImageTab::ShowImage);
    connect(m_Sets, &QComboBox::currentIndexChanged, this, &ImageTab::OnTrackingSetChanged);
    connect(m_Overlay, &QComboBox::currentIndexChanged, this, [this](int kind) {
        m_Document.GetDisplaySettings().m_OverlayKind = kind;
        m_View->RefreshView();
    });
    m_View->viewport()->installEventFilter(this);
    if (count > 0)
        ShowImage(0);
    else
        m_ImageName->setText(
            QStringLiteral("No images in %1").arg(QString::fromStdString(test.GetImageFolder().string())));
}

ImageTab::~ImageTab()
{
    m_Document.SetReviewTextSinks({}, {});
}

void ImageTab::ShowImage(int index)
{
    m_Document.SelectImageWithTracking(index);
    const std::vector<ImageRecord>& images = m_Document.Test().GetImages();
    if (index >= 0 && static_cast<size_t>(index) < images.size())
        m_ImageName->setText(QString::fromStdString(images[static_cast<size_t>(index)].displayName));
    m_View->RefreshView();
}

void ImageTab::OnTrackingSetChanged()
{
    // The current image's result at once; the set's results, which the
    // displacements and strains need, on a worker.
    m_Document.LoadCurrentImageTracking();
    const std::string set = GetSelectedTrackingSetName();
    if (set.empty()) {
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
    if (!image || image->m_Width == 0 || image->m_Height == 0 || window.isEmpty())
        return;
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
    return QWidget::eventFilter(watched, event);
}

void ImageTab::RequestFullRedraw()
{
    m_View->RefreshView();
}

std::string ImageTab::GetSelectedTrackingSetName() const
{
    return m_Sets->currentIndex() > 0 ? m_Sets->currentText().toStdString() : std::string();
}

int ImageTab::GetSelectedTrackingSetIndex() const
{
    return m_Sets->currentIndex() - 1;
}

void ImageTab::AddTrackingSet(const std::string& name)
{
    m_Sets->addItem(QString::fromStdString(name));
    m_Sets->setCurrentIndex(m_Sets->count() - 1);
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
    return FormatImageLayoutLines(m_Layout, m_Document.Test().HasSecondImageSet());
}

void ImageTab::ApplyLayoutPreferences(const LayoutPreferences& layout)
{
    // The arrangement of the two images means something only to a test that has both.
    const int imageLayout = m_Layout.imageLayout;
    m_Layout = layout;
    if (!m_Document.Test().HasSecondImageSet())
        m_Layout.imageLayout = imageLayout;
}

} // namespace quenmark
