/*
 * Paints a specimen shape from the strokes that SpecimenShapeFigure gives for the current shape
 * number. SetShape stores the number and schedules a repaint; the figure is fetched anew on each
 * paint and scaled to the widget's fixed size.
 */
#include "controls/specimen_shape_picture.h"

#include "controls/core/specimen_shape_figure.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

namespace controls {

namespace {

QPointF ToQPoint(const ShapePoint& point)
{
    return {point.x, point.y};
}

// A line with a head at each end, the heads `head` long.
void DrawArrow(QPainter& painter, const QPointF& from, const QPointF& to, double head)
{
    painter.drawLine(from, to);
    const QPointF along = to - from;
    const double length = std::hypot(along.x(), along.y());
    // Ends that coincide give no direction, and dividing by the length would fail.
    if (length <= 0)
        return;
    const QPointF unit = along / length;
    const QPointF across(-unit.y(), unit.x());
    // From (0,0) to (20,0) with heads of 6, the head at the far end has its tip at (20,0) and its
    // back corners at (14,3) and (14,-3).
    for (const auto& [tip, back] : {std::pair{to, -unit}, std::pair{from, unit}}) {
        const QPointF base = tip + back * head;
        painter.drawPolygon(QPolygonF{tip, base + across * head / 2, base - across * head / 2});
    }
}

} // namespace

SpecimenShapePicture::SpecimenShapePicture(QWidget* parent) : QWidget(parent)
{
    // At 144 dots per inch the factor is 1.5, so 188 x 178 becomes 282 x 267; fractions are cut
    // off.
    setFixedSize(static_cast<int>(logicalDpiX() / 96.0F * static_cast<float>(kSpecimenShapeWidth)),
                 static_cast<int>(logicalDpiY() / 96.0F * static_cast<float>(kSpecimenShapeHeight)));
}

void SpecimenShapePicture::SetShape(int shape)
{
    m_Shape = shape;
    update();
}

void SpecimenShapePicture::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::white);
    // Follows the white fill, which is in widget pixels. From here on coordinates, pen widths and
    // arrow heads are in figure units.
    painter.scale(width() / kSpecimenShapeWidth, height() / kSpecimenShapeHeight);
    const QPen outline(QColor(60, 60, 60), 1.5);
    const QPen dimension(QColor(20, 70, 170), 1.5);
    // Strokes are painted in the order given, so later ones cover earlier ones.
    for (const ShapeStroke& stroke : SpecimenShapeFigure(m_Shape)) {
        switch (stroke.kind) {
        case ShapeStroke::Kind::Face: {
            QPolygonF face;
            for (const ShapePoint& point : stroke.points)
                face << ToQPoint(point);
            painter.setPen(outline);
            painter.setBrush(QColor(205, 205, 205));
            painter.drawPolygon(face);
            break;
        }
        case ShapeStroke::Kind::Ellipse:
            painter.setPen(outline);
            painter.setBrush(QColor(205, 205, 205));
            // The two points are opposite corners of the ellipse's bounding rectangle.
            painter.drawEllipse(QRectF(ToQPoint(stroke.points[0]), ToQPoint(stroke.points[1])));
            break;
        case ShapeStroke::Kind::Arrow:
            painter.setPen(dimension);
            // Fills the arrow heads in the colour of their line.
            painter.setBrush(dimension.color());
            DrawArrow(painter, ToQPoint(stroke.points[0]), ToQPoint(stroke.points[1]), 6);
            break;
        }
    }
}

} // namespace controls
