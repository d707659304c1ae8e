/*
 * Draws a check box without the widget style: MakeCheckIcon paints the box and tick, and
 * paintEvent puts that picture at the left with the text after it. IconSize feeds both sizeHint
 * and paintEvent, so the room asked for matches what is drawn.
 */
#include "controls/veltrane_check_box.h"

#include "controls/core/veltrane_colors.h"

#include <QPainter>
#include <QPainterPath>

namespace controls {
namespace {

// Room between the icon and the text.
constexpr int kSpacing = 4;

} // namespace

QPixmap MakeCheckIcon(bool checked, int size)
{
    QPixmap icon(size, size);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    // The line grows with the icon but never gets thinner than one pixel: 16 gives about 1.33, and
    // sizes up to 12 give 1.
    const qreal line = std::max(1.0, size / 12.0);
    // Moved in by a full line width, so the outline, which straddles the edge of the box, is not
    // cut off by the pixmap.
    const QRectF box = QRectF(0, 0, size, size).adjusted(line, line, -line, -line);
    painter.setPen(QPen(QColor(0x55, 0x55, 0x55), line));
    painter.setBrush(checked ? QColor(0x2B, 0x6C, 0xB0) : QColor(Qt::white));
    painter.drawRoundedRect(box, size / 8.0, size / 8.0);
    if (checked) {
        QPainterPath tick;
        // The tick's corners are fractions of the size: at 16 pixels about (4, 8.3), (6.9, 11.2)
        // and (12.2, 5.1).
        tick.moveTo(size * 0.25, size * 0.52);
        tick.lineTo(size * 0.43, size * 0.70);
        tick.lineTo(size * 0.76, size * 0.32);
        painter.setPen(QPen(Qt::white, line * 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
    }
    return icon;
}

VeltraneCheckBox::VeltraneCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {}

int VeltraneCheckBox::IconSize() const
{
    return CheckIconSize(logicalDpiX());
}

QSize VeltraneCheckBox::sizeHint() const
{
    const int icon = IconSize();
    const QFontMetrics metrics = fontMetrics();
    // An empty text drops the spacing as well, so a box without a label is exactly as wide as its
    // icon.
    const int textWidth = text().isEmpty() ? 0 : kSpacing + metrics.horizontalAdvance(text());
    return {icon + textWidth, std::max(icon, metrics.height())};
}

void VeltraneCheckBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int icon = IconSize();
    const int top = (height() - icon) / 2;
    painter.drawPixmap(0, top, MakeCheckIcon(isChecked(), icon));
    if (!text().isEmpty()) {
        painter.setPen(
            palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        painter.drawText(QRect(icon + kSpacing, 0, width() - icon - kSpacing, height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, text());
    }
}

// Replaces the style's click area, which need not match this drawing, with the whole widget.
bool VeltraneCheckBox::hitButton(const QPoint& position) const
{
    return rect().contains(position);
}

} // namespace controls
