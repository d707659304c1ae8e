/*
 * Converts between scroll positions, cell indexes and pixel offsets for a grid whose fixed rows
 * and columns stay in place. Axis does the arithmetic for one direction, and the functions below
 * run it for columns, rows or both. A GridGeometry finds its top-left non-fixed cell once, in the
 * constructor, and its cell lookups start from there, so a new scroll position needs a new object.
 * The free functions work out scroll bars and scroll steps without changing the caller's client.
 */
#include "quenmark/controls/core/grid_geometry.h"

#include "quenmark/controls/core/grid_model.h"

#include <algorithm>

namespace quenmark {

namespace {

// The sizes of one direction of the grid: columns (horizontal) or rows.
struct Axis
{
    const GridModel& grid;
    bool horizontal;

    int Count() const { return horizontal ? grid.GetColumnCount() : grid.GetRowCount(); }
    int Fixed() const { return horizontal ? grid.GetFixedColumnCount() : grid.GetFixedRowCount(); }
    // A negative size counts as 0, so running sums never shrink and a search can stop at the first
    // index that reaches its target.
    int Size(int i) const { return std::max(horizontal ? grid.GetColumnWidth(i) : grid.GetRowHeight(i), 0); }
    int FixedSize() const
    {
        int sum = 0;
        for (int i = 0; i < Fixed(); ++i)
            sum += Size(i);
        return sum;
    }
    // The first non-fixed index shown at scroll position `pos`.
    int FirstShown(int pos) const
    {
        int index = Fixed();
        // With one fixed column and all columns 40 wide, position 40 gives index 2 and 41 gives 3.
        // The walk stops at the last index however large `pos` is. With nothing but fixed indexes
        // the result equals Count(), which is no valid index.
        for (int sum = 0; pos > 0 && sum < pos && index < Count() - 1; ++index)
            sum += Size(index);
        return index;
    }
    // The last index shown from `first` on in a client of `extent`; `end`
    // gets the edge they reach (at most the client's).
    int LastShown(int first, int extent, int& end) const
    {
        end = FixedSize();
        int index = first;
        for (; index < Count(); ++index) {
            end += Size(index);
            // An index that ends exactly at the client's edge is the last one shown. With 40 fixed
            // pixels, columns of 40 and `first` 3, a client of 150 is passed at 160, so the result
            // is 5 and `end` is 150.
            if (end >= extent) {
                end = extent;
                break;
            }
        }
        // When everything fits, the loop leaves `index` at Count(), one too far.
        return std::min(index, Count() - 1);
    }
    // The offset of `index` from the client's edge; false when scrolled off.
    bool Origin(int index, int first, int& offset) const
    {
        if (index >= Fixed() && index < first)
            return false;
        offset = 0;
        if (index < Fixed()) {
            for (int i = 0; i < index; ++i)
                offset += Size(i);
        } else {
            // Sizes between the fixed part and `first` are left out, as those indexes are scrolled
            // away. An offset beyond the client's far edge is still reported.
            offset = FixedSize();
            for (int i = first; i < index; ++i)
                offset += Size(i);
        }
        return true;
    }
    // The index whose span holds `at`; -1 outside, and in the fixed part when it is not allowed.
    int IndexAt(int at, int first, bool allowFixed) const
    {
        if (at < 0)
            return -1;
        const int fixedSize = FixedSize();
        if (at < fixedSize) {
            if (!allowFixed)
                return -1;
            int end = 0;
            for (int i = 0; i < Fixed(); ++i) {
                end += Size(i);
                if (end > at)
                    return i;
            }
            return -1;
        }
        int end = fixedSize;
        for (int i = first; i < Count(); ++i) {
            end += Size(i);
            // The comparison is strict: a pixel on the boundary belongs to the next index, and an
            // index of size 0 is never hit.
            if (end > at)
                return i;
        }
        return -1;
    }
    int Position(const GridClient& client) const { return horizontal ? client.hPos : client.vPos; }
};

} // namespace

GridGeometry::GridGeometry(const GridModel& grid, const GridClient& client) : m_Grid(grid), m_Client(client)
{
    // The grid is kept by reference and must outlive this object; the client is copied.
    m_TopLeft = CCellID(Axis{grid, false}.FirstShown(client.vPos), Axis{grid, true}.FirstShown(client.hPos));
}

int GridGeometry::GetFixedRowHeight() const
{
    return Axis{m_Grid, false}.FixedSize();
}

int GridGeometry::GetFixedColumnWidth() const
{
    return Axis{m_Grid, true}.FixedSize();
}

CCellID GridGeometry::GetTopleftNonFixedCell() const
{
    return m_TopLeft;
}

CCellRange GridGeometry::GetVisibleNonFixedCellRange(GridRect* rect) const
{
    int right = 0;
    int bottom = 0;
    // Without non-fixed rows this is one less than the top row; columns behave alike.
    const int maxRow = Axis{m_Grid, false}.LastShown(m_TopLeft.row, m_Client.height, bottom);
    const int maxCol = Axis{m_Grid, true}.LastShown(m_TopLeft.col, m_Client.width, right);
    if (rect)
        *rect = GridRect{0, 0, right, bottom};
    return CCellRange(m_TopLeft.row, m_TopLeft.col, maxRow, maxCol);
}

bool GridGeometry::GetCellOrigin(int row, int col, GridPoint& origin) const
{
    if (!m_Grid.IsValid(row, col))
        return false;
    GridPoint at;
    if (!Axis{m_Grid, true}.Origin(col, m_TopLeft.col, at.x) ||
        !Axis{m_Grid, false}.Origin(row, m_TopLeft.row, at.y))
        return false;
    // Written only once both directions succeed, so a failed call leaves the caller's point alone.
    origin = at;
    return true;
}

bool GridGeometry::GetCellRect(int row, int col, GridRect& rect) const
{
    GridPoint origin;
    if (!GetCellOrigin(row, col, origin))
        return false;
    rect = GridRect{origin.x, origin.y, origin.x + m_Grid.GetColumnWidth(col) - 1,
                    origin.y + m_Grid.GetRowHeight(row) - 1};
    return true;
}

GridPoint GridGeometry::GetPointInCell(int row, int col, const GridPoint& point) const
{
    GridPoint origin;
    if (!GetCellOrigin(row, col, origin))
        return {};
    return {point.x - origin.x, point.y - origin.y};
}

CCellID GridGeometry::GetCellFromPt(const GridPoint& point, bool allowFixed) const
{
    if (!allowFixed && !m_Grid.IsValid(m_TopLeft))
        return {};
    // Each coordinate is looked up on its own, so one can be -1 while the other is a real index,
    // as for a point in a heading when fixed cells are not allowed.
    return CCellID(Axis{m_Grid, false}.IndexAt(point.y, m_TopLeft.row, allowFixed),
                   Axis{m_Grid, true}.IndexAt(point.x, m_TopLeft.col, allowFixed));
}

bool GridGeometry::IsCellVisible(int row, int col) const
{
    GridPoint origin;
    if (!GetCellOrigin(row, col, origin))
        return false;
    return origin.x < m_Client.width && origin.y < m_Client.height;
}

GridScrollBars ComputeScrollBars(const GridModel& grid, int width, int height, int barWidth, int barHeight)
{
    const int fixedWidth = Axis{grid, true}.FixedSize();
    const int fixedHeight = Axis{grid, false}.FixedSize();
    GridScrollBars bars;
    if (fixedWidth >= width || fixedHeight >= height)
        return bars;
    const int neededHeight = grid.GetVirtualHeight() - fixedHeight;
    const int neededWidth = grid.GetVirtualWidth() - fixedWidth;
    int availableWidth = width - fixedWidth;
    // Each bar takes room from the other direction, so the order matters: a vertical bar narrows
    // the width, a horizontal one then lowers the bottom, and the height is tested again below.
    // With 40 x 16 fixed, 40 x 49 to scroll, a client of 80 x 64 and bars of 15, the width left is
    // 25, so both bars appear and vPage is 33.
    if (height - fixedHeight < neededHeight)
        availableWidth -= barWidth;
    int bottom = height;
    if (availableWidth < neededWidth)
        bottom -= barHeight;
    if (bottom - fixedHeight < neededHeight) {
        bars.vertical = true;
        bars.vMax = neededHeight - 1;
        bars.vPage = bottom - fixedHeight;
    }
    if (availableWidth < neededWidth) {
        bars.horizontal = true;
        bars.hMax = neededWidth - 1;
        bars.hPage = availableWidth;
    }
    return bars;
}

int ScrollLineForward(const GridModel& grid, const GridClient& client, bool horizontal, int max)
{
    const Axis axis{grid, horizontal};
    const int pos = axis.Position(client);
    if (pos >= max || axis.Count() == 0)
        return pos;
    int index = axis.FirstShown(pos);
    // A hidden column would add 0 and leave scrolling stuck, so the next one with a size is used.
    while (axis.Size(index) == 0 && index < axis.Count() - 1)
        ++index;
    return std::min(pos + axis.Size(index), max);
}

int ScrollLineBack(const GridModel& grid, const GridClient& client, bool horizontal)
{
    const Axis axis{grid, horizontal};
    const int pos = axis.Position(client);
    const int first = axis.FirstShown(pos);
    if (pos <= 0 || first <= axis.Fixed())
        return pos;
    int index = first - 1;
    while (index > axis.Fixed() && axis.Size(index) == 0)
        --index;
    // A position between two edges can be smaller than the size taken off: 10 - 40 gives 0.
    return std::max(0, pos - axis.Size(index));
}

GridClient EnsureVisiblePositions(const GridModel& grid, GridClient client, const GridScrollBars& bars,
                                  int row, int col)
{
    // Moves one line and tells whether the position changed, which is what ends the loops at the
    // bottom.
    const auto step = [&](bool horizontal, bool forward) {
        int& pos = horizontal ? client.hPos : client.vPos;
        const int before = pos;
        pos = forward ? ScrollLineForward(grid, client, horizontal, horizontal ? bars.hMax : bars.vMax)
                      : ScrollLineBack(grid, client, horizontal);
        return pos != before;
    };
    const CCellRange visible = GridGeometry(grid, client).GetVisibleNonFixedCellRange();
    for (int c = visible.maxCol + 1; c <= col; ++c)
        if (grid.GetColumnWidth(c) > 0)
            step(true, true);
    for (int c = visible.minCol - 1; c >= col; --c)
        if (grid.GetColumnWidth(c) > 0)
            step(true, false);
    for (int r = visible.maxRow + 1; r <= row; ++r)
        if (grid.GetRowHeight(r) > 0)
            step(false, true);
    for (int r = visible.minRow - 1; r >= row; --r)
        if (grid.GetRowHeight(r) > 0)
            step(false, false);
    // A cell still sticking out moves in further, as long as scrolling gets anywhere.
    GridRect rect;
    // The step comes last, so it runs only while the cell sticks out and has not yet reached the
    // fixed columns, where going on would scroll it away. With a client of 130 and columns of 40,
    // one of them fixed, three steps put column 6 at 120 to 159; a fourth brings it to 80 to 119.
    while (bars.horizontal && GridGeometry(grid, client).GetCellRect(row, col, rect) &&
           rect.right > client.width && rect.left > Axis{grid, true}.FixedSize() && step(true, true)) {
    }
    while (bars.vertical && GridGeometry(grid, client).GetCellRect(row, col, rect) &&
           rect.bottom > client.height && rect.top > Axis{grid, false}.FixedSize() && step(false, true)) {
    }
    return client;
}

} // namespace quenmark
