#include "quenmark/tour/chart_inspector.h"

#include "quenmark/controls/chart_ctrl.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace quenmark {
namespace {

// A chart of ten points from (0, 0) to (90, 450), shown at a size.
class InspectedChart : public ::testing::Test
{
protected:
    void Show(int width, int height)
    {
        if (!m_Chart.GetBottomAxis()) {
            for (int position : {kBottomAxis, kLeftAxis})
                m_Chart.CreateStandardAxis(position)->SetAutomaticMode(1);
            std::vector<double> x;
            std::vector<double> y;
            for (int i = 0; i < 10; ++i) {
                x.push_back(10.0 * i);
                y.push_back(50.0 * i);
            }
            m_Chart.CreateLineSerie()->SetPoints(x, y);
            m_Chart.GetTitle().AddString("Force (mN) vs. Time (S)");
            m_Chart.GetBottomAxis()->SetLabelText("Time (S)");
            m_Chart.GetLeftAxis()->SetLabelText("Force (mN)");
        }
        m_Chart.resize(width, height);
        m_Chart.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_Chart));
        m_Chart.RefreshCtrl();
    }
    std::vector<QString> Problems()
    {
        std::vector<QString> problems;
        InspectChart(m_Chart, problems);
        return problems;
    }
    static bool Mentions(const std::vector<QString>& problems, const char* text)
    {
        return std::any_of(problems.begin(), problems.end(),
                           [text](const QString& problem) { return problem.contains(QLatin1String(text)); });
    }

    CChartCtrlV2 m_Chart;
};

TEST_F(InspectedChart, AReadableChartHasNoProblems)
{
    Show(500, 350);
    EXPECT_EQ(Problems(), std::vector<QString>{});
}

// Axes of no span over points: the graph shows nothing of its data (the
// Results tab's fit panels drew such an empty graph).
TEST_F(InspectedChart, PointsOverAxesOfNoSpanAreAnEmptyGraph)
{
    Show(500, 350);
    m_Chart.GetBottomAxis()->SetAutomaticMode(0);
    m_Chart.GetLeftAxis()->SetAutomaticMode(0);
    m_Chart.GetBottomAxis()->SetMinMax(0, 0);
    m_Chart.GetLeftAxis()->SetMinMax(0, 0);
    m_Chart.RefreshCtrl();
    EXPECT_TRUE(Mentions(Problems(), "shows none of its 10 points")) << Problems().size();
}

// Axes that span something beside the data (a range kept from another
// channel) show an empty plot as surely as axes of no span.
TEST_F(InspectedChart, AxesBesideEveryPointShowNone)
{
    Show(500, 350);
    m_Chart.GetBottomAxis()->SetAutomaticMode(0);
    m_Chart.GetBottomAxis()->SetMinMax(1000, 2000);
    m_Chart.RefreshCtrl();
    EXPECT_TRUE(Mentions(Problems(), "shows none of its 10 points")) << Problems().size();
}

// Points that all hold one value along an axis (a channel that stayed 0)
// leave that axis one tick and no scale.
TEST_F(InspectedChart, AnAxisOfNoSpanOverPointsHasNoScale)
{
    Show(500, 350);
    for (const auto& [position, label] : {std::pair{kBottomAxis, "'Time (S)' spans nothing (20 to 20)"},
                                          std::pair{kLeftAxis, "'Force (mN)' spans nothing (20 to 20)"}}) {
        CChartAxisV2* axis = m_Chart.GetAxis(position);
        axis->SetAutomaticMode(0);
        axis->SetMinMax(20, 20);
        m_Chart.RefreshCtrl();
        EXPECT_TRUE(Mentions(Problems(), label)) << label;
        axis->SetAutomaticMode(1);
        m_Chart.RefreshCtrl();
    }
    EXPECT_EQ(Problems(), std::vector<QString>{});
}

TEST_F(InspectedChart, ASmallPlotCannotBeRead)
{
    Show(200, 90);
    EXPECT_TRUE(Mentions(Problems(), "too small to read"));
}

// A fixed step far below the span would put a label on every few pixels:
// the axis shows only the labels that have room, and none overlap.
TEST_F(InspectedChart, CrowdedTickLabelsDoNotOverlap)
{
    Show(500, 350);
    static_cast<CChartStandardAxisV2*>(m_Chart.GetLeftAxis())->SetTickIncrement(false, 1);
    m_Chart.RefreshCtrl();
    EXPECT_FALSE(Mentions(Problems(), "overlap"));
    EXPECT_FALSE(Mentions(Problems(), "no values to read by"));
}

// A step as wide as the whole span leaves a single label (a test opened again
// drew its saved axes so): nothing to read a value by.
TEST_F(InspectedChart, AnAxisWithASingleLabelCannotBeRead)
{
    Show(500, 350);
    static_cast<CChartStandardAxisV2*>(m_Chart.GetBottomAxis())->SetTickIncrement(false, 1000);
    m_Chart.RefreshCtrl();
    EXPECT_TRUE(Mentions(Problems(), "no values to read by")) << Problems().size();
}

TEST_F(InspectedChart, ATitleWiderThanTheChartIsCut)
{
    Show(120, 300);
    EXPECT_TRUE(Mentions(Problems(), "title 'Force (mN) vs. Time (S)' needs"));
}

TEST(ChartInspector, OtherWidgetsArePassedOver)
{
    QLabel label(QStringLiteral("Force"));
    std::vector<QString> problems;
    InspectChart(label, problems);
    EXPECT_TRUE(problems.empty());
}

} // namespace
} // namespace quenmark
