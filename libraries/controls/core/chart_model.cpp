/*
 * Lays a chart out and paints it. A full redraw places title and legend first, then shrinks the
 * plot by the axis margins under the lock and hands the result to axes and series. The axes are
 * painted from a copy and the series from screen points gathered under the lock. The background
 * has to be drawn before the series, because its layout sets the pixel ends and the plot rectangle
 * they rely on.
 */
#include "controls/core/chart_model.h"

#include "controls/core/chart_line_serie.h"
#include "controls/core/chart_points_serie.h"

#include <algorithm>
#include <utility>

namespace controls {

ChartModel::ChartModel()
    : m_Axes{CChartAxis(true, false), CChartAxis(false, false), CChartAxis(true, true),
             CChartAxis(false, true)}
{
    m_Axes[kTopAxis].m_Visible = false;
    m_Axes[kRightAxis].m_Visible = false;
}

ChartColor ChartModel::PaletteColor(size_t index)
{
    static constexpr std::array<ChartColor, 10> kPalette{{{255, 0, 0},
                                                          {0, 150, 0},
                                                          {0, 0, 255},
                                                          {255, 255, 0},
                                                          {0, 255, 255},
                                                          {255, 128, 0},
                                                          {128, 0, 128},
                                                          {128, 128, 0},
                                                          {255, 0, 255},
                                                          {64, 128, 128}}};
    return kPalette[index % kPalette.size()];
}

CChartSerie* ChartModel::AddSerie(int kind)
{
    std::unique_ptr<CChartSerie> serie;
    if (kind == CChartSerie::kLine)
        serie = std::make_unique<CChartLineSerie>(*this);
    else if (kind == CChartSerie::kPoints)
        serie = std::make_unique<CChartPointsSerie>(*this);
    else
        return nullptr;
    const std::lock_guard lock(m_Mutex);
    // A series added between two redraws starts with the plot rectangle of the last layout; the
    // next layout replaces it.
    serie->m_Rect = m_PlotRect;
    serie->m_Color = PaletteColor(m_Series.size());
    m_Series.push_back(std::move(serie));
    return m_Series.back().get();
}

bool ChartModel::FullRedrawNeeded() const
{
    const std::lock_guard lock(m_Mutex);
    return m_FullRedraw;
}

bool ChartModel::TakeFullRedraw()
{
    const std::lock_guard lock(m_Mutex);
    // Reading and clearing happen under one lock, so a request made after this call stays set for
    // the next one.
    return std::exchange(m_FullRedraw, false);
}

ChartRect ChartModel::PlotRect() const
{
    const std::lock_guard lock(m_Mutex);
    return m_PlotRect;
}

void ChartModel::DrawBackground(ChartCanvas& canvas, const ChartRect& client, ChartColor background)
{
    const double s = canvas.Scale();
    if (s <= 0.0)
        return;
    canvas.FillRect(client, background);
    const int deflate = ScaledPixels(8.0, s);
    ChartRect chart{client.left + deflate, client.top + deflate, client.right - deflate,
                    client.bottom - deflate};

    // The title sits in the chart's top margin and pushes the plot down only as
    // far as its lines reach: a low chart keeps its plot.
    m_Title.m_Rect = {chart.left, client.top, chart.right, client.top + m_Title.GetHeight(canvas)};
    chart.top += 4;
    m_Title.Draw(canvas);

    // The strip is given up whether or not the legend shows.
    if (chart.Width() > kLegendStrip && chart.Height() > kLegendStrip + 2) {
        // The right edge moves first because the legend is placed from it: a client 400 wide at s
        // = 1 goes from 392 to 358, and the legend starts at 359.
        chart.right -= kLegendStrip;
        const int middle = chart.Height() / 2;
        m_Legend.m_Rect = {chart.right + 1, middle - 18, chart.right + 29, middle + 18};
    }
    m_Legend.Draw(canvas, m_Series);

    ChartRect plot;
    // The copy is made before the lambda releases the lock, so the loop below paints one
    // consistent state. Whatever drawing stores in an axis, such as its grid's tick count, stays
    // in the copy and does not reach m_Axes.
    std::array<CChartAxis, 4> axes = [&] {
        const std::lock_guard lock(m_Mutex);
        plot = LayOutAxes(
            {client.left, std::max(client.top, m_Title.m_Rect.bottom), client.right, client.bottom}, chart,
            s);
        return m_Axes;
    }();
    for (CChartAxis& axis : axes)
        axis.Draw(canvas, plot);

    const ChartPen frame{{0, 0, 0}, 1, kPenSolid};
    canvas.DrawPolyline({{plot.left, plot.top},
                         {plot.right, plot.top},
                         {plot.right, plot.bottom},
                         {plot.left, plot.bottom},
                         {plot.left, plot.top}},
                        frame, client);
}

ChartRect ChartModel::LayOutAxes(const ChartRect& room, const ChartRect& chart, double s)
{
    // Automatic ranges come first, since the tick steps, the label widths and so the margins
    // follow from them.
    for (auto& serie : m_Series)
        serie->UpdateAutoAxes();
    // The margins use the tick steps of the previous pixel spans.
    ChartRect plot = room;
    // ClipMargin narrows the plot in place, so each axis works on what the earlier ones left. In a
    // 400 x 300 client with 0..10 axes at s = 1, the bottom axis sets right to 349 and bottom to
    // 271, then the left axis sets left to 30.
    for (CChartAxis& axis : m_Axes) {
        axis.RefreshTickIncrement(s);
        axis.ClipMargin(chart, plot, s);
    }
    // The pixel ends are known only once every margin is taken, hence a second pass that fits the
    // steps to the new spans. Vertical axes start at the bottom because y grows downwards.
    for (CChartAxis& axis : m_Axes) {
        axis.m_StartPixel = axis.m_Horizontal ? plot.left : plot.bottom;
        axis.m_EndPixel = axis.m_Horizontal ? plot.right : plot.top;
        axis.RefreshTickIncrement(s);
    }
    m_Axes[kBottomAxis].m_Rect = {chart.left, plot.bottom, chart.right, chart.bottom};
    m_Axes[kTopAxis].m_Rect = {chart.left, chart.top, chart.right, plot.top};
    m_Axes[kLeftAxis].m_Rect = {chart.left, chart.top, plot.left, chart.bottom};
    m_Axes[kRightAxis].m_Rect = {plot.right, chart.top, chart.right, chart.bottom};
    for (auto& serie : m_Series)
        serie->m_Rect = plot;
    m_PlotRect = plot;
    return plot;
}

void ChartModel::DrawSeries(ChartCanvas& canvas) const
{
    std::vector<std::vector<ChartPoint>> points;
    {
        const std::lock_guard lock(m_Mutex);
        points.reserve(m_Series.size());
        for (const auto& serie : m_Series)
            points.push_back(serie->ScreenPoints());
    }
    // Both loops follow the order of m_Series, so points[i] belongs to series i; hidden series
    // keep their entry too.
    for (size_t i = 0; i < points.size(); ++i)
        m_Series[i]->DrawAll(canvas, points[i]);
}

} // namespace controls
