/*
 * Runs the data page of one test: up to four graphs, a time slider with an image, and tables for
 * the current point, the chart filters and the curve fits. OnAxisSelChange is the common refresh:
 * it plots the shown graphs, sets the slider's range and shows the current time again. A time from
 * the slider and a click on a graph each lead to a data row, which feeds the table, the markers
 * and the image. m_ActiveGraph says whose axes and time range count, so the click handlers set it
 * before anything else.
 */
#include "quenmark/data/data_view.h"

#include "controls/flow_layout.h"
#include "controls/scrolled_page.h"
#include "controls/tiles_layout.h"
#include "controls/wrap_row_layout.h"
#include "platform/ui_service.h"
#include "quenmark/controls/grid_ctrl.h"
#include "quenmark/core/add_curve_fit_form.h"
#include "quenmark/core/data_table.h"
#include "quenmark/core/point_picking.h"
#include "quenmark/core/quenmark_doc.h"
#include "quenmark/core/test_phase_names.h"
#include "quenmark/data/add_curve_fit_dlg.h"
#include "quenmark/data/chart_filter_table.h"
#include "quenmark/data/current_point_table.h"
#include "quenmark/data/curve_fit_details_dlg.h"
#include "quenmark/data/curve_fit_table.h"
#include "quenmark/data/data_layout_dlg.h"
#include "quenmark/data/data_look.h"
#include "quenmark/data/data_services.h"
#include "quenmark/data/image_thumbnail.h"
#include "quenmark/data/specimen_dimension_dlg.h"
#include "quenmark/data/test_data_graph.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace quenmark {

namespace {

const std::vector<ColorRef>& FilterColours()
{
    static const std::vector<ColorRef> colours{Rgb(0, 0, 0),       Rgb(255, 0, 0),     Rgb(0, 0, 255),
                                               Rgb(0, 255, 0),     Rgb(255, 255, 0),   Rgb(255, 0, 255),
                                               Rgb(0, 255, 255),   Rgb(192, 192, 192), Rgb(255, 102, 0),
                                               Rgb(255, 153, 204), Rgb(255, 204, 153)};
    return colours;
}

const std::vector<ColorRef>& CurveFitColours()
{
    static const std::vector<ColorRef> colours{Rgb(255, 102, 102), Rgb(173, 216, 230), Rgb(255, 153, 255),
                                               Rgb(76, 153, 0),    Rgb(0, 156, 76),    Rgb(153, 153, 0),
                                               Rgb(0, 76, 153),    Rgb(139, 69, 19),   Rgb(76, 0, 153),
                                               Rgb(153, 0, 153),   Rgb(153, 0, 76)};
    return colours;
}

// The caption doubles as the object name that CDataView::Button searches for, so a lookup must
// repeat it exactly, line breaks and spaces included.
QPushButton* MakeButton(const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(caption);
    return button;
}

// The label a channel is listed under; empty when none.
std::string ChannelLabel(const DataTable& table, const DataColumnInfo& channel)
{
    // The map is keyed by label, so the column has to be searched for; if two labels share a
    // column, the first in key order is returned.
    for (const auto& [label, info] : table.GetChannels())
        if (info.column == channel.column)
            return label;
    return {};
}

bool IsChannel(const DataTable& table, const std::string& name)
{
    return !name.empty() && table.GetChannels().count(name) != 0;
}

} // namespace

// The phase-name function holds a reference to the document's test, so the document must outlive
// the view.
CDataView::CDataView(CQuenmarkDoc& document, DataServices& services, QWidget* parent)
    : QWidget(parent), m_Document(document), m_Services(services),
      m_FilterRows(document.Test().GetDataTable(), m_FilterColours,
                   [&test = document.Test()](int code) { return TestPhaseName(test, code); }),
      m_FitRows(m_FitColours)
{
    ApplyDataLook(*this);
    // Both pools get their colours before the first filter row or fit is added.
    m_FilterColours.AddColors(FilterColours());
    m_FitColours.AddColors(CurveFitColours());

    auto* layout = new QVBoxLayout(controls::MakeScrolledPage(*this));
    m_GraphArea = BuildGraphArea();
    layout->addWidget(m_GraphArea, 3);
    layout->addWidget(BuildTables(), 2);

    // This comes after both build steps, because plotting reads the filters and fits and showing a
    // time writes to the point table. The first filter row is there before ArrangeGraphs makes the
    // first plot.
    m_FilterRows.AddRow();
    m_Filters->Show();
    UpdateTimeRange();
    ArrangeGraphs();
    if (!m_Document.Test().GetImages().empty())
        m_Thumbnail->ShowImage(m_Document.Test().GetImages().front().path);
}

// Defined here, where CurrentPointTable is a complete type, which the smart pointer m_Points needs
// in order to delete it.
CDataView::~CDataView() = default;

void CDataView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The graphs keep their three fifths of the view: tables that wrap onto
    // more rows on a narrow screen lengthen the page instead.
    m_GraphArea->setMinimumHeight(height() * 3 / 5);
}

// All the graphs are made once and kept; ArrangeGraphs merely shows or hides them. The index each
// handler captures therefore stays right when the number of graphs changes.
QWidget* CDataView::BuildGraphArea()
{
    auto* area = new QWidget(this);
    auto* graphs = new controls::TilesLayout;
    const DataTable& table = m_Document.Test().GetDataTable();
    for (size_t i = 0; i < m_Graphs.size(); ++i) {
        auto* graph = new TestDataGraph(&table, m_Services, area);
        graph->ListenForClicks();
        m_Graphs[i] = graph;
        graphs->addWidget(graph);
        connect(graph, &TestDataGraph::axisSelectionChanged, this, [this, i] {
            // Set first, because OnAxisSelChange takes the slider's range from the active graph.
            m_ActiveGraph = static_cast<int>(i);
            OnAxisSelChange();
            SaveSetUp();
        });
        // After a rescale the plot stands as it is; the marker and the point table just need the
        // shown time again.
        connect(graph, &TestDataGraph::axesRescaled, this, &CDataView::ShowTimeAgain);
        connect(graph, &TestDataGraph::plotClicked, this,
                [this, i](int x, int y) { OnPlotClicked(static_cast<int>(i), x, y); });
        connect(graph, &TestDataGraph::seriesClicked, this,
                [this, i, graph](int x, int y, int series, int point) {
                    const CChartLineSerieV2& line = *graph->Series()[static_cast<size_t>(series)];
                    // A chart-filter row's line is named with the row's number.
                    const int filterRow = std::atoi(line.GetName().c_str());
                    // A negative point means that the click met the line but none of its points.
                    // The hit then stays empty and OnSeriesClicked interpolates. A line name
                    // without leading digits gives filter row 0, while the filter rows count from
                    // 1.
                    std::optional<SChartXYPointV2> hit;
                    if (point >= 0)
                        hit = line.GetPoints()[static_cast<size_t>(point)];
                    OnSeriesClicked(static_cast<int>(i), x, y, filterRow, hit);
                });
    }

    m_Slider = new CSliderCtrlEx(Qt::Horizontal, area);
    // The view sets the slider's position with its signals blocked: what arrives here is the user's.
    connect(m_Slider, &QSlider::valueChanged, this,
            [this](int position) { SetCurrentTime(m_SliderRules.PositionToTime(position)); });
    m_StartLabel = new QLabel(area);
    m_EndLabel = new QLabel(area);
    m_Thumbnail = new ImageThumbnail(area);
    m_Thumbnail->setMinimumHeight(90);

    auto* slider = new QHBoxLayout;
    slider->addWidget(m_StartLabel);
    slider->addWidget(m_Slider, 1);
    slider->addWidget(m_EndLabel);
    slider->addWidget(m_Thumbnail);
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(graphs, 1);
    column->addLayout(slider);
    return area;
}

QWidget* CDataView::BuildTables()
{
    const DataTable& table = m_Document.Test().GetDataTable();
    auto* tables = new QWidget(this);
    const auto group = [tables](const QString& title) {
        auto* box = new QGroupBox(title, tables);
        box->setFont(QFont(QStringLiteral("Segoe UI"), 9));
        return box;
    };

    QGroupBox* pointBox = group(QStringLiteral("Current Point"));
    m_PointGrid = new CGridCtrl(pointBox);
    // The table keeps a reference to the channel map, so channels derived later are found by
    // calling BuildRows again, as RebuildChannelLists does.
    m_Points = std::make_unique<CurrentPointTable>(*m_PointGrid, table.GetChannels());
    auto* pointLayout = new QVBoxLayout(pointBox);
    pointLayout->addWidget(m_PointGrid);

    QGroupBox* filterBox = group(QStringLiteral("Chart Filters"));
    m_FilterGrid = new CGridCtrl(filterBox);
    m_Filters = new ChartFilterTable(*m_FilterGrid, m_FilterRows, this);
    connect(m_Filters, &ChartFilterTable::filterChanged, this, [this] {
        OnAxisSelChange();
        SaveSetUp();
    });
    connect(m_Filters, &ChartFilterTable::optionsRequested, this, &CDataView::OnFilterOptions);
    auto* filterButtons = new QHBoxLayout;
    QPushButton* addRow = MakeButton(QStringLiteral("Add Row"), filterBox);
    QPushButton* deleteRows = MakeButton(QStringLiteral("Delete Selected"), filterBox);
    connect(addRow, &QPushButton::clicked, this, &CDataView::OnAddRow);
    connect(deleteRows, &QPushButton::clicked, this, &CDataView::OnDeleteSelected);
    filterButtons->addWidget(addRow);
    filterButtons->addWidget(deleteRows);
    filterButtons->addStretch(1);
    auto* filterLayout = new QVBoxLayout(filterBox);
    filterLayout->addWidget(m_FilterGrid, 1);
    filterLayout->addLayout(filterButtons);

    QGroupBox* fitBox = group(QStringLiteral("Curve Fits"));
    m_FitGrid = new CGridCtrl(fitBox);
    m_Fits = new CurveFitTable(*m_FitGrid, m_FitRows, this);
    connect(m_Fits, &CurveFitTable::detailsRequested, this, &CDataView::OnCurveFitDetails);
    connect(m_Fits, &CurveFitTable::showRequested, this, &CDataView::ShowCurveFitData);
    auto* fitButtons = new QHBoxLayout;
    QPushButton* addFit = MakeButton(QStringLiteral("Add Curve Fit"), fitBox);
    QPushButton* deleteFit = MakeButton(QStringLiteral("Delete Curve Fit"), fitBox);
    connect(deleteFit, &QPushButton::clicked, this, &CDataView::OnDeleteCurveFit);
    // The view opens no dialog for a new fit itself. It passes the request on, and
    // SetCurveFitDialog later tells it which dialog the clicks on the graphs should feed.
    connect(addFit, &QPushButton::clicked, this, &CDataView::addCurveFitRequested);
    fitButtons->addWidget(addFit);
    fitButtons->addWidget(deleteFit);
    fitButtons->addStretch(1);
    auto* fitLayout = new QVBoxLayout(fitBox);
    fitLayout->addWidget(m_FitGrid, 1);
    fitLayout->addLayout(fitButtons);

    // Every table shows all its columns: where the row is too narrow, its last boxes go below.
    m_FilterGrid->KeepColumnsShown();
    m_FitGrid->KeepColumnsShown();

    // A column beside the tables; where the row wraps it under them, the
    // buttons stand side by side across the page instead of one per row.
    auto* commandColumn = new QWidget(tables);
    auto* commands = new controls::FlowLayout(commandColumn);
    for (const QString& caption :
         {QStringLiteral("Specimen \nDimensions"), QStringLiteral("Material\n Modelling "),
          QStringLiteral("Graph\n Arrangement"), QStringLiteral("Compare \nTests"),
          QStringLiteral("Comments"), QStringLiteral("Test\n Protocol")}) {
        QPushButton* button = MakeButton(caption, commandColumn);
        // As wide as the column, or a share of the row's spare width; as
        // high as the row's highest.
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        commands->addWidget(button);
    }
    // Button searches the view's children at every depth, so it finds these buttons because
    // commandColumn already hangs below the view through its parent, the tables widget.
    Button(QStringLiteral("Specimen \nDimensions"))->setToolTip(QStringLiteral("Specimen Dimensions"));
    Button(QStringLiteral("Compare \nTests"))->setToolTip(QStringLiteral("Compare Tests"));
    QPushButton* arrangement = Button(QStringLiteral("Graph\n Arrangement"));
    arrangement->setToolTip(QStringLiteral("Change Layout"));
    connect(arrangement, &QPushButton::clicked, this, &CDataView::OnGraphArrangement);
    connect(Button(QStringLiteral("Specimen \nDimensions")), &QPushButton::clicked, this,
            &CDataView::OnSpecimenDimensions);
    connect(Button(QStringLiteral("Compare \nTests")), &QPushButton::clicked, this,
            &CDataView::compareTestsRequested);
    // The protocol is the test's collection's: a test read without one has none to show.
    QPushButton* protocol = Button(QStringLiteral("Test\n Protocol"));
    protocol->setEnabled(m_Document.Test().GetCollection() != nullptr);
    connect(protocol, &QPushButton::clicked, this, &CDataView::protocolRequested);
    connect(Button(QStringLiteral("Material\n Modelling ")), &QPushButton::clicked, this,
            &CDataView::materialModellingRequested);
    QPushButton* comments = Button(QStringLiteral("Comments"));
    // Looked up once, while the view is being built, so the document's comment editor has to be
    // set before then for the button to be enabled.
    comments->setEnabled(static_cast<bool>(m_Document.Dialogs().editComments));
    connect(comments, &QPushButton::clicked, this, [this] { m_Document.EditComments(); });

    // The key presses go to the grid's inner view, which has the focus, and not to the grid. That
    // is why the filter sits there and eventFilter compares with View().
    for (CGridCtrl* grid : {m_FilterGrid, m_FitGrid})
        grid->View()->installEventFilter(this);

    auto* row = new controls::WrapRowLayout(tables);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(pointBox, 20);
    row->addWidget(filterBox, 33);
    row->addWidget(fitBox, 30);
    row->addWidget(commandColumn, 0);
    return tables;
}

// Null when no button has exactly this caption.
QPushButton* CDataView::Button(const QString& caption) const
{
    return findChild<QPushButton*>(caption);
}

// The marker is hidden because its old place may mean nothing on the new axes. Whoever wants it
// back calls ShowTimeAgain or places it anew.
void CDataView::PlotGraph(TestDataGraph& graph)
{
    graph.PlotSelectedAxes(m_Filters->GetFilters(), m_FitRows.Rows());
    graph.ShowCurrentPointMarker(false);
}

// The bound is the number of graphs that exist, not the number shown, so a hidden graph still
// answers with its axis name.
std::string CDataView::GetGraphChannelName(int graph) const
{
    if (graph < 0 || graph >= kMaxGraphs)
        return {};
    return Graph(graph)->GetYAxisName();
}

void CDataView::SelectGraphChannel(const std::string& name)
{
    Graph(0)->SelectYAxisName(name);
}

// The order matters. UpdateTimeRange reads the active graph's range, so the plots come first; it
// also puts the slider back to its start, and ShowTimeAgain then returns it to the time that was
// shown.
void CDataView::OnAxisSelChange()
{
    for (int i = 0; i < m_GraphCount; ++i)
        PlotGraph(*Graph(i));
    UpdateTimeRange();
    ShowTimeAgain();
}

void CDataView::ShowTimeAgain()
{
    // The slider, the graphs' marker and the current-point table go on showing
    // one time, within the slider's range; the slider's start until another
    // is chosen, so that the table is never blank beside a slider at a time.
    if (!m_SliderRules.shown)
        return;
    // With a slider from 0 to 100, a shown time of 40 stays 40, one of 130 becomes 100, and no
    // time yet gives 0.
    const double start = m_SliderRules.PositionToTime(m_SliderRules.minimum);
    SetCurrentTime(
        std::clamp(m_ShownTime.value_or(start), start, m_SliderRules.PositionToTime(m_SliderRules.maximum)));
}

// Works out the slider from the active graph's time range and hides it with its labels when the
// rules say so, for example for want of a time channel. It leaves the slider at its minimum, so
// callers that want the shown time back call ShowTimeAgain afterwards.
void CDataView::UpdateTimeRange()
{
    const DataTable& table = m_Document.Test().GetDataTable();
    const DataColumnInfo time = table.FindChannelByKind(ChannelTime);
    const TestDataGraph& active = *Graph(m_ActiveGraph);
    m_SliderRules =
        MakeTimeSlider(time.column >= 0, time.unit, active.GetTimeRangeMin(), active.GetTimeRangeMax());
    for (QWidget* widget : {static_cast<QWidget*>(m_Slider), static_cast<QWidget*>(m_StartLabel),
                            static_cast<QWidget*>(m_EndLabel)})
        widget->setVisible(m_SliderRules.shown);
    if (!m_SliderRules.shown)
        return;
    // Without the block, the new range and value would reach SetCurrentTime as if the user had
    // moved the slider, and the start of the range would replace the time shown.
    const QSignalBlocker quiet(m_Slider);
    m_Slider->SetRange(m_SliderRules.minimum, m_SliderRules.maximum, false);
    m_Slider->setValue(m_SliderRules.minimum);
    // The band over the slider's whole range. A narrower range keeps the band
    // it had, which covers it: one band, however often the range changes.
    if (m_Slider->Colors().Empty())
        m_Slider->AddColor(m_SliderRules.minimum, m_SliderRules.maximum, Rgb(190, 190, 190));
    // A page is a twentieth of the range, 50 steps for a range of 1000. A range below 20 would
    // give 0 in whole numbers, so the step is held at 1 or more.
    m_Slider->setPageStep(std::max(1, (m_SliderRules.maximum - m_SliderRules.minimum) / 20));
    m_StartLabel->setText(QString::fromStdString(m_SliderRules.startLabel));
    m_EndLabel->setText(QString::fromStdString(m_SliderRules.endLabel));
}

// Shows the data row found for a time in the table, on the slider, as markers on the graphs and as
// an image. It is reached both from the user's moves of the slider and from ShowTimeAgain, which
// is why it blocks the slider's signals before setting it.
void CDataView::SetCurrentTime(double time)
{
    const DataTable& table = m_Document.Test().GetDataTable();
    const int timeColumn = table.FindChannelByKind(ChannelTime).column;
    const int row = table.FindRowAtValue(time, timeColumn);
    // No row at or after the time: the table and the markers keep what they show.
    if (row < 0)
        return;
    // Both times change together here, while a point picked on a graph changes m_ShownTime alone.
    m_CurrentTime = time;
    m_ShownTime = time;
    const std::span<const double> values = table.GetRow(static_cast<size_t>(row));
    m_Points->ShowRow(values);
    const TestDataGraph& active = *Graph(m_ActiveGraph);
    // Unless both axes of the active graph are channels, the table alone follows the time; the
    // slider, the markers and the image stay as they are.
    if (!IsChannel(table, active.GetXAxisName()) || !IsChannel(table, active.GetYAxisName()))
        return;
    {
        const QSignalBlocker quiet(m_Slider);
        m_Slider->setValue(m_SliderRules.TimeToPosition(time));
    }
    // One filter that lets the row through is enough to show the markers. If none does, the row
    // belongs to no filter's line and a marker would stand away from the data. Row 0 is the
    // heading, so the search starts at 1.
    bool passes = false;
    for (int filterRow = 1; filterRow < m_FilterRows.GetRowCount() && !passes; ++filterRow)
        passes = table.RowPassesFilter(static_cast<size_t>(row), m_FilterRows.GetFilter(filterRow));
    for (int i = 0; i < m_GraphCount; ++i) {
        TestDataGraph& graph = *Graph(i);
        const auto x = table.GetChannels().find(graph.GetXAxisName());
        const auto y = table.GetChannels().find(graph.GetYAxisName());
        if (x == table.GetChannels().end() || y == table.GetChannels().end())
            continue;
        graph.SetMarkerPoint(values[static_cast<size_t>(x->second.column)],
                             values[static_cast<size_t>(y->second.column)]);
        graph.ShowCurrentPointMarker(passes);
        graph.RedrawNow();
    }
    SyncImageToTime(time);
}

void CDataView::SyncImageToTime(double time)
{
    const StoredTest& test = m_Document.Test();
    const int image = test.FindImageAtTime(time);
    // With no image for the time, the thumbnail keeps the last one.
    if (image >= 0)
        m_Thumbnail->ShowImage(test.GetImages()[static_cast<size_t>(image)].path);
}

std::optional<DataSelection> CDataView::GetSelectionRow(int row) const
{
    return m_Filters->GetRow(row);
}

void CDataView::SetSelectionRow(const DataSelection& selection, int row)
{
    m_Filters->SetRow(selection, row);
}

void CDataView::RequestFullRedraw()
{
    for (int i = 0; i < m_GraphCount; ++i)
        Graph(i)->RedrawNow();
    m_PointGrid->Refresh();
    m_FilterGrid->Refresh();
    m_FitGrid->Refresh();
}

void CDataView::SetGraphCount(int count)
{
    // A count of -1 means that no change is wanted; other values are brought into the allowed
    // range.
    if (count == -1)
        return;
    m_GraphCount = ClampGraphCount(count);
    ArrangeGraphs();
}

void CDataView::ArrangeGraphs()
{
    // Keeps the active graph among those shown: going from four graphs to two with the last one
    // active gives min(3, 1) = 1. This has to come before the refresh, which reads the active
    // graph's time range.
    m_ActiveGraph = std::min(m_ActiveGraph, m_GraphCount - 1);
    for (int i = 0; i < kMaxGraphs; ++i)
        Graph(i)->setVisible(i < m_GraphCount);
    OnAxisSelChange();
}

void CDataView::ApplyLayout(const DataViewLayout& layout)
{
    // A layout without axis pairs is ignored as a whole, so the present filters and fits stay too.
    if (layout.axisPairs.empty())
        return;
    m_FilterRows.SetFilters(layout.chartFilters);
    m_Filters->Show();
    // The layout's fits replace the present ones; without the clearing they would be added to
    // them.
    m_FitRows.Clear();
    for (const auto& fit : layout.curveFits)
        m_FitRows.Add(fit);
    m_Fits->Show();
    // Axis pairs beyond the graphs there are are ignored.
    for (size_t i = 0; i < layout.axisPairs.size() && i < m_Graphs.size(); ++i) {
        m_Graphs[i]->SelectXAxisName(layout.axisPairs[i].first);
        m_Graphs[i]->SelectYAxisName(layout.axisPairs[i].second);
    }
    OnAxisSelChange();
    // The set-up's material results come back (without leaving this tab) once the specimen has its
    // dimensions.
    if (m_Document.Test().GetDimensions().IsValid())
        for (const auto& [model, selection] : layout.resultsSelection)
            ComputeMaterialResults(model, selection, false);
}

// Adds the fit to the rows and the table and ignores null. It doesn't plot: the graphs draw the
// fit at the next refresh, which is up to the caller, as in CreateCurveFit.
void CDataView::AddCurveFitRow(std::shared_ptr<const CurveFit> fit)
{
    if (!fit)
        return;
    m_FitRows.Add(std::move(fit));
    m_Fits->Show();
}

// While a dialog is set, clicks on the graphs go to it instead of picking data. The view doesn't
// own it, so it must be set back to null before the dialog is destroyed.
void CDataView::SetCurveFitDialog(AddCurveFitDlg* dialog)
{
    m_CurveFitDialog = dialog;
}

// Makes the fit from the active graph's axes and the visible filters. Returns -1 when it is
// refused and 0 otherwise, so 0 alone doesn't prove that a fit was added. The messages are shown
// in either case, and the set-up is saved only if there is a new fit.
int CDataView::CreateCurveFit(const CurveFitRange& range)
{
    const TestDataGraph& graph = *Graph(m_ActiveGraph);
    const CurveFitCreation creation =
        CreateCurveFitFor(range, m_Document.Test().GetDataTable(), graph.GetXAxisName(), graph.GetYAxisName(),
                          m_FilterRows.GetVisibleFilters(), m_FitRows);
    for (const std::string& message : creation.messages)
        m_Services.ui.MessageBox(message, "", orbisk::MB_OK);
    if (creation.refused)
        return -1;
    if (creation.fit)
        AddCurveFitRow(creation.fit);
    OnAxisSelChange();
    if (creation.fit)
        SaveSetUp();
    return 0;
}

// Handles a click beside the lines. With the fit dialog or the modelling wizard open, the marker
// goes exactly where the click was and no data row is picked; otherwise the nearest row that the
// visible filters let through is shown everywhere.
void CDataView::OnPlotClicked(int graph, int x, int y)
{
    if (graph < 0 || graph >= m_GraphCount)
        return;
    m_ActiveGraph = graph;
    TestDataGraph& clicked = *Graph(graph);
    const auto [valueX, valueY] = clicked.ScreenToValue(x, y);
    // The callback may be unset, which counts as no wizard.
    const bool wizardOpen = m_ModellingWizardOpen && m_ModellingWizardOpen();
    if (m_CurveFitDialog || wizardOpen) {
        if (m_CurveFitDialog)
            m_CurveFitDialog->SetPointFromGraph(valueX, graph);
        clicked.SetMarkerPoint(valueX, valueY);
        clicked.ShowCurrentPointMarker(true);
        return;
    }
    const DataTable& table = m_Document.Test().GetDataTable();
    const NearestPoint nearest = m_Document.FindNearestPoint(
        clicked.GetXAxisName(), clicked.GetYAxisName(), valueX, valueY, m_FilterRows.GetVisibleFilters());
    // No row passes a visible filter: nothing is picked.
    if (nearest.row < 0 || static_cast<size_t>(nearest.row) >= table.GetRowCount())
        return;
    const std::span<const double> row = table.GetRow(static_cast<size_t>(nearest.row));
    m_Points->ShowRow(row);
    ShowPickedRow(row, clicked, {nearest.x, nearest.y});
}

// Handles a click on a line. An open fit dialog gets the x of the data point that was hit, or of
// the click itself if there was none. Without the dialog, a hit point leads to its own data row
// and a place between points to an interpolated one.
void CDataView::OnSeriesClicked(int graph, int x, int y, int filterRow, std::optional<SChartXYPointV2> point)
{
    if (graph < 0 || graph >= m_GraphCount)
        return;
    m_ActiveGraph = graph;
    TestDataGraph& clicked = *Graph(graph);
    const auto [valueX, valueY] = clicked.ScreenToValue(x, y);
    if (m_CurveFitDialog) {
        m_CurveFitDialog->SetPointFromGraph(point ? point->x : valueX, graph);
        clicked.SetMarkerPoint(valueX, valueY);
        clicked.ShowCurrentPointMarker(true);
        return;
    }
    const std::vector<double> row =
        point ? PickDataPoint(*point, filterRow) : PickInterpolatedPoint(valueX, valueY, filterRow);
    ShowPickedRow(row, clicked,
                  point ? SChartXYPointV2{point->x, point->y} : SChartXYPointV2{valueX, valueY});
}

// Looks the row up by the point's two values on the active graph's axes, within the one filter
// whose line was clicked, so m_ActiveGraph must already be the clicked graph. An empty result is
// reported to the user and leaves the point table as it was.
std::vector<double> CDataView::PickDataPoint(const SChartXYPointV2& point, int filterRow)
{
    const TestDataGraph& active = *Graph(m_ActiveGraph);
    std::vector<double> row =
        FindDataRowAt(m_Document.Test().GetDataTable(), active.GetXAxisName(), active.GetYAxisName(), point.x,
                      point.y, m_FilterRows.GetFilter(filterRow));
    if (row.empty())
        m_Services.ui.MessageBox("Error data point doesn't exist.", "", orbisk::MB_OK);
    else
        m_Points->ShowRow(row);
    return row;
}

std::vector<double> CDataView::PickInterpolatedPoint(double x, double y, int filterRow)
{
    const TestDataGraph& active = *Graph(m_ActiveGraph);
    // The namespace is written out because the member of the same name hides the free function
    // here.
    std::vector<double> row =
        quenmark::PickInterpolatedPoint(m_Document.Test().GetDataTable(), active.GetXAxisName(),
                                        active.GetYAxisName(), x, y, m_FilterRows.GetFilter(filterRow));
    if (!row.empty())
        m_Points->ShowRow(row);
    return row;
}

// The row may be empty when nothing was found. The other graphs, the slider and the image then
// stay as they are, but the clicked graph still gets its marker at the given place.
void CDataView::ShowPickedRow(std::span<const double> row, TestDataGraph& clicked, SChartXYPointV2 at)
{
    if (!row.empty()) {
        ShowLinkedPoints(row);
        OnChartPointPicked(row);
    }
    clicked.SetMarkerPoint(at.x, at.y);
    clicked.ShowCurrentPointMarker(true);
}

void CDataView::ShowLinkedPoints(std::span<const double> row)
{
    const auto& channels = m_Document.Test().GetDataTable().GetChannels();
    for (int i = 0; i < m_GraphCount; ++i) {
        // The active graph is the one clicked, and ShowPickedRow sets its marker itself.
        if (i == m_ActiveGraph)
            continue;
        TestDataGraph& graph = *Graph(i);
        const auto x = channels.find(graph.GetXAxisName());
        const auto y = channels.find(graph.GetYAxisName());
        if (x == channels.end() || y == channels.end())
            return;
        // A column of -1 turns into the largest size_t, so the comparison with the row's size
        // catches it as well.
        const auto xColumn = static_cast<size_t>(x->second.column);
        const auto yColumn = static_cast<size_t>(y->second.column);
        if (xColumn >= row.size() || yColumn >= row.size())
            return;
        graph.SetMarkerPoint(row[xColumn], row[yColumn]);
        graph.ShowCurrentPointMarker(true);
    }
}

void CDataView::OnChartPointPicked(std::span<const double> row)
{
    const int timeColumn = m_Document.Test().GetDataTable().FindChannelByKind(ChannelTime).column;
    if (timeColumn < 0 || static_cast<size_t>(timeColumn) >= row.size())
        return;
    const double time = row[static_cast<size_t>(timeColumn)];
    // Remembered so that the next refresh comes back to the picked point's time and not to the one
    // last set with the slider.
    m_ShownTime = time;
    {
        // If the slider's signal got through, SetCurrentTime would look up a row for the slider's
        // rounded position and write it over the picked or interpolated values in the table.
        const QSignalBlocker quiet(m_Slider);
        m_Slider->setValue(m_SliderRules.TimeToPosition(time));
    }
    SyncImageToTime(time);
}

// Puts an axis's stress over its strain, measured or not, on the first graph, and does nothing
// unless both channels exist. It doesn't save the set-up itself; RestoreFirstGraphAxes can bring
// the former axes back.
void CDataView::ShowStressStrain(int axis, bool measured)
{
    const DataTable& table = m_Document.Test().GetDataTable();
    const DataColumnInfo x =
        table.FindChannelByAxisKindUnit(axis, measured ? ChannelMeasuredStrain : ChannelStrain, -1);
    const DataColumnInfo y = table.FindChannelByAxisKindUnit(axis, ChannelStress, 13);
    if (x.column < 0 || y.column < 0)
        return;
    Graph(0)->SelectXAxisName(ChannelLabel(table, x));
    Graph(0)->SelectYAxisName(ChannelLabel(table, y));
    PlotGraph(*Graph(0));
}

int CDataView::SetUpSaves() const
{
    return m_Document.AnalysisTemplateSaves();
}

// The caller passes the number SetUpSaves gave before the axes were changed for a while. If it was
// 4 and is now 5, a save was made in between and may hold the passing axes, so the set-up is saved
// once more with the restored ones.
void CDataView::RestoreFirstGraphAxes(const std::string& xName, const std::string& yName, int setUpSaves)
{
    Graph(0)->SelectXAxisName(xName);
    Graph(0)->SelectYAxisName(yName);
    PlotGraph(*Graph(0));
    if (SetUpSaves() != setUpSaves)
        SaveSetUp();
}

void CDataView::ComputeMaterialResults(int model, const CurveFitSelection& selection, bool showResults)
{
    quenmark::ComputeMaterialResults(m_Document, m_FitRows, model, selection, showResults);
}

// The index of an entry is its axis number, so each axis adds one, even if no fit belongs to it.
std::vector<ModulusFits> CDataView::CollectModulusFits() const
{
    std::vector<ModulusFits> fits;
    const auto& channels = m_Document.Test().GetDataTable().GetChannels();
    for (int axis = 0; axis < m_Document.GetAxisCount(); ++axis)
        fits.push_back(quenmark::CollectModulusFits(channels, m_FitRows.Rows(), axis));
    return fits;
}

// The new rows and axis choices come before the refresh, which then plots the graphs and fills the
// added rows with values.
void CDataView::RebuildChannelLists()
{
    m_Points->BuildRows();
    for (TestDataGraph* graph : m_Graphs)
        graph->FillAxisSelectors();
    // The derived channels' values changed with the dimensions: the graphs
    // show them anew, and the current point again.
    OnAxisSelChange();
}

std::string CDataView::GetLayoutLine() const
{
    return FormatDataLayoutLine(m_GraphCount);
}

// Axis lines are written for the shown graphs alone; the filters and fits are common to all of
// them.
std::string CDataView::GetAnalysisLines() const
{
    std::vector<std::string> axisLines;
    for (int i = 0; i < m_GraphCount; ++i)
        axisLines.push_back(Graph(i)->FormatAxisLine());
    return FormatDataAnalysisLines(m_FilterRows.ToFilterLines(), m_FitRows.Rows(), axisLines);
}

// The row goes into the data first, then the grid and the graphs follow, and the set-up is saved
// last so that it holds the change.
void CDataView::OnAddRow()
{
    m_FilterRows.AddRow();
    m_Filters->Show();
    OnAxisSelChange();
    SaveSetUp();
}

void CDataView::OnDeleteSelected()
{
    m_FilterRows.DeleteRows(m_Filters->SelectedRows());
    m_Filters->Show();
    OnAxisSelChange();
    SaveSetUp();
}

void CDataView::OnDeleteCurveFit()
{
    // The selection is read from the grid before Show fills it afresh, while its row numbers still
    // match the rows to delete.
    m_FitRows.Delete(m_Fits->SelectedRows());
    m_Fits->Show();
    OnAxisSelChange();
    SaveSetUp();
}

void CDataView::OnSpecimenDimensions()
{
    // The log as it stands now: the control program may have written it since
    // the test opened here, and OK replaces the whole record.
    CQuenmarkDoc::LoadedDimensionsLog log = m_Document.LoadDimensionsLog();
    SpecimenDimensionDlg dialog(m_Document, std::move(log.edit), m_Services.ui, this);
    // The dialog call stands first, so it runs in either case. A log that had changed on loading
    // calls for new channel lists even after Cancel.
    if (dialog.exec() == QDialog::Accepted || log.changed)
        RebuildChannelLists();
}

void CDataView::OnGraphArrangement()
{
    DataLayoutDlg dialog(m_GraphCount, this);
    dialog.exec();
    // The dialog's result needs no check: closed without a choice, it returns the count it was
    // given, and the same arrangement is applied and saved again.
    m_GraphCount = ClampGraphCount(dialog.GetCount());
    ArrangeGraphs();
    m_Document.SaveLayoutPreferences();
    SaveSetUp();
}

void CDataView::OnFilterOptions(int row)
{
    // The graphs are plotted again whatever the answer, but the set-up is saved only after OK.
    const bool accepted = m_Filters->EditLineSettings(row, m_Services.ui, this);
    OnAxisSelChange();
    if (accepted)
        SaveSetUp();
}

void CDataView::OnCurveFitDetails(int row)
{
    // The shared pointer keeps the fit alive for as long as the dialog is open.
    const std::shared_ptr<const CurveFit> fit = m_FitRows.GetFit(row);
    if (!fit)
        return;
    CurveFitDetailsDlg dialog(*fit, m_Document.Test().GetDataTable().GetMaxRepeat(), this);
    dialog.exec();
}

// Brings the first graph to the axes the fit was made on and makes the fit's filters visible, so
// that its data can be seen.
void CDataView::ShowCurveFitData(int row)
{
    const std::shared_ptr<const CurveFit> fit = m_FitRows.GetFit(row);
    if (!fit)
        return;
    Graph(0)->SelectXAxisName(fit->GetXAxisName());
    Graph(0)->SelectYAxisName(fit->GetYAxisName());
    for (const ChartFilter& filter : fit->GetChartFilters()) {
        // A filter already in the table is made visible instead of being added a second time; -1
        // means that it isn't there.
        const int found = m_FilterRows.FindFilter(filter);
        if (found == -1)
            m_FilterRows.AddFilter(filter);
        else
            m_FilterRows.SetVisible(found, true);
    }
    m_Filters->Show();
    for (int i = 0; i < m_GraphCount; ++i)
        PlotGraph(*Graph(i));
    SaveSetUp();
}

void CDataView::SaveSetUp()
{
    m_Document.SaveTestAnalysisTemplate();
}

bool CDataView::eventFilter(QObject* watched, QEvent* event)
{
    // Delete removes the selected rows of a table that has the focus, never
    // while one of its choice lists is open.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        // With a choice list open, the key falls through to the base class and reaches the view as
        // usual. Returning true ends the event here, so the view doesn't handle the key as well.
        if (watched == m_FilterGrid->View() && !m_Filters->IsEditing()) {
            OnDeleteSelected();
            return true;
        }
        if (watched == m_FitGrid->View()) {
            OnDeleteCurveFit();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quenmark
