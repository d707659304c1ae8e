/*
 * Runs the layout audit's chart inspector on real chart widgets and checks the problems it
 * reports. The parameterised cases build one chart each, let it paint and compare the inspector's
 * texts with an expected piece. The second test goes through the whole layout audit, with a chart
 * window first reaching past its area and then moved inside it. The last one hands over a widget
 * that is no chart. The chart cases need a shown and exposed window first, since sizes and
 * visibility are read from the live widget.
 */
#include "brascot/tour/live_chart_inspector.h"

#include "brascot/core/doc_templates.h"
#include "brascot/tour/brascot_session.h"
#include "brascot/ui/child_frame.h"
#include "controls/chart_ctrl.h"
#include "window_checks/window_tour.h"

#include <QLabel>
#include <QMdiArea>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace brascot {
namespace {

// A live chart of one line series over fixed axes, shown at a size.
struct LiveChartCase
{
    const char* name;
    int width;
    int height;
    double bottomMax;
    const char* expected; // a piece of a problem's text; empty: none
};

class InspectedLiveChart : public ::testing::TestWithParam<LiveChartCase>
{
};

TEST_P(InspectedLiveChart, FindsWhatCannotBeRead)
{
    const LiveChartCase& c = GetParam();
    controls::CChartCtrl chart;
    chart.AddSerie(0);
    chart.GetBottomAxis()->SetMinMax(0, c.bottomMax);
    chart.GetLeftAxis()->SetMinMax(0, 500);
    chart.resize(c.width, c.height);
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    // The inspector reads the plot rectangle the chart holds, so the chart is refreshed at its
    // final size before it is inspected.
    chart.RefreshCtrl(true);
    std::vector<QString> problems;
    InspectLiveChart(chart, problems);
    if (std::string(c.expected).empty()) {
        // The message is built only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(problems.empty()) << problems.front().toStdString();
        return;
    }
    EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [&c](const QString& problem) {
        return problem.contains(QLatin1String(c.expected));
    })) << problems.size();
}

// In NoSpan the bottom axis runs from 0 to 0. Equal ends count as one tick, which is below the two
// required, hence "draws 1 ticks". The size cases keep 0 to 100 and shrink one side only.
INSTANTIATE_TEST_SUITE_P(Cases, InspectedLiveChart,
                         ::testing::Values(LiveChartCase{"Readable", 500, 350, 100, ""},
                                           LiveChartCase{"TooLow", 500, 80, 100, "too small to read"},
                                           LiveChartCase{"TooNarrow", 120, 350, 100, "too small to read"},
                                           LiveChartCase{"NoSpan", 500, 350, 0, "draws 1 ticks"}),
                         [](const ::testing::TestParamInfo<LiveChartCase>& info) {
                             return std::string(info.param.name);
                         });

// A chart whose window reaches past the main window's test area, which shows
// no scroll bars, is cut, however its own window would scroll.
TEST(BrascotLayoutAudit, FindsAChartCutByItsWindow)
{
    QMdiArea area;
    area.resize(800, 600);
    auto* chart = new controls::CChartCtrl;
    chart->AddSerie(0);
    chart->GetBottomAxis()->SetMinMax(0, 1);
    chart->GetLeftAxis()->SetMinMax(0, 500);
    auto* frame = new CChildFrame(kChartView, nullptr, chart, 1);
    area.addSubWindow(frame);
    // The right edge at 900 lies 100 beyond the 800 wide area. The second placement keeps the 400
    // x 300 size but ends at 800 and 600, exactly on the area's edges, which still counts as
    // whole.
    frame->Place(500, 300, 900, 600);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    frame->show();
    window_checks::Settle();
    const QString cut = window_checks::FormatFindings(BrascotLayoutAudit().Audit(area));
    EXPECT_TRUE(cut.contains(QStringLiteral("CChartCtrl: is cut off by QMdiArea"))) << cut.toStdString();

    frame->Place(400, 300, 800, 600);
    window_checks::Settle();
    const QString whole = window_checks::FormatFindings(BrascotLayoutAudit().Audit(area));
    EXPECT_FALSE(whole.contains(QStringLiteral("cut off"))) << whole.toStdString();
}

TEST(LiveChartInspector, OtherWidgetsArePassedOver)
{
    QLabel label(QStringLiteral("Force"));
    std::vector<QString> problems;
    InspectLiveChart(label, problems);
    EXPECT_TRUE(problems.empty());
}

} // namespace
} // namespace brascot
