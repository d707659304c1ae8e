#pragma once

#include "controls/chart_ctrl.h"
#include "controls/core/live_chart.h"

#include <QWidget>

#include <string>
#include <vector>

namespace orbisk {
class ChartSettings;
}

namespace controls {

// One live chart of a test: a chart control built from the test's chart
// definition, fed with samples by the collection during a run.
//
// AddPoint, DrawNewPoints and ClearSeriesToLastPoint may come from the
// collection's timer tick; everything else runs on the GUI thread. Whoever
// feeds the view from another thread keeps it alive meanwhile.
class CChartView : public QWidget
{
    Q_OBJECT
public:
    explicit CChartView(QWidget* parent = nullptr);

    CChartCtrl& Chart() { return *m_Chart; }

    // Title, one line series per series entry, axes and legend; returns 1.
    int BuildChart(const orbisk::ChartSettings& chart, const ChartTitleSource& title);
    // Title and axes again, for a changed definition; returns 1.
    int UpdateChartAxes(const orbisk::ChartSettings& chart, const ChartTitleSource& title);
    // The index of the new series in the view.
    int AddSeries(const std::string& name, ChartColor color, int width, bool verticalPrimary,
                  bool horizontalPrimary);
    int SeriesCount() const;

    // An index the view has no series for is ignored.
    void AddPoint(int series, double x, double y);
    void DrawNewPoints(int series);
    void ClearSeriesToLastPoint(int series);
    void ClearAllSeries(int ignored);

    // Moves the parent frame (nothing without one) and fits the chart in it.
    void SetPosition(int left, int top, int right, int bottom);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CChartSerie* SeriesAt(int index) const;

    CChartCtrl* m_Chart;
    // The series this view added, in definition order; under the chart's lock.
    std::vector<CChartSerie*> m_Series;
};

} // namespace controls
