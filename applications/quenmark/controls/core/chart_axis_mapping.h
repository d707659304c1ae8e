#pragma once

#include "platform/checked_integer.h"
#include "quenmark/controls/core/chart_axis.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quenmark {

// An axis's ValueToScreen with its range and pixels read once: a drawing maps
// every point of a long test, and a call with the same reads for each value
// cost more than the mapping itself. Without an axis every value maps to 0.
class AxisPixelMapping
{
public:
    explicit AxisPixelMapping(const CChartAxisV2* axis)
        : m_Axis(axis), m_Min(axis ? axis->GetMin() : 0), m_Max(axis ? axis->GetMax() : 0),
          m_Discrete(axis && axis->IsDiscrete())
    {
        if (!axis)
            return;
        const int start = axis->GetStartPos();
        const int end = axis->GetEndPos();
        const int half = static_cast<int>(std::abs((end - start) * 0.5));
        m_Start = start;
        m_Middle = axis->IsHorizontal() ? start + half : start - half;
        m_Length = std::abs(end - start);
        m_Origin = axis->IsInverted() ? end : start;
        // Right along a horizontal axis, up (towards smaller pixels) along a vertical one.
        m_Sign = axis->IsHorizontal() != axis->IsInverted() ? 1 : -1;
    }

    // ValueToScreen: an empty range maps everything to the middle of the axis.
    int operator()(double value) const
    {
        if (!m_Axis)
            return 0;
        if (m_Min == m_Max)
            return m_Middle;
        return m_Discrete ? m_Axis->ValueToScreenDiscrete(value) : Standard(value);
    }

    // ValueToScreenStandard: an empty range has no scale, everything lies at the start.
    int Standard(double value) const
    {
        if (m_Max == m_Min)
            return m_Start;
        return m_Origin + m_Sign * ClampPixel(std::floor(m_Length * (value - m_Min) / (m_Max - m_Min)));
    }

private:
    // Pixels far off the screen are kept within what an int and the painter take.
    static int ClampPixel(double value)
    {
        constexpr double kPixelLimit = 1e8;
        if (std::isnan(value))
            return 0;
        return orbisk::CheckedInteger<int>(std::clamp(value, -kPixelLimit, kPixelLimit)).value_or(0);
    }

    const CChartAxisV2* m_Axis;
    double m_Min;
    double m_Max;
    bool m_Discrete;
    int m_Start = 0;
    int m_Middle = 0;
    int m_Length = 0;
    int m_Origin = 0;
    int m_Sign = 1;
};

} // namespace quenmark
