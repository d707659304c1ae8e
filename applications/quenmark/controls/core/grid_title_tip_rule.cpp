/*
 * Places a tip over a title whose text is too wide for it.
 */
#include "quenmark/controls/core/grid_title_tip_rule.h"

namespace quenmark {

std::optional<GridRect> TitleTipPlacement(const GridRect& title, int textWidth, int xOffset)
{
    if (title.Width() <= 0 || title.Height() <= 0)
        return std::nullopt;
    GridRect shown{title.left + xOffset, title.top, title.left + xOffset + textWidth + xOffset, title.bottom};
    // With title 10 to 70 and offset 5, width 46 ends at 66, past 65, so a tip shows.
    if (shown.right <= title.right - xOffset)
        return std::nullopt;
    return shown;
}

} // namespace quenmark
