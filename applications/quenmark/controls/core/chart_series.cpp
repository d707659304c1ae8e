/*
 * Holds the points of a chart's series and works out, in screen pixels, what a line series draws
 * and whether the mouse hits it. New points are stored, put in order and measured before the axes
 * are refitted and the chart is asked to redraw. Drawing and hit testing share one index range:
 * for ordered points it is found by binary search from the axis limits, then widened by a point on
 * each side. A whole drawing records the index it ended with, and an incremental drawing goes on
 * from there.
 */
#include "quenmark/controls/core/chart_series.h"

#include "quenmark/controls/core/chart_axis.h"
#include "quenmark/controls/core/chart_axis_mapping.h"
#include "quenmark/controls/core/chart_model.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>

namespace quenmark {

namespace {

// One counter serves the series of every chart. It is atomic, so series created on different
// threads still get different ids.
std::atomic<unsigned> g_NextSerieId{0};

} // namespace

CChartSerieV2::CChartSerieV2(ChartModelV2* parent) : m_Parent(parent), m_Id(g_NextSerieId++) {}

// Leaves both axes' lists, which would otherwise keep a dangling pointer. The axes must therefore
// still exist when a series is destroyed.
CChartSerieV2::~CChartSerieV2()
{
    if (m_HorizontalAxis)
        m_HorizontalAxis->RemoveSeries(this);
    if (m_VerticalAxis)
        m_VerticalAxis->RemoveSeries(this);
}

// A series without a chart can still be changed: its setters then just store the value.
void CChartSerieV2::Refresh() const
{
    if (m_Parent)
        m_Parent->RefreshCtrl();
}

void CChartSerieV2::SetName(const std::string& name)
{
    m_Name = name;
    Refresh();
}

void CChartSerieV2::SetColor(ColorRef colour)
{
    m_Colour = colour;
    Refresh();
}

void CChartSerieV2::SetVisible(bool visible)
{
    m_Visible = visible;
    Refresh();
}

void CChartSerieV2::SetShadow(bool shadow)
{
    m_Shadow = shadow;
    Refresh();
}

void CChartSerieV2::SetShadowColor(ColorRef colour)
{
    m_ShadowColour = colour;
    Refresh();
}

void CChartSerieV2::SetShadowDepth(int depth)
{
    m_ShadowDepth = depth;
    Refresh();
}

// Sets the pointers only. The axes' own lists are not touched here, although the destructor
// removes the series from them.
void CChartSerieV2::SetAxes(CChartAxisV2* horizontal, CChartAxisV2* vertical)
{
    m_HorizontalAxis = horizontal;
    m_VerticalAxis = vertical;
}

void CChartSerieV2::RefreshAutoAxes(bool refresh)
{
    if (!m_Parent)
        return;
    // Holds back redraws until both ranges are new; otherwise a redraw could show one axis
    // refitted and the other not. Nothing returns between here and the unlock, so the lock count
    // stays balanced.
    m_Parent->EnableRefresh(false);
    if (m_HorizontalAxis)
        m_HorizontalAxis->RefreshAutoAxis();
    if (m_VerticalAxis)
        m_VerticalAxis->RefreshAutoAxis();
    if (refresh)
        m_Parent->RefreshCtrl();
    m_Parent->EnableRefresh(true);
}

// Builds both mappings anew for each call, which suits single points; Polyline keeps one pair for
// its whole loop.
ChartPoint CChartSerieV2::ValueToScreen(double x, double y) const
{
    return {AxisPixelMapping(m_HorizontalAxis)(x), AxisPixelMapping(m_VerticalAxis)(y)};
}

bool CChartSerieV2::OnMouseEvent(int event, ChartPoint point)
{
    if (!m_MouseListener)
        return false;
    // Moves and all other events have separate switches. Testing them before the hit test spares a
    // walk over the points on every mouse move nobody wants.
    if (event == kMouseMove ? !m_NotifyMoves : !m_NotifyClicks)
        return false;
    int index = -1;
    if (!IsPointOnSerie(point, index))
        return false;
    m_MouseListener->OnMouseEventSeries(event, point.x, point.y, this, index);
    return true;
}

// ---- x/y points ---------------------------------------------------------------------

void CChartXYSerieV2::SetPoints(const double* x, const double* y, size_t count)
{
    // Reserved, not resized: a long test's points would be zeroed only to be overwritten.
    m_Points.clear();
    m_Points.reserve(count);
    for (size_t i = 0; i < count; ++i)
        m_Points.push_back({x[i], y[i], 0});
    Sort();
    if (!m_Points.empty()) {
        // Starts from a real point, not from 0, which would wrongly become the minimum of data
        // such as 5..7. For an empty series the old extremes stay, but the getters return false
        // then.
        m_XMin = m_XMax = m_Points.front().x;
        m_YMin = m_YMax = m_Points.front().y;
        for (const SChartXYPointV2& point : m_Points) {
            m_XMin = std::min(m_XMin, point.x);
            m_XMax = std::max(m_XMax, point.x);
            m_YMin = std::min(m_YMin, point.y);
            m_YMax = std::max(m_YMax, point.y);
        }
    }
    // Comes last, because the axes ask the series for its extremes and those must belong to the
    // new points.
    RefreshAutoAxes(true);
}

void CChartXYSerieV2::SetPoints(const std::vector<double>& x, const std::vector<double>& y)
{
    // The shorter vector sets the count, so surplus values of the longer one are ignored: three x
    // and two y make two points.
    SetPoints(x.data(), y.data(), std::min(x.size(), y.size()));
}

void CChartXYSerieV2::Sort()
{
    // Points over time come in order: checking costs a fraction of sorting.
    const auto sort = [this](auto before) {
        // Points with equal keys count as sorted, so input already in order keeps its sequence.
        // Once std::sort runs, the order among equal keys is unspecified.
        if (!std::is_sorted(m_Points.begin(), m_Points.end(), before))
            std::sort(m_Points.begin(), m_Points.end(), before);
    };
    if (m_Ordering == kOrderByX)
        sort([](const SChartXYPointV2& a, const SChartXYPointV2& b) { return a.x < b.x; });
    else if (m_Ordering == kOrderByY)
        sort([](const SChartXYPointV2& a, const SChartXYPointV2& b) { return a.y < b.y; });
}

// Reorders the stored points without asking for a redraw. Switching to kNoOrdering keeps their
// present order; the order they were given in is not restored.
void CChartXYSerieV2::SetSeriesOrdering(int ordering)
{
    m_Ordering = ordering;
    Sort();
}

// Unordered points all have key 0, which no search can use; GetVisiblePoints returns before
// searching in that case.
double CChartXYSerieV2::Key(size_t index) const
{
    if (m_Ordering == kOrderByX)
        return m_Points[index].x;
    return m_Ordering == kOrderByY ? m_Points[index].y : 0;
}

ChartPoint CChartXYSerieV2::GetPointScreenCoord(size_t index) const
{
    return index < m_Points.size() ? ValueToScreen(m_Points[index].x, m_Points[index].y) : ChartPoint{};
}

bool CChartXYSerieV2::GetSerieXMinMax(double& minimum, double& maximum) const
{
    if (!m_Visible || m_Points.empty())
        return false;
    // Answers from the extremes SetPoints stored, so an axis can ask without a walk over the
    // points.
    minimum = m_XMin;
    maximum = m_XMax;
    return true;
}

bool CChartXYSerieV2::GetSerieYMinMax(double& minimum, double& maximum) const
{
    if (!m_Visible || m_Points.empty())
        return false;
    minimum = m_YMin;
    maximum = m_YMax;
    return true;
}

// Needs low <= high, both valid indexes, and ascending keys. The result may lie on either side of
// the value: with keys 0, 50, 100 the value 25 gives index 0, but 75 gives index 2. Each bound is
// tested before it moves, so low never passes high and middle - 1 cannot wrap below 0.
size_t CChartXYSerieV2::BinarySearch(double value, size_t low, size_t high) const
{
    while (true) {
        const size_t middle = low + (high - low) / 2;
        if (Key(middle) > value) {
            if (low >= middle)
                return low;
            high = middle - 1;
        } else {
            if (middle >= high)
                return high;
            low = middle + 1;
        }
    }
}

void CChartXYSerieV2::GetBezierControlPoints(const std::vector<double>& knots, std::vector<double>& first,
                                             std::vector<double>& second)
{
    first.clear();
    second.clear();
    // Fewer than two knots make no segment, so both results stay empty.
    if (knots.size() < 2)
        return;
    const size_t n = knots.size() - 1;
    if (n == 1) {
        // One segment is straight: its control points lie a third and two
        // thirds along it, wherever the knots are.
        first.push_back((2 * knots[0] + knots[1]) / 3);
        // For knots 0 and 3 the first control point is 1 and the second 2 * 1 - 0 = 2.
        second.push_back(2 * first[0] - knots[0]);
        return;
    }
    // The first control points solve a tridiagonal system (diagonal 2, 4 ... 4, 2).
    std::vector<double> rhs(n);
    rhs[0] = knots[0] + 2 * knots[1];
    for (size_t i = 1; i + 1 < n; ++i)
        rhs[i] = 4 * knots[i] + 2 * knots[i + 1];
    rhs[n - 1] = 3 * knots[n - 1];
    first.resize(n);
    std::vector<double> factor(n);
    double b = 2;
    first[0] = rhs[0] / b;
    // Forward elimination: b is the current pivot and factor[i] the reciprocal of the previous
    // one, kept for the back substitution. The pivots begin with 2 and never fall below 1.5, so no
    // division is by zero.
    for (size_t i = 1; i < n; ++i) {
        factor[i] = 1 / b;
        b = (i + 1 < n ? 4.0 : 2.0) - factor[i];
        first[i] = (rhs[i] - first[i - 1]) / b;
    }
    // Back substitution from n - 2 down to 0, as the last value is already final. Testing before
    // decrementing keeps the unsigned index from wrapping.
    for (size_t i = n - 1; i-- > 0;)
        first[i] -= factor[i + 1] * first[i + 1];
    second.resize(n);
    // Mirrors the next segment's first control point in the knot between them, so the curve passes
    // through that knot without a corner.
    for (size_t i = 0; i + 1 < n; ++i)
        second[i] = 2 * knots[i + 1] - first[i + 1];
    second[n - 1] = (knots[n] + first[n - 1]) / 2;
}

bool CChartXYSerieV2::GetVisiblePoints(size_t& first, size_t& last) const
{
    // Returning here also protects the searches below, where the size less one would wrap for an
    // empty series.
    if (m_Points.empty())
        return false;
    const size_t count = m_Points.size();
    // Without an order points in view may be anywhere, so the whole series counts as visible.
    if (m_Ordering == kNoOrdering) {
        first = 0;
        last = count - 1;
        return true;
    }
    const CChartAxisV2* axis = m_Ordering == kOrderByX ? m_HorizontalAxis : m_VerticalAxis;
    if (m_Ordering != kOrderByX && m_Ordering != kOrderByY)
        return false;
    if (!axis)
        return false;
    first = FirstVisible(axis->GetMin());
    // Searching from first onwards guarantees that last is not before it.
    last = BinarySearch(axis->GetMax(), first, count - 1);
    return true;
}

size_t CChartXYSerieV2::FirstVisible(double minimum) const
{
    const size_t found = BinarySearch(minimum, 0, m_Points.size() - 1);
    // The search may land past a run of points on the minimum (a line rising
    // at the start of the axis, or every point of an axis of no span), and a
    // drawing steps back one point only: start no later than the run's second.
    const auto run =
        std::partition_point(m_Points.begin(), m_Points.end(), [&](const SChartXYPointV2& point) {
            // Gets the index back from the element's address, which works because a vector is
            // contiguous. The keys must ascend, as Sort leaves them.
            return Key(static_cast<size_t>(&point - m_Points.data())) < minimum;
        });
    // With keys 0, 0, 0, 0, 5 and a minimum of 0 the search lands on index 4 and the run starts at
    // 0, so the result is 1 and GetDrawRange steps back to 0. If every key is below the minimum
    // there is no run, and the search's answer stands.
    return run == m_Points.end() ? found : std::min(found, static_cast<size_t>(run - m_Points.begin()) + 1);
}

bool CChartXYSerieV2::GetVisibleXMinMax(double& minimum, double& maximum) const
{
    size_t first = 0;
    size_t last = 0;
    // Only points ordered by y have an index range that follows the vertical axis, so only they
    // can tell the x extremes in view.
    if (!m_Visible || m_Ordering != kOrderByY || !GetVisiblePoints(first, last))
        return false;
    minimum = maximum = m_Points[first].x;
    for (size_t i = first; i < last; ++i) {
        minimum = std::min(minimum, m_Points[i].x);
        maximum = std::max(maximum, m_Points[i].x);
    }
    return true;
}

bool CChartXYSerieV2::GetVisibleYMinMax(double& minimum, double& maximum) const
{
    size_t first = 0;
    size_t last = 0;
    if (!m_Visible || m_Ordering != kOrderByX || !GetVisiblePoints(first, last))
        return false;
    minimum = maximum = m_Points[first].y;
    for (size_t i = first; i < last; ++i) {
        minimum = std::min(minimum, m_Points[i].y);
        maximum = std::max(maximum, m_Points[i].y);
    }
    return true;
}

bool CChartXYSerieV2::GetDrawRange(size_t& first, size_t& last) const
{
    if (!m_Visible || !GetVisiblePoints(first, last))
        return false;
    if (first > 0)
        --first;
    if (last + 1 < m_Points.size())
        ++last;
    return first != last;
}

std::vector<ChartPoint> ThinToPixelColumns(const std::vector<ChartPoint>& line)
{
    std::vector<ChartPoint> thinned;
    thinned.reserve(line.size());
    for (size_t first = 0; first < line.size();) {
        size_t last = first;
        while (last + 1 < line.size() && line[last + 1].x == line[first].x)
            ++last;
        // A point alone in its column is copied as it is; the neighbours read further down would
        // belong to other columns.
        if (first == last) {
            thinned.push_back(line[first]);
            first = last + 1;
            continue;
        }
        const auto [low, high] =
            std::minmax_element(line.begin() + static_cast<std::ptrdiff_t>(first),
                                line.begin() + static_cast<std::ptrdiff_t>(last) + 1,
                                [](const ChartPoint& a, const ChartPoint& b) { return a.y < b.y; });
        const int x = line[first].x;
        // Larger y is further down the screen. Neighbours in a run share x and must differ, so
        // their y values differ and neither test can meet a tie.
        const bool entersDown = line[first + 1].y > line[first].y;
        const bool leavesDown = line[last].y > line[last - 1].y;
        const int near = entersDown ? high->y : low->y;
        const int far = entersDown ? low->y : high->y;
        thinned.push_back(line[first]);
        thinned.push_back({x, near});
        // When the line never goes beyond its first point on that side, the far extreme is that
        // point's own y and needs no second visit.
        if (far != line[first].y)
            thinned.push_back({x, far});
        // Ending on the last point itself, the line came from the other extreme.
        const int end = thinned.back().y;
        if (end != line[last].y) {
            // For y values 5, 9, 2, 6, 4 the line enters downwards and leaves upwards. After 5, 9,
            // 2 the step to 4 would go down, so 9 is visited again: 5, 9, 2, 9, 4.
            if ((line[last].y > end) != leavesDown)
                thinned.push_back({x, end == near ? far : near});
            thinned.push_back(line[last]);
        }
        first = last + 1;
    }
    return thinned;
}

// ---- line series ----------------------------------------------------------------------

void CChartLineSerieV2::SetWidth(int width)
{
    m_PenWidth = width;
    Refresh();
}

void CChartLineSerieV2::SetPenStyle(int style)
{
    m_PenStyle = style;
    Refresh();
}

void CChartLineSerieV2::SetSmooth(bool smooth)
{
    m_Smooth = smooth;
    Refresh();
}

LineSeriesDrawing CChartLineSerieV2::PlanDrawAll()
{
    LineSeriesDrawing drawing;
    size_t first = 0;
    size_t last = 0;
    if (!GetDrawRange(first, last))
        return drawing;
    if (m_Smooth) {
        drawing = PlanSmooth();
        // The curve covers the whole series, not just the range in view. A draw range exists, so
        // there are at least two points and the subtraction cannot wrap.
        m_LastDrawn = GetPointsCount() - 1;
        return drawing;
    }
    // A dash pattern runs along the line's length, which thinning shortens.
    drawing.line = m_PenStyle == 0 ? ThinToPixelColumns(Polyline(first, last)) : Polyline(first, last);
    if (m_Shadow)
        for (const ChartPoint& point : drawing.line)
            drawing.shadow.push_back({point.x + m_ShadowDepth, point.y + m_ShadowDepth});
    // Kept as an index into the series, as the thinned line no longer has one entry per point.
    m_LastDrawn = last;
    return drawing;
}

LineSeriesDrawing CChartLineSerieV2::PlanSmooth() const
{
    // The curve runs through every point, whatever is in view.
    std::vector<double> x;
    std::vector<double> y;
    for (const SChartXYPointV2& point : GetPoints()) {
        x.push_back(point.x);
        y.push_back(point.y);
    }
    std::vector<double> firstX;
    std::vector<double> secondX;
    std::vector<double> firstY;
    std::vector<double> secondY;
    // Each coordinate is solved on its own in data values; only the finished control points are
    // mapped to the screen.
    GetBezierControlPoints(x, firstX, secondX);
    GetBezierControlPoints(y, firstY, secondY);
    LineSeriesDrawing drawing;
    drawing.bezier = true;
    // Each segment adds its starting knot and two control points, and the final knot follows the
    // loop: three points give 2 * 3 + 1 = 7 entries.
    for (size_t i = 0; i < firstX.size(); ++i) {
        drawing.line.push_back(ValueToScreen(x[i], y[i]));
        drawing.line.push_back(ValueToScreen(firstX[i], firstY[i]));
        drawing.line.push_back(ValueToScreen(secondX[i], secondY[i]));
    }
    drawing.line.push_back(ValueToScreen(x.back(), y.back()));
    if (m_Shadow)
        for (const ChartPoint& point : drawing.line)
            drawing.shadow.push_back({point.x + m_ShadowDepth, point.y + m_ShadowDepth});
    return drawing;
}

LineSeriesDrawing CChartLineSerieV2::PlanDraw()
{
    if (!m_Visible)
        return {};
    // Neither can be extended piecemeal: a new point shifts control points along the existing
    // curve, and a shadow has to be drawn before the whole line.
    if (m_Shadow || m_Smooth)
        return PlanDrawAll();
    LineSeriesDrawing drawing;
    const size_t count = GetPointsCount();
    // Stops when no point is new, and for an empty series too. The sum avoids count - 1, which
    // would wrap at 0.
    if (m_LastDrawn + 1 >= count)
        return drawing;
    // Begins with the point already drawn, so the new part joins the old: after index 4, seven
    // points give 4, 5 and 6.
    for (size_t i = m_LastDrawn; i < count; ++i)
        drawing.line.push_back(GetPointScreenCoord(i));
    m_LastDrawn = count - 1;
    return drawing;
}

std::vector<ChartPoint> CChartLineSerieV2::GetPolyline() const
{
    size_t first = 0;
    size_t last = 0;
    return GetDrawRange(first, last) ? Polyline(first, last) : std::vector<ChartPoint>();
}

std::vector<ChartPoint> CChartLineSerieV2::Polyline(size_t first, size_t last) const
{
    std::vector<ChartPoint> line;
    // A long test maps tens of thousands of points: grown step by step, the
    // vector would copy them over and over.
    line.reserve(last - first + 1);
    const AxisPixelMapping toX(m_HorizontalAxis);
    const AxisPixelMapping toY(m_VerticalAxis);
    const std::vector<SChartXYPointV2>& points = GetPoints();
    for (size_t i = first; i <= last; ++i) {
        // Points on the pixel of the one before add nothing to the line.
        const ChartPoint point{toX(points[i].x), toY(points[i].y)};
        if (line.empty() || point != line.back())
            line.push_back(point);
    }
    return line;
}

bool CChartLineSerieV2::GetLegendLine(const ChartRect& rect, ChartPoint& from, ChartPoint& to) const
{
    if (m_Name.empty())
        return false;
    const int middle = (rect.top + rect.bottom) / 2;
    from = {rect.left, middle};
    to = {rect.right, middle};
    return true;
}

bool CChartLineSerieV2::IsPointOnSerie(ChartPoint point, int& index) const
{
    index = -1;
    size_t first = 0;
    size_t last = 0;
    if (!GetDrawRange(first, last))
        return false;
    for (size_t i = first; i < last; ++i) {
        const ChartPoint a = GetPointScreenCoord(i);
        const ChartPoint b = GetPointScreenCoord(i + 1);
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        const double length = dx * dx + dy * dy;
        // Two points on the same pixel have no direction, and the division below would be by zero.
        if (length == 0)
            continue;
        // Where the perpendicular from the mouse meets the segment, 0 at a and 1 at b. For a = (0,
        // 0), b = (10, 0) and the mouse at (4, 2), t is 40 / 100 = 0.4 and the foot is (4, 0): two
        // pixels off, a hit.
        const double t = ((point.x - a.x) * dx + (point.y - a.y) * dy) / length;
        if (t < 0 || t > 1 || std::abs(point.x - (a.x + t * dx)) > 3 ||
            std::abs(point.y - (a.y + t * dy)) > 3)
            continue;
        if (std::abs(point.x - a.x) <= 5 && std::abs(point.y - a.y) <= 5)
            index = static_cast<int>(i);
        // Tested second, so the later point wins when both are near. The first segment hit ends
        // the search, even if the index is still -1.
        if (std::abs(point.x - b.x) <= 5 && std::abs(point.y - b.y) <= 5)
            index = static_cast<int>(i + 1);
        return true;
    }
    return false;
}

} // namespace quenmark
