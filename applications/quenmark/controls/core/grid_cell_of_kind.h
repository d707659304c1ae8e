#pragma once

#include "quenmark/controls/core/grid_model.h"

namespace quenmark {

// The cell at a valid (row, col) as a `Cell`; a cell of another kind is first
// replaced by one of this kind with the same contents. A cell already of the
// kind stays as it is (with its state, such as where it was last drawn).
template <typename Cell>
Cell& CellOfKind(GridModel& grid, int row, int col)
{
    if (auto* cell = dynamic_cast<Cell*>(grid.GetCell(row, col)))
        return *cell;
    grid.SetCellType(row, col, Cell().KindName());
    return dynamic_cast<Cell&>(*grid.GetCell(row, col));
}

} // namespace quenmark
