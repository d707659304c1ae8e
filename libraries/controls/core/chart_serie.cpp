/*
 * Keeps a series' points in a fixed ring and lets each stored point move the two axes it is
 * plotted on. AddPoint thins, stores, then scrolls or grows the ranges and writes them back while
 * the chart owes a full redraw; RefreshNewPoints afterwards tells whether there is something to
 * paint. The public methods here take the chart's mutex themselves, while Stored, ScreenPoints,
 * UpdateAutoAxes and PointsSinceDrawPosition expect the caller to hold it.
 */
#include "controls/core/chart_serie.h"

#include "controls/core/chart_model.h"

#include <cmath>

namespace controls {

namespace {

// Moves a scrolling range, keeping its span, so that it ends at `value`.
bool Scroll(double value, double& min, double& max)
{
    // Taken before either end moves: 0 to 60 with the value 75 becomes 15 to 75.
    const double span = max - min;
    if (value > max) {
        min = value - span;
        max = value;
        return true;
    }
    if (value < min) {
        min = value;
        max = value + span;
        return true;
    }
    return false;
}

// Widens an automatic range past `value` so that the series' lowest and
// highest points lie a tenth of the new span inside it: the data's edge (a
// hold's plateau, or a first point the later ones never pass) is drawn inside
// the plot and not on its frame. The first point of a series makes an empty
// range that point; `seen` is the range of the series' points so far.
bool Grow(double value, bool firstPoint, ChartValueRange& seen, double& min, double& max)
{
    // Updated even when the axis need not move, so that a later growth also gives headroom to
    // points that were inside the range when they came.
    seen = firstPoint ? ChartValueRange{value, value}
                      : ChartValueRange{std::fmin(seen.low, value), std::fmax(seen.high, value)};
    if (firstPoint && min == max && min != value) {
        min = max = value;
        return true;
    }
    if (min <= value && value <= max)
        return false;
    // Tenths first: the span of two huge values would overflow.
    const double headroom = std::fmax(max, seen.high) / 10.0 - std::fmin(min, seen.low) / 10.0;
    // With the axis at 5 to 5 and points 5 and 7, headroom is 0.7 - 0.5 = 0.2 and the axis becomes
    // 4.8 to 7.2.
    const double low = seen.low - headroom;
    const double high = seen.high + headroom;
    // The old edge takes part, so growing never narrows the axis. Where the headroom would
    // overflow to infinity, the edge falls back to the data's own extreme.
    min = std::fmin(min, std::isfinite(low) ? low : seen.low);
    max = std::fmax(max, std::isfinite(high) ? high : seen.high);
    return true;
}

void Track(double value, double& min, double& max)
{
    if (value < min)
        min = value;
    else if (value > max)
        max = value;
}

} // namespace

// The ring has its full size from the start, so AddPoint writes slots by index and never
// reallocates.
CChartSerie::CChartSerie(ChartModel& owner, int kind)
    : m_Owner(owner), m_Kind(kind), m_Ring(kRingSize), m_HorizontalAxis(ChartModel::kBottomAxis),
      m_VerticalAxis(ChartModel::kLeftAxis)
{
}

void CChartSerie::AddPoint(double x, double y)
{
    // Checked first because a NaN makes the thinning comparisons false and would be stored.
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    const std::lock_guard lock(m_Owner.m_Mutex);
    CChartAxis& xAxis = m_Owner.m_Axes[static_cast<size_t>(m_HorizontalAxis)];
    CChartAxis& yAxis = m_Owner.m_Axes[static_cast<size_t>(m_VerticalAxis)];
    // A point is dropped only when it is close in both directions. The comparison is strict, so an
    // axis with an empty range drops nothing. The count test keeps the first two points of a
    // series: Clear leaves m_LastX and m_LastY as they were, and a first point must not be
    // measured against them.
    if (std::fabs(x - m_LastX) < std::fabs((xAxis.m_Max - xAxis.m_Min) / 500.0) &&
        std::fabs(y - m_LastY) < std::fabs((yAxis.m_Max - yAxis.m_Min) / 300.0) && (m_Wrapped || m_Count > 1))
        return;

    m_Ring[static_cast<size_t>(m_Count)] = {x, y};
    // At the end of the ring the next slot is 0 again, and from then on m_Wrapped alone tells a
    // full ring from an empty one.
    if (++m_Count == kRingSize) {
        m_Count = 0;
        m_Wrapped = true;
    }
    m_LastX = x;
    m_LastY = y;
    // These extremes serve UpdateAutoAxes; the growth below works from m_XSeen and m_YSeen
    // instead.
    if (yAxis.m_Automatic)
        Track(y, m_YMin, m_YMax);
    if (xAxis.m_Automatic)
        Track(x, m_XMin, m_XMax);

    // Scroll and Grow work on copies, and the axes themselves are written only at the end.
    double xMin = xAxis.m_Min, xMax = xAxis.m_Max;
    double yMin = yAxis.m_Min, yMax = yAxis.m_Max;
    bool changed = false;
    if (xAxis.m_Scrolling)
        changed |= Scroll(x, xMin, xMax);
    if (yAxis.m_Scrolling)
        changed |= Scroll(y, yMin, yMax);
    // True again after Clear, which restarts the seen ranges. After ClearToLastPoint the next
    // point makes the count 2, so the seen ranges carry on.
    const bool firstPoint = !m_Wrapped && m_Count == 1;
    if (xAxis.m_Automatic)
        changed |= Grow(x, firstPoint, m_XSeen, xMin, xMax);
    if (yAxis.m_Automatic)
        changed |= Grow(y, firstPoint, m_YSeen, yMin, yMax);
    if (changed)
        m_Owner.m_FullRedraw = true;
    // Until the chart has redrawn, every point writes the ranges it saw.
    if (m_Owner.m_FullRedraw) {
        if (yMin <= yMax)
            yAxis.SetMinMax(yMin, yMax);
        if (xMin <= xMax)
            xAxis.SetMinMax(xMin, xMax);
    }
}

// Only the positions are reset: the old values stay in their slots, out of reach while the stored
// count is 0. The tracked extremes and axis ranges stay too, and no redraw is requested.
void CChartSerie::Clear()
{
    const std::lock_guard lock(m_Owner.m_Mutex);
    m_Count = 0;
    m_DrawPosition = 0;
    m_Wrapped = false;
}

void CChartSerie::ClearToLastPoint()
{
    const std::lock_guard lock(m_Owner.m_Mutex);
    // An empty series has no newest point to keep.
    if (StoredCount() == 0)
        return;
    // The newest point lies just before m_Count. Adding the ring size keeps the index from going
    // negative: with m_Count 0 it is slot 3599.
    m_Ring[0] = m_Ring[static_cast<size_t>((m_Count + kRingSize - 1) % kRingSize)];
    m_Count = 1;
    m_Wrapped = false;
    m_DrawPosition = 0;
    m_Owner.m_FullRedraw = true;
}

bool CChartSerie::RefreshNewPoints()
{
    const std::lock_guard lock(m_Owner.m_Mutex);
    // Called on its own line so that a pending full redraw cannot short-circuit it and leave the
    // draw position behind. The redraw flag is only read here, not cleared.
    const bool newPoints = AdvanceDrawPosition() > 0;
    return newPoints || m_Owner.m_FullRedraw;
}

int CChartSerie::PointsSinceDrawPosition() const
{
    // With the draw position at 3598 and m_Count at 2, -3596 + 3600 gives 4 points. Equal
    // positions count as none, even after a whole lap.
    int n = m_Count - m_DrawPosition;
    if (m_Count < m_DrawPosition)
        n += kRingSize;
    return n;
}

// The points already stored are drawn against the new axis, but its range moves only with later
// points or UpdateAutoAxes. The extremes gathered so far are carried over.
bool CChartSerie::SetHorizontalAxis(bool secondary)
{
    const std::lock_guard lock(m_Owner.m_Mutex);
    m_HorizontalAxis = secondary ? ChartModel::kTopAxis : ChartModel::kBottomAxis;
    return true;
}

bool CChartSerie::SetVerticalAxis(bool secondary)
{
    const std::lock_guard lock(m_Owner.m_Mutex);
    m_VerticalAxis = secondary ? ChartModel::kRightAxis : ChartModel::kLeftAxis;
    return true;
}

const ChartValue& CChartSerie::Stored(int k) const
{
    // In a full ring the slot to be overwritten next holds the oldest point: with m_Count 1, k = 0
    // is slot 1 and k = 3599 is slot 0.
    const int slot = m_Wrapped ? (m_Count + k) % kRingSize : k;
    return m_Ring[static_cast<size_t>(slot)];
}

std::vector<ChartValue> CChartSerie::GetPoints() const
{
    const std::lock_guard lock(m_Owner.m_Mutex);
    std::vector<ChartValue> points;
    points.reserve(static_cast<size_t>(StoredCount()));
    for (int k = 0; k < StoredCount(); ++k)
        points.push_back(Stored(k));
    return points;
}

// The next slot to write, not the number of stored points: after 3601 stored points it is 1.
int CChartSerie::GetCount() const
{
    const std::lock_guard lock(m_Owner.m_Mutex);
    return m_Count;
}

bool CChartSerie::IsWrapped() const
{
    const std::lock_guard lock(m_Owner.m_Mutex);
    return m_Wrapped;
}

int CChartSerie::GetDrawPosition() const
{
    const std::lock_guard lock(m_Owner.m_Mutex);
    return m_DrawPosition;
}

void CChartSerie::UpdateAutoAxes()
{
    // Without points the extremes are still 0 or left from before a Clear, and must not move the
    // axes.
    if (StoredCount() == 0)
        return;
    auto update = [](CChartAxis& axis, double min, double max) {
        if (!axis.m_Automatic)
            return;
        // A range already set is only widened: extremes of 0 to 7 on an axis of 2 to 9 give 0 to
        // 9.
        if (axis.m_RangeSet) {
            min = std::fmin(min, axis.m_Min);
            max = std::fmax(max, axis.m_Max);
        }
        axis.SetMinMax(min, max);
    };
    update(m_Owner.m_Axes[static_cast<size_t>(m_VerticalAxis)], m_YMin, m_YMax);
    update(m_Owner.m_Axes[static_cast<size_t>(m_HorizontalAxis)], m_XMin, m_XMax);
}

std::vector<ChartPoint> CChartSerie::ScreenPoints() const
{
    const CChartAxis& xAxis = m_Owner.m_Axes[static_cast<size_t>(m_HorizontalAxis)];
    const CChartAxis& yAxis = m_Owner.m_Axes[static_cast<size_t>(m_VerticalAxis)];
    std::vector<ChartPoint> points;
    points.reserve(static_cast<size_t>(StoredCount()));
    for (int k = 0; k < StoredCount(); ++k) {
        const ChartValue& value = Stored(k);
        points.push_back({xAxis.ValueToScreen(value.x), yAxis.ValueToScreen(value.y)});
    }
    return points;
}

} // namespace controls
