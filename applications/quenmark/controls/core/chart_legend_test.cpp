/*
 * Checks the room that a chart's title and legend take, where their parts are drawn and which of
 * them a double click reaches. The tests change the title, legend or series, run LayoutChart with
 * a text measure of known size, and compare rectangles and drawing plans with sums worked out by
 * hand. The layout has to be repeated after a change and before a rectangle is read, since the
 * expected places come from the latest pass. Letters count 6 pixels wide throughout, so a width
 * follows from the length of a name.
 */
#include "quenmark/controls/core/chart_legend.h"
#include "quenmark/controls/core/chart_model.h"
#include "quenmark/controls/core/chart_test_support.h"
#include "quenmark/controls/core/chart_title.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quenmark {
namespace {

// Text as 6 pixels a character and `height` pixels high.
class TallMeasure final : public ChartTextMeasure
{
public:
    // The font is ignored, so the height given here alone decides whether a name is higher than
    // the 16-pixel icon.
    explicit TallMeasure(int height) : m_Height(height) {}
    ChartSize TextExtent(const std::string& text, const ChartFontV2&) const override
    {
        return {static_cast<int>(text.size()) * 6, m_Height};
    }

private:
    int m_Height;
};

class ChartTitleLegendTest : public ::testing::Test
{
protected:
    // Both axes must exist before a test lays out the chart, because the tests read their
    // rectangles to see how much room the title or legend has taken.
    void SetUp() override
    {
        chart.CreateStandardAxis(kBottomAxis)->SetMinMax(0, 10);
        chart.CreateStandardAxis(kLeftAxis)->SetMinMax(0, 10);
    }

    // The series gets no points: its name and visibility are what decide whether it has a legend
    // entry.
    CChartLineSerieV2* AddSeries(const std::string& name)
    {
        CChartLineSerieV2* series = chart.CreateLineSerie();
        series->SetName(name);
        return series;
    }

    test::FixedMeasure measure; // 12 pixels high
    test::CountingChart chart;
};

TEST_F(ChartTitleLegendTest, TheTitleTakesRoomForItsLines)
{
    CChartTitleV2& title = chart.GetTitle();
    EXPECT_EQ(title.GetSize(measure), (ChartSize{0, 0}));
    // Counted from here, so that redraws caused by the set-up do not matter; each added line then
    // accounts for one.
    const int redraws = chart.redraws;
    title.AddString("Time");
    title.AddString("Stress (kPa)");
    EXPECT_EQ(chart.redraws, redraws + 2);
    // The longer line sets the width, 12 letters or 72 pixels plus 2. Two lines of 12 + 2 pixels
    // and 4 more give a height of 32, which moves the top of the axis from 20 to 52 below.
    EXPECT_EQ(title.GetSize(measure), (ChartSize{12 * 6 + 2, 4 + 2 * (12 + 2)}));

    chart.LayoutChart({10, 20, 610, 420}, measure);
    EXPECT_EQ(title.m_Rect, (ChartRect{10, 20, 610, 52}));
    EXPECT_EQ(chart.GetLeftAxis()->GetAxisRect().top, 52);
    const std::vector<ChartTitleLine> lines = title.Plan(measure);
    ASSERT_EQ(lines.size(), 2u);
    // Each line is centred on x = 310, the middle of 10 to 610: "Time" is 24 wide and starts 12 to
    // the left, the second line is 72 wide and starts 36 to the left.
    EXPECT_EQ(lines[0].at, (ChartPoint{310 - 12, 24}));
    EXPECT_EQ(lines[1].at, (ChartPoint{310 - 36, 38}));

    title.RemoveAll();
    chart.LayoutChart({10, 20, 610, 420}, measure);
    EXPECT_EQ(chart.GetLeftAxis()->GetAxisRect().top, 20);
    title.AddString("Hidden");
    // Set directly on the field; the size and the plan follow it without another layout.
    title.m_Visible = false;
    EXPECT_EQ(title.GetSize(measure), (ChartSize{0, 0}));
    EXPECT_TRUE(title.Plan(measure).empty());
}

TEST_F(ChartTitleLegendTest, OnlyVisibleNamedSeriesHaveEntries)
{
    CChartLegendV2& legend = chart.GetLegend();
    // One series fails on its empty name and the next on its visibility, so each condition is
    // tried separately.
    AddSeries("");
    CChartLineSerieV2* hidden = AddSeries("Hidden");
    hidden->SetVisible(false);
    chart.LayoutChart({0, 0, 600, 400}, measure);
    // Hidden by default; shown with no entry it has no box at all.
    EXPECT_FALSE(legend.IsVisible());
    legend.SetVisible(true);
    chart.LayoutChart({0, 0, 600, 400}, measure);
    EXPECT_EQ(legend.GetRect(), ChartRect{});
    EXPECT_FALSE(legend.Plan(measure).visible);
    // The bottom axis still reaches the full 600, so a shown legend without entries takes no room
    // from the drawing.
    EXPECT_EQ(chart.GetBottomAxis()->GetAxisRect().right, 600);

    AddSeries("Load");
    chart.LayoutChart({0, 0, 600, 400}, measure);
    const ChartLegendDrawing drawing = legend.Plan(measure);
    ASSERT_TRUE(drawing.visible);
    ASSERT_EQ(drawing.entries.size(), 1u);
    EXPECT_EQ(drawing.entries[0].text, "Load");
}

// The first case has names lower than the icon, so the icon sets the step, 16 + 2 = 18. In the
// second the name sets it, 20 + 2 = 22, and the sample moves down by 10 - 8 = 2 while the name
// starts at the icon's top.
TEST_F(ChartTitleLegendTest, EntryHeightsFollowTheTallerOfNameAndIcon)
{
    CChartLegendV2& legend = chart.GetLegend();
    legend.SetVisible(true);
    AddSeries("Load");
    AddSeries("Position");
    const struct
    {
        int textHeight;
        int entryStep;
        int sampleShift; // of the sample below the icon place
        int textTop;     // of the first name below the legend's top
    } cases[] = {{12, 18, 0, 5 + 8 - 6}, {20, 22, 20 / 2 - 17 / 2, 5}};
    for (const auto& c : cases) {
        const TallMeasure tall(c.textHeight);
        chart.LayoutChart({0, 0, 600, 400}, tall);
        const ChartRect& r = legend.GetRect();
        EXPECT_EQ(r.Height(), 2 * c.entryStep + 6) << c.textHeight;
        // "Position" is the widest name with 8 letters, so the box is 48 + 16 + 12 = 76 wide in
        // both cases.
        EXPECT_EQ(r.Width(), 8 * 6 + 16 + 12);
        EXPECT_EQ(r.right, 600 - 6);
        const ChartLegendDrawing drawing = legend.Plan(tall);
        ASSERT_EQ(drawing.entries.size(), 2u);
        // The name starts 2 + 16 + 4 = 22 pixels from the left edge: margin, icon and gap.
        EXPECT_EQ(drawing.entries[0].textAt, (ChartPoint{r.left + 22, r.top + c.textTop})) << c.textHeight;
        EXPECT_EQ(drawing.entries[0].sample, (ChartRect{r.left + 2, r.top + 5 + c.sampleShift, r.left + 18,
                                                        r.top + 22 + c.sampleShift}));
        EXPECT_EQ(drawing.entries[1].sample.top - drawing.entries[0].sample.top, c.entryStep);
        EXPECT_EQ(drawing.shadowRect, (ChartRect{r.left + 3, r.top + 3, r.right + 3, r.bottom + 3}));
    }
}

TEST_F(ChartTitleLegendTest, ADockedLegendTakesItsSideOfTheDrawing)
{
    CChartLegendV2& legend = chart.GetLegend();
    legend.SetVisible(true);
    AddSeries("Load");
    const ChartRect area{0, 0, 600, 400};
    chart.LayoutChart(area, measure);
    // "Load" gives a width of 52 and a height of 24, used for all four sides because the legend
    // stays in vertical mode.
    const int width = 4 * 6 + 16 + 12;
    const int height = 18 + 6;
    // That is 542, 187, 594, 211: 6 pixels from the right edge and centred on the height.
    EXPECT_EQ(legend.GetRect(), (ChartRect{600 - width - 6, 200 - 13, 600 - 6, 200 - 13 + height}));
    EXPECT_EQ(chart.GetBottomAxis()->GetAxisRect().right, legend.GetRect().left + 2);

    legend.DockLegend(kDockLeft);
    chart.LayoutChart(area, measure);
    EXPECT_EQ(legend.GetRect().left, 3);
    EXPECT_EQ(chart.GetLeftAxis()->GetAxisRect().left, legend.GetRect().right - 2);

    legend.DockLegend(kDockTop);
    chart.LayoutChart(area, measure);
    EXPECT_EQ(legend.GetRect(), (ChartRect{300 - width / 2, 3, 300 - width / 2 + width, height + 3}));
    EXPECT_EQ(chart.GetLeftAxis()->GetAxisRect().top, legend.GetRect().bottom + 2);

    legend.DockLegend(kDockBottom);
    chart.LayoutChart(area, measure);
    // The top is then 400 - 24 - 2 = 374, and the axis is expected to end at 372.
    EXPECT_EQ(legend.GetRect().bottom, 398);
    EXPECT_EQ(chart.GetLeftAxis()->GetAxisRect().bottom, legend.GetRect().top - 2);

    // At a place of its own the drawing keeps all its room.
    legend.UndockLegend(50, 60);
    chart.LayoutChart(area, measure);
    // An undocked box is 2 pixels higher than a docked one, here 26 instead of 24.
    EXPECT_EQ(legend.GetRect(), (ChartRect{50, 60, 50 + width, 60 + height + 2}));
    EXPECT_EQ(chart.GetLeftAxis()->GetAxisRect(), (ChartRect{0, 0, chart.GetPlottingRect().left, 400}));

    // Side by side: each entry is its name, the icon and 14 pixels, less 6.
    AddSeries("Position");
    legend.SetHorizontalMode(true);
    chart.LayoutChart(area, measure);
    // 54 + 78 - 6 = 126 pixels; in this mode the height no longer grows with the number of
    // entries.
    EXPECT_EQ(legend.GetRect().Width(), (4 * 6 + 30) + (8 * 6 + 30) - 6);
    EXPECT_EQ(legend.GetRect().Height(), 16 + 8 + 2);
    const ChartLegendDrawing drawing = legend.Plan(measure);
    ASSERT_EQ(drawing.entries.size(), 2u);
    // The second sample is moved by the whole first entry, 24 + 16 + 14 = 54.
    EXPECT_EQ(drawing.entries[1].sample.left - drawing.entries[0].sample.left, 4 * 6 + 30);
}

TEST_F(ChartTitleLegendTest, TitleAndLegendHearTheMouseFirst)
{
    chart.GetTitle().AddString("Title");
    chart.GetLegend().SetVisible(true);
    AddSeries("Load");
    chart.LayoutChart({0, 0, 600, 400}, measure);
    struct Listener final : CChartMouseListenerV2
    {
        void OnMouseEventTitle(int, int, int) override { calls.push_back("title"); }
        void OnMouseEventLegend(int, int, int) override { calls.push_back("legend"); }
        void OnMouseEventPlotArea(int, int, int) override { calls.push_back("plot"); }
        std::vector<std::string> calls;
    } listener;
    chart.m_MouseListener = &listener;
    // With one line the title is 4 + 14 = 18 pixels high, so y = 5 lies within it.
    chart.OnLeftDoubleClick({300, 5});
    const ChartRect& legend = chart.GetLegend().GetRect();
    // One pixel inside the corner, taken from the laid-out box so that the point follows the
    // legend if its size or place changes.
    chart.OnLeftDoubleClick({legend.left + 1, legend.top + 1});
    // The exact list also shows that neither click is passed on to the plot area as well.
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"title", "legend"}));
}

} // namespace
} // namespace quenmark
