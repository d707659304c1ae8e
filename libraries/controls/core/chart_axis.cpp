#include "controls/core/chart_axis.h"

#include "platform/checked_integer.h"
#include "platform/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace controls {

namespace {

// Pixel offsets far outside any window are cut, so that a value far off the
// range (or an empty range) never overflows an int.
constexpr double kFarPixels = 1.0e6;

// Digits before the point, plus one for a sign; 0 counts as none at all, and
// so does an end that is no finite number (a scrolling axis pushed past a
// double by readings near ±1e308).
int DigitCount(double value)
{
    const std::optional<int> exponent = orbisk::CheckedInteger<int>(std::log10(std::fabs(value)));
    if (!exponent)
        return 0;
    const int digits = std::abs(*exponent) + 1;
    return value < 0.0 ? digits + 1 : digits;
}

} // namespace

CChartAxis::CChartAxis(bool horizontal, bool secondary) : m_Horizontal(horizontal), m_Secondary(secondary)
{
    m_Grid.m_Horizontal = horizontal;
    m_Label.m_Horizontal = horizontal;
}

void CChartAxis::SetMinMax(double min, double max)
{
    if (min > max)
        return;
    m_Min = min;
    m_Max = max;
    m_RangeSet = true;
}

void CChartAxis::RefreshTickIncrement(double s)
{
    const int spacing = ScaledPixels(m_Horizontal ? 25.0 : 20.0, s);
    const int n = spacing > 0 ? std::abs((m_EndPixel - m_StartPixel) / spacing) : 0;
    const double raw = (m_Max - m_Min) / n;
    // A span shorter than one spacing (raw infinite) or an empty range keeps
    // the step it had.
    if (n > 0 && raw > 0.0 && std::isfinite(raw)) {
        const int p = static_cast<int>(std::floor(std::log10(raw)));
        const double unit = std::pow(10.0, p);
        const int d = p < 0 ? -p : 0;
        bool found = false;
        for (const double factor : {1.0, 2.0, 5.0}) {
            if (factor * unit >= raw) {
                m_TickStep = factor * unit;
                m_Decimals = d;
                found = true;
                break;
            }
        }
        if (!found && 10.0 * unit >= raw) {
            m_TickStep = 10.0 * unit;
            m_Decimals = d > 0 ? d - 1 : 0;
        }
    }
    RefreshFirstTick();
    // A low plot still draws two values to read by: a step that leaves one
    // tick in the range comes down the 1-2-5 ladder (at most a tenth).
    for (int rung = 0; rung < 3 && m_Max > m_Min && m_TickStep > 0.0 && m_FirstTick + m_TickStep > m_Max;
         ++rung) {
        const double lower = std::pow(10.0, std::floor(std::log10(m_TickStep)));
        const double mantissa = std::round(m_TickStep / lower);
        m_TickStep = mantissa > 2.0 ? 2.0 * lower : mantissa > 1.0 ? lower : 0.5 * lower;
        m_Decimals = std::max(0, -static_cast<int>(std::floor(std::log10(m_TickStep))));
        RefreshFirstTick();
    }
}

void CChartAxis::RefreshFirstTick()
{
    // The smallest multiple of the step not below the minimum.
    if (m_TickStep == 0.0 || m_Min == 0.0) {
        m_FirstTick = 0.0;
        return;
    }
    double v = std::trunc(m_Min / m_TickStep) * m_TickStep;
    // A step below the resolution of the values cannot move them: stop there.
    if (m_Min > 0.0) {
        while (v < m_Min && v + m_TickStep > v)
            v += m_TickStep;
    } else if (m_Min < 0.0) {
        while (v > m_Min && v - m_TickStep < v)
            v -= m_TickStep;
        if (v != m_Min)
            v += m_TickStep;
    }
    m_FirstTick = v;
}

int CChartAxis::ValueToScreen(double value) const
{
    const double span = std::trunc(std::fabs(static_cast<double>(m_EndPixel) - m_StartPixel));
    double offset = std::floor((value - m_Min) * span / (m_Max - m_Min));
    if (std::isnan(offset))
        offset = 0.0; // an empty range: every value at the start
    offset = std::clamp(offset, -kFarPixels, kFarPixels);
    const int pixels = static_cast<int>(offset);
    return m_Horizontal ? m_StartPixel + pixels : m_StartPixel - pixels;
}

int CChartAxis::GetTickPos(int index) const
{
    return ValueToScreen(m_FirstTick + index * m_TickStep);
}

std::string CChartAxis::TickLabel(double value) const
{
    return orbisk::FormatFixed(value, m_Decimals);
}

int CChartAxis::ClipMargin(const ChartRect& chart, ChartRect& plot, double s) const
{
    if (!m_Visible || s <= 0.0)
        return 0;
    const ChartSize label = m_Label.GetSize(s);
    const int e8 = ScaledPixels(8.0, s);
    const int e13 = ScaledPixels(13.0, s);
    if (m_Horizontal) {
        const int thickness = e8 + e13 + label.height;
        const int w = ScaledPixels(6.0 * CharacterCount(TickLabel(m_Max)), s);
        plot.right = std::min(plot.right, chart.right - w / 2 - 3);
        if (m_Secondary)
            plot.top = std::max(plot.top, chart.top + thickness);
        else
            plot.bottom = std::min(plot.bottom, chart.bottom - thickness);
        return thickness;
    }
    const double widest = DigitCount(m_Max) > DigitCount(m_Min) ? m_Max : m_Min;
    const int w = ScaledPixels(6.0 * CharacterCount(TickLabel(widest)), s);
    const int thickness = w + label.width + e8 + 2;
    plot.top = std::max(plot.top, chart.top + 3 + e13 / 2);
    if (m_Secondary)
        plot.right = std::min(plot.right, chart.right - thickness);
    else
        plot.left = std::max(plot.left, chart.left + thickness);
    return thickness;
}

void CChartAxis::Draw(ChartCanvas& canvas, const ChartRect& plot)
{
    if (!m_Visible)
        return;
    const double s = canvas.Scale();
    const ChartPen pen{{224, 224, 224}, 1, kPenSolid};
    const ChartSize label = m_Label.GetSize(s);
    const int mid = std::abs((m_StartPixel + m_EndPixel) / 2);
    const ChartRect& r = m_Rect;
    if (m_Horizontal) {
        const int y = m_Secondary ? r.top + 2 : r.top + label.height + 2;
        m_Label.SetPosition(mid - label.width / 2, y, s);
    } else {
        const int x = m_Secondary ? r.right - label.width - 2 : r.left;
        // Centred on the plot, but moved into the axis's height as far as it
        // fits there: a plot high in a low chart would push it out at the top.
        const int bottom = label.height >= r.Height()
                               ? (r.top + r.bottom + label.height) / 2
                               : std::clamp(mid + label.height / 2, r.top + label.height, r.bottom);
        m_Label.SetPosition(x, bottom, s);
    }
    m_Label.Draw(canvas);

    if (m_Horizontal) {
        const int y = m_Secondary ? r.bottom - 1 : r.top + 1;
        canvas.DrawLine({m_StartPixel, y}, {m_EndPixel, y}, pen);
    } else {
        const int x = m_Secondary ? r.left + 1 : r.right - 1;
        canvas.DrawLine({x, m_StartPixel}, {x, m_EndPixel}, pen);
    }
    int ticks = 0;
    if (m_Min == m_Max) {
        // An empty range: one tick in the middle of the axis.
        const int middle = std::abs(m_EndPixel - m_StartPixel) / 2;
        DrawTick(canvas, pen, m_Horizontal ? m_StartPixel + middle : m_StartPixel - middle, TickLabel(m_Min),
                 true);
    } else {
        ticks = DrawTicks(canvas, pen);
    }

    m_Grid.m_Rect = plot;
    m_Grid.m_TickCount = ticks;
    m_Grid.Draw(canvas, *this);
}

int CChartAxis::DrawTicks(ChartCanvas& canvas, const ChartPen& pen)
{
    // More ticks than pixels cannot be told apart; a step kept from a much
    // smaller range would otherwise draw without end.
    const int limit = std::abs(m_EndPixel - m_StartPixel) + 1;
    // Each tick counted from the first, not added up: the sum of many
    // rounded steps lands past the maximum and loses its tick (1.0 of 0 to 1
    // in steps of 0.05).
    const double last = m_Max + std::abs(m_TickStep) * 1e-9;
    int count = 0;
    double previous = 0;
    while (count < limit) {
        const double v = m_FirstTick + count * m_TickStep;
        if (v > last || (count > 0 && v <= previous))
            break;
        DrawTick(canvas, pen, ValueToScreen(v), TickLabel(v), false);
        previous = v;
        ++count;
    }
    return count;
}

void CChartAxis::DrawTick(ChartCanvas& canvas, const ChartPen& pen, int p, const std::string& text,
                          bool middle) const
{
    const double s = canvas.Scale();
    const ChartRect& r = m_Rect;
    const int labelWidth = m_Label.GetSize(s).width;
    // A regular tick label is centred at 3 pixels a character, the middle
    // tick's at the estimated width.
    const int len = CharacterCount(text);
    const int half = middle ? ScaledPixels(6.0 * len, s) / 2 : 3 * len;
    ChartPoint at;
    if (m_Horizontal && !m_Secondary) {
        canvas.DrawLine({p, r.top + 1}, {p, r.top + 4}, pen);
        at = {p - half, r.top + 5};
    } else if (m_Horizontal) {
        canvas.DrawLine({p, r.bottom - 1}, {p, r.bottom - 4}, pen);
        at = {p - half, middle ? r.bottom - 5 : r.bottom - 18};
    } else if (!m_Secondary) {
        canvas.DrawLine({r.right - 1, p}, {r.right - 4, p}, pen);
        at = {r.left + labelWidth + (middle ? 2 : 4), p - 6};
    } else {
        canvas.DrawLine({r.left + 1, p}, {r.left + 4, p}, pen);
        at = {r.left + 6, p - 6};
    }
    canvas.DrawText(at, text, m_TickFont, false);
}

} // namespace controls
