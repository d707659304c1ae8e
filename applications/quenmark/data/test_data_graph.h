#pragma once

#include "quenmark/core/graph_scaling.h"
#include "quenmark/core/graph_series_builder.h"

#include <QWidget>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class QBoxLayout;
class QComboBox;
class QLabel;
class QToolButton;

namespace quenmark {

class CChartCtrlV2;
class CChartLineSerieV2;
class DataTable;
struct DataServices;

// A graph of test data: a chart with an "X Axis" and a "Y Axis" selector of
// the test's channels and the scaling button above it. It plots two channels
// against each other per chart filter (with the matching curve fits), keeps
// automatic or manual scaling, maps between data and pixels, shows the
// current-point marker and exports its points as CSV or its picture.
class TestDataGraph final : public QWidget
{
    Q_OBJECT
public:
    // `table` is null for a graph that plots curve fits only.
    TestDataGraph(const DataTable* table, DataServices& services, QWidget* parent = nullptr);
    ~TestDataGraph() override;

    // The table's channels into both selectors; the channels chosen before stay
    // chosen while the table has them, else the defaults are.
    void FillAxisSelectors();
    // The Data tab's graphs pick points: from now on a left click on the plot
    // or on a chart-filter row's line reaches plotClicked or seriesClicked.
    // Other graphs hear no clicks. Called before the first plot.
    void ListenForClicks();
    void ShowAxisSelectors(bool show);
    void ShowScalingButton(bool show);
    void EnableXAxisSelector(bool enable);

    // Plots the selected channels for every chart-filter row and the matching
    // fits; -1 (after the message) when a name is not a channel.
    int PlotSelectedAxes(const std::vector<ChartFilter>& filterRows, const std::vector<CurveFitRow>& fits);
    // A results panel: the fit's data and line.
    int PlotCurveFit(const CurveFit& fit);
    // A comparison: the fits' lines in their colours.
    int PlotCurveFits(const std::vector<std::shared_ptr<const CurveFit>>& fits,
                      const std::vector<ColorRef>& colours);

    void SelectXAxisName(const std::string& name);
    void SelectYAxisName(const std::string& name);
    std::string GetXAxisName() const;
    std::string GetYAxisName() const;
    // The "AXIS," line of the graph.
    std::string FormatAxisLine() const;
    const std::string& GetTitle() const { return m_Title; }

    GraphScalingSettings& Scaling() { return m_Scaling; }
    void ApplyAxisRanges();
    void ApplyTickSteps();
    // The steps the axes draw with now become the scaling's automatic ones.
    void StoreAutomaticTickSteps();
    // The scaling dialog on a copy of the record, applied after OK.
    void OnScalingSettings();

    ChartPoint ValueToScreen(double x, double y) const;
    std::pair<double, double> ScreenToValue(int x, int y) const;
    // The current-point marker stands on this point of the plotted channels,
    // wherever the graph's size and ranges put it.
    void SetMarkerPoint(double x, double y);
    void ShowCurrentPointMarker(bool show);
    void SetMarkerColor(ColorRef colour);
    double GetXAxisMin() const;
    double GetXAxisMax() const;
    double GetTimeRangeMin() const { return m_TimeMin; }
    double GetTimeRangeMax() const { return m_TimeMax; }
    void RedrawNow();

    // Exports: asked through the save-as dialog, then written.
    void OnExportToCsv();
    void OnExportToImage();
    // The plotted points as CSV on a worker; `done` hears whether it was written.
    void ExportCsvFile(const std::filesystem::path& path, std::function<void(bool written)> done = {});
    bool ExportImageFile(const std::filesystem::path& path);

    CChartCtrlV2* Chart() const { return m_Chart; }
    QComboBox* XSelector() const { return m_XSelector; }
    QComboBox* YSelector() const { return m_YSelector; }
    QToolButton* ScalingButton() const { return m_ScalingButton; }
    // The chart's series in creation order, and the plot they show. The
    // plot's series keep their lines' settings, not their points: the chart
    // holds those. Its plotted points are what the CSV export writes.
    const std::vector<CChartLineSerieV2*>& Series() const { return m_Series; }
    const GraphPlot& Plot() const { return m_Plot; }

signals:
    // The user chose another channel in either selector.
    void axisSelectionChanged();
    // The axes' ranges changed in Graph Scaling: what is marked moves with them.
    void axesRescaled();
    // A left click inside the plot, at that pixel of the chart, off every
    // clickable series.
    void plotClicked(int x, int y);
    // A left click on the line of a clickable series (a chart-filter row's):
    // `series` indexes Series(), `point` the series point clicked, -1 when the
    // click lies between two points.
    void seriesClicked(int x, int y, int series, int point);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class ClickListener;

    // The Y axis's choice beside the X axis's where the graph is wide enough, below it where not.
    void ArrangeSelectors();
    // Shows a plot on the chart; `scale` stores its ranges and returns to automatic scaling.
    void ShowPlot(GraphPlot plot, const std::string& xName, const std::string& yName, bool scale);
    void SelectEntry(QComboBox* selector, const std::string& name);

    const DataTable* m_Table;
    DataServices& m_Services;
    CChartCtrlV2* m_Chart;
    QLabel* m_XLabel;
    QLabel* m_YLabel;
    QComboBox* m_XSelector;
    QComboBox* m_YSelector;
    QToolButton* m_ScalingButton;
    QBoxLayout* m_Selectors;
    std::vector<CChartLineSerieV2*> m_Series;
    // Null until the graph listens for clicks; then the chart's listener and
    // that of every series of a chart-filter row.
    std::unique_ptr<ClickListener> m_ClickListener;
    GraphPlot m_Plot;
    GraphScalingSettings m_Scaling;
    std::string m_Title;
    double m_TimeMin = -1;
    double m_TimeMax = -1;
};

} // namespace quenmark
