/*
 * Keeps the list of items and answers Qt's layout questions, leaving the row arithmetic to the
 * derived class. Margins are handled here alone: heightForWidth and setGeometry strip them before
 * calling ContentHeight and Place, so those two work on the bare area. Measuring goes through
 * Shown, while count, itemAt and takeAt index the full list, hidden items included.
 */
#include "controls/wrapping_layout.h"

#include <QWidget>

#include <algorithm>

namespace controls {

WrappingLayout::WrappingLayout(QWidget* parent, int spacing) : QLayout(parent), m_Spacing(spacing)
{
    // Replaces the margins Qt would otherwise take from the style.
    setContentsMargins(0, 0, 0, 0);
}

WrappingLayout::~WrappingLayout()
{
    // The layout owns its items, and QLayout does not delete them. Deleting a widget's item leaves
    // the widget itself alone.
    for (const Entry& entry : m_Entries)
        delete entry.item;
}

void WrappingLayout::addItem(QLayoutItem* item)
{
    m_Entries.push_back({item, 0});
}

void WrappingLayout::AddEntry(QLayoutItem* item, int stretch)
{
    m_Entries.push_back({item, stretch});
    invalidate();
}

QLayoutItem* WrappingLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? m_Entries[static_cast<size_t>(index)].item : nullptr;
}

// Ownership of the item passes to the caller. Null past the end is what stops Qt's loops over a
// layout.
QLayoutItem* WrappingLayout::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = m_Entries[static_cast<size_t>(index)].item;
    m_Entries.erase(m_Entries.begin() + index);
    return item;
}

std::vector<WrappingLayout::Entry> WrappingLayout::Shown() const
{
    std::vector<Entry> shown;
    std::copy_if(m_Entries.begin(), m_Entries.end(), std::back_inserter(shown),
                 [](const Entry& entry) { return !entry.item->isEmpty(); });
    return shown;
}

QSize WrappingLayout::WithMargins(const QSize& size) const
{
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

int WrappingLayout::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    return ContentHeight(width - margins.left() - margins.right()) + margins.top() + margins.bottom();
}

QSize WrappingLayout::ShownMinimum() const
{
    QSize least(0, 0);
    for (const Entry& entry : Shown())
        least = least.expandedTo(entry.item->minimumSize());
    return least;
}

QSize WrappingLayout::minimumSize() const
{
    // The height is that of the tallest item, not of the wrapped rows; heightForWidth tells that.
    return WithMargins(ShownMinimum());
}

QSize WrappingLayout::sizeHint() const
{
    QSize hint(0, 0);
    for (const Entry& entry : Shown()) {
        // The gap is added once some width has been counted, so none precedes the first item.
        hint.rwidth() += entry.item->sizeHint().width() + (hint.width() > 0 ? m_Spacing : 0);
        hint.setHeight(std::max(hint.height(), entry.item->sizeHint().height()));
    }
    return WithMargins(hint);
}

void WrappingLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    Place(rect.marginsRemoved(contentsMargins()));
}

} // namespace controls
