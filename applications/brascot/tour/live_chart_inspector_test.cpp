#include "brascot/tour/live_chart_inspector.h"

#include "controls/chart_ctrl.h"

#include <QLabel>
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
    chart.RefreshCtrl(true);
    std::vector<QString> problems;
    InspectLiveChart(chart, problems);
    if (std::string(c.expected).empty()) {
        EXPECT_TRUE(problems.empty()) << problems.front().toStdString();
        return;
    }
    EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [&c](const QString& problem) {
        return problem.contains(QLatin1String(c.expected));
    })) << problems.size();
}

INSTANTIATE_TEST_SUITE_P(Cases, InspectedLiveChart,
                         ::testing::Values(LiveChartCase{"Readable", 500, 350, 100, ""},
                                           LiveChartCase{"TooLow", 500, 80, 100, "too small to read"},
                                           LiveChartCase{"TooNarrow", 120, 350, 100, "too small to read"},
                                           LiveChartCase{"NoSpan", 500, 350, 0, "draws 1 ticks"}),
                         [](const ::testing::TestParamInfo<LiveChartCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(LiveChartInspector, OtherWidgetsArePassedOver)
{
    QLabel label(QStringLiteral("Force"));
    std::vector<QString> problems;
    InspectLiveChart(label, problems);
    EXPECT_TRUE(problems.empty());
}

} // namespace
} // namespace brascot
