#include "controls/tiles_layout.h"

#include <QWidget>

#include <algorithm>

namespace controls {

TilesLayout::TilesLayout(QWidget* parent, int spacing) : QLayout(parent), m_Spacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

TilesLayout::~TilesLayout()
{
    for (QLayoutItem* item : m_Items)
        delete item;
}

void TilesLayout::addItem(QLayoutItem* item)
{
    m_Items.push_back(item);
}

QLayoutItem* TilesLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? m_Items[static_cast<size_t>(index)] : nullptr;
}

QLayoutItem* TilesLayout::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = m_Items[static_cast<size_t>(index)];
    m_Items.erase(m_Items.begin() + index);
    return item;
}

std::vector<QLayoutItem*> TilesLayout::Shown() const
{
    std::vector<QLayoutItem*> shown;
    std::copy_if(m_Items.begin(), m_Items.end(), std::back_inserter(shown),
                 [](const QLayoutItem* item) { return !item->isEmpty(); });
    return shown;
}

QSize TilesLayout::TileMinimum() const
{
    QSize least(0, 0);
    for (const QLayoutItem* item : Shown())
        least = least.expandedTo(item->minimumSize());
    return least;
}

int TilesLayout::Columns(int width, int tiles) const
{
    if (tiles <= 0)
        return 1;
    const int fit = std::max(1, (width + m_Spacing) / (TileMinimum().width() + m_Spacing));
    if (fit >= tiles)
        return tiles;
    // As few rows as the width allows, filled evenly.
    const int rows = (tiles + fit - 1) / fit;
    return (tiles + rows - 1) / rows;
}

int TilesLayout::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    const int tiles = static_cast<int>(Shown().size());
    if (tiles == 0)
        return margins.top() + margins.bottom();
    const int columns = Columns(width - margins.left() - margins.right(), tiles);
    const int rows = (tiles + columns - 1) / columns;
    return rows * TileMinimum().height() + (rows - 1) * m_Spacing + margins.top() + margins.bottom();
}

QSize TilesLayout::minimumSize() const
{
    // One tile a row: the height for the least width is heightForWidth's.
    const QMargins margins = contentsMargins();
    return TileMinimum() + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize TilesLayout::sizeHint() const
{
    // Every tile side by side.
    QSize hint(0, 0);
    for (const QLayoutItem* item : Shown()) {
        hint.rwidth() += item->sizeHint().width() + (hint.width() > 0 ? m_Spacing : 0);
        hint.setHeight(std::max(hint.height(), item->sizeHint().height()));
    }
    const QMargins margins = contentsMargins();
    return hint + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void TilesLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QRect area = rect.marginsRemoved(contentsMargins());
    const std::vector<QLayoutItem*> shown = Shown();
    const int tiles = static_cast<int>(shown.size());
    if (tiles == 0)
        return;
    const int columns = Columns(area.width(), tiles);
    const int rows = (tiles + columns - 1) / columns;
    const int width = std::max(0, (area.width() - (columns - 1) * m_Spacing) / columns);
    const int height = std::max(0, (area.height() - (rows - 1) * m_Spacing) / rows);
    for (int i = 0; i < tiles; ++i) {
        const int row = i / columns;
        const int column = i % columns;
        shown[static_cast<size_t>(i)]->setGeometry(QRect(
            area.x() + column * (width + m_Spacing), area.y() + row * (height + m_Spacing), width, height));
    }
}

} // namespace controls
