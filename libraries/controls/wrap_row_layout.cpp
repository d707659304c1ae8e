/*
 * Breaks the shown items into rows for a given width and gives them their geometry. Rows does the
 * work behind both answers the base class asks for: ContentHeight adds up its row heights and
 * Place hands out the rectangles. Because both go through Rows, the height reported for a width
 * matches the rows later placed in it. Nothing is cached, so the rows are worked out anew on each
 * call.
 */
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

void WrapRowLayout::addWidget(QWidget* widget, int stretch)
{
    // Comes before the entry is added: it takes the widget out of any layout it was in and gives
    // it this layout's parent.
    addChildWidget(widget);
    AddEntry(new QWidgetItem(widget), stretch);
}

std::vector<WrapRowLayout::Row> WrapRowLayout::Rows(int width) const
{
    const int spacing = Spacing();
    std::vector<Row> rows;
    int used = 0;
    for (const Entry& entry : Shown()) {
        const int least = entry.item->minimumSize().width();
        // With gaps of 10 and width 700, items of 100, 200 and 300 use 620; a 250 would make 880,
        // so it opens a new row. An item wider than the width still gets a row.
        if (rows.empty() || (!rows.back().entries.empty() && used + spacing + least > width)) {
            rows.emplace_back();
            // Minus one gap, to cancel the gap counted with the row's first item.
            used = -spacing;
        }
        rows.back().entries.push_back(entry);
        used += spacing + least;
    }
    for (Row& row : rows) {
        int spare = width + spacing;
        int stretch = 0;
        for (const Entry& entry : row.entries) {
            spare -= entry.item->minimumSize().width() + spacing;
            stretch += entry.stretch;
        }
        spare = std::max(0, spare);
        int given = 0;
        for (size_t i = 0; i < row.entries.size(); ++i) {
            const Entry& entry = row.entries[i];
            // 80 spare over stretches 0, 1 and 3 gives 0, 20 and 60. In a row without stretch the
            // last item takes it all.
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

int WrapRowLayout::ContentHeight(int width) const
{
    int height = -Spacing();
    for (const Row& row : Rows(width))
        height += row.height + Spacing();
    return std::max(height, 0);
}

void WrapRowLayout::Place(const QRect& area) const
{
    const int spacing = Spacing();
    const std::vector<Row> rows = Rows(area.width());
    if (rows.empty())
        return;
    int needed = -spacing;
    for (const Row& row : rows)
        needed += row.height + spacing;
    // In an area that is too low the rows keep their least heights and run past its bottom.
    const int spare = std::max(0, area.height() - needed);
    int y = area.y();
    for (size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        const int height = row.height + spare / static_cast<int>(rows.size()) +
                           (r + 1 == rows.size() ? spare % static_cast<int>(rows.size()) : 0);
        int x = area.x();
        for (size_t i = 0; i < row.entries.size(); ++i) {
            row.entries[i].item->setGeometry(QRect(x, y, row.widths[i], height));
            x += row.widths[i] + spacing;
        }
        y += height + spacing;
    }
}

} // namespace controls
