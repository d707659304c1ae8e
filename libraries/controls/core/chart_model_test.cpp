#include "controls/core/chart_model.h"

#include "controls/core/chart_line_serie.h"
#include "controls/core/recording_chart_canvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace controls {
namespace {

TEST(ChartModelTest, SeriesTakeThePaletteInTurn)
{
    ChartModel model;
    for (int i = 0; i < 11; ++i)
        ASSERT_NE(model.AddSerie(i % 2), nullptr);
    EXPECT_EQ(model.Series()[4]->m_Color, (ChartColor{0, 255, 255}));
    EXPECT_EQ(model.Series()[10]->m_Color, (ChartColor{255, 0, 0}));
    EXPECT_EQ(model.Series()[1]->GetKind(), CChartSerie::kPoints);
    EXPECT_EQ(model.AddSerie(2), nullptr);
    EXPECT_EQ(model.Series().size(), 11u);
}

TEST(ChartModelTest, LayoutOfTitleLegendStripAxesAndPlot)
{
    ChartModel model;
    model.m_Title.AddString("X");
    model.m_Title.SetFont(110, "Segoe UI");
    CChartSerie* serie = model.AddSerie(CChartSerie::kLine);
    RecordingChartCanvas canvas;
    model.DrawBackground(canvas, {0, 0, 400, 300}, {250, 250, 250});
    // R = (8, 8, 392, 292) less 4 at the top; the legend 34 on the right; the
    // bottom axis 8 + 13 and half of "10" + 3; the left axis "10" + 8 + 2 and
    // the top 3 + 6, which the title's 4 + 13 + 2 from the top fit within.
    EXPECT_EQ(model.PlotRect(), (ChartRect{30, 21, 349, 271}));
    EXPECT_EQ(serie->m_Rect, model.PlotRect());
    EXPECT_EQ(model.m_Legend.m_Rect, (ChartRect{359, 122, 387, 158}));
    EXPECT_EQ(model.GetBottomAxis()->m_StartPixel, 30);
    EXPECT_EQ(model.GetBottomAxis()->m_EndPixel, 349);
    EXPECT_EQ(model.GetLeftAxis()->m_StartPixel, 271);
    EXPECT_EQ(model.GetLeftAxis()->m_EndPixel, 21);
    EXPECT_EQ(canvas.m_Fills.front().rect, (ChartRect{0, 0, 400, 300}));
    EXPECT_EQ(canvas.m_Fills.front().color, (ChartColor{250, 250, 250}));
    // The title line is centred at the top; the frame closes round the plot.
    EXPECT_EQ(canvas.m_Texts.front().text, "X");
    EXPECT_EQ(canvas.m_Texts.front().at, (ChartPoint{200 - 3, 4}));
    EXPECT_EQ(canvas.m_Polylines.back(),
              (std::vector<ChartPoint>{{30, 21}, {349, 21}, {349, 271}, {30, 271}, {30, 21}}));
    // Ticks of the new spans: 319 pixels of 0..10 in ones.
    EXPECT_EQ(canvas.TextsOf(80).size(), 22u);
}

TEST(ChartModelTest, NoLegendStripInANarrowOrLowChart)
{
    // R is 34 wide (50 - 16) or 36 high (after 4 for an empty title).
    for (const ChartRect client : {ChartRect{0, 0, 50, 300}, ChartRect{0, 0, 400, 56}}) {
        ChartModel model;
        RecordingChartCanvas canvas;
        model.DrawBackground(canvas, client, {});
        EXPECT_EQ(model.PlotRect().right, client.right - 8 - 6 - 3) << client.right;
    }
    // One pixel more each way gives the strip up.
    ChartModel model;
    RecordingChartCanvas canvas;
    model.DrawBackground(canvas, {0, 0, 51, 57}, {});
    EXPECT_EQ(model.PlotRect().right, 51 - 8 - 34 - 6 - 3);
}

TEST(ChartModelTest, TheLegendShowsNamedSeriesOnly)
{
    ChartModel model;
    model.m_Legend.m_Visible = true;
    model.AddSerie(CChartSerie::kLine);
    RecordingChartCanvas unnamed;
    model.DrawBackground(unnamed, {0, 0, 400, 300}, {});
    // Only the background fill: no legend box without a name.
    EXPECT_EQ(unnamed.m_Fills.size(), 1u);

    model.AddSerie(CChartSerie::kLine)->m_Name = "Y Force";
    RecordingChartCanvas named;
    model.DrawBackground(named, {0, 0, 400, 300}, {});
    ASSERT_EQ(named.m_Fills.size(), 2u);
    EXPECT_EQ(named.m_Fills[1].rect, model.m_Legend.m_Rect);
    EXPECT_EQ(named.m_Fills[1].color, (ChartColor{255, 255, 255}));
    // The unnamed first series still takes its 2 pixels of spacing.
    const ChartRect& box = model.m_Legend.m_Rect;
    bool foundName = false;
    for (const auto& text : named.m_Texts)
        foundName |= text.text == "Y Force" && text.at == ChartPoint{box.left + 9 + 6, box.top + 4 + 2};
    EXPECT_TRUE(foundName);

    model.m_Legend.m_Visible = false;
    RecordingChartCanvas hidden;
    model.DrawBackground(hidden, {0, 0, 400, 300}, {});
    EXPECT_EQ(hidden.m_Fills.size(), 1u);
}

TEST(ChartModelTest, NothingIsDrawnWithoutAScale)
{
    ChartModel model;
    RecordingChartCanvas canvas(0.0);
    model.DrawBackground(canvas, {0, 0, 400, 300}, {});
    EXPECT_TRUE(canvas.m_Fills.empty());
    EXPECT_TRUE(canvas.m_Lines.empty());
}

TEST(ChartModelTest, SizesScaleWithTheScreen)
{
    ChartModel model;
    RecordingChartCanvas canvas(1.5);
    model.DrawBackground(canvas, {0, 0, 600, 450}, {});
    // R = (12, 12, 588, 438) less the 4 under the empty title and the strip;
    // bottom axis 12 + 19, "10" 18 wide; left axis 18 + 12 + 2, top 3 + 9.
    EXPECT_EQ(model.PlotRect(), (ChartRect{12 + 32, 16 + 12, 554 - 9 - 3, 438 - 31}));
}

} // namespace
} // namespace controls
