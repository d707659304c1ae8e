/*
 * A rectangle is held in two forms at once, as four edges and as a centre with half sizes, and
 * both setters refresh both forms together. Handle positions are worked out on demand from these
 * fields, so they need no update of their own. A drag changes copies of the edges and passes them
 * through SetEdges, which brings the centre form back in step.
 */
#include "display/resize_rect.h"

namespace orbisk {

ResizeRect::ResizeRect()
{
    SetCenter(1024, 1024, 500, 500);
}

void ResizeRect::SetCenter(int32_t centerX, int32_t centerY, int32_t halfWidth, int32_t halfHeight)
{
    m_CenterX = centerX;
    m_CenterY = centerY;
    m_HalfWidth = halfWidth;
    m_HalfHeight = halfHeight;
    m_Left = centerX - halfWidth;
    m_Right = centerX + halfWidth;
    m_Top = centerY - halfHeight;
    m_Bottom = centerY + halfHeight;
}

void ResizeRect::SetEdges(int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    m_Left = left;
    m_Right = right;
    m_Top = top;
    m_Bottom = bottom;
    // Integer division drops the odd pixel, so the edges stay exact while the centre form may be
    // off by one. Edges given in reverse order are kept as they are and make the half sizes
    // negative.
    m_CenterX = (left + right) / 2;
    m_CenterY = (top + bottom) / 2;
    m_HalfWidth = (right - left) / 2;
    m_HalfHeight = (bottom - top) / 2;
}

ResizeRect::HandlePoint ResizeRect::GetHandlePoint(int code) const
{
    const int32_t quarterLeft = (m_CenterX + m_Left) / 2;
    const int32_t quarterRight = (m_CenterX + m_Right) / 2;
    const int32_t quarterTop = (m_CenterY + m_Top) / 2;
    const int32_t quarterBottom = (m_CenterY + m_Bottom) / 2;
    HandlePoint point;
    switch (code) {
    case 0:
        point = {m_Left, m_Top};
        break;
    case 1:
        point = {m_Right, m_Top};
        break;
    case 2:
        point = {m_Right, m_Bottom};
        break;
    case 3:
        point = {m_Left, m_Bottom};
        break;
    case 4:
        point = {m_CenterX, m_Top};
        break;
    case 5:
        point = {m_Right, m_CenterY};
        break;
    case 6:
        point = {m_CenterX, m_Bottom};
        break;
    case 7:
        point = {m_Left, m_CenterY};
        break;
    case 8:
        point = {quarterLeft, m_Top};
        break;
    case 9:
        point = {quarterRight, m_Top};
        break;
    case 10:
        point = {m_Right, quarterTop};
        break;
    case 11:
        point = {m_Right, quarterBottom};
        break;
    case 12:
        point = {quarterRight, m_Bottom};
        break;
    case 13:
        point = {quarterLeft, m_Bottom};
        break;
    case 14:
        point = {m_Left, quarterBottom};
        break;
    case 15:
        point = {m_Left, quarterTop};
        break;
    default:
        // Leaves before the selection test, so asking for code 255 while nothing is selected still
        // gives an unselected (-1, -1).
        return point;
    }
    // Set after the switch, because each case assigns a whole new point whose selected flag is
    // false.
    point.selected = code == m_SelectedHandle;
    return point;
}

ColorRef ResizeRect::GetHandleColor(int code) const
{
    return code == m_SelectedHandle ? m_SelectedColor : m_Color;
}

void ResizeRect::MoveSelectedHandle(int32_t dx, int32_t dy)
{
    // Works on copies so that the centre and half sizes change together with the edges. Moving
    // handle 0 of the default rectangle by (30, 40) gives left 554 and top 564, and SetEdges then
    // puts the centre at (1039, 1044).
    int32_t left = m_Left;
    int32_t right = m_Right;
    int32_t top = m_Top;
    int32_t bottom = m_Bottom;
    switch (m_SelectedHandle) {
    case 0:
        left += dx, top += dy;
        break;
    case 1:
        right += dx, top += dy;
        break;
    case 2:
        right += dx, bottom += dy;
        break;
    case 3:
        left += dx, bottom += dy;
        break;
    case 4:
        top += dy;
        break;
    case 5:
        right += dx;
        break;
    case 6:
        bottom += dy;
        break;
    case 7:
        left += dx;
        break;
    default:
        return;
    }
    SetEdges(left, right, top, bottom);
}

} // namespace orbisk
