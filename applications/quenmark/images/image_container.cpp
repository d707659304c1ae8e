/*
 * Shows an image with its overlays in a scrolling viewport and turns mouse input into structure
 * edits, measurements, zooming and edge boxes. SetImage keeps a copy and a picture rendered at
 * image size; Draw scales that picture and puts the overlays over it. Zoom lives in the document's
 * display settings, scrolling in m_Scroll, and Geometry joins them for the conversions between
 * window and image. New scroll positions wait in m_PendingScroll until the next paint. A press
 * fixes the action, moves carry it on and the release finishes it.
 */
#include "quenmark/images/image_container.h"

#include "controls/scroll_area_window.h"
#include "display/image_view_settings.h"
#include "images/image.h"
#include "images/image_loader.h"
#include "images/media_codecs.h"
#include "platform/settings_store.h"
#include "platform/ui_service.h"
#include "quenmark/core/edge_tracker.h"
#include "quenmark/core/export_naming.h"
#include "quenmark/core/image_container_data.h"
#include "quenmark/core/text_helpers.h"
#include "quenmark/images/capture_window.h"
#include "review/object_data.h"
#include "review/review_document.h"
#include "review/ui/structure_drawing.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace quenmark {

namespace {

// A line between points rounded to whole pixels.
void DrawRoundedLine(QPainter& painter, double x1, double y1, double x2, double y2, orbisk::ColorRef colour,
                     int width)
{
    // Halves round upwards on both sides of zero: 2.5 becomes 3 and -2.5 becomes -2, where
    // std::round would give -3.
    orbisk::ImagePainter::DrawLine(painter, std::floor(x1 + 0.5), std::floor(y1 + 0.5), std::floor(x2 + 0.5),
                                   std::floor(y2 + 0.5), colour, width);
}

QFont UiFont(double pointSize, bool bold)
{
    QFont font = QApplication::font();
    // Qt accepts only point sizes above zero, so smaller settings become 1.
    font.setPointSizeF(std::max(1.0, pointSize));
    font.setBold(bold);
    return font;
}

QRect ToQRect(const orbisk::ImageRect& rect)
{
    // ImageRect's right and bottom lie just outside it, while a QRect built from two corners
    // includes both. Left 10 and right 20 give the corners 10 and 19, a width of 10.
    return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
}

} // namespace

ImageContainer::ImageContainer(QWidget* parent)
    : QAbstractScrollArea(parent), m_ScrollWindow(new controls::ScrollAreaWindow(*this, m_Scroll)),
      m_Band(new QRubberBand(QRubberBand::Rectangle, viewport()))
{
    setFrameShape(QFrame::NoFrame);
    // Every pixel is painted each time: nothing to erase first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves arrive only while a button is held, and the readout and the hover
    // colours would stand still.
    viewport()->setMouseTracking(true);
    m_Band->hide();
}

ImageContainer::~ImageContainer()
{
    // The scroll window detaches from the helper, which goes before the children do.
    delete m_ScrollWindow;
}

void ImageContainer::SetDocument(review::ReviewDocument* document, const ImageContainerData* data)
{
    m_Document = document;
    m_Data = data;
    viewport()->update();
}

void ImageContainer::SetSaveServices(SavePathChooser* chooser, orbisk::UiService* ui)
{
    m_Chooser = chooser;
    m_Ui = ui;
}

orbisk::CImageViewSettings* ImageContainer::Settings() const
{
    // Null until a document is set, so callers check it or fall back on default settings.
    return m_Document ? &m_Document->GetDisplaySettings() : nullptr;
}

ViewGeometry ImageContainer::Geometry() const
{
    // Without an image or a document the matching fields keep their defaults.
    ViewGeometry view;
    if (m_Image) {
        view.imageWidth = static_cast<int>(m_Image->m_Width);
        view.imageHeight = static_cast<int>(m_Image->m_Height);
    }
    view.clientWidth = viewport()->width();
    view.clientHeight = viewport()->height();
    if (const orbisk::CImageViewSettings* settings = Settings()) {
        view.zoomX = settings->m_ZoomX;
        view.zoomY = settings->m_ZoomY;
    }
    const controls::ScrollSize scroll = m_Scroll.GetScrollPosition();
    view.scrollX = scroll.width;
    view.scrollY = scroll.height;
    return view;
}

// ---- images ----------------------------------------------------------------------

namespace {

// The image at its own size, as the display settings show it.
QImage Render(orbisk::ImagePainter& painter, const orbisk::Image* image,
              const orbisk::CImageViewSettings& settings)
{
    // An image without pixels gives a null QImage, which paints nothing.
    if (!image || image->m_Width == 0 || image->m_Height == 0)
        return {};
    const auto width = static_cast<int>(image->m_Width);
    const auto height = static_cast<int>(image->m_Height);
    QImage rendered(width, height, QImage::Format_RGB32);
    // A new QImage holds undefined pixels; black shows wherever the painter leaves a pixel alone.
    rendered.fill(Qt::black);
    QPainter target(&rendered);
    painter.DrawImage(image, target, settings.m_ShowImage, width, height, settings.m_PaletteValue,
                      &settings.m_Overlay);
    return rendered;
}

std::unique_ptr<orbisk::Image> CopyOf(const orbisk::Image* image)
{
    // Null in gives null out. With a copy of its own, the container does not depend on how long
    // the caller keeps the image.
    std::unique_ptr<orbisk::Image> copy;
    if (image)
        orbisk::CImageLoader::CopyImage(copy, image);
    return copy;
}

} // namespace

void ImageContainer::SetImage(const orbisk::Image* image)
{
    const orbisk::CImageViewSettings defaults;
    m_Image = CopyOf(image);
    // Rendered once at image size. Zooming and scrolling reuse this picture, while changed palette
    // or overlay settings need a new render.
    m_Rendered = Render(m_Painter, m_Image.get(), Settings() ? *Settings() : defaults);
    // Measured on the new copy, so the edges painted next belong to the image shown.
    MeasureEdges();
    viewport()->update();
}

void ImageContainer::SetInsetImage(const orbisk::Image* image)
{
    const orbisk::CImageViewSettings defaults;
    m_InsetImage = CopyOf(image);
    m_InsetRendered = Render(m_Painter, m_InsetImage.get(), Settings() ? *Settings() : defaults);
    // The inset's place depends on its image size, so it is laid out again for the new one.
    LayoutInset();
    viewport()->update();
}

bool ImageContainer::SetImageScale(double scale)
{
    // Written as a negation so that NaN fails along with zero and negative values. A rejected
    // scale leaves the old one in force.
    if (!(scale > 0) || !std::isfinite(scale))
        return false;
    m_ImageScale = scale;
    viewport()->update();
    return true;
}

std::string ImageContainer::WriteTemplateLines() const
{
    return overlay::WriteTemplateLines(m_Overlays);
}

std::optional<double> ImageContainer::GetStrainAtCurrentImage(int axis) const
{
    return m_Data ? m_Data->GetStrainAtCurrentImage(axis) : std::nullopt;
}

// ---- view ------------------------------------------------------------------------

void ImageContainer::SetZoom(double zoomX, double zoomY)
{
    // Needs a document, as the settings are used unchecked. FitZoom and ZoomToRect test for one
    // before they call this.
    orbisk::CImageViewSettings* settings = Settings();
    settings->m_ZoomX = zoomX;
    settings->m_ZoomY = zoomY;
    // The percentage comes from the horizontal zoom alone; the vertical one may differ.
    emit zoomTextChanged(QString::fromStdString(ZoomPercentText(zoomX)));
    viewport()->update();
}

void ImageContainer::FitZoom()
{
    if (!m_Image || !Settings())
        return;
    const controls::ScrollSize client = m_ScrollWindow->Extent();
    const ViewGeometry view = Geometry();
    // The qualified name picks the free function, which the member of the same name hides. An
    // empty result leaves the zoom as it is.
    if (const std::optional<double> zoom =
            quenmark::FitZoom(view.imageWidth, view.imageHeight, client.width, client.height))
        SetZoom(*zoom, *zoom);
}

void ImageContainer::CentreView()
{
    if (!m_Image || !m_Document || m_Document->GetCurrentImage() < 0)
        return;
    // Only noted here. SyncScroll applies it at the next paint, once the scroll range fits the
    // zoom.
    m_PendingScroll = CentreScroll(Geometry(), width(), height());
    viewport()->update();
}

void ImageContainer::ZoomToRect(const orbisk::ImageRect& rect)
{
    orbisk::CImageViewSettings* settings = Settings();
    if (!m_Image || !settings)
        return;
    const QSize available = contentsRect().size();
    const std::optional<ZoomChange> change = quenmark::ZoomToRect(rect, available.width(), available.height(),
                                                                  settings->m_ZoomX, settings->m_ZoomY);
    if (!change)
        return;
    // Saved before SetZoom overwrites them, so the earlier zoom can be restored.
    settings->m_PrevZoomX = settings->m_ZoomX;
    settings->m_PrevZoomY = settings->m_ZoomY;
    // Set ahead of SetZoom, whose repaint uses it up.
    m_PendingScroll = change->scroll;
    SetZoom(change->zoomX, change->zoomY);
}

void ImageContainer::ResetMeasurement()
{
    if (!m_Image || !Settings())
        return;
    m_Measurement = quenmark::ResetMeasurement(Geometry(), viewport()->width(), viewport()->height());
    // The crosshairs have moved, so a hover found at their old places no longer holds.
    m_Hover = {};
    ShowDistance();
    viewport()->update();
}

void ImageContainer::ShowDistance()
{
    const double distance = MeasuredDistance(m_Measurement, m_ImageScale);
    emit distanceChanged(QString::fromStdString(StringFromDoubleFixed(distance, 1)));
}

void ImageContainer::LayoutInset()
{
    // The free function returns true when the inset needs painting again.
    if (m_InsetImage && quenmark::LayoutInset(m_Inset, static_cast<int>(m_InsetImage->m_Width),
                                              static_cast<int>(m_InsetImage->m_Height), viewport()->width(),
                                              viewport()->height()))
        viewport()->update();
}

void ImageContainer::ShowScrollBars(bool show)
{
    const Qt::ScrollBarPolicy policy = show ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    setHorizontalScrollBarPolicy(policy);
    setVerticalScrollBarPolicy(policy);
    viewport()->update();
}

orbisk::ImageRect ImageContainer::GetDisplayedRect() const
{
    return quenmark::GetDisplayedRect(Geometry(), viewport()->width(), viewport()->height());
}

void ImageContainer::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    LayoutInset();
}

void ImageContainer::scrollContentsBy(int, int)
{
    // The whole viewport is repainted instead of being shifted, because the inset, the scale bar
    // and the crosshairs stay in place while the image scrolls.
    viewport()->update();
}

// ---- painting ----------------------------------------------------------------------

void ImageContainer::SyncScroll()
{
    const ViewGeometry view = Geometry();
    // The scroll area is the zoomed image plus 19 pixels, cut to a whole number: 101 pixels at
    // zoom 1.5 give 151.5 + 19 = 170.5, so 170.
    const int width = static_cast<int>(view.imageWidth * view.zoomX + 19);
    const int height = static_cast<int>(view.imageHeight * view.zoomY + 19);
    const controls::ScrollSize display = m_Scroll.GetDisplaySize();
    if (display.width != width || display.height != height)
        m_Scroll.SetDisplaySize(width, height);
    // Follows the new size, so the position is set against the range it was worked out for.
    // Negative positions become 0, and the request is dropped once it has been applied.
    if (m_PendingScroll) {
        m_Scroll.SetScrollPosition(std::max(0, m_PendingScroll->x), std::max(0, m_PendingScroll->y));
        m_PendingScroll.reset();
    }
}

void ImageContainer::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    Draw(painter);
}

QImage ImageContainer::RenderClient()
{
    // Its pixels start undefined, which does no harm because Draw fills the whole client area
    // first.
    QImage client(viewport()->size(), QImage::Format_RGB32);
    QPainter painter(&client);
    Draw(painter);
    return client;
}

void ImageContainer::Draw(QPainter& painter)
{
    const QRect client = viewport()->rect();
    if (!m_Image || !Settings()) {
        painter.fillRect(client, palette().window());
        return;
    }
    // Must run before Geometry is read, since it can change the scroll position that everything
    // below is drawn with.
    SyncScroll();
    const ViewGeometry view = Geometry();
    painter.fillRect(client, Qt::black);
    const QPointF scroll(-view.scrollX, -view.scrollY);

    painter.save();
    painter.translate(scroll);
    // Only the picture is drawn through a scaled painter. The overlays multiply their coordinates
    // by the zoom themselves, which keeps their lines at the width asked for.
    painter.scale(view.zoomX, view.zoomY);
    painter.drawImage(0, 0, m_Rendered);
    painter.restore();

    painter.save();
    painter.translate(scroll);
    if (m_StructureEnabled)
        DrawStructure(painter);
    if (m_Overlays.gridShown)
        DrawGrid(painter);
    painter.restore();

    // Placed by its centre in window pixels, unscrolled: centre 100 and width 40 put the left edge
    // at 80.
    if (m_InsetImage && m_InsetShown && m_Inset.width > 0)
        painter.drawImage(QRect(m_Inset.centre.x - m_Inset.width / 2, m_Inset.centre.y - m_Inset.height / 2,
                                m_Inset.width, m_Inset.height),
                          m_InsetRendered);
    if (m_Overlays.scaleBarShown)
        DrawScaleBar(painter);
    if (m_MeasurementShown)
        DrawMeasurement(painter);

    // Scrolled again for what belongs to the image. These parts are painted last, so they lie over
    // the inset and the scale bar.
    painter.save();
    painter.translate(scroll);
    DrawEdgeTracking(painter);
    if (m_Overlays.controlPointsShown && m_ControlPointsEnabled)
        DrawControlPoints(painter);
    if (m_StructureEnabled)
        review::DrawPointRates(painter, m_Document->GetStructure());
    DrawSelection(painter);
    painter.restore();
}

void ImageContainer::DrawStructure(QPainter& painter)
{
    orbisk::CImageViewSettings& settings = *Settings();
    review::objectdata& structure = m_Document->GetStructure();
    switch (settings.m_OverlayKind) {
    case 0:
        review::DrawPolygonEdges(painter, structure);
        review::DrawVertices(painter, structure);
        review::DrawPointIds(painter, structure);
        review::DrawPolygonIds(painter, structure);
        break;
    case 1:
        // Worked out anew on each paint, so the arrows belong to the image now current.
        m_Document->CalcDisplacements(structure, m_Document->GetCurrentImage());
        review::DrawDisplacements(painter, structure);
        break;
    case 2:
        // Free points have no strain: they stay in sight rather than vanish.
        if (structure.m_Polygons.empty()) {
            review::DrawVertices(painter, structure);
            review::DrawPointIds(painter, structure);
            break;
        }
        // The strains are calculated just before they are drawn, from the structure as it stands
        // at this paint.
        m_Document->CalcStrains(structure);
        review::DrawPolygonData(painter, structure);
        break;
    default:
        break;
    }
    // A preview asked for while there are no points stays pending, because its flag is cleared
    // only after drawing.
    if (!settings.m_ShowTemplatePreview || structure.m_Points.empty())
        return;
    // The outlines show on this one paint only.
    for (const std::vector<orbisk::OutlinePoint>& outline : settings.m_TemplatePreviewOutlines) {
        for (size_t i = 0; i < outline.size(); ++i) {
            const orbisk::OutlinePoint& a = outline[i];
            // The modulo closes the outline: with 4 points the last line runs from point 3 back to
            // point 0.
            const orbisk::OutlinePoint& b = outline[(i + 1) % outline.size()];
            DrawRoundedLine(painter, a.x * settings.m_ZoomX, a.y * settings.m_ZoomY, b.x * settings.m_ZoomX,
                            b.y * settings.m_ZoomY, settings.m_TemplatePreviewColor,
                            settings.m_TemplatePreviewWidth);
        }
    }
    settings.m_ShowTemplatePreview = false;
}

void ImageContainer::DrawGrid(QPainter& painter)
{
    const ViewGeometry view = Geometry();
    const overlay::GridSettings& grid = m_Overlays.grid;
    // The spacing times the scale gives image pixels: 10 at a scale of 5 is a step of 50, and the
    // line at 50 is drawn at 100 when the zoom is 2.
    const double step = grid.spacing * m_ImageScale;
    const double right = view.imageWidth * view.zoomX;
    const double bottom = view.imageHeight * view.zoomY;
    for (double x : GridLinePositions(step, view.imageWidth, view.zoomX))
        DrawRoundedLine(painter, x * view.zoomX, 0, x * view.zoomX, bottom, grid.lineColour, grid.lineWidth);
    for (double y : GridLinePositions(step, view.imageHeight, view.zoomY))
        DrawRoundedLine(painter, 0, y * view.zoomY, right, y * view.zoomY, grid.lineColour, grid.lineWidth);
}

void ImageContainer::DrawScaleBar(QPainter& painter)
{
    const orbisk::ImageRect shown = GetDisplayedRect();
    // The last argument scales the layout to the screen: 1 at 96 dpi, 1.5 at 144 dpi.
    const std::optional<ScaleBarLayout> layout =
        LayoutScaleBar(m_Overlays.scaleBar, shown.Width(), shown.Height(), m_ImageScale, Geometry().zoomX,
                       viewport()->logicalDpiX() / 96.0);
    if (!layout)
        return;
    painter.save();
    painter.setFont(UiFont(13.5, true));
    painter.setPen(orbisk::ToQColor(m_Overlays.scaleBar.textColour));
    // The label starts at the rectangle's corner; a wider font is not cut off.
    painter.drawText(ToQRect(layout->text), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                     QString::fromStdString(layout->label));
    painter.fillRect(ToQRect(layout->bar), orbisk::ToQColor(m_Overlays.scaleBar.barColour));
    painter.restore();
}

void ImageContainer::DrawCrosshair(QPainter& painter, double x, double y, double radius,
                                   orbisk::ColorRef colour, int width)
{
    // The radius is fitted to the area of the widget. The parameter named width hides the member
    // function, hence the this->.
    const int circle = CrosshairRadius(radius, static_cast<double>(this->width()) * this->height());
    orbisk::ImagePainter::DrawCrossHairCircle(painter, std::round(x), std::round(y), circle, colour, width);
}

void ImageContainer::DrawMeasurement(QPainter& painter)
{
    const ViewGeometry view = Geometry();
    const auto colour = [](bool hovered) { return hovered ? kCrosshairHoverColour : kCrosshairColour; };
    // The points are window positions divided by the zoom, with no scrolling in them. A crosshair
    // at window x 300 and zoom 2 is kept as 150 and drawn at 300 again.
    DrawCrosshair(painter, m_Measurement.a.x * view.zoomX, m_Measurement.a.y * view.zoomY, kCrosshairRadius,
                  colour(m_Hover.a), kCrosshairWidth);
    DrawCrosshair(painter, m_Measurement.b.x * view.zoomX, m_Measurement.b.y * view.zoomY, kCrosshairRadius,
                  colour(m_Hover.b), kCrosshairWidth);
}

void ImageContainer::DrawControlPoints(QPainter& painter)
{
    if (!m_Data)
        return;
    const std::vector<TrackedPoint> points = m_Data->GetControlPointsAtCurrentImage();
    const overlay::ControlPointSettings& settings = m_Overlays.controlPoints;
    const ViewGeometry view = Geometry();
    for (const TrackedPoint& point : points) {
        const double x = point.x * view.zoomX;
        const double y = point.y * view.zoomY;
        // A point type other than these two draws no mark, though the strain text below can still
        // appear.
        if (settings.pointType == overlay::ControlPointSettings::kRectangle)
            orbisk::ImagePainter::DrawRectangle(painter, x, y, view.zoomX * settings.radius,
                                                view.zoomY * settings.radius, settings.pointColour,
                                                settings.lineWidth);
        else if (settings.pointType == overlay::ControlPointSettings::kCrosshair)
            DrawCrosshair(painter, x, y, view.zoomX * settings.radius, settings.pointColour,
                          settings.lineWidth);
    }
    if (!settings.showStrainText)
        return;
    const std::optional<ControlPointLabels> labels =
        PlaceControlPointLabels(points, settings.radius, settings.fontSize, view.zoomX, view.zoomY);
    if (!labels)
        return;
    painter.save();
    painter.setFont(UiFont(settings.fontSize, false));
    painter.setPen(orbisk::ToQColor(settings.textColour));
    const QFontMetrics metrics = painter.fontMetrics();
    // drawText takes the baseline, so the font's ascent is added to the top of the label.
    if (const std::optional<double> strain = GetStrainAtCurrentImage(0))
        painter.drawText(labels->exTopLeft.x, labels->exTopLeft.y + metrics.ascent(),
                         QString::fromStdString(StrainLabel(0, *strain)));
    if (const std::optional<double> strain = GetStrainAtCurrentImage(1)) {
        const QString text = QString::fromStdString(StrainLabel(1, *strain));
        // Centred by its measured width: a text of 60 pixels around 200 starts at 170. Half the
        // height above the centre is the top, and the ascent leads from there to the baseline.
        painter.drawText(labels->eyCentre.x - metrics.horizontalAdvance(text) / 2,
                         labels->eyCentre.y - metrics.height() / 2 + metrics.ascent(), text);
    }
    painter.restore();
}

void ImageContainer::DrawEdgeTracking(QPainter& painter)
{
    if (!m_EdgeTracker || !m_EdgeTracker->m_Enabled || m_EdgeTracker->m_LineCount <= 0)
        return;
    const ViewGeometry view = Geometry();
    const orbisk::LineProfileOverlay& overlay = m_EdgeTracker->Overlay();
    const overlay::GridSettings& grid = m_Overlays.grid;
    // Each scan line runs straight down from its sample point to the overlay's bottom. It borrows
    // the grid's colour and width, whether or not the grid is shown.
    for (const orbisk::CnPixelLoc& point : overlay.GetSamplePoints())
        DrawRoundedLine(painter, point.x * view.zoomX, point.y * view.zoomY, point.x * view.zoomX,
                        overlay.m_Bottom * view.zoomY, grid.lineColour, grid.lineWidth);
    for (const orbisk::EdgePair& pair : overlay.GetEdgePairs()) {
        // Both edges of a pair get a crosshair, so the gap between the two marks is the measured
        // width.
        for (const orbisk::CnPixelLoc& edge : {pair.first, pair.second})
            DrawCrosshair(painter, edge.x * view.zoomX, edge.y * view.zoomY, kCrosshairRadius,
                          kCrosshairColour, kCrosshairWidth);
    }
}

void ImageContainer::MeasureEdges()
{
    // Without an enabled tracker and an image nothing is measured and no signal goes out.
    if (!m_EdgeTracker || !m_EdgeTracker->m_Enabled || !m_Image)
        return;
    m_EdgeTracker->Measure(*m_Image);
    // Sent after Measure, so whoever listens reads the new widths.
    emit edgesMeasured();
}

void ImageContainer::DrawSelection(QPainter& painter)
{
    // A negative left edge means that nothing is selected.
    if (m_Selection.left < 0)
        return;
    review::DrawRectangle(painter, m_Document->GetStructure(), m_Selection.left, m_Selection.top,
                          m_Selection.right, m_Selection.bottom, 1);
}

// ---- mouse -------------------------------------------------------------------------

std::pair<int, int> ImageContainer::StructurePosition(const QPoint& window) const
{
    const ViewGeometry view = Geometry();
    // The structure works either in image pixels or in zoomed pixels counted from the image's
    // corner. In the second case window x 50 with a scroll of 200 is 250.
    if (m_Document->GetStructure().PointOperationsTakeImagePixels()) {
        const ViewPoint p = WindowToImagePoint(view, window.x(), window.y());
        return {p.x, p.y};
    }
    return {window.x() + view.scrollX, window.y() + view.scrollY};
}

orbisk::ImageRect ImageContainer::StructureRect(const orbisk::ImageRect& window) const
{
    const ViewGeometry view = Geometry();
    // Makes the same choice as StructurePosition, so points and rectangles handed to the structure
    // share one coordinate system.
    if (m_Document->GetStructure().PointOperationsTakeImagePixels())
        return WindowToImageRect(view, window);
    return {window.left + view.scrollX, window.top + view.scrollY, window.right + view.scrollX,
            window.bottom + view.scrollY};
}

void ImageContainer::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_Document) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const QPoint window = event->position().toPoint();
    const ViewPoint p = WindowToImagePoint(Geometry(), window.x(), window.y());
    orbisk::SettingsStore& profile = m_Document->GetProfile();
    // The pressed image point goes into the profile in every mouse mode, before the mode is looked
    // at.
    profile.SetInt("Data", "PointX", p.x);
    profile.SetInt("Data", "PointY", p.y);
    m_ButtonDown = true;

    review::objectdata& structure = m_Document->GetStructure();
    const int mode = m_Document->GetMouseModes().Mode();
    const auto startBand = [&] {
        // The mode is kept with the band, so the release finishes the action that was started even
        // if the mouse mode has changed since.
        m_BandMode = mode;
        m_BandStart = window;
        m_Band->setGeometry(QRect(window, QSize()));
        m_Band->show();
    };
    switch (mode) {
    case 1:
        m_MovingPoint = true;
        // The start of the move; each mouse move replaces it with the point's latest place.
        m_MoveFrom = StructurePosition(window);
        break;
    case 2:
    case 8:
        startBand();
        break;
    case 3: {
        const auto [x, y] = StructurePosition(window);
        structure.AddPointAt(x, y);
        break;
    }
    case 4:
        // Done before the toggling, so the click acts on the structure with the tracking images in
        // view.
        m_Document->ShowTrackingImagesInView();
        // The crosshairs and the inset take the drags then.
        if (m_MeasurementShown || (m_InsetImage && m_InsetShown)) {
            // With no band to draw, the press toggles at once, and the edge box is taken from the
            // selection that already exists.
            const auto [x, y] = StructurePosition(window);
            structure.ToggleAt(x, y);
            SelectEdgeBox();
        } else {
            startBand();
        }
        break;
    default:
        break;
    }
    viewport()->update();
    event->accept();
}

void ImageContainer::FinishBand(const QPoint& end)
{
    const int mode = m_BandMode;
    // -1 means that no band is being drawn. It is reset first, so the work below finds the band
    // already closed.
    m_BandMode = -1;
    m_Band->hide();
    orbisk::ImageRect window{m_BandStart.x(), m_BandStart.y(), end.x(), end.y()};
    // A drag up or to the left gives swapped corners; this puts them in order.
    window.Normalize();
    // A band without width or height counts as a click: a drag straight down from (10, 10) to (10,
    // 40) has width 0.
    const bool drawn = window.Width() > 0 && window.Height() > 0;
    review::objectdata& structure = m_Document->GetStructure();
    // A click acts where the button went down, not where it came up.
    const auto [x, y] = StructurePosition(m_BandStart);
    const orbisk::ImageRect rect = StructureRect(window);
    switch (mode) {
    case 2:
        if (drawn)
            structure.DeletePointsInRect(rect.left, rect.top, rect.right, rect.bottom);
        else
            structure.DeletePointAt(x, y);
        break;
    case 4:
        if (drawn) {
            // The selection is kept in image pixels whatever coordinates the structure uses. A
            // plain click leaves the former selection standing.
            m_Selection = WindowToImageRect(Geometry(), window);
            structure.ToggleInRect(rect.left, rect.top, rect.right, rect.bottom);
        } else {
            structure.ToggleAt(x, y);
        }
        SelectEdgeBox();
        break;
    case 8:
        if (drawn)
            ZoomToRect(WindowToImageRect(Geometry(), window));
        // Zooming by rectangle lasts for one use: even a click without a band returns to the mode
        // before it.
        m_Document->GetMouseModes().ReturnToPrevious();
        break;
    default:
        break;
    }
    viewport()->update();
}

void ImageContainer::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint window = event->position().toPoint();
    const ViewGeometry view = Geometry();
    const ViewPoint p = WindowToImagePoint(view, window.x(), window.y());
    if (m_Image)
        m_ReadoutText = PixelReadout(*m_Image, p);
    m_HoverText.clear();
    if (!m_Document)
        return;
    if (m_BandMode >= 0)
        m_Band->setGeometry(QRect(m_BandStart, window).normalized());

    if (m_MeasurementShown) {
        if (m_ButtonDown) {
            // As unsigned values negative coordinates become huge, so one comparison tests both
            // ends: -1 turns into 4294967295 and fails.
            const bool inImage = static_cast<unsigned>(p.x) < static_cast<unsigned>(view.imageWidth) &&
                                 static_cast<unsigned>(p.y) < static_cast<unsigned>(view.imageHeight);
            // Kept as a fraction, so the crosshair is drawn exactly under the pointer at this
            // zoom.
            const ZoomedPoint moved{window.x() / view.zoomX, window.y() / view.zoomY};
            if (inImage && m_Hover.a)
                m_Measurement.a = moved;
            if (inImage && m_Hover.b)
                m_Measurement.b = moved;
            if (inImage && (m_Hover.a || m_Hover.b))
                viewport()->update();
            ShowDistance();
        } else {
            // The scroll position is left out, as it is for the crosshairs, so both are compared
            // in the same coordinates.
            const ViewPoint pointer{static_cast<int>(window.x() / view.zoomX),
                                    static_cast<int>(window.y() / view.zoomY)};
            // The hover changes only while the button is up. A crosshair that has been grabbed
            // stays grabbed when the pointer runs ahead of it.
            const CrosshairHover hover = UpdateCrosshairHover(m_Measurement, pointer, view.zoomX, m_Hover);
            if (hover != m_Hover) {
                m_Hover = hover;
                viewport()->update();
            }
        }
    }
    // A crosshair under the pointer takes the drag before the inset does.
    if (m_InsetImage && m_InsetShown && !m_Hover.a && !m_Hover.b) {
        if (!m_ButtonDown) {
            // Decided while the button is up and kept during the drag, so the inset follows even a
            // fast move.
            m_HoverInset = IsOverInset(m_Inset, window.x(), window.y());
        } else if (m_HoverInset) {
            m_Inset.centre = {window.x(), window.y()};
            viewport()->update();
        }
    }

    review::objectdata& structure = m_Document->GetStructure();
    const int mode = m_Document->GetMouseModes().Mode();
    if (mode == 1) {
        if (!m_MovingPoint)
            return;
        // The point follows the mouse.
        const std::pair<int, int> to = StructurePosition(window);
        structure.MovePointAt(m_MoveFrom.first, m_MoveFrom.second, to.first, to.second);
        // The next step must start where this one left the point, since the structure is asked to
        // move whatever is at the given position.
        m_MoveFrom = to;
        viewport()->update();
    } else if (mode == 4) {
        const auto [x, y] = StructurePosition(window);
        // Filled in mode 4 only; in the other modes that reach the signals below an empty text
        // goes out and clears the old one.
        m_HoverText = structure.GetStatusText(x, y);
    }
    emit readoutChanged(QString::fromStdString(m_ReadoutText));
    emit hoverTextChanged(QString::fromStdString(m_HoverText));
}

void ImageContainer::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    m_ButtonDown = false;
    // A new drag of the inset needs a fresh hover first.
    m_HoverInset = false;
    if (!m_Document)
        return;
    if (m_BandMode >= 0)
        FinishBand(event->position().toPoint());
    if (m_MovingPoint) {
        m_MovingPoint = false;
        // The structure already holds the final position from the last move, so ending the move
        // takes only a repaint.
        viewport()->update();
    }
}

void ImageContainer::OnMouseLeave()
{
    m_ButtonDown = false;
    if (m_Hover.a || m_Hover.b) {
        m_Hover = {};
        viewport()->update();
    }
}

bool ImageContainer::viewportEvent(QEvent* event)
{
    // Leaving is noticed here because QAbstractScrollArea passes its viewport's events through
    // this method. The base class still gets the event.
    if (event->type() == QEvent::Leave)
        OnMouseLeave();
    return QAbstractScrollArea::viewportEvent(event);
}

void ImageContainer::SelectEdgeBox()
{
    if (!m_EdgeTracker)
        return;
    // The edge box is the selection in image pixels. Measuring at once keeps the widths in step
    // with the new box.
    m_EdgeTracker->SetBoundary(m_Selection.left, m_Selection.top, m_Selection.right, m_Selection.bottom);
    MeasureEdges();
}

// ---- Save Image ------------------------------------------------------------------------

cv::Mat ImageContainer::CaptureDisplayedImage(bool colour, double scale)
{
    // Only the displayed part of the image is captured, together with the overlays painted over
    // it.
    const orbisk::ImageRect shown = GetDisplayedRect();
    cv::Mat captured =
        CaptureWindowToMat(*viewport(), shown.left, shown.top, shown.right, shown.bottom, scale);
    // cvtColor throws on an empty picture, so a failed capture is returned as it is.
    if (!colour && !captured.empty())
        cv::cvtColor(captured, captured, cv::COLOR_BGRA2GRAY);
    return captured;
}

bool ImageContainer::CanSaveImage() const
{
    // The menu item and OnSaveImage share this test, so what the menu offers is what the command
    // accepts.
    return m_Chooser && m_Data && m_Image && Settings();
}

void ImageContainer::OnSaveImage()
{
    if (!CanSaveImage())
        return;
    const std::filesystem::path path =
        ChooseSavePath(*m_Chooser, m_Data->GetTestFolder(), "Image", "png", "Save Image");
    // An empty path means that no file was chosen, and it ends the command without a message.
    if (path.empty())
        return;
    // Stays empty on success; each failure below writes its own text, which decides whether a
    // message is shown.
    std::string reason;
    const cv::Mat shown = CaptureDisplayedImage(true, 1.0);
    if (shown.empty()) {
        reason = "The window shows no image.";
    } else {
        cv::Mat picture;
        // The capture has four channels; the alpha channel is dropped before writing.
        cv::cvtColor(shown, picture, cv::COLOR_BGRA2BGR);
        // OpenCV reports errors by throwing. Caught here, they become part of the message instead
        // of passing through Qt's event handling.
        try {
            const orbisk::MediaCodecsLoad& codecs = orbisk::ProgramMediaCodecs();
            if (codecs.codecs == nullptr)
                reason = codecs.error;
            else if (!codecs.codecs->WriteImage(path.string(), picture, {}))
                reason = "The file could not be written.";
        } catch (const cv::Exception& error) {
            reason = error.what();
        }
    }
    if (!reason.empty() && m_Ui)
        m_Ui->MessageBox("The image could not be saved to\n" + path.string() + "\n" + reason, "",
                         orbisk::MB_OK);
}

void ImageContainer::contextMenuEvent(QContextMenuEvent* event)
{
    // exec returns only when the menu has closed, so a local object lives long enough.
    QMenu menu(this);
    QAction* save = menu.addAction(QStringLiteral("Save Image"));
    save->setEnabled(CanSaveImage());
    connect(save, &QAction::triggered, this, &ImageContainer::OnSaveImage);
    menu.exec(event->globalPos());
}

} // namespace quenmark
