#pragma once

#include "quenmark/controls/core/grid_cell.h"

#include <optional>

namespace quenmark {

// Where a title tip shows a text `textWidth` wide (its blanks included) over
// the text rectangle `title` (right and bottom outside): from the left edge
// plus the offset, as wide as the text plus the offset, as high as the
// rectangle. None when the text fits, so that no tip is needed.
std::optional<GridRect> TitleTipPlacement(const GridRect& title, int textWidth, int xOffset);

} // namespace quenmark
