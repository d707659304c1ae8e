/*
 * Paints a progress bar by hand: a trough with an outline, then the done part as blocks or a
 * smooth fill, then the remaining-time text on top. Each paint works out the fraction anew from
 * the bar's value and range, and the text from that fraction and the seconds since construction,
 * so the time shown is as fresh as the latest repaint.
 */
#include "controls/progress_time_bar.h"

#include "controls/core/progress_model.h"

#include <QPainter>

namespace controls {

TProgressTimeToComplete::TProgressTimeToComplete(bool smooth, QWidget* parent)
    : QProgressBar(parent), m_Smooth(smooth)
{
    m_Started.start();
    setFont(QFont("Segoe UI", 9));
    setTextVisible(false);
}

QString TProgressTimeToComplete::RemainingText() const
{
    const double fraction = ProgressFraction(value(), minimum(), maximum());
    return QString::fromStdString(ProgressBarText(fraction, m_Started.elapsed() / 1000.0));
}

void TProgressTimeToComplete::paintEvent(QPaintEvent*)
{
    const double fraction = ProgressFraction(value(), minimum(), maximum());
    const bool vertical = orientation() == Qt::Vertical;
    const QRect r = rect();
    QPainter painter(this);
    // A trough that shows where the bar will go, before any of it is done.
    painter.fillRect(r, palette().base());
    painter.setPen(palette().mid().color());
    painter.drawRect(r.adjusted(0, 0, -1, -1));

    const int length = vertical ? r.height() : r.width();
    // Truncated to whole pixels: a length of 200 at 0.333 gives 66. A vertical bar fills upward,
    // so its rectangles are measured from the bottom edge.
    const int filled = static_cast<int>(length * fraction);
    const QRect filledPart =
        vertical ? QRect(0, r.height() - filled, r.width(), filled) : QRect(0, 0, filled, r.height());
    for (const auto& [offset, size] : ProgressBlocks(length, fraction, m_Smooth)) {
        const QRect block = vertical ? QRect(0, r.height() - offset - size, r.width(), size)
                                     : QRect(offset, 0, size, r.height());
        painter.fillRect(block, palette().highlight());
    }

    const QString text = RemainingText();
    if (text.isEmpty())
        return;
    const auto drawText = [&](const QColor& colour) {
        painter.setPen(colour);
        if (!vertical) {
            painter.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, text);
            return;
        }
        const QFontMetrics metrics(font());
        painter.save();
        // Rotated by -90 degrees the text runs upward from this origin, which therefore lies below
        // the middle: a height of 200 and a text of 60 give 200 - 70 = 130, and the text spans 130
        // up to 70.
        painter.translate((r.width() - metrics.height()) / 2,
                          r.height() - (r.height() - metrics.horizontalAdvance(text)) / 2);
        painter.rotate(-90);
        painter.drawText(0, metrics.ascent(), text);
        painter.restore();
    };
    // The two passes use complementary clips, so a letter that straddles the fill's edge changes
    // colour exactly there.
    painter.setClipRect(filledPart);
    drawText(palette().highlightedText().color());
    painter.setClipRegion(QRegion(r).subtracted(filledPart));
    drawText(palette().windowText().color());
}

} // namespace controls
