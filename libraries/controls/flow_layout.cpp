/*
 * Breaks the shown items into rows from left to right and either places them or only measures the
 * height they need. A row is gathered first and placed once it is complete, because its height and
 * spare width are not known before.
 */
#include "controls/flow_layout.h"

#include <algorithm>
#include <vector>

namespace controls {

int FlowLayout::Arrange(const QRect& area, bool place) const
{
    const int spacing = Spacing();
    // Items of a row share its height; a row's spare width goes to the items that stretch.
    std::vector<QLayoutItem*> row;
    int y = area.y();
    const auto placeRow = [&](int rowHeight) {
        if (!place || row.empty())
            return;
        // Starts one spacing short because each item adds one: widths of 100 and 150, 6 apart, use
        // 256.
        int used = -spacing;
        int growing = 0;
        for (QLayoutItem* item : row) {
            used += item->sizeHint().width() + spacing;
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
            x += width + spacing;
        }
    };
    int x = area.x();
    int rowHeight = 0;
    for (const Entry& entry : Shown()) {
        const QSize hint = entry.item->sizeHint();
        // An item ending exactly at the edge still fits. The first of a row is taken however wide
        // it is, so no row stays empty.
        if (!row.empty() && x + hint.width() > area.x() + area.width()) {
            placeRow(rowHeight);
            row.clear();
            y += rowHeight + spacing;
            x = area.x();
            rowHeight = 0;
        }
        row.push_back(entry.item);
        x += hint.width() + spacing;
        rowHeight = std::max(rowHeight, hint.height());
    }
    // The loop places a row only when the next one starts, so the last is left to place here.
    placeRow(rowHeight);
    return y + rowHeight - area.y();
}

} // namespace controls
