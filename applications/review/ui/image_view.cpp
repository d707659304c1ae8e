/*
 * Draws the document's image with its overlays in a scrolling viewport, and turns mouse and key
 * input into changes of points, selection and zoom. Positions come in three forms: viewport
 * pixels, view pixels with the scroll offset added, and image pixels with the zoom divided out.
 * Draw serves the screen, the clipboard copy and the printer alike. A mouse press picks its action
 * by the current mouse mode, and a rubber band keeps that mode until the release. Shared state
 * lives in the document, and edits are announced through UpdateAllViews.
 */
#include "review/ui/image_view.h"

#include "display/image_view_settings.h"
#include "images/image.h"
#include "platform/checked_integer.h"
#include "platform/settings_store.h"
#include "review/object_data.h"
#include "review/review_document.h"
#include "review/review_zoom.h"
#include "review/simple_graph.h"
#include "review/ui/simple_graph_drawing.h"
#include "review/ui/structure_drawing.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRubberBand>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace review {

namespace {

// A picture size in whole pixels: the zoomed size, truncated.
int Zoomed(uint32_t size, double zoom)
{
    return static_cast<int>(size * zoom);
}

// Goes from a view pixel to the image pixel under it: at zoom 2, position 51 gives 25. The cast
// cuts toward zero, so small negative positions also give 0. A zoom of zero or less returns the
// position unchanged rather than dividing by it.
int ToImage(int position, double zoom)
{
    return zoom > 0 ? static_cast<int>(position / zoom) : position;
}

// A view pixel, or nothing for an outline beyond the painter's coordinates.
std::optional<int> Rounded(double value, double zoom)
{
    return orbisk::CheckedInteger<int>(value * zoom, orbisk::Rounding::HalfUp);
}

} // namespace

CImageView::CImageView(ReviewDocument& document, QWidget* parent)
    : QAbstractScrollArea(parent), m_Document(document)
{
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    // Without tracking, moves arrive only while a button is held, and the pixel readout would not
    // follow the mouse.
    viewport()->setMouseTracking(true);
    UpdateScrollBars();
}

CImageView::~CImageView() = default;

// Without an image the size is 1 by 1, which leaves nothing to scroll and still gives
// RenderPicture a valid picture size.
QSize CImageView::ZoomedImageSize() const
{
    const orbisk::Image* image = m_Document.GetImage();
    if (!image)
        return {1, 1};
    const orbisk::CImageViewSettings& settings = m_Document.GetDisplaySettings();
    return {Zoomed(image->m_Width, settings.m_ZoomX), Zoomed(image->m_Height, settings.m_ZoomY)};
}

QPoint CImageView::ScrollOffset() const
{
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

// Undoes the shift that paintEvent applies: with the bar at 200, viewport position 10 is view
// pixel 210.
QPoint CImageView::Logical(const QPoint& viewportPosition) const
{
    return viewportPosition + ScrollOffset();
}

// Lets the bars reach exactly to the picture's far edge: 800 pixels in a window of 600 give a
// range of 0 to 200. A picture that fits gives 0 to 0. The scroll position is set elsewhere.
void CImageView::UpdateScrollBars()
{
    const QSize size = ZoomedImageSize();
    const QSize window = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, size.width() - window.width()));
    horizontalScrollBar()->setPageStep(std::max(1, window.width()));
    verticalScrollBar()->setRange(0, std::max(0, size.height() - window.height()));
    verticalScrollBar()->setPageStep(std::max(1, window.height()));
}

void CImageView::RefreshView()
{
    // The ranges have to be renewed first, because setValue below clamps to them.
    UpdateScrollBars();
    const QSize size = ZoomedImageSize();
    if (size != m_LastScrollSize) {
        m_LastScrollSize = size;
        if (m_Document.GetImage()) {
            // Centred once; later redraws at this size keep the user's position.
            const QSize window = viewport()->size();
            // For 800 pixels in a window of 600 this is 100. A picture smaller than the window
            // gives a negative value, which the bar clamps to its minimum of 0.
            horizontalScrollBar()->setValue(static_cast<int>((size.width() - window.width()) * 0.5));
            verticalScrollBar()->setValue(static_cast<int>((size.height() - window.height()) * 0.5));
        }
    }
    viewport()->update();
}

void CImageView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new window size changes the ranges but does not centre the picture again.
    UpdateScrollBars();
}

void CImageView::scrollContentsBy(int, int)
{
    // The whole viewport is painted anew from the scroll offset; no pixels are shifted.
    viewport()->update();
}

void CImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    // From here on, painting uses view pixels with the picture's top left corner at (0, 0).
    painter.translate(-ScrollOffset());
    if (m_Document.GetImage()) {
        // A smaller picture leaves strips of the former one: blank them.
        const QSize size = ZoomedImageSize();
        const QColor background = orbisk::ToQColor(m_Document.GetDisplaySettings().m_BackgroundColor);
        // The right strip takes the full former height and the lower one stops at the new width,
        // so they do not overlap. Going from 800 by 600 to 400 by 300, they cover columns 400 to
        // 799 of rows 0 to 599, and columns 0 to 399 of rows 300 to 599. The -1 is there because a
        // QRect made from two points includes the second.
        if (size.width() < m_LastPainted.width())
            painter.fillRect(
                QRect(QPoint(size.width(), 0), QPoint(m_LastPainted.width() - 1, m_LastPainted.height() - 1)),
                background);
        if (size.height() < m_LastPainted.height())
            painter.fillRect(
                QRect(QPoint(0, size.height()), QPoint(size.width() - 1, m_LastPainted.height() - 1)),
                background);
        m_LastPainted = size;
    }
    Draw(painter, true);
}

// Paints from back to front: image, structure overlay, template preview, graph, selection. It
// expects a painter whose origin is the picture's corner and takes the scale from the zoom
// settings. It is more than a read: it may recalculate the structure's results, use up the
// template preview and give the graph its settings.
void CImageView::Draw(QPainter& painter, bool withSelection)
{
    orbisk::CImageViewSettings& settings = m_Document.GetDisplaySettings();
    if (const orbisk::Image* image = m_Document.GetImage()) {
        const QSize size = ZoomedImageSize();
        m_Painter.DrawImage(image, painter, settings.m_ShowImage, size.width(), size.height(),
                            settings.m_PaletteValue, &settings.m_Overlay);
    }
    objectdata& structure = m_Document.GetStructure();
    switch (settings.m_OverlayKind) {
    case 0:
        DrawStructure(painter, structure);
        break;
    case 1:
        // Calculated at each drawing, so the overlay follows points that have been moved or
        // deleted since.
        m_Document.CalcDisplacements(structure, m_Document.GetCurrentImage());
        DrawDisplacements(painter, structure);
        break;
    case 2:
        m_Document.CalcStrains(structure);
        DrawPolygonData(painter, structure);
        break;
    default:
        break;
    }
    // Without points the preview is skipped and its flag stays set, so it waits for a drawing that
    // has some.
    if (settings.m_ShowTemplatePreview && !structure.m_Points.empty()) {
        // Shown on this one drawing only.
        for (const auto& outline : settings.m_TemplatePreviewOutlines) {
            for (size_t i = 0; i < outline.size(); ++i) {
                const orbisk::OutlinePoint& a = outline[i];
                // The modulo closes the outline: with four points, the last line runs from point 3
                // back to point 0. An empty outline never gets here, so there is no division by
                // zero.
                const orbisk::OutlinePoint& b = outline[(i + 1) % outline.size()];
                const std::optional<int> x1 = Rounded(a.x, settings.m_ZoomX),
                                         y1 = Rounded(a.y, settings.m_ZoomY);
                const std::optional<int> x2 = Rounded(b.x, settings.m_ZoomX),
                                         y2 = Rounded(b.y, settings.m_ZoomY);
                // A line with an end that does not fit an int is left out; the others are still
                // drawn.
                if (x1 && y1 && x2 && y2)
                    orbisk::ImagePainter::DrawLine(painter, *x1, *y1, *x2, *y2,
                                                   settings.m_TemplatePreviewColor,
                                                   settings.m_TemplatePreviewWidth);
            }
        }
        // Copying and printing go through here too, so whichever drawing comes first uses the
        // preview up.
        settings.m_ShowTemplatePreview = false;
    }
    CSimpleGraph& graph = m_Document.GetReviewGraph();
    if (!graph.m_Settings)
        graph.m_Settings = &settings;
    DrawSimpleGraph(painter, graph);
    // The selection is kept in image pixels, so it stays on the same part of the image when the
    // zoom changes.
    if (withSelection && settings.m_OnScreen)
        DrawRectangle(painter, structure, m_Selection.left, m_Selection.top, m_Selection.right,
                      m_Selection.bottom, 1);
}

// ---- mouse and keys ------------------------------------------------------------

void CImageView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const orbisk::CImageViewSettings& settings = m_Document.GetDisplaySettings();
    const QPoint p = Logical(event->position().toPoint());
    orbisk::SettingsStore& profile = m_Document.GetProfile();
    // Stored before the mode is looked at, so each left press leaves its image position in the
    // profile, whatever it does next.
    profile.SetInt("Data", "PointX", ToImage(p.x(), settings.m_ZoomX));
    profile.SetInt("Data", "PointY", ToImage(p.y(), settings.m_ZoomY));

    objectdata& structure = m_Document.GetStructure();
    const int mode = m_Document.GetMouseModes().Mode();
    switch (mode) {
    case 1:
        // Starts dragging a point. mouseMoveEvent moves it from m_LastMouse, and the release ends
        // the drag.
        m_Capturing = true;
        m_LastMouse = p;
        break;
    case 3: {
        m_LastMouse = p;
        // The structure says which pixels it works in. At zoom 2, a press at view pixel (50, 30)
        // is passed as (25, 15) when it takes image pixels and unchanged otherwise.
        const QPoint at = structure.PointOperationsTakeImagePixels()
                              ? QPoint(ToImage(p.x(), settings.m_ZoomX), ToImage(p.y(), settings.m_ZoomY))
                              : p;
        structure.AddPointAt(at.x(), at.y());
        m_Document.UpdateAllViews();
        break;
    }
    case 4:
        m_Document.ShowTrackingImagesInView();
        [[fallthrough]];
    case 0:
    case 2:
    case 8:
        // The mode is remembered here, so the release finishes what the press began even if the
        // document's mode changes in between.
        m_BandMode = mode;
        m_BandStart = p;
        if (!m_RubberBand)
            m_RubberBand = std::make_unique<QRubberBand>(QRubberBand::Rectangle, viewport());
        // The band is a child of the viewport and needs the position without the scroll offset,
        // whereas m_BandStart includes it.
        m_RubberBand->setGeometry(QRect(event->position().toPoint(), QSize()));
        m_RubberBand->show();
        break;
    default:
        break;
    }
    event->accept();
}

void CImageView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = Logical(event->position().toPoint());
    if (m_BandMode >= 0) {
        // The start is converted back with the present scroll offset, so it stays on its spot in
        // the picture if the view scrolls during the drag. Normalizing allows dragging up or to
        // the left.
        m_RubberBand->setGeometry(
            QRect(m_BandStart - ScrollOffset(), event->position().toPoint()).normalized());
        return;
    }
    UpdateReadout(p);
    if (m_Document.GetMouseModes().Mode() == 1) {
        if (!m_Capturing)
            return;
        objectdata& structure = m_Document.GetStructure();
        const orbisk::CImageViewSettings& settings = m_Document.GetDisplaySettings();
        // Each move covers only the step since the last event: a drag over 10, 12 and 15 calls
        // MovePointAt from 10 to 12 and then from 12 to 15. That is why m_LastMouse must be
        // updated after the call.
        if (structure.PointOperationsTakeImagePixels())
            structure.MovePointAt(ToImage(m_LastMouse.x(), settings.m_ZoomX),
                                  ToImage(m_LastMouse.y(), settings.m_ZoomY),
                                  ToImage(p.x(), settings.m_ZoomX), ToImage(p.y(), settings.m_ZoomY));
        else
            structure.MovePointAt(m_LastMouse.x(), m_LastMouse.y(), p.x(), p.y());
        m_LastMouse = p;
        // Only this view is redrawn during the drag; the other views are told at the release.
        viewport()->update();
    }
    m_Document.SetStatusText(m_PixelText + "\t" + m_StructureText);
}

void CImageView::UpdateReadout(const QPoint& p)
{
    const orbisk::CImageViewSettings& settings = m_Document.GetDisplaySettings();
    const int x = ToImage(p.x(), settings.m_ZoomX);
    const int y = ToImage(p.y(), settings.m_ZoomY);
    if (const orbisk::Image* image = m_Document.GetImage()) {
        m_PixelText.clear();
        // The view position is tested as well as the image pixel, because at zoom 4 a position of
        // -3 would be cut to column 0 and pass as inside. The sign checks also have to come before
        // the casts to unsigned.
        if (p.x() >= 0 && p.y() >= 0 && x >= 0 && y >= 0 && static_cast<uint32_t>(x) < image->m_Width &&
            static_cast<uint32_t>(y) < image->m_Height) {
            char text[64];
            std::snprintf(text, sizeof text, "  (%d,%d)  %d", x, y, image->GetValue(x, y));
            m_PixelText = text;
        }
    }
    m_StructureText.clear();
    // The structure's own text is shown in mode 4 only and is empty in the others.
    if (m_Document.GetMouseModes().Mode() == 4) {
        const objectdata& structure = m_Document.GetStructure();
        m_StructureText = structure.PointOperationsTakeImagePixels() ? structure.GetStatusText(x, y)
                                                                     : structure.GetStatusText(p.x(), p.y());
    }
}

void CImageView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    // An open band is finished by its own mode, before the document's present mode is asked.
    if (m_BandMode >= 0) {
        FinishRubberBand(Logical(event->position().toPoint()));
        return;
    }
    if (m_Document.GetMouseModes().Mode() == 1 && m_Capturing) {
        m_Capturing = false;
        m_Document.UpdateAllViews();
    }
}

void CImageView::FinishRubberBand(const QPoint& end)
{
    const int mode = m_BandMode;
    // Closed before the action below, so a mouse move that arrives during the updates no longer
    // finds an open band.
    m_BandMode = -1;
    m_RubberBand->hide();
    // A band without width or height is a click.
    const int left = std::min(m_BandStart.x(), end.x());
    const int top = std::min(m_BandStart.y(), end.y());
    const int right = std::max(m_BandStart.x(), end.x());
    const int bottom = std::max(m_BandStart.y(), end.y());
    // Both sides must be longer than zero: a drag of 20 pixels straight to the right still counts
    // as a click.
    const bool drawn = right > left && bottom > top;
    const orbisk::CImageViewSettings& settings = m_Document.GetDisplaySettings();
    // Needed even when the structure works in view pixels, since m_Selection is kept in image
    // pixels.
    const orbisk::ImageRect inImage{ToImage(left, settings.m_ZoomX), ToImage(top, settings.m_ZoomY),
                                    ToImage(right, settings.m_ZoomX), ToImage(bottom, settings.m_ZoomY)};
    objectdata& structure = m_Document.GetStructure();
    const bool imagePixels = structure.PointOperationsTakeImagePixels();
    const orbisk::ImageRect rect = imagePixels ? inImage : orbisk::ImageRect{left, top, right, bottom};
    // A click acts where the button went down, not where it came up.
    const QPoint at = imagePixels ? QPoint(ToImage(m_BandStart.x(), settings.m_ZoomX),
                                           ToImage(m_BandStart.y(), settings.m_ZoomY))
                                  : m_BandStart;
    switch (mode) {
    case 0:
        // A click in this mode leaves the former selection as it was.
        if (drawn) {
            m_Selection = inImage;
            m_Document.UpdateAllViews();
        }
        break;
    case 2:
        if (drawn)
            structure.DeletePointsInRect(rect.left, rect.top, rect.right, rect.bottom);
        else
            structure.DeletePointAt(at.x(), at.y());
        m_Document.UpdateAllViews();
        break;
    case 4:
        if (drawn) {
            // The band both becomes the selection and toggles what lies inside it; a click toggles
            // without touching the selection.
            m_Selection = inImage;
            structure.ToggleInRect(rect.left, rect.top, rect.right, rect.bottom);
        } else {
            structure.ToggleAt(at.x(), at.y());
        }
        m_Document.UpdateAllViews();
        break;
    case 8:
        // ZoomToRect takes view pixels at the old zoom, so the converted rectangle would be wrong
        // here.
        if (drawn)
            ZoomToRect(QRect(left, top, right - left, bottom - top));
        // Zooming lasts for one band: the former mode comes back even after a click or a refused
        // zoom.
        m_Document.GetMouseModes().ReturnToPrevious();
        break;
    default:
        break;
    }
}

// Enlarges the rectangle, given in view pixels, until it fills the window in one direction. A
// rectangle of 100 by 100 at (50, 20) in a window of 600 by 400 gives the smaller factor of 6 and
// 4, so zoom 1 becomes 4 and the bars go to 200 and 80. One factor for both axes keeps their
// ratio.
void CImageView::ZoomToRect(const QRect& rect)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    const QSize window = viewport()->size();
    const double factor = std::min(static_cast<double>(window.width()) / rect.width(),
                                   static_cast<double>(window.height()) / rect.height());
    const orbisk::Image* image = m_Document.GetImage();
    orbisk::CImageViewSettings& settings = m_Document.GetDisplaySettings();
    // Both new zooms are tested before a setting is changed, so a refused zoom leaves everything
    // as it was.
    if (!image || !ZoomShowsImage(image->m_Width, image->m_Height, settings.m_ZoomX * factor) ||
        !ZoomShowsImage(image->m_Width, image->m_Height, settings.m_ZoomY * factor))
        return;
    // Has to be saved before the multiplication below overwrites the values.
    settings.m_PrevZoomX = settings.m_ZoomX;
    settings.m_PrevZoomY = settings.m_ZoomY;
    settings.m_ZoomX *= factor;
    settings.m_ZoomY *= factor;
    m_Document.UpdateAllViews();
    // Must come before the bars are set: it gives them the ranges of the new size and centres the
    // picture, which would otherwise undo the position chosen here.
    RefreshView();
    horizontalScrollBar()->setValue(static_cast<int>(rect.left() * factor));
    verticalScrollBar()->setValue(static_cast<int>(rect.top() * factor));
    char text[32];
    // Shows the horizontal zoom only, so 1.5 reads "150%".
    std::snprintf(text, sizeof text, "%.0f%%", settings.m_ZoomX * 100);
    m_Document.SetZoomText(text);
}

void CImageView::keyPressEvent(QKeyEvent* event)
{
    // The keys act on release; the arrows do not scroll.
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Delete:
        // Accepting the press keeps it from the base class, which would scroll on the arrows.
        event->accept();
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}

// Moves the selected points by one step or deletes them. Rows count downward, so Up is -1. Other
// keys return early and cause no update of the views.
void CImageView::keyReleaseEvent(QKeyEvent* event)
{
    objectdata& structure = m_Document.GetStructure();
    switch (event->key()) {
    case Qt::Key_Left:
        structure.MoveSelectedPoints(-1, 0);
        break;
    case Qt::Key_Up:
        structure.MoveSelectedPoints(0, -1);
        break;
    case Qt::Key_Right:
        structure.MoveSelectedPoints(1, 0);
        break;
    case Qt::Key_Down:
        structure.MoveSelectedPoints(0, 1);
        break;
    case Qt::Key_Delete:
        structure.DeleteSelectedPoints();
        break;
    default:
        QAbstractScrollArea::keyReleaseEvent(event);
        return;
    }
    m_Document.UpdateAllViews();
}

// ---- copy and print --------------------------------------------------------------

QImage CImageView::RenderPicture()
{
    QImage picture(ZoomedImageSize(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it is filled before drawing; the colour also shows
    // wherever no image is drawn.
    picture.fill(orbisk::ToQColor(m_Document.GetDisplaySettings().m_BackgroundColor));
    QPainter painter(&picture);
    // Leaves the selection rectangle out of the copy.
    Draw(painter, false);
    return picture;
}

// An empty file name means the clipboard only, and the result is then true. Otherwise the result
// tells whether the PNG file was saved; the clipboard has the picture in either case.
bool CImageView::CopyPicture(const std::string& fileName)
{
    const QImage picture = RenderPicture();
    if (QClipboard* clipboard = QApplication::clipboard())
        clipboard->setImage(picture);
    return fileName.empty() || picture.save(QString::fromStdString(fileName), "PNG");
}

void CImageView::Print(QPagedPaintDevice& printer)
{
    const orbisk::Image* image = m_Document.GetImage();
    orbisk::CImageViewSettings& settings = m_Document.GetDisplaySettings();
    QPainter painter(&printer);
    if (!image || image->m_Width == 0 || image->m_Height == 0)
        return;
    const QRect page = painter.viewport();
    // The smaller ratio fits the whole image on the page: 1000 by 500 pixels on a page of 5000 by
    // 7000 give 5 and 14, so 5 is used.
    const double scale = std::min(static_cast<double>(page.width()) / image->m_Width,
                                  static_cast<double>(page.height()) / image->m_Height);
    painter.scale(scale, scale);
    const double zoomX = settings.m_ZoomX;
    const double zoomY = settings.m_ZoomY;
    // Draw takes its size from these shared settings, while the painter already scales to the
    // page. Leaving the screen zoom in place would apply both, and not restoring it afterwards
    // would leave the view at 100%.
    settings.m_ZoomX = settings.m_ZoomY = 1.0;
    Draw(painter, true);
    settings.m_ZoomX = zoomX;
    settings.m_ZoomY = zoomY;
}

void CImageView::PrintPreview()
{
    QPrinter printer;
    QPrintPreviewDialog preview(&printer, this);
    // The dialog emits this whenever it needs the pages again, for example after a change of
    // paper, so Print can run several times while exec waits.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* target) { Print(*target); });
    preview.exec();
}

} // namespace review
