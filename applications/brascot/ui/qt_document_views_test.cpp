#include "brascot/ui/qt_document_views.h"

#include "brascot/core/brascot_app.h"
#include "brascot/core/brascot_doc.h"
#include "brascot/core/deferred_calls.h"
#include "brascot/core/doc_templates.h"
#include "brascot/ui/child_frame.h"
#include "brascot/ui/main_frame.h"
#include "collections/chart_settings.h"
#include "platform/headless_ui_service.h"
#include "platform/settings_store.h"

#include <QMdiArea>

#include <gtest/gtest.h>

namespace brascot {
namespace {

QRect ToQRect(const Rect& rect)
{
    return QRect(rect.left, rect.top, rect.Width(), rect.Height());
}

class QtDocumentViewsTest : public ::testing::Test
{
protected:
    QtDocumentViewsTest()
    {
        m_Frame.Views().Register(kChartView, [this](CBrascotDoc&, const orbisk::ChartSettings* chart) {
            m_Charts.push_back(chart);
            return new QWidget;
        });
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
    InlineBusyRunner m_Busy;
    CBrascotDoc m_Document{m_App, m_Views, m_Busy};
    std::vector<const orbisk::ChartSettings*> m_Charts;
};

TEST_F(QtDocumentViewsTest, ChartViewsTakeTheirRectanglesWithoutCaption)
{
    orbisk::ChartSettings chart;
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(m_Document.OpenViewFromTemplate(kChartView, &chart));
    EXPECT_EQ(m_Document.m_nNextChartNumber, 5);
    EXPECT_EQ(m_Charts, std::vector<const orbisk::ChartSettings*>(4, &chart));

    const std::vector<CChildFrame*> frames = m_Views.Frames(m_Document);
    ASSERT_EQ(frames.size(), 4u);
    const ViewRects& layout = m_App.Layout();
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

} // namespace
} // namespace brascot
