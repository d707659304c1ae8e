/*
 * Gives cells with a box or button their text room, their size and their reaction to clicks. The
 * cell keeps the rectangle it was last drawn in; a click arrives relative to the cell, is moved
 * into the coordinates of that rectangle and is tested against the box or the whole button. A hit
 * toggles the check and notifies through the grid, or runs the button's callback.
 */
#include "quenmark/controls/core/grid_cell_buttons.h"

#include "quenmark/controls/core/grid_model.h"

#include <algorithm>

namespace quenmark {

// ---- CGridCellBox -----------------------------------------------------------------

int CGridCellBox::BoxSide() const
{
    const GridModel* grid = GetGrid();
    return grid ? grid->SystemMetrics().hScrollArrowWidth : GridSystemMetrics{}.hScrollArrowWidth;
}

GridRect CGridCellBox::GetTextRect(const GridRect& rect) const
{
    GridRect text = CGridCellBase::GetTextRect(rect);
    // The shift stops at the right edge, so a narrow cell gets an empty text rectangle rather than
    // one whose left lies beyond its right.
    text.left = std::min(text.left + BoxSide() + 2 * GetMargin(), text.right);
    return text;
}

GridExtent CGridCellBox::GetCellExtent(const GridTextMetrics* metrics) const
{
    GridExtent size = CGridCellBase::GetCellExtent(metrics);
    const int box = BoxSide() + 2 * GetMargin();
    size.width += box;
    size.height = std::max(size.height, box);
    return size;
}

GridPoint CGridCellBox::InDrawnRect(const GridPoint& pointInCell) const
{
    return {pointInCell.x + m_Drawn.left, pointInCell.y + m_Drawn.top};
}

bool CGridCellBox::Contains(const GridRect& rect, const GridPoint& point)
{
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

// ---- CGridCellCheck ----------------------------------------------------------------

int CGridCellCheck::SetCheck(int check)
{
    const int previous = m_Check;
    m_Check = check;
    if (HasBeenDrawn() && GetGrid())
        GetGrid()->RedrawCell(GetRow(), GetCol());
    return previous;
}

GridRect CGridCellCheck::GetCheckPlacement() const
{
    const GridRect& drawn = GetDrawnRect();
    const int side = BoxSide();
    const int margin = GetMargin();
    GridRect box{drawn.left + margin, drawn.top + margin, drawn.left + margin + side, drawn.top + margin + side};
    // Always 20 pixels wide, whatever the box side.
    const int centre = drawn.left + (drawn.right - drawn.left) / 2;
    box.left = centre - 10;
    box.right = centre + 10;
    // Drawn from 60 to 79 with side 16 and margin 3, the height 19 is less than 22, so the top
    // becomes 60 + 3 / 2 = 61 and the bottom 77.
    if (drawn.bottom - drawn.top < side + 2 * margin) {
        box.top = drawn.top + (drawn.bottom - drawn.top - side) / 2;
        box.bottom = box.top + side;
    }
    return box;
}

void CGridCellCheck::OnClick(const GridPoint& pointInCell)
{
    if (!Contains(GetCheckPlacement(), InDrawnRect(pointInCell)))
        return;
    // The new state is stored before the notification goes out: that names no box, so the owner
    // has to read the states to find the change.
    m_Check = m_Check ? 0 : 1;
    GridModel* grid = GetGrid();
    if (!grid)
        return;
    grid->RedrawCell(GetRow(), GetCol());
    grid->SendMessageToParent(0, 0, GVN_ENDLABELEDIT);
}

void CGridCellCheck::Reset()
{
    CGridCellBox::Reset();
    m_Check = 0;
}

// ---- CGridCellButton ---------------------------------------------------------------

void CGridCellButton::OnClick(const GridPoint& pointInCell)
{
    // An empty std::function throws when called, so a button without a callback has to ignore its
    // clicks.
    if (m_Callback && Contains(GetDrawnRect(), InDrawnRect(pointInCell)))
        m_Callback(GetRow());
}

} // namespace quenmark
