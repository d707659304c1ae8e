#pragma once

#include "orbisk-qt/image_painter.h"

#include <QWidget>

#include <filesystem>
#include <memory>

namespace orbisk {
class Image;
}

namespace quenmark {

// The Data tab's picture of the current test image, drawn to the widget's
// height with the image's proportions. Nothing is drawn without an image.
class ImageThumbnail final : public QWidget
{
    Q_OBJECT
public:
    explicit ImageThumbnail(QWidget* parent = nullptr);
    ~ImageThumbnail() override;

    // Loads the image file; a file that cannot be read leaves no image.
    void ShowImage(const std::filesystem::path& path);
    const std::filesystem::path& GetPath() const { return m_Path; }
    bool HasImage() const { return m_Image != nullptr; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::filesystem::path m_Path;
    std::unique_ptr<orbisk::Image> m_Image;
    orbisk::ImagePainter m_Painter;
};

} // namespace quenmark
