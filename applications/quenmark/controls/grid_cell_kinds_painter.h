#pragma once

#include "quenmark/controls/grid_cell_painter.h"

namespace quenmark {

// Draws a cell of any kind: an ordinary cell as DrawPlainGridCell; a check
// box cell with its box; a button or anything cell as a push button (the
// button with its text centred); a combo cell with its drop arrow while it
// may be edited and without its text while its list is open. Box and button
// cells remember the rectangle for their clicks.
bool DrawGridCell(QPainter& painter, const CGridCtrl& grid, CGridCellBase& cell, int row, int col,
                  const QRect& rect, const GridCellLook& look);

} // namespace quenmark
