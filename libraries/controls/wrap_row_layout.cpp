#include "controls/wrap_row_layout.h"

#include <QWidget>

#include <algorithm>

namespace controls {
namespace {

int LeastHeight(const QLayoutItem& item, int width)
{
    const int least = item.minimumSize().height();
    return item.hasHeightForWidth() ? std::max(least, item.heightForWidth(width)) : least;
}

} // namespace

WrapRowLayout::WrapRowLayout(QWidget* parent, int spacing) : QLayout(parent), m_Spacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

WrapRowLayout::~WrapRowLayout()
{
    for (const Entry& entry : m_Items)
        delete entry.item;
}

void WrapRowLayout::addWidget(QWidget* widget, int stretch)
{
    addChildWidget(widget);
    m_Items.push_back({new QWidgetItem(widget), stretch});
    invalidate();
}

void WrapRowLayout::addItem(QLayoutItem* item)
{
    m_Items.push_back({item, 0});
}

QLayoutItem* WrapRowLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? m_Items[static_cast<size_t>(index)].item : nullptr;
}

QLayoutItem* WrapRowLayout::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = m_Items[static_cast<size_t>(index)].item;
    m_Items.erase(m_Items.begin() + index);
    return item;
}

std::vector<WrapRowLayout::Row> WrapRowLayout::Rows(int width) const
{
    std::vector<Row> rows;
    int used = 0;
    for (const Entry& entry : m_Items) {
        if (entry.item->isEmpty())
            continue;
        const int least = entry.item->minimumSize().width();
        if (rows.empty() || (!rows.back().entries.empty() && used + m_Spacing + least > width)) {
            rows.emplace_back();
            used = -m_Spacing;
        }
        rows.back().entries.push_back(&entry);
        used += m_Spacing + least;
    }
    for (Row& row : rows) {
        int spare = width + m_Spacing;
        int stretch = 0;
        for (const Entry* entry : row.entries) {
            spare -= entry->item->minimumSize().width() + m_Spacing;
            stretch += entry->stretch;
        }
        spare = std::max(0, spare);
        int given = 0;
        for (size_t i = 0; i < row.entries.size(); ++i) {
            const Entry& entry = *row.entries[i];
            int extra = stretch > 0 ? spare * entry.stretch / stretch : 0;
            // What rounding leaves goes to the last.
            if (i + 1 == row.entries.size())
                extra = spare - given;
            given += extra;
            const int itemWidth = entry.item->minimumSize().width() + extra;
            row.widths.push_back(itemWidth);
            row.height = std::max(row.height, LeastHeight(*entry.item, itemWidth));
        }
    }
    return rows;
}

int WrapRowLayout::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    int height = margins.top() + margins.bottom() - m_Spacing;
    for (const Row& row : Rows(width - margins.left() - margins.right()))
        height += row.height + m_Spacing;
    return std::max(height, margins.top() + margins.bottom());
}

QSize WrapRowLayout::minimumSize() const
{
    // Every widget on a row of its own: the widest decides.
    QSize least(0, 0);
    for (const Entry& entry : m_Items)
        if (!entry.item->isEmpty())
            least = least.expandedTo(entry.item->minimumSize());
    const QMargins margins = contentsMargins();
    return least + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize WrapRowLayout::sizeHint() const
{
    QSize hint(0, 0);
    for (const Entry& entry : m_Items) {
        if (entry.item->isEmpty())
            continue;
        hint.rwidth() += entry.item->sizeHint().width() + (hint.width() > 0 ? m_Spacing : 0);
        hint.setHeight(std::max(hint.height(), entry.item->sizeHint().height()));
    }
    const QMargins margins = contentsMargins();
    return hint + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void WrapRowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QRect area = rect.marginsRemoved(contentsMargins());
    const std::vector<Row> rows = Rows(area.width());
    if (rows.empty())
        return;
    int needed = -m_Spacing;
    for (const Row& row : rows)
        needed += row.height + m_Spacing;
    const int spare = std::max(0, area.height() - needed);
    int y = area.y();
    for (size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        const int height = row.height + spare / static_cast<int>(rows.size()) +
                           (r + 1 == rows.size() ? spare % static_cast<int>(rows.size()) : 0);
        int x = area.x();
        for (size_t i = 0; i < row.entries.size(); ++i) {
            row.entries[i]->item->setGeometry(QRect(x, y, row.widths[i], height));
            x += row.widths[i] + m_Spacing;
        }
        y += height + m_Spacing;
    }
}

} // namespace controls
