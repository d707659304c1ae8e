/*
 * Pins the review table of a test's protocol: how times and widths are worked out, which columns
 * each axis count gives, and which divisor each preload gets. Most checks build a MultiSetProtocol
 * in memory, wrap it in a ProtocolTable and fill a ReportListModel, then read headings and cells
 * back from the model. Expected cell texts mostly come from the protocol's own text methods, so
 * the tests fix which value lands in which column and leave its formatting to the protocol. The
 * last test takes the same path from a test read from disk.
 */
#include "quenmark/core/protocol_table.h"

#include "collections/collection.h"
#include "collections/multi_set_protocol.h"
#include "controls/core/report_list_model.h"
#include "platform/headless_ui_service.h"
#include "quenmark/core/stored_test.h"

#include "testing/test_paths.h"
#include <gtest/gtest.h>

#include <cmath>

namespace quenmark {
namespace {

// Gathers the headings from left to right, so one comparison checks their wording, order and count
// together.
std::vector<std::string> Headings(const controls::ReportListModel& list)
{
    std::vector<std::string> headings;
    for (int c = 0; c < list.GetColumnCount(); ++c)
        headings.push_back(list.GetColumn(c).heading);
    return headings;
}

TEST(ProtocolTableTest, TotalTimeAndScale)
{
    // 3725 is 1 x 3600 + 2 x 60 + 5, hence "01:02:05"; 360000 / 3600 is 100 hours, which widens
    // the field instead of wrapping at a day. A huge, infinite or NaN time is expected as empty
    // text.
    for (const auto& [seconds, text] : std::vector<std::pair<double, std::string>>{{59.9, "00:00:59"},
                                                                                   {3725, "01:02:05"},
                                                                                   {86400, "24:00:00"},
                                                                                   {360000, "100:00:00"},
                                                                                   {-5, "00:00:00"},
                                                                                   {1e30, ""},
                                                                                   {INFINITY, ""},
                                                                                   {NAN, ""}})
        EXPECT_EQ(ShowTotalTime(seconds), text) << seconds;
    EXPECT_EQ(ProtocolColumnScale(1.0, false), 1.0);
    EXPECT_EQ(ProtocolColumnScale(1.0, true), 1.35);
    // Above 1.4 the display's scale decides even with large fonts: 1.5 x 1.08 = 1.62, with 1.35
    // playing no part.
    EXPECT_DOUBLE_EQ(ProtocolColumnScale(1.5, true), 1.62);
}

TEST(ProtocolTableTest, TwoControllerAxes)
{
    orbisk::MultiSetProtocol protocol;
    orbisk::ProtocolSet set;
    set.name = "Stretch1";
    set.stretchDuration = 10;
    set.holdTime = 2.5;
    set.repetitions = 3;
    set.preloadType[0] = orbisk::PreloadFirst;
    set.preloadMagnitude[0] = 2000; // mN, shown in N
    set.preloadType[1] = orbisk::PreloadFirst;
    set.preloadMagnitude[1] = 20;
    protocol.m_Sets = {set};
    protocol.m_RepeatAll = 4;

    // Bit 5 is set, which is why the divisor is compared with UnitScaleFactor(5) below.
    const uint16_t newtons = 0x20;
    // Two names but one mask: axis 1 has a column and no load unit. The table keeps a reference to
    // the protocol, so the protocol must outlive it.
    const ProtocolTable table(protocol, {"Left", "Right"}, {newtons});
    controls::ReportListModel list;
    table.FillList(list, 1.0);
    EXPECT_EQ(Headings(list),
              (std::vector<std::string>{"Set Name", "Left-Action", "Right-Action", "Stretch(S)", "Hold(S)",
                                        "Recover(S)", "Rest(S)", "Reps", "Left-Preload", "Right-Preload",
                                        "Data(Hz)", "Image(Hz)"}));
    EXPECT_EQ(list.GetColumn(1).width, 87);
    EXPECT_TRUE(list.HasGridLines());
    EXPECT_FALSE(list.IsEditable());
    EXPECT_FALSE(list.IsSortable());
    EXPECT_FALSE(list.ShowsCheckboxes());
    // 138 is a base width of 92 times 1.5; the 14 characters compared take in the closing
    // semicolon.
    EXPECT_EQ(table.GetColumnSpec(1.5).substr(0, 14), "Set Name, 138;");
    EXPECT_EQ(table.PreloadDivisor(0), orbisk::MultiSetProtocol::UnitScaleFactor(5));
    EXPECT_EQ(table.PreloadDivisor(1), 1.0); // not in the controller's table
    ASSERT_EQ(list.GetRowCount(), 1);
    EXPECT_EQ(list.GetCellText(0, 0), "Stretch1");
    EXPECT_EQ(list.GetCellText(0, 1), protocol.GetMagnitudeText(0, 0));
    EXPECT_EQ(list.GetCellText(0, 3), "10");
    EXPECT_EQ(list.GetCellText(0, 4), "2.5");
    EXPECT_EQ(list.GetCellText(0, 7), "3");
    // Newtons divide by 1000, so the 2000 mN set above stands for 2 N, while axis 1 keeps its 20
    // with a divisor of 1.
    EXPECT_EQ(list.GetCellText(0, 8), protocol.GetPreloadText(0, 0, 1000.0));
    EXPECT_EQ(list.GetCellText(0, 9), protocol.GetPreloadText(0, 1, 1.0));
    EXPECT_EQ(list.GetCellText(0, 10), protocol.GetDataFrequencyText(0));
    EXPECT_EQ(table.GetRepeatCount(), 4);
    EXPECT_EQ(table.GetTotalTimeText(), ShowTotalTime(protocol.GetTotalDuration()));
}

TEST(ProtocolTableTest, AxisCountsAndDivisorBits)
{
    orbisk::MultiSetProtocol protocol;
    protocol.m_Sets.resize(2);
    controls::ReportListModel one;
    ProtocolTable(protocol, {"X"}, {}).FillList(one, 1.0);
    // Eight columns are shared and each axis adds an action and a preload: 8 + 2 x 1 = 10 here, 12
    // for two axes and 14 for three.
    ASSERT_EQ(one.GetColumnCount(), 10);
    // A single axis needs no name to tell its columns apart, so the "X-" prefix is absent.
    EXPECT_EQ(one.GetColumn(1).heading, "Action");
    EXPECT_EQ(one.GetColumn(7).heading, "Preload");
    EXPECT_EQ(one.GetRowCount(), 2);
    // Column 9 is the last one; text there in the second row shows that a default set is filled to
    // the end too.
    EXPECT_FALSE(one.GetCellText(1, 9).empty());
    controls::ReportListModel three;
    ProtocolTable(protocol, {"X", "Y", "Z"}, {}).FillList(three, 1.0);
    EXPECT_EQ(three.GetColumnCount(), 14);
    EXPECT_TRUE(ProtocolTable(protocol, {"A", "B", "C", "D"}, {}).GetColumnSpec(1.0).empty());

    // The first unit in the controller's order wins; no unit counts as mN.
    const ProtocolTable masks(protocol, {"X", "Y", "Z"}, {0x4 | 0x20, 0x8 | 0x1000, 0});
    // 0x4 | 0x20 sets bits 2 and 5 and the lower one wins; 0x8 | 0x1000 sets bits 3 and 12, giving
    // 3. A mask of 0 falls back to unit 2, unlike an axis outside the list, which gets 1.
    EXPECT_EQ(masks.PreloadDivisor(0), orbisk::MultiSetProtocol::UnitScaleFactor(2));
    EXPECT_EQ(masks.PreloadDivisor(1), orbisk::MultiSetProtocol::UnitScaleFactor(3));
    EXPECT_EQ(masks.PreloadDivisor(2), orbisk::MultiSetProtocol::UnitScaleFactor(2));
    EXPECT_EQ(masks.PreloadDivisor(-1), 1.0);
}

// A stored test's protocol with its controller's axes; a test read without
// its collection has none.
TEST(ProtocolTableTest, OfAStoredTest)
{
    orbisk::HeadlessUiService ui;
    StoredTest opened;
    ASSERT_EQ(opened.Open((orbisk::test::TestDataDir() / "OtherPlatformTest/Run1.tst").string(), ui),
              kOpenOk);
    const std::optional<ProtocolTable> table = ProtocolTableOfTest(opened);
    ASSERT_TRUE(table.has_value());
    // Two axes of the controller's table, its names on the columns.
    controls::ReportListModel list;
    table->FillList(list, 1.0);
    // 8 shared columns + 2 x 2 axes, so heading 2 is the second axis's action.
    ASSERT_EQ(list.GetColumnCount(), 12);
    EXPECT_EQ(list.GetColumn(2).heading, opened.GetAxisNames()[1] + "-Action");
    EXPECT_EQ(list.GetRowCount(), opened.GetCollection()->m_Protocol.GetSetCount());

    StoredTest folderOnly;
    StoredTestLocation location;
    location.testFolder = (orbisk::test::TestDataDir() / "OtherPlatformTest").string();
    location.testName = "Run1";
    folderOnly.ReadTestFolder(location, ui);
    EXPECT_FALSE(ProtocolTableOfTest(folderOnly).has_value());
}

} // namespace
} // namespace quenmark
