/*
 * Drives the page with simulated clicks and keys against a real EdgeTracker, a fake image view and
 * a headless UI service. A click on the Enable box goes through the page's rules to the view,
 * which measures its image and calls Refresh, and the tests then read the widgets back. The
 * fixture connects the three objects and gives the tracker its box before each test.
 */
#include "quenmark/images/edge_tracking_tab.h"

#include "controls/veltrane_button.h"
#include "controls/veltrane_check_box.h"
#include "controls/veltrane_edit.h"
#include "platform/headless_ui_service.h"
#include "quenmark/controls/grid_ctrl.h"
#include "quenmark/core/edge_tracker.h"
#include "quenmark/core/test_images.h"

#include <QTest>

#include <gtest/gtest.h>

namespace quenmark {
namespace {

// The image view: measures its image and refreshes the page when asked.
struct FakeImageView final : EdgeTrackingHost
{
    // Refers to the fixture's tracker, the one the page shows, so a measurement here is what
    // Refresh reads.
    EdgeTracker& tracker;
    EdgeTrackingTab* page = nullptr;
    std::unique_ptr<orbisk::Image> image = test::BandImage(40, 60);
    bool measurement = false;
    std::vector<EdgeTracker*> exports;

    explicit FakeImageView(EdgeTracker& t) : tracker(t) {}
    bool IsMeasurementOn() const override { return measurement; }
    void ToggleMeasurement() override { measurement = !measurement; }
    void UpdateEdgeTracking() override
    {
        // Measure comes first because Refresh only reads what the tracker already holds.
        tracker.Measure(*image);
        page->Refresh();
    }
    void ShowEdgeTrackingExport(EdgeTracker& t) override { exports.push_back(&t); }
};

class EdgeTrackingTabTest : public ::testing::Test
{
protected:
    EdgeTrackingTabTest()
    {
        m_Tracker.SetBoundary(10, 20, 110, 90);
        // The view is built before the page, so it gets its pointer here. It must be set before
        // UpdateEdgeTracking, which dereferences it.
        m_View.page = &m_Page;
        m_Page.resize(400, 300);
        m_Page.SetEdgeTracker(&m_Tracker, &m_View);
    }

    std::vector<std::pair<std::string, std::string>> GridRows() const
    {
        std::vector<std::pair<std::string, std::string>> rows;
        // Row 0 holds the headings.
        for (int row = 1; row < m_Page.Grid()->GetRowCount(); ++row)
            rows.emplace_back(m_Page.Grid()->GetItemText(row, 0), m_Page.Grid()->GetItemText(row, 1));
        return rows;
    }

    // Members are destroyed in reverse order, so the page goes before the view, the tracker and
    // the UI service it refers to.
    orbisk::HeadlessUiService m_Ui;
    EdgeTracker m_Tracker;
    FakeImageView m_View{m_Tracker};
    EdgeTrackingTab m_Page{m_Ui};
};

TEST_F(EdgeTrackingTabTest, EnableShowsTheWidthsOfTheLines)
{
    EXPECT_EQ(m_Page.Grid()->GetItemText(0, 0), "Line Number");
    EXPECT_EQ(m_Page.Grid()->GetItemText(0, 1), "Dilation (px)");
    EXPECT_EQ(m_Page.LinesEdit()->text(), "6");
    EXPECT_TRUE(GridRows().empty());

    // Starts with the crosshair measurement on, to show that enabling edge tracking turns it off.
    m_View.measurement = true;
    QTest::mouseClick(m_Page.EnableBox(), Qt::LeftButton);
    EXPECT_TRUE(m_Tracker.m_Enabled);
    EXPECT_FALSE(m_View.measurement);
    const auto rows = GridRows();
    ASSERT_EQ(rows.size(), 6u);
    for (size_t n = 0; n < rows.size(); ++n)
        EXPECT_EQ(rows[n], (std::pair<std::string, std::string>{"Line " + std::to_string(n + 1), "20.00"}));
    EXPECT_EQ(m_Page.AverageEdit()->text(), "20.00");
    EXPECT_TRUE(m_Page.AverageEdit()->isReadOnly());

    // A grey frame, as the control program records them: the same widths.
    m_View.image = test::GreyCopy(*test::BandImage(40, 60));
    m_View.UpdateEdgeTracking();
    EXPECT_EQ(GridRows(), rows);
    EXPECT_EQ(m_Page.AverageEdit()->text(), "20.00");

    // Off: the widths are hidden.
    m_View.image = test::BandImage(40, 60);
    m_View.UpdateEdgeTracking();
    QTest::mouseClick(m_Page.EnableBox(), Qt::LeftButton);
    EXPECT_FALSE(m_Tracker.m_Enabled);
    EXPECT_TRUE(GridRows().empty());
    EXPECT_EQ(m_Page.AverageEdit()->text(), "");
}

TEST_F(EdgeTrackingTabTest, TheLineCountFollowsTheEdit)
{
    QTest::mouseClick(m_Page.EnableBox(), Qt::LeftButton);
    // clear() emits no textEdited, so the "-" is the first text the page hears of.
    m_Page.LinesEdit()->clear();
    QTest::keyClicks(m_Page.LinesEdit(), "-");
    EXPECT_EQ(m_Tracker.m_LineCount, 6);
    // This leaves the edit empty, which keeps the last count just as "-" does.
    QTest::keyClick(m_Page.LinesEdit(), Qt::Key_Backspace);
    EXPECT_EQ(m_Tracker.m_LineCount, 6);
    // The keys arrive one at a time: "3" sets the count, and the letters after it leave it at 3.
    QTest::keyClicks(m_Page.LinesEdit(), "3abc");
    EXPECT_EQ(m_Tracker.m_LineCount, 3);
    EXPECT_EQ(GridRows().size(), 3u);
}

TEST_F(EdgeTrackingTabTest, ExportDataNeedsMeasuredWidths)
{
    QTest::mouseClick(m_Page.ExportButton(), Qt::LeftButton);
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text, "Error: No data to export.");
    EXPECT_TRUE(m_View.exports.empty());
    // The fake view measures whether or not the Enable box is ticked, so there are widths to
    // export without a click on it.
    m_View.UpdateEdgeTracking();
    QTest::mouseClick(m_Page.ExportButton(), Qt::LeftButton);
    EXPECT_EQ(m_View.exports, std::vector<EdgeTracker*>{&m_Tracker});
}

TEST_F(EdgeTrackingTabTest, ControlsAreOffWithoutAViewOrInAWebCameraTest)
{
    EXPECT_TRUE(m_Page.ExportButton()->isEnabled());
    m_Page.SetWebCamMode(true);
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_Page.EnableBox(), m_Page.LinesEdit(), m_Page.Grid(),
                                         m_Page.AverageEdit(), m_Page.ExportButton()})
        EXPECT_FALSE(control->isEnabled());
    m_Page.SetWebCamMode(false);
    m_Page.SetEdgeTracker(&m_Tracker, nullptr);
    EXPECT_TRUE(m_Page.EnableBox()->isEnabled());
    EXPECT_FALSE(m_Page.ExportButton()->isEnabled());
}

} // namespace
} // namespace quenmark
