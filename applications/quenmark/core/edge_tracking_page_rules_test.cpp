/*
 * Drives the page rules against a real tracker, a headless UI service and a fake host, so that a
 * test sees both the texts the page would show and what it asks of the others. The fixture joins
 * them and gives the tracker a box; a test then measures a band image and reads the widths, or
 * calls one of the page's handlers and looks at the tracker's fields and the host's counters.
 * Enabling and measuring stay apart here: the fake host only counts an update, so a test that
 * needs widths has to measure by itself.
 */
#include "quenmark/core/edge_tracking_page_rules.h"

#include "platform/headless_ui_service.h"
#include "quenmark/core/edge_tracker.h"
#include "quenmark/core/test_images.h"

#include <gtest/gtest.h>

#include <array>

namespace quenmark {
namespace {

// An image view that counts what the page asks of it.
struct FakeHost final : EdgeTrackingHost
{
    bool measurement = false;
    int toggles = 0;
    int updates = 0;
    // Holds the addresses and not just a count, so a test can tell that the very tracker it set
    // was passed on.
    std::vector<EdgeTracker*> exports;

    bool IsMeasurementOn() const override { return measurement; }
    void ToggleMeasurement() override
    {
        // The flag really flips, so a second question about the measurement gets the new state, as
        // it would from a real view.
        measurement = !measurement;
        ++toggles;
    }
    void UpdateEdgeTracking() override { ++updates; }
    void ShowEdgeTrackingExport(EdgeTracker& tracker) override { exports.push_back(&tracker); }
};

TEST(LineCountFromText, ReadsTheLeadingWholeNumber)
{
    // "+-3" fails because one sign at most may precede the digits, and 99999999999 because it is
    // above the int limit of 2147483647. Zero and negative counts are read as they stand: the
    // parser sets no lower limit.
    const std::vector<std::pair<std::string, std::optional<int>>> cases = {{"", std::nullopt},
                                                                           {"-", std::nullopt},
                                                                           {"abc", std::nullopt},
                                                                           {"+-3", std::nullopt},
                                                                           {"99999999999", std::nullopt},
                                                                           {"12abc", 12},
                                                                           {"  7", 7},
                                                                           {"+4", 4},
                                                                           {"-2", -2},
                                                                           {"0", 0}};
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(LineCountFromText(text), expected) << '"' << text << '"';
}

class EdgeTrackingPageRulesTest : public ::testing::Test
{
protected:
    EdgeTrackingPageRulesTest()
    {
        m_Rules.SetEdgeTracker(&m_Tracker);
        m_Rules.SetHost(&m_Host);
        // Left, top, right, bottom: 100 by 70 pixels, well above the 20 a side that the page
        // demands.
        m_Tracker.SetBoundary(10, 20, 110, 90);
    }

    void MeasureBand() { m_Tracker.Measure(*test::BandImage(40, 60)); }

    orbisk::HeadlessUiService m_Ui;
    EdgeTracker m_Tracker;
    FakeHost m_Host;
    // Declared last because it is built from m_Ui and points to the tracker and host; members are
    // destroyed in reverse order, so it goes first.
    EdgeTrackingPageRules m_Rules{m_Ui};
};

TEST_F(EdgeTrackingPageRulesTest, ShowsWidthsOnlyWhileEnabled)
{
    // The tracker now holds widths, yet the page hides them until Enable is on.
    MeasureBand();
    EXPECT_TRUE(m_Rules.WidthRows().empty());
    EXPECT_EQ(m_Rules.AverageText(), "");
    m_Rules.OnEnable(true);
    const auto rows = m_Rules.WidthRows();
    // Stops the test here if the count is wrong, as front() and back() need at least one row.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows.front(), (std::pair<std::string, std::string>{"Line 1", "20.00"}));
    EXPECT_EQ(rows.back(), (std::pair<std::string, std::string>{"Line 6", "20.00"}));
    EXPECT_EQ(m_Rules.AverageText(), "20.00");
    // A grey frame, as the control program records them, shows the same rows.
    m_Tracker.Measure(*test::GreyCopy(*test::BandImage(40, 60)));
    EXPECT_EQ(m_Rules.WidthRows(), rows);
    EXPECT_EQ(m_Rules.AverageText(), "20.00");
}

// Switched on with nothing to measure, the page says why.
TEST_F(EdgeTrackingPageRulesTest, NothingMeasuredSaysWhy)
{
    EXPECT_EQ(m_Rules.NothingMeasuredText(), ""); // off
    m_Rules.OnEnable(true);
    // The fixture's box is large enough, so the page blames missing edges and not the box.
    EXPECT_EQ(m_Rules.NothingMeasuredText(),
              "No edges found in the box: drag it across the specimen's edges.");
    MeasureBand();
    EXPECT_EQ(m_Rules.NothingMeasuredText(), "");
    const std::string noBox = "Nothing to measure: drag a box at least 20 pixels on a side across the "
                              "specimen's edges on the image.";
    // No box at all, one 29 − 10 = 19 pixels wide, and one dragged from the opposite corner that
    // is 100 wide but 90 − 71 = 19 high.
    for (const auto& [left, top, right, bottom] :
         {std::array{0, 0, 0, 0}, std::array{10, 20, 29, 90}, std::array{110, 90, 10, 71}}) {
        m_Tracker.SetBoundary(left, top, right, bottom);
        EXPECT_EQ(m_Rules.NothingMeasuredText(), noBox)
            << left << "," << top << "," << right << "," << bottom;
    }
}

TEST_F(EdgeTrackingPageRulesTest, EnablingSwitchesTheMeasurementOff)
{
    m_Host.measurement = true;
    m_Rules.OnEnable(true);
    EXPECT_TRUE(m_Tracker.m_Enabled);
    EXPECT_FALSE(m_Host.measurement);
    EXPECT_EQ(m_Host.updates, 1);
    m_Rules.OnEnable(false);
    EXPECT_FALSE(m_Tracker.m_Enabled);
    // Still 1: switching edge tracking off does not bring the crosshair measurement back.
    EXPECT_EQ(m_Host.toggles, 1);
    EXPECT_EQ(m_Host.updates, 2);
}

TEST_F(EdgeTrackingPageRulesTest, LineCountTextThatIsNoNumberChangesNothing)
{
    EXPECT_EQ(m_Rules.LineCountText(), "6");
    for (const char* text : {"", "-"})
        m_Rules.OnLinesChange(text);
    EXPECT_EQ(m_Tracker.m_LineCount, 6);
    // Refused text must not cost a new measurement either.
    EXPECT_EQ(m_Host.updates, 0);
    m_Rules.OnLinesChange("12abc");
    EXPECT_EQ(m_Tracker.m_LineCount, 12);
    EXPECT_EQ(m_Host.updates, 1);
}

TEST_F(EdgeTrackingPageRulesTest, ExportNeedsMeasuredWidths)
{
    m_Rules.OnExportData();
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text, "Error: No data to export.");
    EXPECT_TRUE(m_Host.exports.empty());
    // Edge tracking was never enabled in this test: the export depends on measured widths, not on
    // the Enable box.
    MeasureBand();
    m_Rules.OnExportData();
    EXPECT_EQ(m_Host.exports, std::vector<EdgeTracker*>{&m_Tracker});
    EXPECT_EQ(m_Ui.Questions().size(), 1u);
}

} // namespace
} // namespace quenmark
