/*
 * Keeps a pair of values inside limits and maps them to two thumbs and the bar between them.
 * Layout turns the current values into hit rectangles, Press picks a part by them, and Move and
 * Key write new values back and notify. The hit rectangles are a snapshot, so after a value
 * changes Layout must run again before the next Press.
 */
#include "controls/core/range_slider_model.h"

#include <algorithm>
#include <utility>

namespace controls {

namespace {

bool Contains(const orbisk::ImageRect& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

} // namespace

void RangeSliderModel::SetMinMax(double min, double max)
{
    if (min > max)
        std::swap(min, max);
    m_Min = min;
    m_Max = max;
    Normalise();
}

// A range already inside the limits is stored without a notification; only corrections in
// Normalise report.
void RangeSliderModel::SetRange(double left, double right)
{
    m_Left = left;
    m_Right = right;
    Normalise();
}

void RangeSliderModel::Normalise()
{
    // An end pulled in can overtake the other, which then follows it: 1.5 to 2.0 in limits 0 to 1
    // becomes 1 to 1, right reported before left.
    if (m_Min > m_Left) {
        m_Left = m_Min;
        Changed(kRangeLeft);
        if (m_Left > m_Right) {
            m_Right = m_Left;
            Changed(kRangeRight);
        }
    }
    if (m_Right > m_Max) {
        m_Right = m_Max;
        Changed(kRangeRight);
        if (m_Left > m_Right) {
            m_Left = m_Right;
            Changed(kRangeLeft);
        }
    }
}

void RangeSliderModel::Changed(int part)
{
    if (m_Notify)
        m_Notify(part);
}

void RangeSliderModel::Layout(int width, int height)
{
    m_Height = height;
    // Set before the frames are taken, as they read it: height 20 gives 15, and width 200 then
    // leaves 170 pixels for values.
    m_ArrowWidth = 3 * height / 4;
    m_UsableWidth = width - 2 * m_ArrowWidth;
    const orbisk::ImageRect left = LeftThumbFrame();
    const orbisk::ImageRect right = RightThumbFrame();
    m_LeftHit = {left.left + 1, left.top + 1, left.right - 2, left.bottom - 2};
    m_RightHit = {right.left + 1, right.top + 1, right.right - 2, right.bottom - 2};
}

int RangeSliderModel::Pixel(double value) const
{
    // An empty value range has nowhere to go but the left end.
    if (m_Max <= m_Min)
        return 0;
    return static_cast<int>((value - m_Min) / (m_Max - m_Min) * m_UsableWidth + 0.5);
}

orbisk::ImageRect RangeSliderModel::LeftThumbFrame() const
{
    const int x = Pixel(m_Left);
    return {x, 0, x + m_ArrowWidth, m_Height};
}

orbisk::ImageRect RangeSliderModel::RightThumbFrame() const
{
    const int x = Pixel(m_Right);
    // One arrow width further on than the left thumb, so thumbs at equal values stand side by
    // side.
    return {x + m_ArrowWidth, 0, x + 2 * m_ArrowWidth, m_Height};
}

orbisk::ImageRect RangeSliderModel::BarFrame() const
{
    return {Pixel(m_Left) + m_ArrowWidth + 1, 1, Pixel(m_Right) + m_ArrowWidth, m_Height - 1};
}

bool RangeSliderModel::Press(int x, int y)
{
    if (m_Dragging >= 0)
        return false;
    const orbisk::ImageRect bar{m_LeftHit.right + 1, 0, m_RightHit.left - 1, m_Height};
    const orbisk::ImageRect* parts[] = {&m_LeftHit, &m_RightHit, &bar};
    for (int part = kRangeLeft; part <= kRangeBar; ++part) {
        const orbisk::ImageRect& r = *parts[part];
        if (Contains(r, x, y)) {
            m_Dragging = part;
            // How far from the part's centre it was grabbed; Move subtracts this so that the part
            // does not jump to the mouse.
            m_DragOffsetX = x - (r.left + r.right) / 2;
            return true;
        }
    }
    return false;
}

void RangeSliderModel::Move(int x)
{
    if (m_Dragging < 0 || m_UsableWidth <= 0)
        return;
    const int p = x - m_DragOffsetX;
    const double span = m_Max - m_Min;
    const auto value = [&](int pixel) { return static_cast<double>(pixel) / m_UsableWidth * span + m_Min; };
    if (m_Dragging == kRangeLeft) {
        // The pixel p is the thumb's centre, and half an arrow back is its left edge, which maps
        // to the value. For the right thumb that distance is one and a half arrows.
        m_Left = std::max(std::min(value(p - m_ArrowWidth / 2), m_Right), m_Min);
        Changed(kRangeLeft);
    } else if (m_Dragging == kRangeRight) {
        const double before = m_Right;
        m_Right = std::min(std::max(value(p - 3 * m_ArrowWidth / 2), m_Left), m_Max);
        Changed(m_Right != before ? kRangeRight : kRangeLeft);
    } else {
        const double centre = value(p - m_ArrowWidth);
        // Taken before the ends move, so a bar pushed past a limit keeps its width: 0.6 to 0.9
        // stops at 0.7 to 1.0.
        const double width = m_Right - m_Left;
        m_Left = centre - width / 2;
        m_Right = centre + width / 2;
        if (m_Left <= m_Min) {
            m_Left = m_Min;
            m_Right = m_Min + width;
        }
        if (m_Right >= m_Max) {
            m_Right = m_Max;
            m_Left = m_Max - width;
        }
        Changed(kRangeBar);
    }
}

void RangeSliderModel::Key(bool increase, bool shift)
{
    if (m_UsableWidth <= 0)
        return;
    // One pixel's worth of value; it is 0 when the limits are equal, and the divisions below could
    // not use it.
    const double step = (m_Max - m_Min) / m_UsableWidth;
    if (step == 0)
        return;
    int left = static_cast<int>((m_Left - m_Min) / step + 0.5);
    int right = static_cast<int>((m_Right - m_Min) / step + 0.5);
    const int delta = increase ? 1 : -1;
    if (!shift)
        left += delta;
    right += delta;
    // The ends never cross: Shift+Left stops where the right end meets the left.
    if (left >= 0 && right <= m_UsableWidth && right >= left) {
        // Both ends are stored or neither, so a range at a limit is not squeezed. Stored values
        // land on whole pixels.
        m_Left = left * step + m_Min;
        m_Right = right * step + m_Min;
    }
    // Sent even when the step was refused.
    Changed(shift ? kRangeLeft : kRangeBar);
}

} // namespace controls
