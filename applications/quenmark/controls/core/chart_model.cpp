/*
 * Builds the chart's axes and line series, lays out a drawing and decides when one happens. Axes
 * come first, since a series is refused unless both its axes exist; the model owns both and hands
 * out plain pointers. Changes to the series end in RefreshCtrl, which redraws at once or, while
 * the counted lock is held, leaves a mark that EnableRefresh turns into one redraw. LayoutChart
 * sets the plotting rectangle that new series start from.
 */
#include "quenmark/controls/core/chart_model.h"

#include <array>
#include <cmath>

namespace quenmark {

namespace {

constexpr std::array<ColorRef, 10> kPalette{
    Rgb(255, 0, 0),   Rgb(0, 150, 0),   Rgb(0, 0, 255),   Rgb(255, 255, 0), Rgb(0, 255, 255),
    Rgb(255, 128, 0), Rgb(128, 0, 128), Rgb(128, 128, 0), Rgb(255, 0, 255), Rgb(64, 128, 128),
};

} // namespace

ChartModelV2::ChartModelV2() = default;

ChartModelV2::~ChartModelV2()
{
    // Series first: they leave their axes' lists as they go.
    m_Series.clear();
}

CChartStandardAxisV2* ChartModelV2::CreateStandardAxis(int position)
{
    if (position < kLeftAxis || position > kTopAxis)
        return nullptr;
    auto axis = std::make_unique<CChartStandardAxisV2>();
    axis->Attach(this, position);
    if (std::unique_ptr<ChartAxisScrollBar> bar = CreateScrollBar(axis->IsHorizontal())) {
        bar->SetScrollInfo(1, 1, 1, 1);
        axis->SetScrollBar(std::move(bar));
        axis->PositionScrollBar();
    }
    // Taken before the move below empties the unique_ptr; the model keeps ownership.
    CChartStandardAxisV2* created = axis.get();
    m_Axes[static_cast<size_t>(position)] = std::move(axis);
    return created;
}

CChartAxisV2* ChartModelV2::GetAxis(int position) const
{
    return position >= kLeftAxis && position <= kTopAxis ? m_Axes[static_cast<size_t>(position)].get()
                                                         : nullptr;
}

ColorRef ChartModelV2::PaletteColour(size_t index)
{
    // Index 10 wraps to 0, so an eleventh series is red like the first; index 12 gives entry 2,
    // blue.
    return kPalette[index % kPalette.size()];
}

CChartLineSerieV2* ChartModelV2::CreateLineSerie(bool secondaryHorizontal, bool secondaryVertical)
{
    CChartAxisV2* horizontal = GetAxis(secondaryHorizontal ? kTopAxis : kBottomAxis);
    CChartAxisV2* vertical = GetAxis(secondaryVertical ? kRightAxis : kLeftAxis);
    if (!horizontal || !vertical)
        return nullptr;
    auto series = std::make_unique<CChartLineSerieV2>(this);
    // Read before the series joins the map, so the first one gets index 0; after RemoveAllSeries
    // the colours start again at red.
    series->SetColor(PaletteColour(m_Series.size()));
    series->SetPlottingRect(m_PlottingRect);
    series->SetAxes(horizontal, vertical);
    CChartLineSerieV2* created = series.get();
    m_Series[created->GetSerieId()] = std::move(series);
    // From its usual 1 the counter drops to 0, so refreshes asked for until it rises again merge
    // into one redraw.
    EnableRefresh(false);
    vertical->AddSeries(created);
    vertical->RefreshAutoAxis();
    horizontal->AddSeries(created);
    horizontal->RefreshAutoAxis();
    RefreshCtrl();
    EnableRefresh(true);
    return created;
}

void ChartModelV2::RemoveAllSeries()
{
    // Pointers that CreateLineSerie returned dangle from here on.
    m_Series.clear();
    RefreshCtrl();
}

void ChartModelV2::EnableRefresh(bool enable)
{
    // Locks nest: two calls with false take 1 to -1, and the first call with true reaches just 0,
    // so the redraw waits for the second.
    m_RefreshCounter += enable ? 1 : -1;
    if (m_RefreshCounter > 0 && m_RefreshPending) {
        // Cleared first, or a Redraw that locks and unlocks would find the mark still set and
        // start itself again.
        m_RefreshPending = false;
        RefreshCtrl();
    }
}

void ChartModelV2::RefreshCtrl()
{
    if (!HasWindow())
        return;
    if (m_RefreshCounter <= 0) {
        m_RefreshPending = true;
        return;
    }
    Redraw();
    for (const auto& axis : m_Axes)
        if (axis)
            axis->PositionScrollBar();
}

void ChartModelV2::RefreshScreenAutoAxes()
{
    for (const auto& axis : m_Axes) {
        if (!axis)
            continue;
        axis->UpdateScrollBar();
        if (axis->GetAutomaticMode() == 2)
            axis->RefreshAutoAxis();
    }
}

std::optional<ChartPoint> ChartModelV2::MarkerPixel() const
{
    const CChartAxisV2* bottom = GetBottomAxis();
    const CChartAxisV2* left = GetLeftAxis();
    if (!m_ShowMarker || !m_Marker || !bottom || !left || !std::isfinite(m_Marker->x) ||
        !std::isfinite(m_Marker->y))
        return std::nullopt;
    // A point off the ranges shown is not marked on an axis's texts as if it were on the plot.
    ChartPoint pixel;
    if (!bottom->IsValueOnAxis(m_Marker->x, &pixel.x) || !left->IsValueOnAxis(m_Marker->y, &pixel.y))
        return std::nullopt;
    return pixel;
}

void ChartModelV2::LayoutChart(const ChartRect& rect, const ChartTextMeasure& measure)
{
    ChartRect plotting = rect;
    ChartRect drawing = rect;
    const int titleHeight = m_Title.GetSize(measure).cy;
    m_Title.m_Rect = {drawing.left, drawing.top, drawing.right, drawing.top + titleHeight};
    drawing.top += titleHeight;

    m_Legend.UpdatePosition(measure, drawing);
    const ChartRect& legend = m_Legend.GetRect();
    if (legend.Width() > 0 && legend.Height() > 0 && m_Legend.IsDocked()) {
        switch (m_Legend.GetDockSide()) {
        case kDockRight:
            drawing.right = legend.left + 2;
            break;
        case kDockLeft:
            drawing.left = legend.right - 2;
            break;
        case kDockTop:
            drawing.top = legend.bottom + 2;
            break;
        case kDockBottom:
            drawing.bottom = legend.top - 2;
            break;
        default:
            break;
        }
    }

    // The first pass takes each axis's room in turn, so an early axis is placed before later ones
    // have claimed theirs. The second places them again with the room settled and spaces the ticks
    // anew, without reserving twice.
    for (int pass = 0; pass < 2; ++pass) {
        for (int position = kLeftAxis; position <= kTopAxis; ++position) {
            CChartAxisV2* axis = m_Axes[static_cast<size_t>(position)].get();
            if (!axis)
                continue;
            axis->Place(drawing, plotting, position);
            axis->RefreshTickIncrement();
            axis->RefreshFirstTick();
            axis->SpaceTicksForLabels(measure);
            if (pass == 0)
                axis->ReserveSpace(drawing, plotting, measure);
        }
    }
    m_PlottingRect = plotting;
    // The plot's right and bottom pixels belong to it, so the series' rectangle reaches one
    // further: a plot ending at 590 gives 591.
    const ChartRect seriesRect{plotting.left, plotting.top, plotting.right + 1, plotting.bottom + 1};
    for (auto& [id, series] : m_Series)
        series->SetPlottingRect(seriesRect);
}

} // namespace quenmark
