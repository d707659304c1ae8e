/*
 * Judges a chart widget by the geometry it would draw and adds one sentence to `problems` for each
 * finding. InspectChart passes over other widgets, then runs four independent checks: axes against
 * data, plot size, axis texts and title. The text checks share one measure made on the chart
 * itself, so widths are compared in the chart's own pixels. Nothing is returned: a list that has
 * not grown means that no fault was found.
 */
#include "quenmark/tour/chart_inspector.h"

#include "quenmark/controls/chart_ctrl.h"
#include "quenmark/controls/chart_painter.h"

#include "window_checks/layout_audit.h"

#include <QFontMetrics>

#include <algorithm>

namespace quenmark {
namespace {

// ChartRect's right and bottom are taken as one past the last pixel, while QRect's corners are
// inclusive: left 10 and right 50 become columns 10 to 49, a width of 40.
QRect ToQRect(const ChartRect& rect)
{
    return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
}

QString Quoted(const std::string& text)
{
    return QStringLiteral("'%1'").arg(QString::fromStdString(text));
}

// Hidden series are not counted, so a chart whose series are all hidden passes as one without
// data.
size_t VisiblePoints(const ChartModelV2& chart)
{
    size_t points = 0;
    for (const auto& [id, series] : chart.GetSeries())
        if (series->IsVisible())
            points += series->GetPointsCount();
    return points;
}

// Whether a point of a shown series falls on the plot.
bool ShowsAnyPoint(const CChartCtrlV2& chart)
{
    // The edges count as on the plot, so a point that lies exactly at an axis's minimum or maximum
    // is a shown one. The first hit ends the search.
    const ChartRect& plot = chart.GetPlottingRect();
    for (const auto& [id, series] : chart.GetSeries()) {
        if (!series->IsVisible())
            continue;
        for (size_t i = 0; i < series->GetPointsCount(); ++i) {
            const ChartPoint at = series->GetPointScreenCoord(i);
            if (at.x >= plot.left && at.x <= plot.right && at.y >= plot.top && at.y <= plot.bottom)
                return true;
        }
    }
    return false;
}

// Reports the most telling cause only: both axes without span give one finding, a single one gives
// a finding naming that axis, and the search for points on the plot is made only when both span
// something. A chart without shown points, or lacking either axis, is not judged.
void CheckAxes(const CChartCtrlV2& chart, std::vector<QString>& problems)
{
    const CChartAxisV2* bottom = chart.GetBottomAxis();
    const CChartAxisV2* left = chart.GetLeftAxis();
    const size_t points = VisiblePoints(chart);
    if (points == 0 || !bottom || !left)
        return;
    if (bottom->GetMin() == bottom->GetMax() && left->GetMin() == left->GetMax()) {
        problems.push_back(QStringLiteral("shows none of its %1 points: both axes span nothing (%2 / %3)")
                               .arg(points)
                               .arg(bottom->GetMin())
                               .arg(left->GetMin()));
        return;
    }
    // One value over all points: the axis draws a single tick and no scale.
    bool spans = true;
    for (const CChartAxisV2* axis : {bottom, left})
        if (axis->GetMin() == axis->GetMax()) {
            spans = false;
            // "%2" stands twice in the text and one arg fills both places, as in "20 to 20".
            problems.push_back(
                QStringLiteral("axis '%1' spans nothing (%2 to %2) over %3 points: no scale to read by")
                    .arg(QString::fromStdString(axis->GetLabel().text))
                    .arg(axis->GetMin())
                    .arg(points));
        }
    // With a flat axis already reported, a second finding about the same points would add nothing.
    if (spans && !ShowsAnyPoint(chart))
        problems.push_back(
            QStringLiteral("shows none of its %1 points: the axes (%2 to %3 / %4 to %5) miss them all")
                .arg(points)
                .arg(bottom->GetMin())
                .arg(bottom->GetMax())
                .arg(left->GetMin())
                .arg(left->GetMax()));
}

void CheckPlot(const CChartCtrlV2& chart, std::vector<QString>& problems)
{
    const ChartRect& plot = chart.GetPlottingRect();
    const CChartAxisV2* left = chart.GetLeftAxis();
    // The height of a tick label's line is the yardstick for the plot; without a left axis the
    // default chart font serves.
    const int line = QFontMetrics(ToQFont(left ? left->TickFont() : ChartFontV2())).height();
    window_checks::CheckPlotSize(plot.Width(), plot.Height(), line, problems);
}

void CheckAxisTexts(const CChartCtrlV2& chart, const ChartTextMeasure& measure,
                    std::vector<QString>& problems)
{
    // Labels stand outside the plot, so they are held against the whole widget.
    const QRect whole = chart.rect();
    for (int position = kLeftAxis; position <= kTopAxis; ++position) {
        const CChartAxisV2* axis = chart.GetAxis(position);
        if (!axis || !axis->IsVisible())
            continue;
        // The plan holds the ticks and texts with their places, so they can be judged without
        // painting.
        const AxisDrawing drawing = axis->Plan(measure);
        std::vector<std::pair<QRect, std::string>> labels;
        for (const AxisTickDrawing& tick : drawing.ticks)
            if (tick.labelVisible)
                labels.emplace_back(ToQRect(tick.labelRect), tick.label);
        // Values are read off between two labelled ticks at least.
        if (labels.size() < 2 && axis->GetMin() < axis->GetMax() && VisiblePoints(chart) > 0)
            problems.push_back(QStringLiteral("axis %1 to %2 has %3 tick labels: no values to read by")
                                   .arg(axis->GetMin())
                                   .arg(axis->GetMax())
                                   .arg(labels.size()));
        for (const auto& [rect, text] : labels)
            if (!whole.contains(rect)) {
                // One cut label is enough for an axis; the rest would repeat the finding.
                problems.push_back(QStringLiteral("tick label %1 is cut off").arg(Quoted(text)));
                break;
            }
        // Only neighbours in the plan's order are compared. Labels that merely touch pass: columns
        // 0 to 9 and 10 to 19 share no pixel.
        for (size_t i = 1; i < labels.size(); ++i)
            if (labels[i - 1].first.intersects(labels[i].first)) {
                problems.push_back(QStringLiteral("tick labels %1 and %2 overlap (%3 labels)")
                                       .arg(Quoted(labels[i - 1].second), Quoted(labels[i].second))
                                       .arg(labels.size()));
                break;
            }
        if (!drawing.labelText.empty()) {
            ChartFontV2 font = axis->GetLabel().font;
            // Measured as if level, so that cx is the text's length whichever way it is drawn. A
            // vertical label is then held against the height: 200 px of text on a chart 400 wide
            // and 150 high is reported.
            font.vertical = false;
            const ChartSize text = measure.TextExtent(drawing.labelText, font);
            const int room = drawing.labelVertical ? whole.height() : whole.width();
            if (text.cx > room)
                problems.push_back(QStringLiteral("axis label %1 needs %2 px, has %3")
                                       .arg(Quoted(drawing.labelText))
                                       .arg(text.cx)
                                       .arg(room));
        }
    }
}

void CheckTitle(CChartCtrlV2& chart, const ChartTextMeasure& measure, std::vector<QString>& problems)
{
    const CChartTitleV2& title = chart.GetTitle();
    if (!title.m_Visible)
        return;
    for (const std::string& line : title.GetStrings()) {
        // Each title line is measured by itself, and a line exactly as wide as the chart still
        // passes.
        const int needed = measure.TextExtent(line, title.m_Font).cx;
        if (needed > chart.width())
            problems.push_back(QStringLiteral("title %1 needs %2 px, has %3")
                                   .arg(Quoted(line))
                                   .arg(needed)
                                   .arg(chart.width()));
    }
}

} // namespace

void InspectChart(const QWidget& widget, std::vector<QString>& problems)
{
    const auto* shown = qobject_cast<const CChartCtrlV2*>(&widget);
    if (!shown)
        return;
    // Measuring needs the window as a paint device; nothing of it changes.
    auto& chart = const_cast<CChartCtrlV2&>(*shown);
    const QtChartMeasure measure(&chart);
    CheckAxes(chart, problems);
    CheckPlot(chart, problems);
    CheckAxisTexts(chart, measure, problems);
    CheckTitle(chart, measure, problems);
}

} // namespace quenmark
