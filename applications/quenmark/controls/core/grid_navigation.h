#pragma once

#include "quenmark/controls/core/grid_cell.h"

namespace quenmark {

class GridModel;

// Where the grid's navigation keys move the focus from `from`. Hidden rows
// and columns (size 0) are passed over; a key with nowhere to go gives `from`.
CCellID CellBelow(const GridModel& grid, CCellID from);
CCellID CellAbove(const GridModel& grid, CCellID from);
CCellID CellRight(const GridModel& grid, CCellID from);
CCellID CellLeft(const GridModel& grid, CCellID from);
// Right, and from the last column on to the first non-fixed column of the next shown row.
CCellID CellAfterTab(const GridModel& grid, CCellID from);
// Left, and from the first non-fixed column back to the last column of the row above.
CCellID CellBeforeTab(const GridModel& grid, CCellID from);
// The first shown non-fixed column; with `ctrl` also the first non-fixed row.
CCellID HomeCell(const GridModel& grid, CCellID from, bool ctrl);
// The last shown column; with `ctrl` also the last row.
CCellID EndCell(const GridModel& grid, CCellID from, bool ctrl);

} // namespace quenmark
