/*
 * Paints a flat column header in place of the style's. QHeaderView still runs the painting and
 * calls paintSection for the sections; paintEvent then fills what remains to the right of them in
 * the same colour.
 */
#include "controls/veltrane_header_ctrl.h"

#include <QPainter>

#include <algorithm>

namespace controls {

CVeltraneHeaderCtrl::CVeltraneHeaderCtrl(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setFont(QFont(QStringLiteral("Segoe UI"), 8));
    setHighlightSections(false);
}

QSize CVeltraneHeaderCtrl::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    size.setHeight(size.height() + kExtraHeight);
    return size;
}

void CVeltraneHeaderCtrl::paintEvent(QPaintEvent* event)
{
    QHeaderView::paintEvent(event);
    // The area right of the last column has the items' face too.
    int end = 0;
    // Sections can be reordered, so the last index need not be the rightmost; the loop takes the
    // furthest right edge of those shown. With none shown, end stays 0 and the whole header is
    // filled.
    for (int section = 0; section < count(); ++section)
        if (!isSectionHidden(section))
            end = std::max(end, sectionViewportPosition(section) + sectionSize(section));
    QPainter painter(viewport());
    painter.fillRect(QRect(end, 0, viewport()->width() - end, viewport()->height()), QColor(kFace));
}

void CVeltraneHeaderCtrl::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    // The painter is shared with the other sections, so pen and font are restored at the end.
    painter->save();
    painter->fillRect(rect, QColor(kFace));
    painter->setPen(QPen(QColor(kSeparator), 1));
    // right() is the last pixel column inside the section, so the next section does not paint over
    // the line.
    painter->drawLine(rect.right(), rect.bottom(), rect.right(), rect.top());
    painter->setPen(Qt::black);
    painter->setFont(font());
    const QString text = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    const int fontHeight = painter->fontMetrics().height();
    QRect textRect = rect.adjusted(kTextIndent, 0, 0, 0);
    // Centres the one text line: in a section 30 high with a font height of 14, it moves down by 8
    // and covers rows 8 to 21.
    textRect.translate(0, (rect.height() - fontHeight) / 2);
    textRect.setHeight(fontHeight);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    painter->restore();
}

} // namespace controls
