#pragma once

#include "quenmark/controls/core/chart_series.h"
#include "quenmark/controls/slider_ctrl_ex.h"
#include "quenmark/core/chart_filter_rows.h"
#include "quenmark/core/curve_fit_rows.h"
#include "quenmark/core/data_view_layout.h"
#include "quenmark/core/data_view_rules.h"
#include "quenmark/core/material_results.h"
#include "quenmark/core/series_color_pool.h"
#include "quenmark/core/tab_interfaces.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>

class QLabel;
class QPushButton;

namespace quenmark {

class AddCurveFitDlg;
class CGridCtrl;
class CQuenmarkDoc;
class ChartFilterTable;
class CurrentPointTable;
class CurveFitTable;
class ImageThumbnail;
class TestDataGraph;
struct DataServices;

// The "Data" tab of a test window: up to four graphs side by side, the time
// slider under them with its start and end labels and the image of the
// current time, and below them the current-point, chart-filter and curve-fit
// tables with their buttons. Every graph plots the chart-filter rows and the
// matching curve fits; the slider moves the current point on all of them.
class CDataView final : public QWidget, public IDataTab
{
    Q_OBJECT
public:
    static constexpr int kMaxGraphs = 4;

    CDataView(CQuenmarkDoc& document, DataServices& services, QWidget* parent = nullptr);
    ~CDataView() override;

    // IDataTab
    std::string GetGraphChannelName(int graph) const override;
    void SelectGraphChannel(const std::string& name) override;
    void OnAxisSelChange() override;
    double GetCurrentTime() const override { return m_CurrentTime; }
    void SetCurrentTime(double time) override;
    std::optional<DataSelection> GetSelectionRow(int row) const override;
    void SetSelectionRow(const DataSelection& selection, int row) override;
    void RequestFullRedraw() override;

    // Graph count 1 to 4 (other counts are clamped); -1 is ignored.
    void SetGraphCount(int count);
    int GetGraphCount() const { return m_GraphCount; }
    // Shows the first `count` graphs and plots them.
    void ArrangeGraphs();
    // A saved set-up: filters, curve fits and axis pairs (none without axis
    // pairs), then its material results when the specimen is dimensioned.
    void ApplyLayout(const DataViewLayout& layout) override;
    void ApplyLayoutPreferences(const LayoutPreferences& layout) override
    {
        SetGraphCount(layout.graphCount);
    }
    void AddCurveFitRow(std::shared_ptr<const CurveFit> fit);
    // A fit of the active graph's channels over the rows of the visible chart
    // filters in the range: 0 when made (or nothing to make), -1 when refused
    // (after its message).
    int CreateCurveFit(const CurveFitRange& range);
    // While the add-curve-fit dialog is open, plot clicks set its points.
    void SetCurveFitDialog(AddCurveFitDlg* dialog);
    // Whether the material-modelling wizard is open: its pages pick no point
    // from a plot click.
    void SetModellingWizardOpen(std::function<bool()> open) { m_ModellingWizardOpen = std::move(open); }
    // A left click at a pixel of graph `graph`'s plot: a point for the
    // add-curve-fit dialog; nothing picked while the modelling wizard is open;
    // else the nearest data row of the visible filters becomes the picked
    // point. The graph becomes the active one and marks the click or the row.
    void OnPlotClicked(int graph, int x, int y);
    // A left click on the line of chart-filter row `filterRow` of graph
    // `graph`: a point for the add-curve-fit dialog (the series point's x when
    // one was hit), else the data row of that point, or the values interpolated
    // at the click between two points, becomes the picked point.
    void OnSeriesClicked(int graph, int x, int y, int filterRow, std::optional<SChartXYPointV2> point);
    // The row of the filter row with exactly the point's values on the active
    // graph's channels, shown in the current-point table; empty (after a
    // message) when none.
    std::vector<double> PickDataPoint(const SChartXYPointV2& point, int filterRow);
    // The values interpolated at (x, y) on the active graph's channels between
    // the rows of the filter row around x, shown in the current-point table;
    // empty when none enclose x.
    std::vector<double> PickInterpolatedPoint(double x, double y, int filterRow);
    // A picked data row: marked on the graphs other than the active one, and
    // the slider and image moved to its time (the current time stays).
    void ShowLinkedPoints(std::span<const double> row);
    void OnChartPointPicked(std::span<const double> row);
    // The material modelling of the test with the fits of this tab's table;
    // the Results tab shows what it gives when `showResults`.
    void ComputeMaterialResults(int model, const CurveFitSelection& selection, bool showResults);
    // Per axis, in axis order, the fits of stress against strain and against measured strain.
    std::vector<ModulusFits> CollectModulusFits() const;
    // Graph 1 shows the axis's stress against its strain (or measured strain).
    void ShowStressStrain(int axis, bool measured);
    // How many times the test's analysis set-up has been saved: a passing
    // change of the graphs tells from it whether the change went into the file.
    int SetUpSaves() const;
    // The first graph back on the user's axes after a passing change. The
    // set-up is saved again only when it was saved since `setUpSaves`, with
    // the passing axes in it; otherwise the test's files stay as they are.
    void RestoreFirstGraphAxes(const std::string& xName, const std::string& yName, int setUpSaves);
    // After derived channels were added: new current-point rows and axis choices.
    void RebuildChannelLists();
    // The "DATALAYOUT," line and the view's lines of the analysis template.
    std::string GetLayoutLine() const override;
    std::string GetAnalysisLines() const override;

    // The commands of the view's buttons and table cells.
    void OnAddRow();
    void OnDeleteSelected();
    void OnDeleteCurveFit();
    void OnGraphArrangement();
    // "Specimen Dimensions": the dialog; after OK the channel lists show the derived channels.
    void OnSpecimenDimensions();
    void OnFilterOptions(int row);
    void OnCurveFitDetails(int row);
    void ShowCurveFitData(int row);

    TestDataGraph* Graph(int index) const { return m_Graphs[static_cast<size_t>(index)]; }
    int GetActiveGraph() const { return m_ActiveGraph; }
    void SetActiveGraph(int graph) { m_ActiveGraph = graph; }
    const TimeSlider& SliderRules() const { return m_SliderRules; }
    CSliderCtrlEx* Slider() const { return m_Slider; }
    QLabel* StartLabel() const { return m_StartLabel; }
    QLabel* EndLabel() const { return m_EndLabel; }
    ImageThumbnail* Thumbnail() const { return m_Thumbnail; }
    CGridCtrl* CurrentPointGrid() const { return m_PointGrid; }
    CGridCtrl* FilterGrid() const { return m_FilterGrid; }
    CGridCtrl* CurveFitGrid() const { return m_FitGrid; }
    ChartFilterTable& Filters() const { return *m_Filters; }
    CurveFitTable& Fits() const { return *m_Fits; }
    const CurveFitRows& FitRows() const { return m_FitRows; }
    QPushButton* Button(const QString& caption) const;

signals:
    // The "Add Curve Fit" button: the program shows its dialog.
    void addCurveFitRequested();
    // The "Material Modelling" button: the program opens its wizard.
    void materialModellingRequested();
    // "Compare Tests" and "Test Protocol": the program's comparison and protocol review.
    void compareTestsRequested();
    void protocolRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* BuildGraphArea();
    QWidget* BuildTables();
    void PlotGraph(TestDataGraph& graph);
    void UpdateTimeRange();
    // A picked row: marked on the other graphs, the slider and image at its time,
    // and the clicked graph's marker at the point.
    void ShowPickedRow(std::span<const double> row, TestDataGraph& clicked, SChartXYPointV2 at);
    // The image taken at or after the time becomes the thumbnail's; none found keeps it.
    void SyncImageToTime(double time);
    // After a replot or new axes, the time shown before is shown again.
    void ShowTimeAgain();
    // After the user changed what the analysis template holds: the test's own is written again.
    void SaveSetUp();

    CQuenmarkDoc& m_Document;
    DataServices& m_Services;
    SeriesColorPool m_FilterColours;
    SeriesColorPool m_FitColours;
    ChartFilterRows m_FilterRows;
    CurveFitRows m_FitRows;
    std::array<TestDataGraph*, kMaxGraphs> m_Graphs{};
    QWidget* m_GraphArea = nullptr;
    CSliderCtrlEx* m_Slider = nullptr;
    QLabel* m_StartLabel = nullptr;
    QLabel* m_EndLabel = nullptr;
    ImageThumbnail* m_Thumbnail = nullptr;
    CGridCtrl* m_PointGrid = nullptr;
    CGridCtrl* m_FilterGrid = nullptr;
    CGridCtrl* m_FitGrid = nullptr;
    std::unique_ptr<CurrentPointTable> m_Points;
    ChartFilterTable* m_Filters = nullptr;
    CurveFitTable* m_Fits = nullptr;
    QPointer<AddCurveFitDlg> m_CurveFitDialog;
    std::function<bool()> m_ModellingWizardOpen;
    TimeSlider m_SliderRules;
    int m_GraphCount = 1;
    int m_ActiveGraph = 0;
    double m_CurrentTime = 0;
    // The time whose row the current-point table shows: the current time, or a
    // row picked on a graph.
    std::optional<double> m_ShownTime;
};

} // namespace quenmark
