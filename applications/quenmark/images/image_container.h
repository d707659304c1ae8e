#pragma once

#include "controls/core/window_scroll_helper.h"
#include "images/image_rect.h"
#include "orbisk-qt/image_painter.h"
#include "quenmark/core/image_container_geometry.h"
#include "quenmark/core/layout_preferences.h"

#include <QAbstractScrollArea>
#include <QImage>

#include <opencv2/core/mat.hpp>

#include <memory>
#include <optional>
#include <string>

class QRubberBand;

namespace controls {
class ScrollAreaWindow;
}
namespace orbisk {
class CImageViewSettings;
class Image;
class UiService;
} // namespace orbisk
namespace review {
class ReviewDocument;
}

namespace quenmark {

class EdgeTracker;
class ImageContainerData;
class SavePathChooser;

// One test image of the Image tab, zoomed and scrolled, with the tab's
// overlays over it: the tracked structure, grid, scale bar, measurement
// crosshairs, control points with their strain, the auxiliary image as an
// inset and the selection. Clicks edit the structure by the document's mouse
// mode (1 move, 2 delete, 3 add, 4 select, 8 zoom box). The pixel readout,
// hover, distance and zoom texts go out as signals. The image is rendered once
// per change; a paint draws its visible part and the overlays.
class ImageContainer final : public QAbstractScrollArea
{
    Q_OBJECT
public:
    static constexpr int kCrosshairRadius = 10;
    static constexpr int kCrosshairWidth = 2;
    static constexpr orbisk::ColorRef kCrosshairColour = 0x4A33CC;
    static constexpr orbisk::ColorRef kCrosshairHoverColour = 0x66FFFF;

    explicit ImageContainer(QWidget* parent = nullptr);
    ~ImageContainer() override;

    // The document whose structure, display settings (zoom, overlay kind) and
    // mouse modes the window uses, and the test data of its overlays; either
    // may be null. Both must outlive the window or be replaced first.
    void SetDocument(review::ReviewDocument* document, const ImageContainerData* data);
    // Keeps a copy of the image (null: none) and renders it.
    void SetImage(const orbisk::Image* image);
    void SetInsetImage(const orbisk::Image* image);
    // Save Image asks the chooser for the path and tells failures through the UI service.
    void SetSaveServices(SavePathChooser* chooser, orbisk::UiService* ui);
    // The edge tracker whose scan lines and edges the window draws and whose
    // box the selection sets; null for none. It must outlive the window or be replaced first.
    void SetEdgeTracker(EdgeTracker* tracker) { m_EdgeTracker = tracker; }

    void EnableStructure(bool enable) { m_StructureEnabled = enable; }
    void EnableControlPoints(bool enable) { m_ControlPointsEnabled = enable; }
    // The flags do not redraw.
    void ShowGrid(bool show) { m_Overlays.gridShown = show; }
    void ShowScaleBar(bool show) { m_Overlays.scaleBarShown = show; }
    void ShowControlPoints(bool show) { m_Overlays.controlPointsShown = show; }
    void ShowMeasurement(bool show) { m_MeasurementShown = show; }
    void ShowInset(bool show) { m_InsetShown = show; }
    bool IsGridShown() const { return m_Overlays.gridShown; }
    bool IsScaleBarShown() const { return m_Overlays.scaleBarShown; }
    bool AreControlPointsShown() const { return m_Overlays.controlPointsShown; }
    bool IsMeasurementShown() const { return m_MeasurementShown; }

    overlay::GridSettings GetGridSettings() const { return m_Overlays.grid; }
    void SetGridSettings(const overlay::GridSettings& settings) { m_Overlays.grid = settings; }
    overlay::ScaleBarSettings GetScaleBarSettings() const { return m_Overlays.scaleBar; }
    void SetScaleBarSettings(const overlay::ScaleBarSettings& settings) { m_Overlays.scaleBar = settings; }
    overlay::ControlPointSettings GetControlPointSettings() const { return m_Overlays.controlPoints; }
    void SetControlPointSettings(const overlay::ControlPointSettings& settings)
    {
        m_Overlays.controlPoints = settings;
    }
    const overlay::ImageOverlays& GetOverlays() const { return m_Overlays; }
    // The overlays and their flags of a layout record.
    void ApplyLayoutRecord(const LayoutPreferences& layout) { m_Overlays = layout.overlays; }
    // The GRID, SCALEBAR and CONTROLPOINTS lines of the layout file.
    std::string WriteTemplateLines() const;

    // Pixels per µm. A scale that is not a positive number is refused (false)
    // and the old one stays: grid steps and distances divide by it.
    bool SetImageScale(double scale);
    double GetImageScale() const { return m_ImageScale; }

    // The last band drawn in mouse mode 4, image pixels (-1 each before one).
    orbisk::ImageRect GetSelectionRect() const { return m_Selection; }

    // ---- view --------------------------------------------------------------
    // Shrinks an image larger than the client area to fit it.
    void FitZoom();
    // Centres the image at the next paint.
    void CentreView();
    // Zooms so that the image rectangle fills the window (within 0.05-20);
    // rectangles under 2 pixels wide or high are ignored.
    void ZoomToRect(const orbisk::ImageRect& rect);
    void ResetMeasurement();
    void LayoutInset();
    void ShowScrollBars(bool show);
    // The part of the viewport covered by the zoomed image.
    orbisk::ImageRect GetDisplayedRect() const;
    std::optional<double> GetStrainAtCurrentImage(int axis) const;
    // What the window shows, drawn into an image of the viewport's size.
    QImage RenderClient();
    // The displayed rectangle as the window shows it, overlays included, at
    // `scale`: 8-bit BGRA, or one grey channel.
    cv::Mat CaptureDisplayedImage(bool colour, double scale);
    // Context menu "Save Image": the displayed rectangle as a PNG file where
    // the user chooses; a file that cannot be written is told with the reason.
    void OnSaveImage();

    const Measurement& GetMeasurement() const { return m_Measurement; }
    const InsetPlacement& GetInsetPlacement() const { return m_Inset; }
    const std::string& ReadoutText() const { return m_ReadoutText; }
    const std::string& HoverText() const { return m_HoverText; }

signals:
    void readoutChanged(const QString& text);
    void hoverTextChanged(const QString& text);
    void distanceChanged(const QString& text);
    void zoomTextChanged(const QString& text);
    // The edge tracker measured the shown image again.
    void edgesMeasured();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    orbisk::CImageViewSettings* Settings() const;
    ViewGeometry Geometry() const;
    // Applies the zoomed size and a pending scroll to the scroll bars.
    void SyncScroll();
    void Draw(QPainter& painter);
    // Overlays in image pixels, drawn with the painter zoomed and scrolled by the caller.
    void DrawStructure(QPainter& painter);
    void DrawGrid(QPainter& painter);
    void DrawScaleBar(QPainter& painter);
    void DrawMeasurement(QPainter& painter);
    void DrawControlPoints(QPainter& painter);
    void DrawSelection(QPainter& painter);
    void DrawEdgeTracking(QPainter& painter);
    // The tracker measures the shown image, when it is enabled.
    void MeasureEdges();
    // The tracker's box becomes the selection; then it measures.
    void SelectEdgeBox();
    bool CanSaveImage() const;
    // A crosshair whose circle grows with the window.
    void DrawCrosshair(QPainter& painter, double x, double y, double radius, orbisk::ColorRef colour,
                       int width);
    void ShowDistance();
    void SetZoom(double zoomX, double zoomY);
    // A structure operation's position: image pixels or zoomed view pixels, as the structure takes them.
    std::pair<int, int> StructurePosition(const QPoint& window) const;
    orbisk::ImageRect StructureRect(const orbisk::ImageRect& window) const;
    void FinishBand(const QPoint& end);
    void OnMouseLeave();

    review::ReviewDocument* m_Document = nullptr;
    const ImageContainerData* m_Data = nullptr;
    SavePathChooser* m_Chooser = nullptr;
    orbisk::UiService* m_Ui = nullptr;
    EdgeTracker* m_EdgeTracker = nullptr;

    std::unique_ptr<orbisk::Image> m_Image;
    std::unique_ptr<orbisk::Image> m_InsetImage;
    orbisk::ImagePainter m_Painter;
    QImage m_Rendered;
    QImage m_InsetRendered;

    controls::WindowScrollHelper m_Scroll;
    controls::ScrollAreaWindow* m_ScrollWindow;
    std::optional<ViewPoint> m_PendingScroll;

    overlay::ImageOverlays m_Overlays;
    double m_ImageScale = 1.0;
    bool m_StructureEnabled = true;
    bool m_ControlPointsEnabled = true;
    bool m_MeasurementShown = false;
    bool m_InsetShown = true;

    orbisk::ImageRect m_Selection{-1, -1, -1, -1};
    std::string m_ReadoutText;
    std::string m_HoverText;
    Measurement m_Measurement;
    CrosshairHover m_Hover;
    bool m_ButtonDown = false;
    bool m_MovingPoint = false;
    std::pair<int, int> m_MoveFrom; // the moved point's last position, as the structure takes it
    InsetPlacement m_Inset;
    bool m_HoverInset = false;

    // A band being drawn: where it began (window pixels) and the mode it serves.
    QRubberBand* m_Band = nullptr;
    QPoint m_BandStart;
    int m_BandMode = -1;
};

} // namespace quenmark
