/*
 * Paints playback pictograms as dark shapes on a transparent square, building them from one
 * triangle helper and plain bars whose measures scale with the requested size.
 */
#include "review/ui/playback_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>

namespace review {

namespace {

// A triangle pointing right (or left) in the box x0..x1 over the icon's height.
QPainterPath Arrow(qreal x0, qreal x1, qreal top, qreal bottom, bool right)
{
    QPainterPath path;
    // Only the tip and the base trade places between the directions; the tip sits at half height.
    const qreal tip = right ? x1 : x0;
    const qreal base = right ? x0 : x1;
    path.moveTo(base, top);
    path.lineTo(tip, (top + bottom) / 2);
    path.lineTo(base, bottom);
    path.closeSubpath();
    return path;
}

} // namespace

QIcon MakePlaybackIcon(PlaybackIcon kind, int size)
{
    // Sizes below 8, zero and negative ones included, become 8, so the painter never gets a null
    // pixmap.
    const int side = std::max(size, 8);
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 40, 40));
    // For a side of 100 the shape spans 15 to 85, the middle is 50 and a bar is 12 wide.
    const qreal m = side * 0.15, lo = m, hi = side - m, mid = side / 2.0, bar = side * 0.12;
    switch (kind) {
    case PlaybackIcon::Play:
        painter.drawPath(Arrow(lo, hi, lo, hi, true));
        break;
    case PlaybackIcon::Stop:
        painter.drawRect(QRectF(lo, lo, hi - lo, hi - lo));
        break;
    case PlaybackIcon::Next:
        // The arrow ends where the bar begins, at 73 for a side of 100, so the pair fills the same
        // box as the other icons.
        painter.drawPath(Arrow(lo, hi - bar, lo, hi, true));
        painter.drawRect(QRectF(hi - bar, lo, bar, hi - lo));
        break;
    case PlaybackIcon::Previous:
        painter.drawRect(QRectF(lo, lo, bar, hi - lo));
        painter.drawPath(Arrow(lo + bar, hi, lo, hi, false));
        break;
    case PlaybackIcon::Faster:
        painter.drawPath(Arrow(lo, mid, lo, hi, true));
        painter.drawPath(Arrow(mid, hi, lo, hi, true));
        break;
    case PlaybackIcon::Slower:
        painter.drawPath(Arrow(lo, mid, lo, hi, false));
        painter.drawPath(Arrow(mid, hi, lo, hi, false));
        break;
    }
    return QIcon(pixmap);
}

} // namespace review
