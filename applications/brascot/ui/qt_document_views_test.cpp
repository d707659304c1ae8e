/*
 * Opens views on a document with a real main frame and checks the child frames they land in: their
 * rectangles, their missing captions, and how a chart view follows its settings. Views are opened
 * through the document, then read back and changed through m_Views. Layout rectangles come from
 * m_App, so the fixture has to compute them before a view is opened. Every test closes its
 * document's views at the end, while the document and the frame still exist.
 */
#include "brascot/ui/qt_document_views.h"

#include "brascot/core/brascot_app.h"
#include "brascot/core/brascot_doc.h"
#include "brascot/core/deferred_calls.h"
#include "brascot/core/doc_templates.h"
#include "brascot/ui/child_frame.h"
#include "brascot/ui/main_frame.h"
#include "collections/chart_settings.h"
#include "controls/chart_view.h"
#include "platform/busy_runner.h"
#include "platform/headless_ui_service.h"
#include "platform/settings_store.h"

#include <QMdiArea>

#include <gtest/gtest.h>

namespace brascot {
namespace {

// QRect's four-number constructor takes a corner and a size, not two corners, so right and bottom
// cannot be passed as they are.
QRect ToQRect(const Rect& rect)
{
    return QRect(rect.left, rect.top, rect.Width(), rect.Height());
}

// The members are built in the order they are declared: the application comes before the frame,
// the views and the document that refer to it, and is destroyed after them.
class QtDocumentViewsTest : public ::testing::Test
{
protected:
    QtDocumentViewsTest()
    {
        // The client rectangle is set before LayoutViews, so the layout can be worked out from it.
        // It is 60 pixels lower than the window, 1040 against 1100.
        m_App.m_MainClientRect = {0, 0, 1920, 1040};
        m_App.LayoutViews();
        m_Frame.resize(1920, 1100);
        m_Frame.show();
    }

    orbisk::InMemorySettingsStore m_Profile;
    orbisk::HeadlessUiService m_Ui;
    ManualDeferredCalls m_Timers;
    CBrascotApp m_App{m_Profile, m_Ui, m_Timers};
    CMainFrame m_Frame{m_App};
    QtDocumentViews m_Views{m_App, m_Frame};
    orbisk::InlineBusyRunner m_Busy;
    CBrascotDoc m_Document{m_App, m_Views, m_Busy};
};

TEST_F(QtDocumentViewsTest, ChartViewsTakeTheirRectanglesWithoutCaption)
{
    std::vector<const orbisk::ChartSettings*> charts;
    // A plain widget stands in for the chart view, and the factory notes each settings pointer it
    // gets. Four equal pointers show that the caller's object is handed through, not a copy.
    m_Frame.Views().Register(kChartView, [&charts](CBrascotDoc&, const orbisk::ChartSettings* chart) {
        charts.push_back(chart);
        return new QWidget;
    });
    orbisk::ChartSettings chart;
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(m_Document.OpenViewFromTemplate(kChartView, &chart));
    // Chart numbers start at 1, so four opened charts leave 5 as the next.
    EXPECT_EQ(m_Document.m_nNextChartNumber, 5);
    EXPECT_EQ(charts, std::vector<const orbisk::ChartSettings*>(4, &chart));

    const std::vector<CChildFrame*> frames = m_Views.Frames(m_Document);
    ASSERT_EQ(frames.size(), 4u);
    const ViewRects& layout = m_App.Layout();
    // There are three chart rectangles; the fourth chart opens on the first one's.
    const Rect* expected[] = {&layout.chart[0], &layout.chart[1], &layout.chart[2], &layout.chart[0]};
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i]->ChartNumber(), static_cast<int>(i) + 1);
        EXPECT_EQ(frames[i]->geometry(), ToQRect(*expected[i])) << i;
        EXPECT_TRUE(frames[i]->windowFlags() & Qt::FramelessWindowHint) << i;
    }
    EXPECT_TRUE(m_Views.HasView(m_Document, kChartView));
    EXPECT_FALSE(m_Views.HasView(m_Document, kStageView));

    // A frame moved away goes back to its stored place when the layout is applied.
    frames[1]->setGeometry(5, 5, 200, 100);
    m_Views.ApplyLayout(m_Document, layout);
    EXPECT_EQ(frames[1]->geometry(), ToQRect(layout.chart[1]));
    // The fourth chart has no rectangle of its own and stays where it is.
    frames[3]->setGeometry(5, 5, 200, 100);
    m_Views.ApplyLayout(m_Document, layout);
    EXPECT_EQ(frames[3]->geometry(), QRect(5, 5, 200, 100));

    m_Views.CloseViews(m_Document);
    EXPECT_TRUE(m_Views.Frames(m_Document).empty());
}

TEST_F(QtDocumentViewsTest, TheBlankViewTakesNoRoomAmongTheTestsWindows)
{
    ASSERT_TRUE(m_Document.OpenViewFromTemplate(kBlankView));
    const std::vector<CChildFrame*> frames = m_Views.Frames(m_Document);
    ASSERT_EQ(frames.size(), 1u);
    // QSize counts as empty as soon as either side is zero or less.
    EXPECT_TRUE(frames[0]->size().isEmpty());
    EXPECT_TRUE(frames[0]->windowFlags() & Qt::FramelessWindowHint);
    m_Views.CloseViews(m_Document);
}

TEST_F(QtDocumentViewsTest, AChartViewIsBuiltFromItsDefinitionAndFollowsItsChanges)
{
    orbisk::ChartSettings chart;
    chart.m_HorizontalMax = 60.0;
    chart.m_VerticalMax = 100.0;
    chart.m_Series = {{1, "X", 255, 0, 0, 2}, {2, "Y", 0, 0, 255, 1}};
    // No factory is registered in this test, so the view comes from the one the frame already has.
    ASSERT_TRUE(m_Document.OpenViewFromTemplate(kChartView, &chart));
    const std::vector<CChildFrame*> frames = m_Views.Frames(m_Document);
    ASSERT_EQ(frames.size(), 1u);
    auto* view = dynamic_cast<controls::CChartView*>(frames[0]->View());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->SeriesCount(), 2);
    // No controller: no title line.
    EXPECT_TRUE(view->Chart().Title().m_Lines.empty());
    // The chart fills its frame but for the view's margins.
    EXPECT_EQ(view->Chart().geometry(), QRect(2, 2, frames[0]->width() - 6, frames[0]->height() - 6));

    chart.m_VerticalMax = 250.0;
    // Only chart 1 is open, so an update for chart 2 must leave its axis at 100 although the
    // settings now say 250.
    m_Views.UpdateChartAxes(m_Document, 2, chart); // another chart's number
    EXPECT_EQ(view->Chart().GetLeftAxis()->m_Max, 100.0);
    m_Views.UpdateChartAxes(m_Document, 1, chart);
    EXPECT_EQ(view->Chart().GetLeftAxis()->m_Max, 250.0);
    // An axis update neither drops the series nor adds them a second time.
    EXPECT_EQ(view->SeriesCount(), 2);
    m_Views.CloseViews(m_Document);
}

} // namespace
} // namespace brascot
