#include "brascot/tour/live_chart_inspector.h"

#include "controls/chart_ctrl.h"
#include "controls/qt_chart_canvas.h"
#include "window_checks/layout_audit.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace brascot {
namespace {

// The ticks the axis draws: one in the middle of an empty range, else one a
// step from its first tick up to its maximum.
int TickCount(const controls::CChartAxis& axis)
{
    if (axis.m_Min == axis.m_Max)
        return 1;
    if (!(axis.m_TickStep > 0) || axis.m_FirstTick > axis.m_Max)
        return 0;
    return static_cast<int>(std::min(std::floor((axis.m_Max - axis.m_FirstTick) / axis.m_TickStep) + 1, 1e6));
}

} // namespace

void InspectLiveChart(const QWidget& widget, std::vector<QString>& problems)
{
    const auto* shown = qobject_cast<const controls::CChartCtrl*>(&widget);
    if (!shown)
        return;
    // The model's accessors are not const; nothing of it changes.
    auto& chart = const_cast<controls::CChartCtrl&>(*shown);
    const controls::ChartRect plot = chart.Model().PlotRect();
    const int line =
        QFontMetrics(controls::QtChartCanvas::Font(chart.GetLeftAxis()->m_TickFont), &chart).height();
    window_checks::CheckPlotSize(plot.Width(), plot.Height(), line, problems);
    const double s = chart.Scale();
    const auto lock = chart.Model().Lock();
    for (const controls::CChartAxis* shown : {chart.GetBottomAxis(), chart.GetLeftAxis()}) {
        // Points stored since the last paint may have widened the range: the
        // next paint steps the ticks for it, as this copy does.
        controls::CChartAxis axis = *shown;
        axis.RefreshTickIncrement(s);
        if (const int ticks = TickCount(axis); axis.m_Visible && ticks < 2)
            problems.push_back(QStringLiteral("axis %1 to %2 draws %3 ticks: no values to read by")
                                   .arg(axis.m_Min)
                                   .arg(axis.m_Max)
                                   .arg(ticks));
    }
}

} // namespace brascot
