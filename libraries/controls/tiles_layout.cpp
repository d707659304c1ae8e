/*
 * Arranges the shown tiles in a grid of equal cells. ContentHeight and Place both take their
 * column count from Columns, so the height reported for a width fits the rows later laid out at
 * it.
 */
#include "controls/tiles_layout.h"

#include <algorithm>
#include <vector>

namespace controls {

int TilesLayout::Columns(int width, int tiles) const
{
    if (tiles <= 0)
        return 1;
    // The last tile needs no gap after it, hence the extra spacing: with tiles 200 wide and gaps
    // of 10, a width of 830 gives 840 / 210 = 4, and 829 gives 3.
    const int fit = std::max(1, (width + Spacing()) / (ShownMinimum().width() + Spacing()));
    if (fit >= tiles)
        return tiles;
    // As few rows as the width allows, filled evenly.
    const int rows = (tiles + fit - 1) / fit;
    // Four tiles with a fit of 3 need two rows, and this spreads them as 2 and 2 instead of 3 and
    // 1.
    return (tiles + rows - 1) / rows;
}

int TilesLayout::ContentHeight(int width) const
{
    const int tiles = static_cast<int>(Shown().size());
    if (tiles == 0)
        return 0;
    const int columns = Columns(width, tiles);
    const int rows = (tiles + columns - 1) / columns;
    return rows * ShownMinimum().height() + (rows - 1) * Spacing();
}

void TilesLayout::Place(const QRect& area) const
{
    const std::vector<Entry> shown = Shown();
    const int tiles = static_cast<int>(shown.size());
    if (tiles == 0)
        return;
    const int spacing = Spacing();
    const int columns = Columns(area.width(), tiles);
    const int rows = (tiles + columns - 1) / columns;
    const int width = std::max(0, (area.width() - (columns - 1) * spacing) / columns);
    const int height = std::max(0, (area.height() - (rows - 1) * spacing) / rows);
    for (int i = 0; i < tiles; ++i) {
        const int row = i / columns;
        const int column = i % columns;
        shown[static_cast<size_t>(i)].item->setGeometry(
            QRect(area.x() + column * (width + spacing), area.y() + row * (height + spacing), width, height));
    }
}

} // namespace controls
