/*
 * Draws channels of a data table, or curve fits, as line series on one chart with its axis
 * selectors above it. Each plotting method moves or reads the selectors, has a GraphPlot built and
 * hands it to ShowPlot, which replaces the chart's series, the title, the scaling record and
 * m_Plot in one go. The scaling record holds the automatic and manual ranges and steps, and these
 * reach the axes through ApplyAxisRanges and ApplyTickSteps. Clicks come back through
 * ClickListener as signals, while the CSV export writes the plotted points kept in m_Plot and the
 * picture export asks the chart itself.
 */
#include "quenmark/data/test_data_graph.h"

#include "platform/busy_runner.h"
#include "platform/ui_service.h"
#include "quenmark/controls/chart_ctrl.h"
#include "quenmark/core/data_table.h"
#include "quenmark/core/export_file.h"
#include "quenmark/core/export_naming.h"
#include "quenmark/data/data_look.h"
#include "quenmark/data/data_services.h"
#include "quenmark/data/manual_scaling_dlg.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace quenmark {

namespace {

// The marker's test reads the pixel 7 to the left of the marked point, so a change here has to be
// made there as well.
constexpr int kMarkerRadius = 7;

// Gives null for an axis of another type. The callers use the result unchecked, relying on the
// constructor having created both the bottom and the left axis as standard axes.
CChartStandardAxisV2* StandardAxis(CChartAxisV2* axis)
{
    return dynamic_cast<CChartStandardAxisV2*>(axis);
}

// The scaling button's grey gear wheel.
QIcon GearIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // With the origin in the middle, each tooth can be the same rectangle: eight turns of 45
    // degrees make the full 360. A tooth reaches from 15 to 7 pixels off the centre and the disc
    // has a radius of 10, so they overlap by 3 pixels and no gap shows.
    painter.translate(16, 16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(110, 110, 110));
    for (int tooth = 0; tooth < 8; ++tooth) {
        painter.drawRect(QRectF(-3, -15, 6, 8));
        painter.rotate(45);
    }
    painter.drawEllipse(QPointF(0, 0), 10, 10);
    painter.setBrush(QColor(250, 250, 250));
    painter.drawEllipse(QPointF(0, 0), 4, 4);
    return QIcon(pixmap);
}

} // namespace

// The chart, labels, selectors and button are children of this widget, so Qt deletes them and the
// plain pointers own nothing. The selectors are filled before their signals are connected, so the
// first filling reaches neither a listener nor ArrangeSelectors.
TestDataGraph::TestDataGraph(const DataTable* table, DataServices& services, QWidget* parent)
    : QWidget(parent), m_Table(table), m_Services(services), m_Chart(new CChartCtrlV2(this)),
      m_XLabel(new QLabel(QStringLiteral("X Axis"), this)),
      m_YLabel(new QLabel(QStringLiteral("Y Axis"), this)), m_XSelector(new QComboBox(this)),
      m_YSelector(new QComboBox(this)), m_ScalingButton(new QToolButton(this))
{
    ApplyDataLook(*this);
    m_ScalingButton->setIcon(GearIcon());
    m_ScalingButton->setIconSize(QSize(25, 25));
    m_ScalingButton->setToolTip(QStringLiteral("Graph Scaling Settings"));
    m_ScalingButton->setAutoRaise(true);
    m_XSelector->setMaximumWidth(250);
    m_YSelector->setMaximumWidth(250);
    // The size hint follows the 12 characters set below instead of the longest channel name, so
    // one long name does not widen the graph. ArrangeSelectors then gives each selector the width
    // its current text needs.
    m_XSelector->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_YSelector->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_XSelector->setMinimumContentsLength(12);
    m_YSelector->setMinimumContentsLength(12);

    auto* xPair = new QHBoxLayout;
    xPair->addWidget(m_XLabel);
    xPair->addWidget(m_XSelector, 1);
    auto* yPair = new QHBoxLayout;
    yPair->addWidget(m_YLabel);
    yPair->addWidget(m_YSelector, 1);
    // Kept as a member because ArrangeSelectors turns its direction each time the available width
    // calls for it.
    m_Selectors = new QBoxLayout(QBoxLayout::LeftToRight);
    m_Selectors->setSpacing(10);
    m_Selectors->addLayout(xPair, 1);
    m_Selectors->addLayout(yPair, 1);
    auto* selectors = new QHBoxLayout;
    selectors->addStretch(1);
    selectors->addWidget(m_ScalingButton);
    selectors->addLayout(m_Selectors, 2);
    selectors->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    layout->addLayout(selectors);
    layout->addWidget(m_Chart, 1);
    // As narrow as the choices one above the other: four graphs share a small screen.
    m_Selectors->setDirection(QBoxLayout::TopToBottom);
    setMinimumWidth(layout->minimumSize().width());
    m_Selectors->setDirection(QBoxLayout::LeftToRight);

    // Room for a plot a person reads values off, its title and its axes' texts:
    // a smaller window scrolls rather than squeezing the graph.
    const int line = fontMetrics().height();
    m_Chart->setMinimumSize(16 * line, 12 * line);
    m_Chart->m_MarkerRadius = kMarkerRadius;
    // These two axes have to exist before the first plot: ShowPlot labels them, sets their ranges
    // and casts them to standard axes.
    for (int position : {kBottomAxis, kLeftAxis}) {
        CChartStandardAxisV2* axis = m_Chart->CreateStandardAxis(position);
        axis->SetAutomaticMode(1);
        axis->m_ZoomEnabled = false;
    }
    if (m_Table)
        FillAxisSelectors();
    // The activated signal comes only from the user's own choice. Selecting a name from code, as
    // PlotCurveFit does, therefore does not emit axisSelectionChanged and cannot set off another
    // plot.
    connect(m_XSelector, qOverload<int>(&QComboBox::activated), this, &TestDataGraph::axisSelectionChanged);
    connect(m_YSelector, qOverload<int>(&QComboBox::activated), this, &TestDataGraph::axisSelectionChanged);
    connect(m_ScalingButton, &QToolButton::clicked, this, &TestDataGraph::OnScalingSettings);
    // In contrast to activated, currentIndexChanged also follows a choice made from code, so the
    // selectors are fitted to the new text whoever chose it.
    for (QComboBox* selector : {m_XSelector, m_YSelector})
        connect(selector, &QComboBox::currentIndexChanged, this, &TestDataGraph::ArrangeSelectors);
}

// Turns the chart's left-button releases into the graph's click signals. A
// click on a series' line picks from that series alone: the plot hears only
// the clicks that miss every listening series.
class TestDataGraph::ClickListener final : public CChartMouseListenerV2, public CChartSeriesMouseListenerV2
{
public:
    explicit ClickListener(TestDataGraph& graph) : m_Graph(graph) {}

    void OnMouseEventPlotArea(int event, int x, int y) override
    {
        if (event != kLeftButtonUp)
            return;
        int point = -1;
        // A series without a listener is passed over, so a click on such a line still counts as a
        // click on the plot. A hit on a listening series ends here, as OnMouseEventSeries reports
        // it and one click must not give two signals.
        for (const CChartLineSerieV2* series : m_Graph.m_Series)
            if (series->m_MouseListener && series->IsPointOnSerie({x, y}, point))
                return;
        emit m_Graph.plotClicked(x, y);
    }

    void OnMouseEventSeries(int event, int x, int y, CChartSerieV2* series, int pointIndex) override
    {
        if (event != kLeftButtonUp)
            return;
        // The place in m_Series is the index that seriesClicked promises. A series that is not in
        // the list emits nothing.
        const auto& all = m_Graph.m_Series;
        const auto found = std::find(all.begin(), all.end(), series);
        if (found != all.end())
            emit m_Graph.seriesClicked(x, y, static_cast<int>(found - all.begin()), pointIndex);
    }

private:
    TestDataGraph& m_Graph;
};

// Has to come before a plot because ShowPlot hands the listener to the series as it creates them:
// series made earlier keep a null listener. A second call changes nothing, so pointers already
// given out stay valid.
void TestDataGraph::ListenForClicks()
{
    if (m_ClickListener)
        return;
    m_ClickListener = std::make_unique<ClickListener>(*this);
    m_Chart->m_MouseListener = m_ClickListener.get();
}

// Defined here because the unique_ptr needs the complete ClickListener to delete it, and the
// header only declares that class.
TestDataGraph::~TestDataGraph() = default;

void TestDataGraph::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ArrangeSelectors();
}

// Adds up the width that one row needs and stacks the selectors when the graph is narrower. With a
// button of 31, labels of 40, selectors of 150 and a spacing of 10, that is 31 + 2 * 50 + 2 * 160
// = 451 pixels: a graph 500 wide shows them side by side, one 450 wide shows them stacked.
void TestDataGraph::ArrangeSelectors()
{
    // A hidden button takes no room in the layout, so it must not count towards the width.
    int wide = m_ScalingButton->isVisible() ? m_ScalingButton->sizeHint().width() : 0;
    for (const QLabel* label : {m_XLabel, m_YLabel})
        wide += label->sizeHint().width() + m_Selectors->spacing();
    // Each choice with its whole text, the arrow beside it.
    const int arrow = style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 16;
    for (QComboBox* selector : {m_XSelector, m_YSelector}) {
        // The maximum of 250 set in the constructor wins: a text that needs 300 pixels gets a
        // minimum of 250 and is not shown whole.
        selector->setMinimumWidth(
            std::min(selector->maximumWidth(),
                     selector->fontMetrics().horizontalAdvance(selector->currentText()) + arrow));
        wide += std::max(selector->sizeHint().width(), selector->minimumWidth()) + m_Selectors->spacing();
    }
    m_Selectors->setDirection(width() >= wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void TestDataGraph::FillAxisSelectors()
{
    // Read before the selectors are cleared, since an empty selector gives an empty name and the
    // earlier choice would be lost.
    const std::string x = GetXAxisName();
    const std::string y = GetYAxisName();
    m_XSelector->clear();
    m_YSelector->clear();
    if (!m_Table)
        return;
    const GraphAxisChoices choices = MakeGraphAxisChoices(m_Table->GetChannels());
    for (const std::string& name : choices.names) {
        m_XSelector->addItem(QString::fromStdString(name));
        m_YSelector->addItem(QString::fromStdString(name));
    }
    // The channels chosen stay chosen while the table has them: the
    // selectors go on naming what the plot shows.
    const auto choose = [&choices](QComboBox* selector, const std::string& shown, int fallback) {
        // The kept name has to match exactly, unit included, as it came from the same kind of
        // list. An empty list selects -1, for which GetXAxisName and GetYAxisName return an empty
        // string.
        const auto kept = std::find(choices.names.begin(), choices.names.end(), shown);
        selector->setCurrentIndex(choices.names.empty() ? -1
                                  : kept != choices.names.end()
                                      ? static_cast<int>(kept - choices.names.begin())
                                      : fallback);
    };
    choose(m_XSelector, x, choices.xDefault);
    choose(m_YSelector, y, choices.yDefault);
}

// Hidden selectors keep their entries and choice, so plotting, the axis line and the export names
// go on working from them.
void TestDataGraph::ShowAxisSelectors(bool show)
{
    for (QWidget* widget : {static_cast<QWidget*>(m_XLabel), static_cast<QWidget*>(m_YLabel),
                            static_cast<QWidget*>(m_XSelector), static_cast<QWidget*>(m_YSelector)})
        widget->setVisible(show);
}

void TestDataGraph::ShowScalingButton(bool show)
{
    m_ScalingButton->setVisible(show);
}

void TestDataGraph::EnableXAxisSelector(bool enable)
{
    m_XSelector->setEnabled(enable);
}

// Builds the whole plot before touching the chart: on an error the message is shown and the
// earlier plot, title and scaling stay as they were. A graph without a table returns -1 with no
// message.
int TestDataGraph::PlotSelectedAxes(const std::vector<ChartFilter>& filterRows,
                                    const std::vector<CurveFitRow>& fits)
{
    if (!m_Table)
        return -1;
    const std::string x = GetXAxisName();
    const std::string y = GetYAxisName();
    GraphPlot plot = BuildDataGraphPlot(*m_Table, x, y, filterRows, fits);
    if (!plot.error.empty()) {
        m_Services.ui.MessageBox(plot.error, "", orbisk::MB_OK);
        return -1;
    }
    ShowPlot(std::move(plot), x, y, true);
    return 0;
}

int TestDataGraph::PlotCurveFit(const CurveFit& fit)
{
    if (!m_Table)
        return -1;
    // A name that is not among the entries leaves the selector where it was. The title and labels
    // take the fit's own names, so they do not depend on the selectors.
    SelectXAxisName(fit.GetXAxisName());
    SelectYAxisName(fit.GetYAxisName());
    GraphPlot plot = BuildCurveFitPlot(*m_Table, fit);
    if (!plot.error.empty()) {
        m_Services.ui.MessageBox(plot.error, "", orbisk::MB_OK);
        return -1;
    }
    // The panel's points are not the graph's export.
    plot.plottedX = m_Plot.plottedX;
    plot.plottedY = m_Plot.plottedY;
    ShowPlot(std::move(plot), fit.GetXAxisName(), fit.GetYAxisName(), true);
    return 0;
}

// Works without a table, since the lines come from the fits alone. An empty list or a null first
// fit returns 0 and leaves the chart as it was. The first fit names the axes for all of them.
int TestDataGraph::PlotCurveFits(const std::vector<std::shared_ptr<const CurveFit>>& fits,
                                 const std::vector<ColorRef>& colours)
{
    if (fits.empty() || !fits.front())
        return 0;
    const CurveFit& first = *fits.front();
    SelectXAxisName(first.GetXAxisName());
    SelectYAxisName(first.GetYAxisName());
    GraphPlot plot = BuildComparisonPlot(fits, colours);
    // Carried over as in PlotCurveFit, so a comparison does not change what the CSV export writes.
    plot.plottedX = m_Plot.plottedX;
    plot.plottedY = m_Plot.plottedY;
    // An inverted range, with its minimum above its maximum, stands for no values yet: taking the
    // smaller and larger with a first value of 3 gives 3 to 3. ShowPlot is called with `scale`
    // false and so leaves it in place, setting neither ranges nor steps.
    m_Scaling.autoXMin = std::numeric_limits<double>::max();
    m_Scaling.autoXMax = std::numeric_limits<double>::lowest();
    ShowPlot(std::move(plot), first.GetXAxisName(), first.GetYAxisName(), false);
    return 0;
}

// The order matters: points first, so that the left axis can fit itself to them, then ranges, then
// layout, then steps. The plot is taken by value because its series points are given up on the way
// and the rest ends in m_Plot.
void TestDataGraph::ShowPlot(GraphPlot plot, const std::string& xName, const std::string& yName, bool scale)
{
    CChartAxisV2* bottom = m_Chart->GetBottomAxis();
    CChartAxisV2* left = m_Chart->GetLeftAxis();
    m_Chart->EnableRefresh(false);
    m_Chart->RemoveAllSeries();
    // The entries point to series the chart has just removed, so they must go with them.
    m_Series.clear();
    // A manual step left from the plot before would otherwise still hold while the new one is laid
    // out, and would be stored as the automatic step. With `scale` false nothing further down
    // resets it.
    StandardAxis(bottom)->SetTickIncrement(true, 0);
    StandardAxis(left)->SetTickIncrement(true, 0);
    for (GraphSeries& spec : plot.series) {
        CChartLineSerieV2* series = m_Chart->CreateLineSerie();
        series->SetName(spec.name);
        series->SetColor(spec.line.colour);
        series->SetPenStyle(spec.line.style);
        series->SetWidth(spec.line.width);
        series->SetPoints(spec.x, spec.y);
        // The chart keeps the points: the plot's copy goes at once, and the
        // next series' points take its room instead of memory not yet used.
        spec.x = std::vector<double>();
        spec.y = std::vector<double>();
        // Appended in the order of plot.series, so one index fits both m_Series and m_Plot.series.
        m_Series.push_back(series);
        // Null when ListenForClicks was not called, and the series then hears no clicks.
        if (spec.listens)
            series->m_MouseListener = m_ClickListener.get();
    }
    m_Title = yName + " vs. " + xName;
    m_Chart->GetTitle().RemoveAll();
    m_Chart->GetTitle().AddString(m_Title);
    bottom->SetLabelText(xName);
    left->SetLabelText(yName);
    // Both at -1 means that the plot brings no time range, and the earlier one stays. A plot over
    // 0 to 4 seconds replaces both ends.
    if (plot.timeMin != -1 || plot.timeMax != -1) {
        m_TimeMin = plot.timeMin;
        m_TimeMax = plot.timeMax;
    }
    if (scale) {
        // The left axis fitted its range to the points; the bottom one is
        // given the plotted rows' by the same rule.
        std::tie(m_Scaling.autoXMin, m_Scaling.autoXMax) =
            plot.hasXRange ? AutomaticRange(plot.xMin, plot.xMax) : std::pair{plot.xMin, plot.xMax};
        // Read while the left axis still has the range it fitted to the new points. A later
        // ApplyAxisRanges can then come back to it after a manual range.
        m_Scaling.autoYMin = left->GetMin();
        m_Scaling.autoYMax = left->GetMax();
        m_Scaling.ResetToAutomatic();
        bottom->SetMinMax(m_Scaling.autoXMin, m_Scaling.autoXMax);
        left->SetMinMax(m_Scaling.autoYMin, m_Scaling.autoYMax);
        m_Chart->RefreshScreenAutoAxes();
        m_Chart->LayOut(); // the axes work out their own steps as they are laid out
        // Only after the layout do the axes hold steps that belong to the new ranges; read
        // earlier, they would be those of the plot before.
        StoreAutomaticTickSteps();
        ApplyTickSteps();
    }
    // Drawn once, with everything set: a long test's lines take a while to draw.
    m_Chart->EnableRefresh(true);
    // Comes last, as the ranges were read from `plot` until here. What arrives has emptied series
    // points but its full plottedX and plottedY, which the CSV export needs.
    m_Plot = std::move(plot);
    // The marker stood on a point of the earlier plot, so it stays hidden until
    // ShowCurrentPointMarker is called again.
    m_Chart->m_ShowMarker = false;
}

// The matching is looser than equality: "xforce" finds "XForce (mN)". Without a match the
// selection stays, and the caller is not told.
void TestDataGraph::SelectEntry(QComboBox* selector, const std::string& name)
{
    std::vector<std::string> names;
    for (int i = 0; i < selector->count(); ++i)
        names.push_back(selector->itemText(i).toStdString());
    const int index = FindAxisEntry(names, name);
    if (index >= 0)
        selector->setCurrentIndex(index);
}

void TestDataGraph::SelectXAxisName(const std::string& name)
{
    SelectEntry(m_XSelector, name);
}

void TestDataGraph::SelectYAxisName(const std::string& name)
{
    SelectEntry(m_YSelector, name);
}

std::string TestDataGraph::GetXAxisName() const
{
    return m_XSelector->currentIndex() < 0 ? std::string() : m_XSelector->currentText().toStdString();
}

std::string TestDataGraph::GetYAxisName() const
{
    return m_YSelector->currentIndex() < 0 ? std::string() : m_YSelector->currentText().toStdString();
}

std::string TestDataGraph::FormatAxisLine() const
{
    // The qualifier is needed: without it the name would find this member, which takes no
    // arguments, and not the free function.
    return quenmark::FormatAxisLine(GetXAxisName(), GetYAxisName());
}

// The scaling record decides for each axis between its automatic and manual range. With autoscaleX
// off and manual limits of 1 and 2, the bottom axis runs from 1 to 2 whatever the points are.
void TestDataGraph::ApplyAxisRanges()
{
    const auto [xMin, xMax] = m_Scaling.XRange();
    const auto [yMin, yMax] = m_Scaling.YRange();
    m_Chart->GetBottomAxis()->SetMinMax(xMin, xMax);
    m_Chart->GetLeftAxis()->SetMinMax(yMin, yMax);
}

void TestDataGraph::StoreAutomaticTickSteps()
{
    m_Scaling.autoXTick = StandardAxis(m_Chart->GetBottomAxis())->GetTickIncrement();
    m_Scaling.autoYTick = StandardAxis(m_Chart->GetLeftAxis())->GetTickIncrement();
}

void TestDataGraph::ApplyTickSteps()
{
    // An automatic step stays the axis' own and follows the graph's size: fixed
    // when plotted, it kept the step of a graph not yet laid out (the first
    // graph of a test just opened drew a line per unit of a long time axis, or
    // a single tick over a range below one). A step that is not positive is
    // refused by the axis, which keeps its own.
    StandardAxis(m_Chart->GetBottomAxis())->SetTickIncrement(m_Scaling.autoTicksX, m_Scaling.manualXTick);
    StandardAxis(m_Chart->GetLeftAxis())->SetTickIncrement(m_Scaling.autoTicksY, m_Scaling.manualYTick);
}

void TestDataGraph::OnScalingSettings()
{
    // The dialog offers the steps the axes draw now.
    StoreAutomaticTickSteps();
    ManualScalingDlg dialog(m_Scaling, m_Services.ui, this);
    if (dialog.exec() == QDialog::Accepted)
        m_Scaling = dialog.GetSettings();
    // Runs after Cancel too and then applies the unchanged record again, so axesRescaled is
    // emitted in both cases. The ranges and steps are set before the redraw, and the signal comes
    // last so that its listeners read the new axes.
    ApplyAxisRanges();
    ApplyTickSteps();
    m_Chart->RefreshCtrl();
    emit axesRescaled();
}

// Uses the plotting area and ranges of this moment, so a pixel result is outdated after a resize
// or a new range. Pixels are whole numbers: mapping a value there and back gives a value near it,
// not exactly it.
ChartPoint TestDataGraph::ValueToScreen(double x, double y) const
{
    const CChartAxisV2* bottom = m_Chart->GetBottomAxis();
    const CChartAxisV2* left = m_Chart->GetLeftAxis();
    return quenmark::ValueToScreen(m_Chart->GetPlottingRect(), {bottom->GetMin(), bottom->GetMax()},
                                   {left->GetMin(), left->GetMax()}, x, y);
}

std::pair<double, double> TestDataGraph::ScreenToValue(int x, int y) const
{
    const CChartAxisV2* bottom = m_Chart->GetBottomAxis();
    const CChartAxisV2* left = m_Chart->GetLeftAxis();
    return quenmark::ScreenToValue(m_Chart->GetPlottingRect(), {bottom->GetMin(), bottom->GetMax()},
                                   {left->GetMin(), left->GetMax()}, x, y);
}

// Only moves the marker; whether it is seen is up to ShowCurrentPointMarker. The repaint is merely
// requested, so several marker changes in a row can share one.
void TestDataGraph::SetMarkerPoint(double x, double y)
{
    m_Chart->m_Marker = SChartXYPointV2{x, y};
    m_Chart->update();
}

void TestDataGraph::ShowCurrentPointMarker(bool show)
{
    m_Chart->m_ShowMarker = show;
    m_Chart->update();
}

void TestDataGraph::SetMarkerColor(ColorRef colour)
{
    m_Chart->m_MarkerColour = colour;
    m_Chart->update();
}

double TestDataGraph::GetXAxisMin() const
{
    return m_Chart->GetBottomAxis()->GetMin();
}

double TestDataGraph::GetXAxisMax() const
{
    return m_Chart->GetBottomAxis()->GetMax();
}

// Unlike update, repaint paints before it returns, so the new picture is on the screen without
// waiting for the event loop.
void TestDataGraph::RedrawNow()
{
    m_Chart->RefreshCtrl();
    m_Chart->repaint();
}

void TestDataGraph::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* image = menu.addAction(QStringLiteral("Export To Image"));
    QAction* csv = menu.addAction(QStringLiteral("Export To CSV"));
    connect(image, &QAction::triggered, this, &TestDataGraph::OnExportToImage);
    connect(csv, &QAction::triggered, this, &TestDataGraph::OnExportToCsv);
    // Blocks until the menu closes, which is why the menu can live on the stack and its actions
    // need no clean-up.
    menu.exec(event->globalPos());
}

void TestDataGraph::OnExportToCsv()
{
    const std::filesystem::path path = ChooseSavePath(
        m_Services.chooser, m_Services.exportFolder,
        ChartExportBaseName(GetXAxisName(), GetYAxisName(), false), "csv", "Export Chart As CSV");
    // An empty path means that no file was chosen, and nothing is written.
    if (!path.empty())
        ExportCsvFile(path);
}

// The text is made here, on the calling thread, because the selectors and m_Plot belong to the
// widget and may change while the worker runs. The worker touches only the path, the text and the
// outcome, which the shared pointers keep alive for both callbacks.
void TestDataGraph::ExportCsvFile(const std::filesystem::path& path, std::function<void(bool written)> done)
{
    auto text = std::make_shared<std::string>(
        FormatChartCsv(GetXAxisName(), GetYAxisName(), m_Plot.plottedX, m_Plot.plottedY));
    // Starts as Cancelled, so a job that ends before it ran does not count as written.
    auto outcome = std::make_shared<ExportWrite>(ExportWrite::Cancelled);
    // The graph may be deleted before the job ends. The message box is therefore reached through
    // `ui` and appears even then, while `done` is called only if the graph still exists.
    QPointer<TestDataGraph> self(this);
    orbisk::UiService& ui = m_Services.ui;
    m_Services.runner.Run(
        "Exporting the chart",
        [path, text, outcome](const std::atomic<bool>& cancel) {
            *outcome = WriteExportFile(path, *text, cancel);
            // A cancelled write is not a failure and returns true here. That is why the callback
            // also checks the outcome before it tells `done` that the file was written.
            return *outcome != ExportWrite::Failed;
        },
        [self, outcome, done = std::move(done), &ui](bool ok, bool cancelled) {
            if (!ok && !cancelled)
                ui.MessageBox(
                    "Failed to export chart. Please make sure the file is closed before overwriting.", "",
                    orbisk::MB_OK);
            if (self && done)
                done(ok && !cancelled && *outcome == ExportWrite::Written);
        });
}

void TestDataGraph::OnExportToImage()
{
    const std::filesystem::path path = ChooseSavePath(
        m_Services.chooser, m_Services.exportFolder,
        ChartExportBaseName(GetXAxisName(), GetYAxisName(), true), "png", "Export Chart As Image");
    if (!path.empty())
        ExportImageFile(path);
}

// Writes on the calling thread and returns when finished, unlike the CSV export. On failure the
// chart's reason goes into the message and the result is false.
bool TestDataGraph::ExportImageFile(const std::filesystem::path& path)
{
    std::string reason;
    if (m_Chart->SaveAsImage(path.string(), QRect(), 32, &reason))
        return true;
    m_Services.ui.MessageBox("The chart picture could not be written to " + path.string() + ":\n" + reason,
                             "", orbisk::MB_OK);
    return false;
}

} // namespace quenmark
