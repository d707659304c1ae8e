/*
 * Turns a test's chart definition into a live chart and passes samples on to its series by index.
 * The live chart helpers set up the model, and this view keeps the series pointers they return, in
 * the order they were added. m_Series is shared with the feeding thread and is touched only under
 * the model's lock.
 */
#include "controls/chart_view.h"

#include "collections/chart_settings.h"

namespace controls {

namespace {

// The chart sits 2 pixels inside the view and leaves 4 on the right and below.
constexpr int kInset = 2;
// The 2 pixels of the inset plus the 4 left free: a view 500 wide holds a chart 494 wide.
constexpr int kShrink = 6;

} // namespace

CChartView::CChartView(QWidget* parent) : QWidget(parent), m_Chart(new CChartCtrl(this))
{
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(250, 250, 250));
    setPalette(background);
    setAutoFillBackground(true);
    m_Chart->SetBackgroundColor({250, 250, 250});
    m_Chart->move(kInset, kInset);
}

int CChartView::BuildChart(const orbisk::ChartSettings& chart, const ChartTitleSource& title)
{
    SetLiveChartTitle(m_Chart->Model(), chart, title);
    for (const orbisk::ChartSeries& series : chart.m_Series)
        AddSeries(series.name, DefinitionColor(series.red, series.green, series.blue), series.lineWidth, true,
                  true);
    SetLiveChartAxes(m_Chart->Model(), chart);
    m_Chart->Legend().m_Visible = chart.m_ShowLegend;
    // AddSeries has refreshed for each series already, but before the axes and the legend were
    // set.
    m_Chart->RefreshCtrl(false);
    return 1;
}

int CChartView::UpdateChartAxes(const orbisk::ChartSettings& chart, const ChartTitleSource& title)
{
    SetLiveChartTitle(m_Chart->Model(), chart, title);
    SetLiveChartAxes(m_Chart->Model(), chart);
    m_Chart->RefreshCtrl(false);
    return 1;
}

int CChartView::AddSeries(const std::string& name, ChartColor color, int width, bool verticalPrimary,
                          bool horizontalPrimary)
{
    CChartSerie* serie =
        AddLiveSeries(m_Chart->Model(), name, color, width, verticalPrimary, horizontalPrimary);
    int index = 0;
    {
        // The index is taken under the same lock as the append, so it belongs to this series.
        const auto lock = m_Chart->Model().Lock();
        m_Series.push_back(serie);
        index = static_cast<int>(m_Series.size()) - 1;
    }
    m_Chart->RefreshCtrl(false);
    return index;
}

int CChartView::SeriesCount() const
{
    const auto lock = m_Chart->Model().Lock();
    return static_cast<int>(m_Series.size());
}

// m_Series only ever grows, so an index that was valid once stays valid; ClearAllSeries relies on
// this when it uses the result without a null check.
CChartSerie* CChartView::SeriesAt(int index) const
{
    const auto lock = m_Chart->Model().Lock();
    if (index < 0 || static_cast<size_t>(index) >= m_Series.size())
        return nullptr;
    return m_Series[static_cast<size_t>(index)];
}

void CChartView::AddPoint(int series, double x, double y)
{
    if (CChartSerie* serie = SeriesAt(series))
        serie->AddPoint(x, y);
}

void CChartView::DrawNewPoints(int series)
{
    if (CChartSerie* serie = SeriesAt(series); serie != nullptr && serie->RefreshNewPoints())
        m_Chart->RequestRepaint();
}

void CChartView::ClearSeriesToLastPoint(int series)
{
    if (CChartSerie* serie = SeriesAt(series))
        serie->ClearToLastPoint();
}

void CChartView::ClearAllSeries(int)
{
    for (int i = 0; i < SeriesCount(); ++i)
        SeriesAt(i)->Clear();
    m_Chart->RequestRepaint();
}

void CChartView::SetPosition(int left, int top, int right, int bottom)
{
    // The coordinates place the parent frame, not this view; right and bottom are edges, so 20 to
    // 520 makes a width of 500.
    QWidget* frame = parentWidget();
    if (frame == nullptr)
        return;
    frame->setGeometry(left, top, right - left, bottom - top);
    m_Chart->setGeometry(kInset, kInset, right - left - kShrink, bottom - top - kShrink);
    m_Chart->RefreshCtrl(true);
}

void CChartView::resizeEvent(QResizeEvent*)
{
    // No refresh is needed: the next paint finds the background image at the old size and redraws
    // it.
    m_Chart->setGeometry(kInset, kInset, width() - kShrink, height() - kShrink);
}

} // namespace controls
