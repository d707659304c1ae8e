/*
 * Paints the splash picture, the program icon and the toolbar pictures when they are asked for.
 * Each of the three public functions makes a pixmap, opens a painter on it, covers the background
 * and hands the painter to shared helpers. The emblem serves splash and icon, the arrow serves
 * splash and toolbar. The emblem and the command pictures measure in fractions of a side, so one
 * drawing serves several sizes. The helpers leave their pen, brush or font set on the painter, so
 * a caller sets its own again before its next shape.
 */
#include "brascot/ui/brascot_art.h"

#include "brascot/core/command_ids.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace brascot {
namespace {

const QColor kSteel(0x2f, 0x4f, 0x6f);
const QColor kSpecimen(0xd9, 0x8c, 0x6a);

// A planar specimen held by four grips, pulled outwards: the emblem of the
// program, drawn into `area`.
void DrawSpecimen(QPainter& p, const QRectF& area)
{
    // The shorter side sets the scale and the centre the position, so the emblem stays square in
    // an oblong area. With a side of 300 the tissue is 108 wide and the grips run from 66 to 87
    // units off the centre.
    const QPointF c = area.center();
    const qreal side = std::min(area.width(), area.height());
    const qreal tissue = side * 0.36;
    p.setPen(Qt::NoPen);
    p.setBrush(kSpecimen);
    p.drawRoundedRect(QRectF(c.x() - tissue / 2, c.y() - tissue / 2, tissue, tissue), side * 0.03,
                      side * 0.03);
    p.setBrush(QColor(0xe8, 0xe8, 0xe8));
    const qreal gripLong = tissue * 0.8;
    const qreal gripShort = side * 0.07;
    const qreal gap = tissue / 2 + side * 0.04;
    p.drawRect(QRectF(c.x() - gripLong / 2, c.y() - gap - gripShort, gripLong, gripShort));
    p.drawRect(QRectF(c.x() - gripLong / 2, c.y() + gap, gripLong, gripShort));
    p.drawRect(QRectF(c.x() - gap - gripShort, c.y() - gripLong / 2, gripShort, gripLong));
    p.drawRect(QRectF(c.x() + gap, c.y() - gripLong / 2, gripShort, gripLong));
}

// Draws with the pen the caller has set; `head` is the length of the two head strokes in painter
// units, not a fraction of the shaft.
void DrawArrow(QPainter& p, QPointF from, QPointF to, qreal head)
{
    p.drawLine(from, to);
    // The line starts at the tip and runs back along the shaft. setLength and setAngle keep a
    // line's start point, so both head strokes stay fixed to the tip while they turn 30 degrees to
    // either side.
    const QLineF line(to, from);
    QLineF left = line;
    left.setLength(head);
    left.setAngle(line.angle() + 30);
    QLineF right = line;
    right.setLength(head);
    right.setAngle(line.angle() - 30);
    p.drawLine(left);
    p.drawLine(right);
}

// The lens is centred on 0.38 of the side in both directions, and so are the signs drawn in it. A
// sign other than the three known ones leaves the lens empty.
void DrawMagnifier(QPainter& p, qreal s, const QString& sign)
{
    p.setPen(QPen(kSteel, s * 0.08));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(s * 0.12, s * 0.12, s * 0.52, s * 0.52));
    p.drawLine(QPointF(s * 0.58, s * 0.58), QPointF(s * 0.88, s * 0.88));
    p.setPen(QPen(kSteel, s * 0.07));
    if (sign == "+" || sign == "-")
        p.drawLine(QPointF(s * 0.25, s * 0.38), QPointF(s * 0.51, s * 0.38));
    // The plus is the minus stroke drawn above with an upright one added.
    if (sign == "+")
        p.drawLine(QPointF(s * 0.38, s * 0.25), QPointF(s * 0.38, s * 0.51));
    if (sign == "[]") {
        p.setPen(QPen(kSteel, s * 0.05, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(s * 0.25, s * 0.27, s * 0.26, s * 0.22));
    }
}

// `s` is the side of the square picture and coordinates are fractions of it: at 32 pixels the
// usual pen, 0.08 of the side, is 2.56 wide.
void DrawCommand(QPainter& p, int commandId, qreal s)
{
    const qreal w = s * 0.08;
    switch (commandId) {
    case ID_EXECUTE: {
        QPainterPath play;
        play.moveTo(s * 0.25, s * 0.15);
        play.lineTo(s * 0.85, s * 0.5);
        play.lineTo(s * 0.25, s * 0.85);
        play.closeSubpath();
        p.fillPath(play, QColor(0x2e, 0x9e, 0x44));
        break;
    }
    case ID_STOP:
        p.fillRect(QRectF(s * 0.2, s * 0.2, s * 0.6, s * 0.6), QColor(0xc8, 0x2a, 0x2a));
        break;
    // Both commands share the arrow from the left; the one for all actuators adds its mirror
    // image, the tips ending at 0.42 and 0.58 so that they do not meet.
    case ID_RESET_ACTUATORS:
    case ID_RESET_ACTUATOR:
        p.setPen(QPen(kSteel, w));
        DrawArrow(p, QPointF(s * 0.08, s * 0.5), QPointF(s * 0.42, s * 0.5), s * 0.16);
        if (commandId == ID_RESET_ACTUATORS)
            DrawArrow(p, QPointF(s * 0.92, s * 0.5), QPointF(s * 0.58, s * 0.5), s * 0.16);
        break;
    case ID_ZERO_LOAD_CELLS:
    case ID_ZERO_LOAD_CELL: {
        QFont face = p.font();
        // A size in pixels ties the digit to the picture and not to the screen's resolution; the
        // cast cuts 22.4 to 22 for a 32 pixel picture.
        face.setPixelSize(static_cast<int>(s * 0.7));
        face.setBold(true);
        p.setFont(face);
        p.setPen(kSteel);
        p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, QStringLiteral("0"));
        break;
    }
    case ID_MOVE_TO_SPECIFIED_SIZE:
        p.setPen(QPen(kSteel, w));
        p.drawLine(QPointF(s * 0.12, s * 0.2), QPointF(s * 0.12, s * 0.8));
        p.drawLine(QPointF(s * 0.88, s * 0.2), QPointF(s * 0.88, s * 0.8));
        DrawArrow(p, QPointF(s * 0.5, s * 0.5), QPointF(s * 0.2, s * 0.5), s * 0.14);
        DrawArrow(p, QPointF(s * 0.5, s * 0.5), QPointF(s * 0.8, s * 0.5), s * 0.14);
        break;
    case ID_MOVE_TO_SPECIFIED_LOAD: {
        p.setPen(QPen(kSteel, w));
        DrawArrow(p, QPointF(s * 0.5, s * 0.12), QPointF(s * 0.5, s * 0.72), s * 0.18);
        p.drawLine(QPointF(s * 0.2, s * 0.88), QPointF(s * 0.8, s * 0.88));
        break;
    }
    case ID_SYSTEM_CALIBRATION: {
        // A dial with its needle.
        p.setPen(QPen(kSteel, w));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so
        // this is the upper half circle. Its centre lies at 0.58 of the height, where the needle
        // starts.
        p.drawArc(QRectF(s * 0.12, s * 0.2, s * 0.76, s * 0.76), 0, 180 * 16);
        p.drawLine(QPointF(s * 0.5, s * 0.58), QPointF(s * 0.72, s * 0.32));
        p.drawLine(QPointF(s * 0.12, s * 0.8), QPointF(s * 0.88, s * 0.8));
        break;
    }
    case ID_HARDWARE_SETTINGS: {
        p.setPen(QPen(kSteel, s * 0.12, Qt::SolidLine, Qt::FlatCap));
        for (int spoke = 0; spoke < 8; ++spoke) {
            // setAngle turns the spoke about its start, the centre. The order matters here: the
            // disc drawn next covers the inner 0.27 of each 0.4 spoke, leaving teeth, and the
            // white circle then makes the hole.
            QLineF line(QPointF(s / 2, s / 2), QPointF(s / 2 + s * 0.4, s / 2));
            line.setAngle(spoke * 45.0);
            p.drawLine(line);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(kSteel);
        p.drawEllipse(QPointF(s / 2, s / 2), s * 0.27, s * 0.27);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(s / 2, s / 2), s * 0.1, s * 0.1);
        break;
    }
    case ID_ZOOM_IN:
        DrawMagnifier(p, s, "+");
        break;
    case ID_ZOOM_OUT:
        DrawMagnifier(p, s, "-");
        break;
    case ID_ZOOM_RECTANGLE:
        DrawMagnifier(p, s, "[]");
        break;
    default:
        p.setPen(QPen(kSteel, w));
        p.drawRect(QRectF(s * 0.2, s * 0.2, s * 0.6, s * 0.6));
        break;
    }
}

} // namespace

QPixmap SplashPicture()
{
    QPixmap picture(680, 529);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, picture.height());
    sky.setColorAt(0, QColor(0x16, 0x2c, 0x44));
    sky.setColorAt(1, QColor(0x3a, 0x6a, 0x8f));
    // A new pixmap's pixels are undefined, so the gradient has to cover the whole of it before
    // anything else is drawn.
    p.fillRect(picture.rect(), sky);
    // The square is centred on (340, 190), the height of both arrows. Its outer grips end 87
    // pixels from the centre and the arrows start at 130.
    DrawSpecimen(p, QRectF(190, 40, 300, 300));
    p.setPen(QPen(QColor(0xf0, 0xf0, 0xf0), 6));
    DrawArrow(p, QPointF(470, 190), QPointF(560, 190), 18);
    DrawArrow(p, QPointF(210, 190), QPointF(120, 190), 18);
    QFont title(QStringLiteral("Segoe UI"));
    title.setPixelSize(54);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 350, picture.width(), 70), Qt::AlignCenter, QStringLiteral("Torvanel"));
    QFont line(QStringLiteral("Segoe UI"));
    line.setPixelSize(18);
    p.setFont(line);
    p.drawText(QRectF(0, 420, picture.width(), 30), Qt::AlignCenter,
               QStringLiteral("Brascot: mechanical testing of soft biological specimens"));
    p.setPen(QColor(0xc8, 0xd8, 0xe8));
    p.drawText(QRectF(0, 470, picture.width(), 30), Qt::AlignCenter,
               QStringLiteral("Software Version 12.58"));
    return picture;
}

QIcon ProgramIcon()
{
    QIcon icon;
    // Each size is drawn afresh, so the icon has sharp pictures to choose from instead of one
    // scaled down.
    for (int size : {16, 32, 48, 64}) {
        QPixmap picture(size, size);
        picture.fill(kSteel);
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        DrawSpecimen(p, QRectF(0, 0, size, size));
        icon.addPixmap(picture);
    }
    return icon;
}

// `size` must be above zero, since an empty pixmap cannot be painted on.
QPixmap ToolbarPicture(int commandId, int size)
{
    QPixmap picture(size, size);
    // Clears the undefined pixels and lets the toolbar's own background show around the drawing.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    DrawCommand(p, commandId, size);
    return picture;
}

} // namespace brascot
