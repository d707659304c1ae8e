/*
 * Loads an image file and draws it scaled to the widget's height, the width following the image's
 * proportions. ShowImage swaps the image, then has the layout ask sizeHint again and schedules a
 * repaint.
 */
#include "quenmark/data/image_thumbnail.h"

#include "images/image.h"
#include "images/image_loader.h"

#include <QPainter>

namespace quenmark {

ImageThumbnail::ImageThumbnail(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

// Defined here because the header only forward-declares Image, and unique_ptr needs the complete
// type to delete it.
ImageThumbnail::~ImageThumbnail() = default;

void ImageThumbnail::ShowImage(const std::filesystem::path& path)
{
    // A path whose image is loaded is not read again; one whose load failed is tried anew.
    if (path == m_Path && m_Image)
        return;
    m_Path = path;
    m_Image.reset();
    std::unique_ptr<orbisk::Image> image;
    // The height is a divisor in sizeHint and paintEvent, so an image without a positive size
    // counts as none.
    if (orbisk::CImageLoader().LoadImage(image, path.string()) == orbisk::CImageLoader::kOk && image &&
        image->m_Width > 0 && image->m_Height > 0)
        m_Image = std::move(image);
    updateGeometry();
    update();
}

QSize ImageThumbnail::sizeHint() const
{
    if (!m_Image)
        return {0, 0};
    // At least 60, so a widget still without height gets a usable hint: an 800 by 600 image gives
    // 800 * 60 / 600 = 80 by 60.
    const int side = std::max(height(), 60);
    return {static_cast<int>(m_Image->m_Width * static_cast<double>(side) / m_Image->m_Height), side};
}

void ImageThumbnail::paintEvent(QPaintEvent*)
{
    if (!m_Image)
        return;
    QPainter painter(this);
    const int h = height();
    const int w = static_cast<int>(m_Image->m_Width * static_cast<double>(h) / m_Image->m_Height);
    m_Painter.DrawImage(m_Image.get(), painter, true, w, h, 0, nullptr);
}

} // namespace quenmark
