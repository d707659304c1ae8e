#pragma once

#include "quenmark/controls/core/grid_cell.h"

namespace quenmark {

class GridModel;

// The window a grid is shown in: its client size (fixed rows and columns
// included) and its scroll positions, in pixels of non-fixed width and height.
struct GridClient
{
    int width = 0;
    int height = 0;
    int hPos = 0;
    int vPos = 0;
};

// Where the cells of a grid lie in its window. Fixed rows stay at the top and
// fixed columns at the left; the scroll positions decide the first non-fixed
// row and column shown, always whole (a position between two column edges
// shows the next whole column). Cell rectangles include their right and
// bottom edges: the next cell starts a pixel after.
class GridGeometry
{
public:
    GridGeometry(const GridModel& grid, const GridClient& client);

    int GetFixedRowHeight() const;
    int GetFixedColumnWidth() const;
    CCellID GetTopleftNonFixedCell() const;
    // The non-fixed cells shown, partly shown ones included; `rect` (when
    // given) gets the part of the client they and the fixed cells take.
    CCellRange GetVisibleNonFixedCellRange(GridRect* rect = nullptr) const;
    // False for an invalid cell and for a non-fixed cell scrolled off to the left or top.
    bool GetCellOrigin(int row, int col, GridPoint& origin) const;
    bool GetCellRect(int row, int col, GridRect& rect) const;
    // `point` relative to the cell's origin; (0, 0) when the cell has none.
    GridPoint GetPointInCell(int row, int col, const GridPoint& point) const;
    // -1 for a coordinate outside the cells, and for the fixed area when
    // fixed cells are not allowed.
    CCellID GetCellFromPt(const GridPoint& point, bool allowFixed = true) const;
    // A partly shown cell counts as visible.
    bool IsCellVisible(int row, int col) const;

private:
    const GridModel& m_Grid;
    GridClient m_Client;
    CCellID m_TopLeft;
};

// The scroll bars a grid needs and their ranges in pixels.
struct GridScrollBars
{
    bool horizontal = false;
    bool vertical = false;
    int hMax = 0;
    int vMax = 0;
    int hPage = 0;
    int vPage = 0;
    bool operator==(const GridScrollBars&) const = default;
};

// The bars for a client of `width` x `height` pixels as if no bar were shown;
// `barWidth` and `barHeight` are what a vertical and a horizontal bar take.
// Fixed rows or columns that fill the client leave no bars at all.
GridScrollBars ComputeScrollBars(const GridModel& grid, int width, int height, int barWidth, int barHeight);

// One line of scrolling: the position after the first column (row) of
// non-zero size from the top-left one on has scrolled past, or after the
// nearest one before it has come back. Positions stay within 0..max.
int ScrollLineForward(const GridModel& grid, const GridClient& client, bool horizontal, int max);
int ScrollLineBack(const GridModel& grid, const GridClient& client, bool horizontal);

// The scroll positions that show the cell: line by line towards it, then on
// while it sticks out right or below and a bar can scroll. Ends also for a
// hidden row or column.
GridClient EnsureVisiblePositions(const GridModel& grid, GridClient client, const GridScrollBars& bars,
                                  int row, int col);

} // namespace quenmark
