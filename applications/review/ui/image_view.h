#pragma once

#include "images/image_rect.h"
#include "orbisk-qt/image_painter.h"

#include <QAbstractScrollArea>
#include <QPoint>
#include <QSize>

#include <memory>
#include <string>

class QImage;
class QPagedPaintDevice;
class QRubberBand;

namespace review {

class ReviewDocument;

// The review's image pane: the document's current image at the review zoom
// with the overlay of its kind (structure, displacements or strains), the
// template preview, the data graph and the selection rectangle. Clicks and
// drags edit the structure by the document's mouse mode; positions are the
// zoomed picture's pixels, the scroll offset added.
class CImageView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit CImageView(ReviewDocument& document, QWidget* parent = nullptr);
    ~CImageView() override;

    // Adapts the scroll size to the zoomed image and centres the picture
    // once after a size change; then repaints.
    void RefreshView();
    // The selection rectangle in image pixels, as a drag in mode 0 or 4 left it.
    orbisk::ImageRect GetSelectionRect() const { return m_Selection; }
    void SetSelectionRect(const orbisk::ImageRect& rect) { m_Selection = rect; }
    // The whole picture at the present zoom, without the selection rectangle.
    QImage RenderPicture();
    // Puts that picture on the clipboard; with a file name also saves it as
    // PNG there. False when the file cannot be written.
    bool CopyPicture(const std::string& fileName = {});
    // Draws the image filling the printer's page at its own aspect, at zoom 1;
    // the screen zoom stays as it was.
    void Print(QPagedPaintDevice& printer);
    // The print preview dialog (modal).
    void PrintPreview();
    // Zooms so that the rectangle (picture pixels) fills the window and
    // scrolls to it; a rectangle without width or height is ignored.
    void ZoomToRect(const QRect& rect);

    const std::string& PixelText() const { return m_PixelText; }
    const std::string& StructureText() const { return m_StructureText; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // Picture pixels under a viewport position.
    QPoint Logical(const QPoint& viewportPosition) const;
    QPoint ScrollOffset() const;
    QSize ZoomedImageSize() const;
    void UpdateScrollBars();
    // Draws everything but the blank strips, the picture's origin at (0, 0).
    void Draw(QPainter& painter, bool withSelection);
    void FinishRubberBand(const QPoint& end);
    void UpdateReadout(const QPoint& logical);

    ReviewDocument& m_Document;
    orbisk::ImagePainter m_Painter;
    orbisk::ImageRect m_Selection;
    QPoint m_LastMouse;
    QSize m_LastPainted;
    QSize m_LastScrollSize;
    bool m_Capturing = false;
    // A drag under way: where it began (picture pixels) and the mode it serves.
    std::unique_ptr<QRubberBand> m_RubberBand;
    QPoint m_BandStart;
    int m_BandMode = -1;
    std::string m_PixelText;
    std::string m_StructureText;
};

} // namespace review
