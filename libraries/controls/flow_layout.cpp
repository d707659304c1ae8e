#include "controls/flow_layout.h"

#include <QWidget>

#include <algorithm>

namespace controls {

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent), m_Spacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    for (QLayoutItem* item : m_Items)
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item)
{
    m_Items.push_back(item);
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? m_Items[static_cast<size_t>(index)] : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = m_Items[static_cast<size_t>(index)];
    m_Items.erase(m_Items.begin() + index);
    return item;
}

int FlowLayout::heightForWidth(int width) const
{
    return Arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    // The widest item alone on its row.
    QSize size;
    for (const QLayoutItem* item : m_Items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // Every item on one row.
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : m_Items) {
        if (item->isEmpty())
            continue;
        width += item->sizeHint().width() + (width > 0 ? m_Spacing : 0);
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    Arrange(rect, true);
}

int FlowLayout::Arrange(const QRect& rect, bool place) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    // Items of a row share its height; a row's spare width goes to the items that stretch.
    std::vector<QLayoutItem*> row;
    int y = area.y();
    const auto placeRow = [&](int rowHeight) {
        if (!place || row.empty())
            return;
        int used = -m_Spacing;
        int growing = 0;
        for (QLayoutItem* item : row) {
            used += item->sizeHint().width() + m_Spacing;
            growing += item->expandingDirections() & Qt::Horizontal ? 1 : 0;
        }
        const int spare = std::max(0, area.width() - used);
        int x = area.x();
        for (QLayoutItem* item : row) {
            int width = item->sizeHint().width();
            if (growing > 0 && (item->expandingDirections() & Qt::Horizontal))
                width += spare / growing;
            width = std::min(width, area.width());
            item->setGeometry(QRect(x, y, width, rowHeight));
            x += width + m_Spacing;
        }
    };
    int x = area.x();
    int rowHeight = 0;
    for (QLayoutItem* item : m_Items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        if (!row.empty() && x + hint.width() > area.x() + area.width()) {
            placeRow(rowHeight);
            row.clear();
            y += rowHeight + m_Spacing;
            x = area.x();
            rowHeight = 0;
        }
        row.push_back(item);
        x += hint.width() + m_Spacing;
        rowHeight = std::max(rowHeight, hint.height());
    }
    placeRow(rowHeight);
    const QMargins margins = contentsMargins();
    return y + rowHeight - rect.y() + margins.bottom();
}

} // namespace controls
