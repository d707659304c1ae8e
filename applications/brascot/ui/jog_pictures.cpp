/*
 * Paints the jog button pictures and the warning dot with QPainter, so no image files are needed.
 * JogPicturePixmap picks a ground colour and then composes each picture from straight arrows or a
 * turning one. Coordinates are fractions of the side length, so a picture keeps its proportions at
 * any size.
 */
#include "brascot/ui/jog_pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace brascot {
namespace {

const QColor kArrow(0x2f, 0x4f, 0x6f);
const QColor kPressedGround(0xFF, 0xE0, 0x40);

// A filled arrow from `from` to `to` in the unit square scaled by `s`.
void Arrow(QPainter& p, qreal s, QPointF from, QPointF to)
{
    const QLineF shaft(from * s, to * s);
    const qreal head = s * 0.28;
    // The line runs backwards from the tip, so its angle plus and minus 35 degrees gives the two
    // rear corners of the head. At size 100 the sides are 28 long and the base lies 28 * cos 35,
    // about 23, behind the tip. The shaft stops 28 behind it and its round cap adds 5, so it just
    // meets the base without blunting the point.
    QLineF back(shaft.p2(), shaft.p1());
    back.setLength(head);
    QLineF left = back;
    left.setAngle(back.angle() + 35);
    QLineF right = back;
    right.setAngle(back.angle() - 35);
    p.setPen(QPen(kArrow, s * 0.1, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QLineF(shaft.p1(), back.p2()));
    QPainterPath tip;
    tip.moveTo(shaft.p2());
    tip.lineTo(left.p2());
    tip.lineTo(right.p2());
    tip.closeSubpath();
    p.fillPath(tip, kArrow);
}

// A three-quarter turn with its arrow head; clockwise or not.
void Turn(QPainter& p, qreal s, bool clockwise)
{
    const QRectF circle(s * 0.22, s * 0.22, s * 0.56, s * 0.56);
    p.setPen(QPen(kArrow, s * 0.1, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, from three o'clock and counterclockwise when
    // positive. 90 * 16 starts at the top; a span of -270 * 16 runs over right and bottom to the
    // left side, the positive one to the right side.
    const int start = 90 * 16;
    const int span = (clockwise ? -270 : 270) * 16;
    p.drawArc(circle, start, span);
    // The arc ends at the side, going upwards either way: the head points up.
    const QPointF end = clockwise ? QPointF(s * 0.22, s * 0.5) : QPointF(s * 0.78, s * 0.5);
    QPainterPath tip;
    tip.moveTo(end + QPointF(0, -s * 0.2));
    tip.lineTo(end + QPointF(-s * 0.13, 0));
    tip.lineTo(end + QPointF(s * 0.13, 0));
    tip.closeSubpath();
    p.fillPath(tip, kArrow);
}

} // namespace

QPixmap JogPicturePixmap(JogPicture picture, bool pressed, int size)
{
    QPixmap pixmap(size, size);
    // A new QPixmap holds undefined pixels, so the unpressed form needs its transparent fill too.
    pixmap.fill(pressed ? kPressedGround : QColor(Qt::transparent));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    switch (picture) {
    case JogPicture::Up:
        Arrow(p, s, {0.5, 0.85}, {0.5, 0.15});
        break;
    case JogPicture::Down:
        Arrow(p, s, {0.5, 0.15}, {0.5, 0.85});
        break;
    case JogPicture::Left:
        Arrow(p, s, {0.85, 0.5}, {0.15, 0.5});
        break;
    case JogPicture::Right:
        Arrow(p, s, {0.15, 0.5}, {0.85, 0.5});
        break;
    case JogPicture::Stretch:
        // Each half is 0.4 long, of which the head takes 0.28, so only a short shaft is left. The
        // tails start 0.1 apart and the tips point outwards.
        Arrow(p, s, {0.45, 0.5}, {0.05, 0.5});
        Arrow(p, s, {0.55, 0.5}, {0.95, 0.5});
        break;
    case JogPicture::Compress:
        Arrow(p, s, {0.02, 0.5}, {0.44, 0.5});
        Arrow(p, s, {0.98, 0.5}, {0.56, 0.5});
        break;
    case JogPicture::RotateRight:
        Turn(p, s, true);
        break;
    case JogPicture::RotateLeft:
        Turn(p, s, false);
        break;
    }
    return pixmap;
}

QPixmap WarningDotPixmap(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE0, 0x20, 0x20));
    // The inset of one pixel keeps the smoothed edge inside the pixmap: at size 16 the dot is 14
    // wide.
    p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    return pixmap;
}

} // namespace brascot
