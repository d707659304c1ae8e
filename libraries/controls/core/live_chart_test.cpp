/*
 * Checks the live chart helpers on a real ChartModel: which title a machine gets, how an axis
 * behaves in each mode and after the definition changes, and where a series is drawn. A recording
 * canvas takes the place of a screen, so that title height and line points can be compared as
 * numbers.
 */
#include "controls/core/live_chart.h"

#include "collections/chart_settings.h"
#include "controls/core/recording_chart_canvas.h"

#include <gtest/gtest.h>

namespace controls {
namespace {

TEST(LiveChartTest, TheTitleNamesTheActuatorOfAMultiAxisMachine)
{
    orbisk::ChartSettings chart;
    chart.m_AxisIndex = 1;
    struct Case
    {
        ChartTitleSource source;
        const char* title;
    };
    // The index is 1 throughout: the last two cases are empty for lack of a second name, the
    // planar one in spite of having it.
    const Case cases[] = {
        {{{"Stretch", "Twist", "Inflate"}, false}, "Twist"},
        {{{"X", "Y"}, true}, ""},     // planar biaxial
        {{{"Magnitude"}, false}, ""}, // one axis
        {{{}, false}, ""},            // no controller
    };
    for (const Case& c : cases)
        EXPECT_EQ(LiveChartTitle(chart, c.source), c.title);
    // An actuator the machine does not have names nothing.
    chart.m_AxisIndex = 3;
    EXPECT_EQ(LiveChartTitle(chart, {{"X", "Y", "Z"}, false}), "");
    chart.m_AxisIndex = -1;
    EXPECT_EQ(LiveChartTitle(chart, {{"X", "Y", "Z"}, false}), "");

    // The name in the title font; no line, and no room taken, without one.
    ChartModel model;
    // A line already there shows that the title is replaced, not added to.
    model.m_Title.AddString("old");
    chart.m_AxisIndex = 1;
    SetLiveChartTitle(model, chart, {{"X", "Y"}, false});
    EXPECT_EQ(model.m_Title.m_Lines, std::vector<std::string>{"Y"});
    EXPECT_EQ(model.m_Title.m_Font.tenthsOfPoint, 110);
    // One name gives an empty title, which must also clear the line set just before.
    SetLiveChartTitle(model, chart, {{"X"}, false});
    EXPECT_TRUE(model.m_Title.m_Lines.empty());
    RecordingChartCanvas canvas;
    EXPECT_EQ(model.m_Title.GetHeight(canvas), 0);
}

TEST(LiveChartTest, AxesAreFixedAutomaticOrScrolling)
{
    orbisk::ChartSettings chart;
    chart.m_HorizontalUnit = orbisk::DataUnitTime_S;
    chart.m_HorizontalMin = 0.0;
    chart.m_HorizontalMax = 60.0;
    // The bottom axis scrolls and the left one is automatic, so each must end with its own flag
    // set and the other clear.
    chart.m_HorizontalScroll = true;
    chart.m_VerticalUnit = orbisk::DataUnitForce_mN;
    chart.m_VerticalMin = 0.0;
    chart.m_VerticalMax = 100.0;
    chart.m_VerticalAuto = true;
    ChartModel model;
    SetLiveChartAxes(model, chart);
    const CChartAxis& bottom = *model.GetBottomAxis();
    const CChartAxis& left = *model.GetLeftAxis();
    EXPECT_TRUE(bottom.m_Scrolling);
    EXPECT_FALSE(bottom.m_Automatic);
    EXPECT_EQ(bottom.m_Max - bottom.m_Min, 60.0);
    EXPECT_EQ(bottom.m_Label.m_Text, "Time (S)");
    EXPECT_EQ(bottom.m_Label.m_Font.tenthsOfPoint, 100);
    EXPECT_TRUE(left.m_Automatic);
    EXPECT_FALSE(left.m_Scrolling);
    EXPECT_EQ(left.m_Min, 0.0);
    EXPECT_EQ(left.m_Max, 100.0);
    EXPECT_TRUE(left.m_RangeSet);
    EXPECT_EQ(left.m_Label.m_Text, "Force (mN)");

    // Fixed again: the flags stay as they were, the range is the new one.
    chart.m_VerticalAuto = false;
    chart.m_VerticalMin = -5.0;
    chart.m_VerticalMax = 5.0;
    // The same model again, so the left axis still holds 0 to 100 and its automatic flag from the
    // first call.
    SetLiveChartAxes(model, chart);
    EXPECT_EQ(left.m_Min, -5.0);
    EXPECT_EQ(left.m_Max, 5.0);

    // A definition the wrong way round leaves an automatic axis empty.
    chart.m_HorizontalScroll = false;
    chart.m_HorizontalAuto = true;
    chart.m_HorizontalMin = 10.0;
    chart.m_HorizontalMax = 1.0;
    SetLiveChartAxes(model, chart);
    // SetAxis zeroes the range before it offers 10 to 1, so nothing of the former 60 units is
    // left.
    EXPECT_EQ(bottom.m_Min, 0.0);
    EXPECT_EQ(bottom.m_Max, 0.0);
}

TEST(LiveChartTest, SeriesTakeTheDefinitionsColourWidthAndAxes)
{
    ChartModel model;
    // The flags false and true put the series on the right and the bottom axis; the colour
    // components wrap to 7 and 255.
    CChartLineSerie* serie = AddLiveSeries(model, "X", DefinitionColor(255, 256 + 7, -1), 2, false, true);
    EXPECT_EQ(serie->m_Name, "X");
    EXPECT_EQ(serie->m_Color, (ChartColor{255, 7, 255}));
    EXPECT_EQ(serie->m_PenWidth, 2);
    // On the right axis: its values map through that axis.
    model.Axis(ChartModel::kRightAxis).SetMinMax(0.0, 1.0);
    // The axis starts at the larger pixel, so value 0 maps to 200 and value 1 to 100.
    model.Axis(ChartModel::kRightAxis).m_StartPixel = 200;
    model.Axis(ChartModel::kRightAxis).m_EndPixel = 100;
    model.GetBottomAxis()->m_EndPixel = 100;
    serie->AddPoint(0.0, 0.0);
    serie->AddPoint(10.0, 1.0);
    RecordingChartCanvas canvas;
    model.DrawSeries(canvas);
    ASSERT_EQ(canvas.m_Polylines.size(), 1u);
    EXPECT_EQ(canvas.m_Polylines[0], (std::vector<ChartPoint>{{0, 200}, {100, 100}}));
}

} // namespace
} // namespace controls
