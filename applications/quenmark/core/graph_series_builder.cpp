/*
 * Turns table rows and curve fits into the point lists a chart draws. The axis names are resolved
 * to column indexes first, and a missing name returns a plot with only its error set. Each chart
 * filter then walks the whole table in PlotFilterRows, which cuts its rows into series through a
 * SeriesWriter and widens the ranges. The last plotted phase and the ranges are shared by all
 * filters of one plot, so the filters must run in order. Fit lines are appended after the filters'
 * series, and the ranges are stored last.
 */
#include "quenmark/core/graph_series_builder.h"

#include "quenmark/core/data_table.h"

#include <cmath>
#include <limits>
#include <span>

namespace quenmark {

namespace {

constexpr int kFitLineWidth = 5;
constexpr ColorRef kFittedDataColour = Rgb(170, 170, 170);
constexpr int kDotStyle = 2;

// Builds the series of the rows of one filter, piece by piece.
class SeriesWriter
{
public:
    SeriesWriter(GraphPlot& plot, GraphSeries spec) : m_Plot(plot), m_Spec(std::move(spec)) { Open(); }

    void Append(double x, double y)
    {
        // Points go to whichever series is last in the plot, so nothing else may add a series
        // while a writer is in use.
        m_Plot.series.back().x.push_back(x);
        m_Plot.series.back().y.push_back(y);
    }
    // The line goes on in a new series.
    void Break() { Open(); }

private:
    void Open()
    {
        // Each piece copies the name and line style of the filter, so the pieces of one filter
        // look alike. The clears keep points held by the spec out of the new piece.
        m_Plot.series.push_back(m_Spec);
        m_Plot.series.back().x.clear();
        m_Plot.series.back().y.clear();
    }

    GraphPlot& m_Plot;
    GraphSeries m_Spec;
};

// The range of some values, or none.
struct Range
{
    // The limits start crossed, so the first value added becomes both minimum and maximum. Until
    // then minimum is above maximum, which is what Empty tests.
    double minimum = std::numeric_limits<double>::max();
    double maximum = std::numeric_limits<double>::lowest();

    void Add(double value)
    {
        minimum = std::min(minimum, value);
        maximum = std::max(maximum, value);
    }
    bool Empty() const { return minimum > maximum; }
};

double Value(std::span<const double> row, int column)
{
    // A row too short for the column, or a column below 0, gives NaN, which the plotting loop
    // treats as a gap rather than a zero.
    return column >= 0 && static_cast<size_t>(column) < row.size() ? row[static_cast<size_t>(column)]
                                                                   : std::nan("");
}

struct Columns
{
    int x = -1;
    int y = -1;
    int time = -1;
    bool breaksRepeatPoint = false; // either axis is a Time channel
};

// Looks both names up; the message of the first that is missing.
std::string FindColumns(const DataTable& table, const std::string& xName, const std::string& yName,
                        Columns& columns)
{
    // X is looked up first, so when both names are missing the message is about X. An empty text
    // means both were found.
    const auto& channels = table.GetChannels();
    const auto x = channels.find(xName);
    if (x == channels.end())
        return "XAxisName could not be found.";
    const auto y = channels.find(yName);
    if (y == channels.end())
        return "YAxisName could not be found.";
    columns.x = x->second.column;
    columns.y = y->second.column;
    // The Time column is looked up apart from the axes, so the time range is gathered even for a
    // graph of force over displacement.
    columns.time = table.FindChannelByKind(ChannelTime).column;
    columns.breaksRepeatPoint = x->second.kind == ChannelTime || y->second.kind == ChannelTime;
    return {};
}

// The rows of one filter as series; `previousRowRule` also takes the first row
// after rows that pass. Updates the ranges of the plot.
void PlotFilterRows(const DataTable& table, const Columns& columns, const ChartFilter& filter,
                    const GraphSeries& spec, bool previousRowRule, bool record, int& lastPhase, Range& xRange,
                    Range& timeRange, GraphPlot& plot)
{
    // The writer opens a series at once, before the visibility test, so a hidden filter still
    // leaves its one empty series.
    SeriesWriter writer(plot, spec);
    if (!filter.visible)
        return;
    const size_t rows = table.GetRowCount();
    const auto& phases = table.GetRowPhases();
    if (record) {
        plot.plottedX.reserve(plot.plottedX.size() + rows);
        plot.plottedY.reserve(plot.plottedY.size() + rows);
    }
    // True while the last row looked at was plotted. A run of skipped rows therefore breaks the
    // line once, not once per row.
    bool open = false;
    // Each row is asked once: a long test's rows are many.
    const DataTable::RowSelection selection(filter);
    bool previousPasses = false;
    for (size_t j = 0; j < rows; ++j) {
        const bool passes = table.RowPassesFilter(j, selection);
        const bool included = passes || (previousRowRule && previousPasses);
        // Keeps the filter's own verdict, not `included`, so the line reaches only one row
        // further. For pass, pass, fail, fail the third row is taken and the fourth is not. It is
        // set before the number check, so a passing row without numbers still lets the next row
        // in.
        previousPasses = passes;
        const std::span<const double> row = table.GetRow(j);
        const double x = Value(row, columns.x);
        const double y = Value(row, columns.y);
        if (!included || !std::isfinite(x) || !std::isfinite(y)) {
            if (open)
                writer.Break();
            open = false;
            continue;
        }
        xRange.Add(x);
        const int phase = j < phases.size() ? phases[j] : 0;
        // The phase is compared with that of the last plotted row, not the row just above. It
        // carries over from the filter before, so the first row of a filter can already cause a
        // break.
        if (phase != lastPhase) {
            // Over time the pieces meet at the row where the phase changes.
            if (columns.breaksRepeatPoint)
                writer.Append(x, y);
            // Over Time, with rows at 0 and 1 in one phase and 2 in the next, the pieces become 0,
            // 1, 2 and 2. The repeated point is recorded just once, since recording comes after
            // the break.
            writer.Break();
        }
        const double time = Value(row, columns.time);
        if (columns.time >= 0 && std::isfinite(time))
            timeRange.Add(time);
        writer.Append(x, y);
        if (record) {
            plot.plottedX.push_back(x);
            plot.plottedY.push_back(y);
        }
        lastPhase = phase;
        open = true;
    }
}

void StoreRanges(const Range& xRange, const Range& timeRange, GraphPlot& plot)
{
    // Without a plotted row the crossed limits must not get out, so x falls back to 0 and 0, while
    // the time bounds keep their initial values.
    plot.hasXRange = !xRange.Empty();
    plot.xMin = plot.hasXRange ? xRange.minimum : 0;
    plot.xMax = plot.hasXRange ? xRange.maximum : 0;
    if (!timeRange.Empty()) {
        plot.timeMin = timeRange.minimum;
        plot.timeMax = timeRange.maximum;
    }
}

int FirstPhase(const DataTable& table)
{
    // Starting from the first row's phase avoids a break before the first point when that row is
    // plotted. The 0 for an empty list matches the phase PlotFilterRows gives rows without one.
    return table.GetRowPhases().empty() ? 0 : table.GetRowPhases().front();
}

} // namespace

GraphSeries CurveFitSeries(const CurveFit& fit, const std::string& name, ColorRef colour)
{
    GraphSeries series;
    series.name = name;
    series.line = LineSettings{kFitLineWidth, colour, kDotStyle};
    series.x = fit.GetXData();
    // A fit without a model (one kept from a template whose rows no longer fit
    // it) draws nothing, never its stand-in values as a line.
    if (fit.IsFitted())
        series.y = fit.GetFittedValues();
    // Makes y as long as x, so the two lists can be walked together; an unfitted fit gets NaN for
    // every x.
    series.y.resize(series.x.size(), std::nan(""));
    return series;
}

bool FitMatchesGraph(const CurveFit& fit, const std::string& xName, const std::string& yName,
                     const std::vector<ChartFilter>& filterRows)
{
    if (fit.GetXAxisName() != xName || fit.GetYAxisName() != yName)
        return false;
    // Each filter of the fit needs a partner, but one row may serve several. A fit without filters
    // passes on its axis names alone. Matches is asked of the fit's filter with the row as
    // argument, and the direction matters: the two sides are not treated alike.
    for (const ChartFilter& fitFilter : fit.GetChartFilters()) {
        bool found = false;
        for (const ChartFilter& row : filterRows)
            found = found || fitFilter.Matches(row);
        if (!found)
            return false;
    }
    return true;
}

GraphPlot BuildDataGraphPlot(const DataTable& table, const std::string& xName, const std::string& yName,
                             const std::vector<ChartFilter>& filterRows, const std::vector<CurveFitRow>& fits)
{
    GraphPlot plot;
    Columns columns;
    plot.error = FindColumns(table, xName, yName, columns);
    if (!plot.error.empty())
        return plot;
    Range xRange;
    Range timeRange;
    int lastPhase = FirstPhase(table);
    for (size_t i = 0; i < filterRows.size(); ++i) {
        const ChartFilter& filter = filterRows[i];
        GraphSeries spec;
        // Names count from 1 here, but from 0 in BuildCurveFitPlot.
        spec.name = std::to_string(i + 1);
        spec.line = filter.line;
        spec.listens = true;
        // The two flags let the line reach one row past the filter and record the points for
        // export.
        PlotFilterRows(table, columns, filter, spec, true, true, lastPhase, xRange, timeRange, plot);
    }
    for (const CurveFitRow& row : fits)
        if (row.fit && FitMatchesGraph(*row.fit, xName, yName, filterRows))
            plot.series.push_back(CurveFitSeries(*row.fit, "CF", row.colour));
    StoreRanges(xRange, timeRange, plot);
    return plot;
}

GraphPlot BuildCurveFitPlot(const DataTable& table, const CurveFit& fit)
{
    GraphPlot plot;
    Columns columns;
    plot.error = FindColumns(table, fit.GetXAxisName(), fit.GetYAxisName(), columns);
    if (!plot.error.empty())
        return plot;
    Range xRange;
    Range timeRange;
    int lastPhase = FirstPhase(table);
    const std::vector<ChartFilter> filters = fit.GetChartFilters();
    for (size_t k = 0; k < filters.size(); ++k) {
        GraphSeries spec;
        spec.name = std::to_string(k);
        // Grey, so that the fit's black line shows over the points it was fitted to.
        spec.line = LineSettings{kFitLineWidth, kFittedDataColour, 0};
        spec.listens = true;
        // Both flags are off: only passing rows are drawn, and no points are recorded.
        PlotFilterRows(table, columns, filters[k], spec, false, false, lastPhase, xRange, timeRange, plot);
    }
    plot.series.push_back(CurveFitSeries(fit, fit.GetName(), Rgb(0, 0, 0)));
    StoreRanges(xRange, timeRange, plot);
    return plot;
}

GraphPlot BuildComparisonPlot(const std::vector<std::shared_ptr<const CurveFit>>& fits,
                              const std::vector<ColorRef>& colours)
{
    GraphPlot plot;
    // A null fit is skipped but keeps its place, so a fit at index 1 gets colour 1 even when index
    // 0 is null. A fit beyond the end of the colours gets colour 0.
    for (size_t i = 0; i < fits.size(); ++i)
        if (fits[i])
            plot.series.push_back(
                CurveFitSeries(*fits[i], fits[i]->GetName(), i < colours.size() ? colours[i] : 0));
    return plot;
}

} // namespace quenmark
