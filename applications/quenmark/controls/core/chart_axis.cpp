/*
 * Keeps the value range of a chart axis, converts between values and pixels, and works out ticks,
 * labels and the room they take as plain numbers for a painter. The range comes from SetMinMax, a
 * zoom or a fit over the series, and UndoZoom returns to the last one set or fitted. ReserveSpace
 * shrinks the plotting rectangle that Place then measures the axis against. The tick step depends
 * on both range and pixel length, so after either changes the step is refreshed first, then the
 * first tick, then the spacing for labels. Plan reads all this state and changes none of it.
 */
#include "quenmark/controls/core/chart_axis.h"

#include "platform/checked_integer.h"
#include "platform/number_text.h"
#include "quenmark/controls/core/chart_axis_mapping.h"
#include "quenmark/controls/core/chart_model.h"
#include "quenmark/controls/core/chart_series.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <tuple>

namespace quenmark {

namespace {

// A drawing never asks for more ticks than this (a step far below the range).
constexpr size_t kMaxTicks = 10000;
// A scroll bar counts its steps in an int.
constexpr double kMaxScrollSteps = 1e9;

// Takes the ends in either order, because a vertical axis starts at the bottom and its start pixel
// is then the larger one.
bool Between(int value, int a, int b)
{
    return value >= std::min(a, b) && value <= std::max(a, b);
}

// Two labels' rectangles share a pixel, or come within two of each other.
bool Overlap(const ChartRect& a, const ChartRect& b)
{
    constexpr int kGap = 2;
    return a.left < b.right + kGap && b.left < a.right + kGap && a.top < b.bottom + kGap &&
           b.top < a.bottom + kGap;
}

} // namespace

std::pair<double, double> AutomaticRange(double minimum, double maximum)
{
    if (minimum != maximum || !std::isfinite(minimum))
        return {minimum, maximum};
    // A tenth of a value too small to tell apart from it falls back to one; a
    // value near the largest number keeps its range of none.
    for (const double half : {std::abs(minimum) / 10, 1.0}) {
        // A single value of 50 becomes 45 to 55. For 0 the tenth is 0 and low < high fails, so the
        // second pass gives -1 to 1.
        const double low = minimum - half;
        const double high = minimum + half;
        if (low < high && std::isfinite(low) && std::isfinite(high))
            return {low, high};
    }
    return {minimum, maximum};
}

CChartAxisV2::CChartAxisV2() = default;

CChartAxisV2::~CChartAxisV2() = default;

void CChartAxisV2::Attach(ChartModelV2* parent, int position)
{
    m_Parent = parent;
    // The orientation set here steers the mapping, the layout and which extremes of a series (x or
    // y) are read, so an axis has to be attached before any of these are used.
    m_Horizontal = position == kBottomAxis || position == kTopAxis;
    m_Secondary = position == kRightAxis || position == kTopAxis;
    m_Grid.horizontal = m_Horizontal;
    m_Label.font.vertical = !m_Horizontal;
}

void CChartAxisV2::Refresh() const
{
    if (m_Parent)
        m_Parent->RefreshCtrl();
}

// ---- range -----------------------------------------------------------------------

void CChartAxisV2::SetMinMax(double minimum, double maximum)
{
    m_Min = m_UnzoomMin = minimum;
    m_Max = m_UnzoomMax = maximum;
    Refresh();
}

void CChartAxisV2::SetAutomaticMode(int mode)
{
    m_AutoMode = mode;
    // Emptying the range makes the fit below differ from the stored range, so RefreshAutoAxis
    // redraws even when the fit equals the old range; only a fit of 0 to 0 counts as unchanged.
    if (mode != 0)
        m_Max = m_Min = 0;
    RefreshAutoAxis();
}

void CChartAxisV2::SetDiscrete(bool discrete)
{
    m_Discrete = discrete;
    Refresh();
}

void CChartAxisV2::SetInverted(bool inverted)
{
    m_Inverted = inverted;
    Refresh();
}

void CChartAxisV2::SetVisible(bool visible)
{
    m_Visible = visible;
    Refresh();
}

void CChartAxisV2::SetLabelText(const std::string& text)
{
    m_Label.text = text;
    Refresh();
}

// ---- zoom and pan ------------------------------------------------------------------

void CChartAxisV2::SetZoomMinMax(double minimum, double maximum)
{
    if (!m_ZoomEnabled || m_Min == m_Max)
        return;
    // The unzoom pair is left alone so that UndoZoom can go back, and nothing is redrawn here. A
    // range that is too narrow grows from its lower end: with a limit of 0.001, 5 to 5.0002
    // becomes 5 to 5.001.
    m_Min = minimum;
    m_Max = maximum - minimum < m_ZoomLimit ? minimum + m_ZoomLimit : maximum;
}

void CChartAxisV2::PanByPixels(int from, int to)
{
    // Both pixels are converted before the range moves, so they share one scale. With 0 to 100
    // over pixels 0 to 200, a drag from 50 to 70 shifts by 25 - 35 = -10; the range becomes -10 to
    // 90 and the value 25 now lies at pixel 70.
    const double shift = ScreenToValue(from) - ScreenToValue(to);
    SetZoomMinMax(m_Min + shift, m_Max + shift);
}

void CChartAxisV2::UndoZoom()
{
    m_Min = m_UnzoomMin;
    m_Max = m_UnzoomMax;
    UpdateScrollBar();
    Refresh();
}

// ---- scroll bar ----------------------------------------------------------------------

void CChartAxisV2::GetScrollbarSteps(int& steps, int& position) const
{
    double low = 0;
    double high = 0;
    GetSeriesMinMax(low, high);
    const double span = m_Max - m_Min;
    const double data = high - low;
    steps = 1;
    position = 1;
    // Both spans are divisors below. With data from 0 to 100 and 20 to 40 in view, a step is worth
    // 2, which gives 50 steps and position 20 / 100 * 50 = 10.
    if (span == 0 || data == 0)
        return;
    // A span far below the data's would count more steps than a bar holds.
    const double count = std::clamp(std::ceil(data / (span / 10)), 1.0, kMaxScrollSteps);
    const double at = std::clamp(std::trunc((m_Min - low) / data * count), -kMaxScrollSteps, kMaxScrollSteps);
    // A span and data both beyond a double (a range and readings near ±1e308)
    // measure nothing: the bar keeps its single step.
    const std::optional<int> wholeCount = orbisk::CheckedInteger<int>(count);
    const std::optional<int> wholeAt = orbisk::CheckedInteger<int>(at);
    if (!wholeCount || !wholeAt)
        return;
    steps = *wholeCount;
    position = *wholeAt;
}

void CChartAxisV2::ScrollBySteps(int from, int to, bool reverse)
{
    // A step is a tenth of the visible span, and both ends move alike, so the zoom width stays.
    // Showing 20 to 40, going from step 3 to 5 shifts by 4: to 24 to 44, or to 16 to 36 when
    // reversed.
    const double shift = (m_Max - m_Min) / 10 * (to - from);
    if (reverse)
        SetZoomMinMax(m_Min - shift, m_Max - shift);
    else
        SetZoomMinMax(m_Min + shift, m_Max + shift);
    if (!m_Parent)
        return;
    // Moving this axis changes which points are in view, so the axes fitted to visible points
    // (mode 2) have to be fitted again; a position without an axis is skipped.
    for (int position = kLeftAxis; position <= kTopAxis; ++position) {
        CChartAxisV2* axis = m_Parent->GetAxis(position);
        if (!axis)
            continue;
        axis->UpdateScrollBar();
        if (axis->GetAutomaticMode() == 2)
            axis->RefreshAutoAxis();
    }
}

void CChartAxisV2::SetScrollBar(std::unique_ptr<ChartAxisScrollBar> bar)
{
    m_ScrollBar = std::move(bar);
}

void CChartAxisV2::UpdateScrollBar()
{
    if (!m_ScrollBar)
        return;
    int steps = 0;
    int position = 0;
    GetScrollbarSteps(steps, position);
    // The last step is steps - 1 because the bar counts from 0. A horizontal axis, or an inverted
    // vertical one, passes its position directly. The others count from the far end, since a
    // vertical bar runs downwards while values grow upwards: of 50 steps, position 10 is passed as
    // 31.
    m_ScrollBar->SetScrollInfo(0, steps - 1, 10,
                               m_Horizontal != m_Inverted ? position : steps - position - 9);
}

void CChartAxisV2::PositionScrollBar()
{
    if (!m_ScrollBar || !m_Parent)
        return;
    // The bar lies inside the plotting rectangle, against the edge its axis belongs to. Only its
    // thickness is taken from the bar; its length follows the rectangle, so this has to be
    // repeated whenever the rectangle changes.
    const ChartRect& p = m_Parent->GetPlottingRect();
    const ChartSize size = m_ScrollBar->GetWindowSize();
    ChartRect place;
    if (m_Horizontal && !m_Secondary)
        place = {p.left + 1, p.bottom - size.cy, p.right, p.bottom};
    else if (m_Horizontal)
        place = {p.left + 1, p.top + 1, p.right, p.top + 1 + size.cy};
    else if (!m_Secondary)
        place = {p.left + 1, p.top + 1, p.left + 1 + size.cx, p.bottom};
    else
        place = {p.right - size.cx, p.top + 1, p.right, p.bottom};
    m_ScrollBar->Place(place);
}

// ---- mapping ---------------------------------------------------------------------------

int CChartAxisV2::ValueToScreenStandard(double value) const
{
    return AxisPixelMapping(this).Standard(value);
}

double CChartAxisV2::ScreenToValue(int pixel) const
{
    // An empty range has one value for every pixel.
    if (m_Min == m_Max)
        return m_Min;
    const int length = std::abs(m_EndPos - m_StartPos);
    // An axis without length: every pixel is its start.
    if (length == 0)
        return m_Inverted ? m_Max : m_Min;
    // Counts pixels from the end where the minimum lies. On a horizontal axis from 50 to 250
    // showing 0 to 10, pixel 100 gives 50 / 200 * 10 = 2.5, or 7.5 when inverted. Vertical axes
    // subtract the other way because their start is the larger pixel. Pixels beyond the ends are
    // not clamped and give values outside the range.
    int d = 0;
    if (m_Horizontal)
        d = m_Inverted ? m_EndPos - pixel : pixel - m_StartPos;
    else
        d = m_Inverted ? pixel - m_EndPos : m_StartPos - pixel;
    return static_cast<double>(d) / length * (m_Max - m_Min) + m_Min;
}

int CChartAxisV2::ValueToScreen(double value) const
{
    return AxisPixelMapping(this)(value);
}

bool CChartAxisV2::IsValueOnAxis(double value, int* pixel) const
{
    // The test is made on the pixel, both ends included, so a value slightly outside the range
    // still counts when it maps to an end pixel.
    const int p = ValueToScreen(value);
    if (pixel)
        *pixel = p;
    return Between(p, m_StartPos, m_EndPos);
}

std::vector<double> CChartAxisV2::TickValues() const
{
    if (m_Min == m_Max)
        return {m_Min};
    std::vector<double> values;
    double value = GetFirstTickValue();
    values.push_back(value);
    // Kept apart from `value` because GetNextTickValue may store a candidate here and still return
    // false; that candidate must not become a tick.
    double next = 0;
    while (values.size() < kMaxTicks && GetNextTickValue(value, next)) {
        value = next;
        values.push_back(value);
    }
    return values;
}

// ---- series ------------------------------------------------------------------------------

void CChartAxisV2::AddSeries(CChartSerieV2* series)
{
    // A series is listed once however often it is added. The list holds plain pointers that later
    // range queries follow, so a series has to be removed before it is destroyed.
    if (std::find(m_Series.begin(), m_Series.end(), series) == m_Series.end())
        m_Series.push_back(series);
}

void CChartAxisV2::RemoveSeries(CChartSerieV2* series)
{
    const auto it = std::find(m_Series.begin(), m_Series.end(), series);
    if (it != m_Series.end())
        m_Series.erase(it);
}

bool CChartAxisV2::WidenOverSeries(bool visibleOnly, double& minimum, double& maximum) const
{
    minimum = maximum = 0;
    if (m_Series.empty())
        return false;
    const auto report = [this, visibleOnly](const CChartSerieV2* series, double& low, double& high) {
        if (visibleOnly)
            return m_Horizontal ? series->GetVisibleXMinMax(low, high) : series->GetVisibleYMinMax(low, high);
        return m_Horizontal ? series->GetSerieXMinMax(low, high) : series->GetSerieYMinMax(low, high);
    };
    // The first series seeds the result, so that the starting zeros do not widen the range: points
    // from 50 to 80 give 50 to 80, not 0 to 80.
    bool reported = report(m_Series.front(), minimum, maximum);
    // One pair for all series, not reset between them: a series that reports
    // nothing repeats the previous report.
    double low = 0;
    double high = 0;
    for (const CChartSerieV2* series : m_Series) {
        // The call stands left of the || so that it runs for each series; the other way round, the
        // first success would skip the remaining ones and leave their extremes out.
        reported = report(series, low, high) || reported;
        minimum = std::min(minimum, low);
        maximum = std::max(maximum, high);
    }
    return reported;
}

bool CChartAxisV2::GetSeriesMinMax(double& minimum, double& maximum) const
{
    return WidenOverSeries(false, minimum, maximum);
}

void CChartAxisV2::RefreshAutoAxis()
{
    if (m_AutoMode == 0)
        return;
    double minimum = 0;
    double maximum = 0;
    // Without any report the range stays 0 to 0 and is not widened, which leaves the axis empty.
    if (WidenOverSeries(m_AutoMode == 2, minimum, maximum))
        std::tie(minimum, maximum) = AutomaticRange(minimum, maximum);
    if (maximum == m_Max && minimum == m_Min)
        return;
    // A new fit replaces a zoomed range together with the range UndoZoom returns to.
    m_Max = m_UnzoomMax = maximum;
    m_Min = m_UnzoomMin = minimum;
    Refresh();
}

// ---- layout and drawing --------------------------------------------------------------

void CChartAxisV2::Place(const ChartRect& drawing, const ChartRect& plotting, int position)
{
    // The axis gets the strip of the drawing beyond its edge of the plotting rectangle. Start is
    // the left or bottom end even on an inverted axis: the inversion belongs to the mapping, and
    // swapping the ends here as well would cancel it.
    m_AxisRect = drawing;
    if (m_Horizontal) {
        m_StartPos = plotting.left;
        m_EndPos = plotting.right;
        if (position == kTopAxis)
            m_AxisRect.bottom = plotting.top;
        else
            m_AxisRect.top = plotting.bottom;
    } else {
        m_StartPos = plotting.bottom;
        m_EndPos = plotting.top;
        if (position == kRightAxis)
            m_AxisRect.left = plotting.right;
        else
            m_AxisRect.right = plotting.left;
    }
}

ChartFontV2 CChartAxisV2::TickFont() const
{
    ChartFontV2 font;
    font.face = m_FontName;
    font.size = m_FontSize;
    return font;
}

ChartSize CChartAxisV2::GetLargestTickLabelSize(const ChartTextMeasure& measure) const
{
    ChartSize largest;
    const ChartFontV2 font = TickFont();
    for (double value : TickValues()) {
        // Ticks off the axis show no label and must not claim room; a discrete axis, for one,
        // starts a step before its first regular tick. The single tick of an empty range is always
        // measured.
        if (m_Min != m_Max && !IsValueOnAxis(value))
            continue;
        const ChartSize size = measure.TextExtent(GetTickLabel(value), font);
        largest.cx = std::max(largest.cx, size.cx);
        largest.cy = std::max(largest.cy, size.cy);
    }
    return largest;
}

ChartSize CChartAxisV2::GetLabelSize(const ChartTextMeasure& measure) const
{
    if (!m_Label.visible || m_Label.text.empty())
        return {};
    ChartFontV2 font = m_Label.font;
    // Measured as level text and swapped afterwards for a vertical axis: a text of 60 by 12 needs
    // 64 by 16 on a horizontal axis and 16 by 64 on a vertical one.
    font.vertical = false;
    const ChartSize text = measure.TextExtent(m_Label.text, font);
    return m_Horizontal ? ChartSize{text.cx + 4, text.cy + 4} : ChartSize{text.cy + 4, text.cx + 4};
}

int CChartAxisV2::ReserveSpace(const ChartRect& drawing, ChartRect& plotting, const ChartTextMeasure& measure)
{
    if (!m_Visible)
        return 0;
    // These sizes rest on the ticks and pixel ends as they stand on entry, which this method does
    // not update.
    const ChartSize tick = GetLargestTickLabelSize(measure);
    const ChartSize label = GetLabelSize(measure);
    int size = m_StoredSize;
    if (m_Horizontal) {
        // Tick labels 12 high and a label box of 16 reserve 12 + 16 + 6 = 34 pixels. With
        // automatic sizing off, the stored size is used as it is.
        if (m_AutoSize)
            size = m_StoredSize = tick.cy + label.cy + 6;
        // The label centred on the last tick reaches half its width past the axis end. Taking the
        // minimum or maximum throughout means an axis can only shrink the rectangle, so room
        // reserved by another axis is kept.
        plotting.right = std::min(plotting.right, drawing.right - tick.cx / 2 - 3);
        if (m_Secondary)
            plotting.top = std::max(plotting.top, drawing.top + size);
        else
            plotting.bottom = std::min(plotting.bottom, drawing.bottom - size);
    } else {
        if (m_AutoSize)
            size = m_StoredSize = tick.cx + label.cx + 10;
        plotting.top = std::max(plotting.top, drawing.top + tick.cy / 2 + 3);
        if (m_Secondary)
            plotting.right = std::min(plotting.right, drawing.right - size);
        else
            plotting.left = std::max(plotting.left, drawing.left + size);
    }
    return size;
}

AxisDrawing CChartAxisV2::Plan(const ChartTextMeasure& measure) const
{
    AxisDrawing drawing;
    if (!m_Visible)
        return drawing;
    drawing.visible = true;
    const ChartRect& r = m_AxisRect;
    if (m_Horizontal) {
        const int y = m_Secondary ? r.bottom - 1 : r.top + 1;
        drawing.lineFrom = {m_StartPos, y};
        drawing.lineTo = {m_EndPos, y};
    } else {
        const int x = m_Secondary ? r.left + 1 : r.right - 1;
        drawing.lineFrom = {x, m_StartPos};
        drawing.lineTo = {x, m_EndPos};
    }

    // The axis label, centred along the axis.
    const ChartSize label = GetLabelSize(measure);
    // Below a bottom axis the axis label starts under the tallest tick label; on the other sides
    // it lies against the outer or top edge of the axis rectangle.
    const ChartSize largest = GetLargestTickLabelSize(measure);
    const int centre = static_cast<int>(std::abs((m_StartPos + m_EndPos) * 0.5));
    if (m_Horizontal) {
        const int x = centre - label.cx / 2;
        const int y = m_Secondary ? r.top : r.top + largest.cy + 2;
        drawing.labelRect = {x, y, x + label.cx, y + label.cy};
    } else {
        const int x = m_Secondary ? r.right - label.cx - 2 : r.left;
        drawing.labelRect = {x, centre - label.cy / 2, x + label.cx, centre - label.cy / 2 + label.cy};
    }
    drawing.labelText = m_Label.visible ? m_Label.text : std::string();
    drawing.labelVertical = !m_Horizontal;

    const ChartFontV2 font = TickFont();
    std::optional<ChartRect> lastLabel;
    for (double value : TickValues()) {
        AxisTickDrawing tick;
        tick.value = value;
        tick.pixel = GetTickPos(value);
        // The mark stands at GetTickPos and the label is centred on ValueToScreen. The two may
        // differ, as on a discrete axis, where a label can name the interval that begins at its
        // mark.
        const int middle = ValueToScreen(value);
        tick.label = GetTickLabel(value);
        const ChartSize text = measure.TextExtent(tick.label, font);
        tick.labelVisible = IsValueOnAxis(value);
        tick.markVisible = Between(tick.pixel, m_StartPos, m_EndPos);
        const int p = tick.pixel;
        ChartPoint at;
        if (!m_Horizontal && !m_Secondary) {
            tick.markFrom = {r.right - 1, p};
            tick.markTo = {r.right - 4, p};
            at = {r.left + label.cx + 4, middle - text.cy / 2};
        } else if (!m_Horizontal) {
            tick.markFrom = {r.left + 1, p};
            tick.markTo = {r.left + 4, p};
            at = {r.left + 6, middle - text.cy / 2};
        } else if (!m_Secondary) {
            tick.markFrom = {p, r.top + 1};
            tick.markTo = {p, r.top + 4};
            at = {middle - text.cx / 2, r.top + 5};
        } else {
            tick.markFrom = {p, r.bottom - 1};
            tick.markTo = {p, r.bottom - 4};
            at = {middle - text.cx / 2, r.bottom - text.cy - 5};
        }
        tick.labelRect = {at.x, at.y, at.x + text.cx, at.y + text.cy};
        // A step chosen by hand may put labels closer than they are long: a
        // label that would run into the last one shown is left out.
        if (tick.labelVisible && lastLabel && Overlap(*lastLabel, tick.labelRect))
            tick.labelVisible = false;
        // Only labels that are shown count as the last one, so after a label is dropped the next
        // is compared with the one still visible.
        if (tick.labelVisible)
            lastLabel = tick.labelRect;
        // Added for each tick, even one whose mark is off the axis, so that gridPositions and
        // ticks share their indexes.
        drawing.gridPositions.push_back(p);
        drawing.ticks.push_back(tick);
    }
    return drawing;
}

// ---- the standard axis -------------------------------------------------------------

int CChartStandardAxisV2::ValueToScreenDiscrete(double value) const
{
    // RefreshTickIncrement sets a step of 0 for an empty range, which has no intervals to divide
    // into.
    if (m_TickIncrement == 0)
        return ValueToScreenStandard(value);
    // The middle of the tick interval that holds the value.
    const double nudged = value + (value < 0 ? -1e-10 : 1e-10);
    // With a step of 5, the value 12 falls in the interval from 10 and maps to 12.5. The nudge
    // matters on a boundary: 0.3 / 0.1 comes out just under 3 in floating point and would
    // otherwise land in the interval before.
    const double start = std::trunc(nudged / m_TickIncrement) * m_TickIncrement;
    return ValueToScreenStandard(start + m_TickIncrement / 2);
}

double CChartStandardAxisV2::GetFirstTickValue() const
{
    // A discrete axis also needs the interval already under way at its minimum. With a minimum of
    // 1 and a step of 5 the first tick is 5, but the interval from 0 has its middle, 2.5, on the
    // axis.
    return m_Discrete ? m_FirstTickVal - m_TickIncrement : m_FirstTickVal;
}

bool CChartStandardAxisV2::GetNextTickValue(double current, double& next) const
{
    if (m_TickIncrement == 0)
        return false;
    next = current + m_TickIncrement;
    // A step below the resolution of the values would never get anywhere.
    return next <= m_Max && next > current;
}

int CChartStandardAxisV2::GetTickPos(double value) const
{
    return ValueToScreenStandard(value);
}

std::string CChartStandardAxisV2::GetTickLabel(double value) const
{
    std::string text = orbisk::FormatFixed(value, m_DecCount);
    // A value that rounds to zero from below reads 0, not -0.
    if (!text.empty() && text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    return text;
}

void CChartStandardAxisV2::RefreshTickIncrement()
{
    if (!m_AutoTicks)
        return;
    if (m_Max == m_Min) {
        // A step of 0 tells the other tick methods that there is a single tick, at the minimum.
        m_TickIncrement = 0;
        return;
    }
    // Aims at about one tick per 30 pixels across or 20 down, then rounds the step up to 1, 2, 5
    // or 10 times a power of ten. For 0 to 47 over 300 pixels the target is 4.7, the power is 1
    // and the step becomes 5.
    const int spacing = m_Horizontal ? 30 : 20;
    const int count = std::abs((m_EndPos - m_StartPos) / spacing);
    const double target = (m_Max - m_Min) / count;
    // Shorter than one spacing (or a reversed range): the step stays as it was.
    if (count == 0 || !(target > 0) || !std::isfinite(target))
        return;
    const int power = static_cast<int>(std::floor(std::log10(target)));
    const double m = std::pow(10.0, power);
    const int decimals = power < 0 ? -power : 0;
    if (m >= target) {
        m_TickIncrement = m;
        m_DecCount = decimals;
    } else if (2 * m >= target) {
        m_TickIncrement = 2 * m;
        m_DecCount = decimals;
    } else if (5 * m >= target) {
        m_TickIncrement = 5 * m;
        m_DecCount = decimals;
    } else if (10 * m >= target) {
        m_TickIncrement = 10 * m;
        // Ten times the power is the next power of ten, which needs one decimal fewer: a target of
        // 0.07 has the power 0.01 and two decimals, but the step 0.1 is labelled with one.
        m_DecCount = decimals > 0 ? decimals - 1 : 0;
    }
}

void CChartStandardAxisV2::RefreshFirstTick()
{
    if (m_TickIncrement == 0) {
        m_FirstTickVal = m_Min;
        return;
    }
    if (m_Min == 0) {
        m_FirstTickVal = 0;
        return;
    }
    const double steps = m_Min / m_TickIncrement;
    // Beyond 2^52 steps the increment no longer changes the value.
    if (!std::isfinite(steps) || std::abs(steps) >= 4503599627370496.0) {
        m_FirstTickVal = m_Min;
        return;
    }
    // Finds the smallest multiple of the step not below the minimum. The cast drops the fraction
    // towards zero, so the loops correct it by sign: with a step of 5, a minimum of 12 goes from
    // 10 to 15, while -12 goes from -10 to -15 and back to -10. The bound above also keeps the
    // cast within int64_t.
    double tick = static_cast<double>(static_cast<int64_t>(steps)) * m_TickIncrement;
    if (m_Min > 0) {
        while (tick < m_Min)
            tick += m_TickIncrement;
    } else {
        while (tick > m_Min)
            tick -= m_TickIncrement;
        if (tick != m_Min)
            tick += m_TickIncrement;
    }
    m_FirstTickVal = tick;
}

bool CChartStandardAxisV2::SetTickIncrement(bool automatic, double step)
{
    // Written as a negated comparison so that a NaN step is refused too.
    if (!automatic && !(step > 0 && std::isfinite(step)))
        return false;
    // Going back to automatic keeps the present step until the next RefreshTickIncrement. The
    // first tick is not recomputed here in either case; that takes a call to RefreshFirstTick.
    m_AutoTicks = automatic;
    if (automatic)
        return true;
    SetStep(step);
    return true;
}

void CChartStandardAxisV2::SetStep(double step)
{
    m_TickIncrement = step;
    // A step of 1, 2 or 5 times a power of ten, a hair off by rounding, keeps that power.
    const int power = static_cast<int>(std::floor(std::log10(step) + 1e-9));
    // A step of 0.05 has the power -2 and gets two decimals; a step of 1 or more gets none.
    m_DecCount = power < 0 ? -power : 0;
}

void CChartStandardAxisV2::SpaceTicksForLabels(const ChartTextMeasure& measure)
{
    const int length = std::abs(m_EndPos - m_StartPos);
    // A fixed step is left as chosen. The other tests keep zero out of the divisions and the
    // logarithm below.
    if (!m_AutoTicks || !m_Visible || m_Max == m_Min || m_TickIncrement <= 0 || length == 0)
        return;
    const double span = std::abs(m_Max - m_Min);
    // Two blanks' room between labels side by side; a line's own leading between labels one above the other.
    const int gap = m_Horizontal ? std::max(4, measure.TextExtent("  ", TickFont()).cx) : 2;
    // Measures again on each pass, because a longer step can change the decimals and so the label
    // widths. The loop ends once the step reaches the whole span, and after 64 passes at the
    // latest.
    for (int tries = 0; tries < 64 && m_TickIncrement < span; ++tries) {
        const ChartSize largest = GetLargestTickLabelSize(measure);
        const int needed = (m_Horizontal ? largest.cx : largest.cy) + gap;
        // With a span of 100 over 200 pixels, a step of 10 leaves 20 pixels. Labels 25 wide with a
        // gap of 8 need 33, so the step goes to 20, which leaves 40 and is kept.
        if (m_TickIncrement / span * length >= needed)
            return;
        // The next of 1, 2 and 5 times a power of ten.
        const double power = std::pow(10.0, std::floor(std::log10(m_TickIncrement) + 1e-9));
        const double mantissa = m_TickIncrement / power;
        // The limits 1.5 and 3.5 lie between the expected 1, 2 and 5, so a mantissa slightly off
        // by rounding still moves on to the right successor.
        SetStep(mantissa < 1.5 ? 2 * power : mantissa < 3.5 ? 5 * power : 10 * power);
        // The first tick is a multiple of the step, so it has to follow the new step before the
        // labels are measured again.
        RefreshFirstTick();
    }
}

} // namespace quenmark
