/*
 * Paints a structure's edges, vertices, numbers, displacement vectors, strain data and point rates
 * through a QPainter. The settings are read through the structure, and without them nothing is
 * painted. Image positions are multiplied by the zoom and made integers by Pixel; a mark that does
 * not fit is skipped while the others go on. Larger drawings are built from smaller ones, down to
 * DrawSegment, DrawArrow, DrawEdge and FillPolygon. Changes to the painter are undone by a
 * PainterState on the stack, so what links the calls is their order: later marks lie on top.
 */
#include "review/ui/structure_drawing.h"

#include "display/image_view_settings.h"
#include "orbisk-qt/image_painter.h"
#include "platform/checked_integer.h"
#include "review/strain_overlay.h"

#include <QPainter>
#include <QString>

#include <Eigen/Core>

#include <algorithm>
#include <iterator>
#include <optional>

#include <cmath>

namespace review {

namespace {

using orbisk::CheckedInteger;
using orbisk::Rounding;

// A view pixel, or nothing where a place from the structure list or a factor
// from the settings puts a mark beyond the painter's coordinates: that mark is
// not drawn. Truncating where the marks were always placed so.
std::optional<int> Pixel(double v, Rounding rounding = Rounding::HalfUp)
{
    return CheckedInteger<int>(v, rounding);
}

QPen Pen(orbisk::ColorRef colour, int width)
{
    QPen pen(orbisk::ToQColor(colour));
    pen.setWidth(width);
    return pen;
}

// The size is raised to at least 1 because Qt does not accept a point size of 0 or less.
QFont TextFont(int pointSize)
{
    QFont font("Segoe UI");
    font.setPointSize(std::max(1, pointSize));
    return font;
}

// Text with its top-left corner at (x, y).
void DrawTextAt(QPainter& painter, int x, int y, const QString& text, orbisk::ColorRef colour, int pointSize)
{
    // The font has to be set before the metrics are read. drawText takes a point on the baseline,
    // so the ascent is added: with y = 34 and an ascent of 14 the baseline is at 48 and the top of
    // the text at 34.
    painter.setFont(TextFont(pointSize));
    painter.setPen(orbisk::ToQColor(colour));
    painter.drawText(QPoint(x, y + painter.fontMetrics().ascent()), text);
}

// Restores the pen, brush and font a drawing operation changed.
class PainterState
{
public:
    // Saves the whole painter state, the transform included. Saves and restores must pair up like
    // brackets, which objects on the stack ensure on early returns too.
    explicit PainterState(QPainter& painter) : m_Painter(painter) { m_Painter.save(); }
    ~PainterState() { m_Painter.restore(); }

private:
    QPainter& m_Painter;
};

} // namespace

// The width is in view pixels and does not grow with the zoom. The result is 1 even when an end
// does not fit and no line is drawn.
int DrawSegment(QPainter& painter, const objectdata& structure, double x1, double y1, double x2, double y2,
                orbisk::ColorRef colour, int width)
{
    const orbisk::CImageViewSettings* s = structure.m_Settings;
    if (!s)
        return 0;
    const std::optional<int> ax = Pixel(x1 * s->m_ZoomX), ay = Pixel(y1 * s->m_ZoomY);
    const std::optional<int> bx = Pixel(x2 * s->m_ZoomX), by = Pixel(y2 * s->m_ZoomY);
    if (!ax || !ay || !bx || !by)
        return 1;
    PainterState state(painter);
    painter.setPen(Pen(colour, width));
    painter.drawLine(*ax, *ay, *bx, *by);
    return 1;
}

// Line and disc are converted separately: when only the start does not fit, the disc still appears
// without a line. The disc comes second to cover the end of the line, and its radius is in view
// pixels.
int DrawArrow(QPainter& painter, const objectdata& structure, double x1, double y1, double x2, double y2,
              orbisk::ColorRef colour, int width, orbisk::ColorRef headColour, int headRadius)
{
    const orbisk::CImageViewSettings* s = structure.m_Settings;
    if (!s)
        return 0;
    DrawSegment(painter, structure, x1, y1, x2, y2, colour, width);
    const std::optional<int> x = Pixel(x2 * s->m_ZoomX), y = Pixel(y2 * s->m_ZoomY);
    if (headRadius >= 1 && x && y) {
        PainterState state(painter);
        painter.setPen(Pen(colour, width));
        painter.setBrush(orbisk::ToQColor(headColour));
        painter.drawEllipse(QPoint(*x, *y), headRadius, headRadius);
    }
    return 1;
}

// Moves both ends inwards by the vertex radius. With zoom 2, points at x = 20 and 60 and radius 3,
// the view ends are 40 and 120, the length is 80 and the offset 80 * 3 / 80 = 3, so the line runs
// from 43 to 117. The radius is in view pixels, which is why the zoom is applied first.
int DrawEdge(QPainter& painter, const objectdata& structure, const ZPoint& a, const ZPoint& b)
{
    const orbisk::CImageViewSettings* s = structure.m_Settings;
    if (!s)
        return 0;
    const double ax = a.m_X * s->m_ZoomX, ay = a.m_Y * s->m_ZoomY;
    const double bx = b.m_X * s->m_ZoomX, by = b.m_Y * s->m_ZoomY;
    const double length = std::hypot(bx - ax, by - ay);
    // Two points at one place have no edge to shorten.
    if (length == 0)
        return 1;
    const std::optional<int> sx = Pixel(ax), sy = Pixel(ay), ex = Pixel(bx), ey = Pixel(by);
    if (!sx || !sy || !ex || !ey)
        return 1;
    const QPoint start(*sx, *sy);
    const QPoint end(*ex, *ey);
    const double r = s->m_nVertexRadius;
    const std::optional<int> ox = Pixel((end.x() - start.x()) * r / length);
    const std::optional<int> oy = Pixel((end.y() - start.y()) * r / length);
    if (!ox || !oy)
        return 1;
    const QPoint offset(*ox, *oy);
    PainterState state(painter);
    painter.setPen(Pen(static_cast<orbisk::ColorRef>(s->m_LineColor), s->m_nLineWidth));
    painter.drawLine(start + offset, end - offset);
    return 1;
}

// Corners are point ids. An id without a point costs only the edges that meet there. An edge
// shared by two polygons is drawn once for each.
int DrawPolygonEdges(QPainter& painter, const objectdata& structure)
{
    const orbisk::CImageViewSettings* s = structure.m_Settings;
    if (!s)
        return 0;
    if (!s->m_ShowEdges || s->m_nLineWidth < 1)
        return 1;
    for (const auto& [id, poly] : structure.m_Polygons) {
        const size_t n = poly.m_Corners.size();
        for (size_t i = 0; i < n; ++i) {
            const ZPoint* a = structure.FindPoint(poly.m_Corners[i]);
            // The remainder joins the last corner to the first: with 4 corners, i = 3 leads to
            // corner 0. Without corners the body is not entered, so n is not 0 here.
            const ZPoint* b = structure.FindPoint(poly.m_Corners[(i + 1) % n]);
            if (a && b)
                DrawEdge(painter, structure, *a, *b);
        }
    }
    return 1;
}

int DrawVertices(QPainter& painter, const objectdata& structure)
{
    const orbisk::CImageViewSettings* s = structure.m_Settings;
    if (!s)
        return 0;
    if (!s->m_ShowVertices)
        return 1;
    PainterState state(painter);
    // Without a brush the circles stay open and the picture shows through.
    painter.setBrush(Qt::NoBrush);
    const int r = s->m_nVertexRadius;
    for (const auto& [id, p] : structure.m_Points) {
        const int colour = p.m_Selected ? s->m_SelectedVertexColor : s->m_VertexColor;
        painter.setPen(Pen(static_cast<orbisk::ColorRef>(colour), s->m_nLineWidth));
        const std::optional<int> x = Pixel(p.m_X * s->m_ZoomX), y = Pixel(p.m_Y * s->m_ZoomY);
        if (x && y)
            painter.drawEllipse(QPoint(*x, *y), r, r);
    }
    return 1;
}

int DrawPointIds(QPainter& painter, const objectdata& structure)
{
    const orbisk::CImageViewSettings* s = structure.m_Settings;
    if (!s)
        return 0;
    if (!s->m_displayNodeIDs)
        return 1;
    PainterState state(painter);
    const int r = s->m_nVertexRadius;
    for (const auto& [id, p] : structure.m_Points) {
        // Places the number to the right of the circle and above its centre: for a point at (20,
        // 20), zoom 2 and radius 3, the text's corner is (40 + 3 + 2, 40 - 6) = (45, 34).
        const std::optional<int> x = Pixel(p.m_X * s->m_ZoomX + r + 2, Rounding::TowardZero);
        const std::optional<int> y = Pixel(p.m_Y * s->m_ZoomY - 2.0 * r, Rounding::TowardZero);
        if (x && y)
            DrawTextAt(painter, *x, *y, QString::number(id),
                       static_cast<orbisk::ColorRef>(s->m_NodeTextColor), s->m_NodeTextPointSize);
    }
    return 1;
}

int DrawPolygonIds(QPainter& painter, const objectdata& structure)
{
    const orbisk::CImageViewSettings* s = structure.m_Settings;
    if (!s)
        return 0;
    if (!s->m_displayPolygonIDs)
        return 1;
    PainterState state(painter);
    // Half the point size stands in for half the text's extent in both directions, so the number
    // is centred only roughly.
    const double half = s->m_PolygonTextPointSize / 2.0;
    for (const auto& [id, poly] : structure.m_Polygons) {
        // Truncating before and after the subtraction can differ by a pixel from doing it once:
        // 40.7 with a half of 4.5 gives 40 - 4.5 = 35.5 and so 35, while 40.7 - 4.5 = 36.2 would
        // give 36.
        const std::optional<int> x =
            Pixel(std::trunc(poly.m_CentroidX * s->m_ZoomX) - half, Rounding::TowardZero);
        const std::optional<int> y =
            Pixel(std::trunc(poly.m_CentroidY * s->m_ZoomY) - half, Rounding::TowardZero);
        if (x && y)
            DrawTextAt(painter, *x, *y, QString::number(id),
                       static_cast<orbisk::ColorRef>(s->m_PolygonTextColor), s->m_PolygonTextPointSize);
    }
    return 1;
}

// Circles go over edges, numbers over both, and rates on top. Each call checks the settings and
// its own switch, so no check is needed here.
void DrawStructure(QPainter& painter, const objectdata& structure)
{
    DrawPolygonEdges(painter, structure);
    DrawVertices(painter, structure);
    DrawPointIds(painter, structure);
    DrawPolygonIds(painter, structure);
    DrawPointRates(painter, structure);
}

int DrawDisplacements(QPainter& painter, const objectdata& structure)
{
    const orbisk::CImageViewSettings* s = structure.m_Settings;
    if (!s)
        return 0;
    if (s->m_OverlayKind != 1)
        return 1;
    // The grid comes first so that the vectors lie over it.
    if (s->m_displacementShowGrid)
        DrawStructure(painter, structure);
    const auto line = static_cast<orbisk::ColorRef>(s->m_ArrowLineColour);
    const auto head = static_cast<orbisk::ColorRef>(s->m_ArrowHeadColour);
    const int width = s->m_vectorLineThickness;
    for (const auto& [id, p] : structure.m_Points) {
        // Only indices valid in both lists are used; a point without a path gets no vector.
        const size_t n = std::min(p.m_PathX.size(), p.m_PathY.size());
        if (n == 0)
            continue;
        if (s->m_displacementAsFlow) {
            // The flow arrow starts at the point and continues its displacement from the first
            // path entry: having moved from 40 to 50, with factor 2 it ends at 50 + 10 * 2 = 70.
            // Later entries play no part.
            const double k = s->m_vectorScaleFactor;
            DrawArrow(painter, structure, p.m_X, p.m_Y, p.m_X + (p.m_X - p.m_PathX[0]) * k,
                      p.m_Y + (p.m_Y - p.m_PathY[0]) * k, line, width, head, s->m_vectorArrowRadius);
            continue;
        }
        // Segments join the path entries, and the arrow adds the last step to the point's own
        // position. With a single entry only the arrow is drawn.
        for (size_t i = 1; i < n; ++i)
            DrawSegment(painter, structure, p.m_PathX[i - 1], p.m_PathY[i - 1], p.m_PathX[i], p.m_PathY[i],
                        line, width);
        DrawArrow(painter, structure, p.m_PathX[n - 1], p.m_PathY[n - 1], p.m_X, p.m_Y, line, width, head,
                  s->m_vectorArrowRadius);
    }
    return 1;
}

// An id without a point is left out and the outline closes over the gap, but one corner that does
// not fit drops the whole fill.
int FillPolygon(QPainter& painter, const objectdata& structure, const std::vector<uint32_t>& corners,
                orbisk::ColorRef colour)
{
    const orbisk::CImageViewSettings* s = structure.m_Settings;
    if (!s)
        return 0;
    QPolygon polygon;
    for (uint32_t corner : corners) {
        const ZPoint* p = structure.FindPoint(corner);
        if (!p)
            continue;
        const std::optional<int> x = Pixel(p->m_X * s->m_ZoomX, Rounding::TowardZero);
        const std::optional<int> y = Pixel(p->m_Y * s->m_ZoomY, Rounding::TowardZero);
        if (!x || !y)
            return 1;
        polygon << QPoint(*x, *y);
    }
    PainterState state(painter);
    painter.setPen(Pen(colour, 1));
    painter.setBrush(orbisk::ToQColor(colour));
    painter.drawPolygon(polygon);
    return 1;
}

// The settings are only tested for presence: positions and half-axes are already zoomed. Here `s`
// is part of the direction, not the settings.
int DrawStrainEllipse(QPainter& painter, const objectdata& structure, double cx, double cy, double halfAlong,
                      double halfAcross, double c, double s, orbisk::ColorRef colour, int width)
{
    if (!structure.m_Settings)
        return 0;
    // Qt draws a pen of width 0 as a line one pixel wide, so hiding the ellipse takes an early
    // return.
    if (width == 0)
        return 1;
    PainterState state(painter); // the rotation ends with the ellipse
    painter.setPen(Pen(colour, width));
    painter.setBrush(Qt::NoBrush);
    // Turns about the centre, which the last two terms hold in place: with centre (100, 100) and
    // direction (0, 1), the point (130, 100) goes to (100, 130). The turn is combined with the
    // painter's present transform, not put in its place. A unit direction with c = 1 needs no
    // turn.
    if (c != 1)
        painter.setTransform(QTransform(c, s, -s, c, cx - cx * c + cy * s, cy - cy * c - cx * s), true);
    const std::optional<int> x = Pixel(cx), y = Pixel(cy);
    if (!x || !y)
        return 1;
    // Without the sign removed, a negative half-axis would swap the sides of the box: -30 about
    // 100 still has to run from 70 to 130.
    const double ax = std::abs(halfAlong), ay = std::abs(halfAcross);
    const std::optional<int> left = Pixel(*x - ax, Rounding::TowardZero),
                             top = Pixel(*y - ay, Rounding::TowardZero);
    const std::optional<int> right = Pixel(*x + ax, Rounding::TowardZero),
                             bottom = Pixel(*y + ay, Rounding::TowardZero);
    if (left && top && right && bottom)
        painter.drawEllipse(QRect(QPoint(*left, *top), QPoint(*right, *bottom)));
    return 1;
}

int DrawPolygonData(QPainter& painter, const objectdata& structure)
{
    // Not const, because the automatic contour range is written through this pointer although the
    // structure is const.
    orbisk::CImageViewSettings* s = structure.m_Settings;
    if (!s)
        return 0;
    if (s->m_OverlayKind != 2)
        return 1;
    const int quantity = s->m_polyDataTextType;
    if (s->m_polyDataShowContour) {
        // The fills have a pass of their own; otherwise a later polygon's fill could cover the
        // marks of an earlier one.
        for (const auto& [id, poly] : structure.m_Polygons) {
            const auto value = StrainContourValue(poly, quantity);
            if (!value)
                continue;
            // Has to come before the colour is looked up with the same settings. It is not reached
            // when no polygon has a value.
            ApplyAutomaticContourRange(structure, *s);
            FillPolygon(painter, structure, poly.m_Corners, WavelengthToColour(*value, *s));
        }
    }
    if (s->m_polyDataShowGrid)
        DrawStructure(painter, structure);
    // Turns a strain into pixels: with a scale factor of 10, k is 1000 and a strain of 0.015 gives
    // a half-axis of 15 at zoom 1.
    const double k = s->m_polyDataScaleFactor * 100;
    for (const auto& [id, poly] : structure.m_Polygons) {
        const double cx = poly.m_CentroidX * s->m_ZoomX, cy = poly.m_CentroidY * s->m_ZoomY;
        if (s->m_polyDataShowCircles) {
            // The direction may have any length, but DrawStrainEllipse needs length 1 or the turn
            // would also scale: (3, 4) becomes (0.6, 0.8).
            double c = poly.m_Results[4], sn = poly.m_Results[5];
            const double norm = std::hypot(c, sn);
            if (norm > 0) {
                c /= norm;
                sn /= norm;
            }
            // Both half-axes follow the x zoom.
            DrawStrainEllipse(painter, structure, cx, cy, s->m_ZoomX * k * poly.m_Results[0],
                              s->m_ZoomX * k * poly.m_Results[1], c, sn,
                              static_cast<orbisk::ColorRef>(s->m_polyDataLineColor), s->m_polyDataLineWidth);
        }
        const auto text = StrainQuantityText(poly, quantity);
        if (s->m_polyDataShowText && text) {
            PainterState state(painter);
            // Set before measuring, in the size DrawTextAt uses, so that the measured box fits the
            // drawn text.
            painter.setFont(TextFont(s->m_polyDataTextPointSize));
            const QString shown = QString::fromStdString(*text);
            const QSize size = painter.fontMetrics().size(Qt::TextSingleLine, shown);
            // Centres the text: for cx = 40.7 and a width of 15, 40 - 7.5 + 0.5 gives 33.
            const std::optional<int> x =
                Pixel(std::trunc(cx) - size.width() / 2.0 + 0.5, Rounding::TowardZero);
            const std::optional<int> y = Pixel(cy - size.height() / 2.0 + 0.5, Rounding::TowardZero);
            if (x && y)
                DrawTextAt(painter, *x, *y, shown, static_cast<orbisk::ColorRef>(s->m_polyDataTextColor),
                           s->m_polyDataTextPointSize);
        }
    }
    return 1;
}

// The result tells only whether there were settings: a label whose position does not fit is left
// out and still gives true.
bool DrawLabel(QPainter& painter, const objectdata& structure, const QString& text, double x, double y,
               orbisk::ColorRef colour, int pointSize)
{
    const orbisk::CImageViewSettings* s = structure.m_Settings;
    if (!s)
        return false;
    const std::optional<int> left = Pixel(x * s->m_ZoomX + 0.5, Rounding::TowardZero);
    const std::optional<int> top = Pixel(y * s->m_ZoomY + 0.5, Rounding::TowardZero);
    if (!left || !top)
        return true;
    PainterState state(painter);
    DrawTextAt(painter, *left, *top, text, colour, pointSize);
    return true;
}

namespace {

// A ColorRef holds red in its lowest byte and blue in its third.
constexpr orbisk::ColorRef kRateRed = 0x0000FF;
constexpr orbisk::ColorRef kRateBlue = 0xFF0000;
constexpr orbisk::ColorRef kRateLabel = 0xFFFFFF;
constexpr int kRateWidth = 5;

QString RateText(double rate)
{
    // The unit is appended because its percent sign would start a conversion inside the format. A
    // rate of 0.5 reads "0.5 %/hr".
    return QString::asprintf("%.1f", rate) + " %/hr";
}

// The extra values a point needs for the rate kind; 0 for an unknown kind.
size_t RateValuesNeeded(const orbisk::CImageViewSettings& s)
{
    switch (s.m_PointRateType) {
    case 0: {
        // The highest index decides: indices up to 3 need 4 values. A negative index cannot be
        // read and gives 0, which DrawPointRates takes as nothing to draw.
        const auto [least, most] =
            std::minmax_element(std::begin(s.m_PointRateIndices), std::end(s.m_PointRateIndices));
        return *least < 0 ? 0 : static_cast<size_t>(*most) + 1;
    }
    case 1:
    case 3:
        return 2;
    case 2:
        return 4;
    default:
        return 0;
    }
}

// Reads m_Extra without checking its size, so the check in DrawPointRates must come first. Offsets
// are image pixels and grow with the zoom; line widths and text sizes do not.
void DrawPointRate(QPainter& painter, const objectdata& structure, const orbisk::CImageViewSettings& s,
                   const ZPoint& point)
{
    using V = Eigen::Vector2f;
    const std::vector<double>& e = point.m_Extra;
    const V p(point.m_X, point.m_Y);
    const auto line = [&](const V& a, const V& b, orbisk::ColorRef colour, int width) {
        DrawSegment(painter, structure, a.x(), a.y(), b.x(), b.y(), colour, width);
    };
    const auto label = [&](double rate, const V& at) {
        DrawLabel(painter, structure, RateText(rate), at.x(), at.y(), kRateLabel, 12);
    };
    const auto rateColour = static_cast<orbisk::ColorRef>(s.m_PointRateLineColor);
    switch (s.m_PointRateType) {
    case 0: {
        const int* i = s.m_PointRateIndices;
        const V u(static_cast<float>(e[i[0]]), static_cast<float>(e[i[1]]));
        const V v(static_cast<float>(e[i[2]]), static_cast<float>(e[i[3]]));
        // Neighbours in this order differ in one sign only, so joining each to the next gives the
        // four sides and no diagonal.
        const V corners[4] = {p + u + v, p + u - v, p - u - v, p - u + v};
        for (int k = 0; k < 4; ++k)
            line(corners[k], corners[(k + 1) % 4], rateColour, s.m_PointRateLineWidth);
        break;
    }
    case 1:
        // The cross has a fixed size; the rates appear only in the labels. As y grows downwards,
        // the second label starts 50 image pixels above the upper end.
        line(p - V(200, 0), p + V(200, 0), rateColour, kRateWidth);
        line(p - V(0, 200), p + V(0, 200), rateColour, kRateWidth);
        label(e[0], p + V(205, 0));
        label(e[1], p - V(0, 250));
        break;
    case 2: {
        V n(static_cast<float>(e[2]), static_cast<float>(e[3]));
        // A zero direction stays zero, and both lines then shrink to the point.
        n = n.norm() > 0 ? V(n / n.norm()) : V(0, 0);
        const V m(-n.y(), n.x());
        // The half-length is 15 image pixels per unit of rate, so 0.5 gives 7.5. The sign is kept:
        // for a negative rate the labelled end lies on the other side of the point.
        const V a1 = p + 15 * static_cast<float>(e[0]) * n, a2 = p - 15 * static_cast<float>(e[0]) * n;
        const V b1 = p + 15 * static_cast<float>(e[1]) * m, b2 = p - 15 * static_cast<float>(e[1]) * m;
        line(a2, a1, e[0] > 0 ? kRateRed : kRateBlue, kRateWidth);
        line(b2, b1, e[1] > 0 ? kRateRed : kRateBlue, kRateWidth);
        label(e[0], a1 + V(5, 0));
        label(e[1], b1 + V(5, 0));
        break;
    }
    case 3:
        // The two values are a position in the image, not an offset from the point.
        line(p, V(static_cast<float>(e[0]), static_cast<float>(e[1])), rateColour, kRateWidth);
        break;
    }
}

} // namespace

int DrawPointRates(QPainter& painter, const objectdata& structure)
{
    const orbisk::CImageViewSettings* s = structure.m_Settings;
    if (!s)
        return 0;
    if (!s->m_ShowPointRates)
        return 1;
    const size_t needed = RateValuesNeeded(*s);
    for (const auto& [id, point] : structure.m_Points) {
        // The first test is needed because a size is never below 0: without it a negative index
        // would get through to DrawPointRate.
        if (needed > 0 && point.m_Extra.size() >= needed)
            DrawPointRate(painter, structure, *s, point);
    }
    return 1;
}

int DrawRectangle(QPainter& painter, const objectdata& structure, int x1, int y1, int x2, int y2, int width)
{
    const orbisk::CImageViewSettings* s = structure.m_Settings;
    if (!s)
        return 0;
    if (!s->m_ShowRectangle)
        return 1;
    const auto colour = static_cast<orbisk::ColorRef>(s->m_RectangleColor);
    // Goes round the corners, so they may be given in either order; DrawSegment applies the zoom.
    DrawSegment(painter, structure, x1, y1, x2, y1, colour, width);
    DrawSegment(painter, structure, x2, y1, x2, y2, colour, width);
    DrawSegment(painter, structure, x2, y2, x1, y2, colour, width);
    DrawSegment(painter, structure, x1, y2, x1, y1, colour, width);
    return 1;
}

} // namespace review
