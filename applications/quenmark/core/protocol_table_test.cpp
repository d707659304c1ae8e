#include "quenmark/core/protocol_table.h"

#include "collections/collection.h"
#include "collections/multi_set_protocol.h"
#include "platform/headless_ui_service.h"
#include "quenmark/core/stored_test.h"

#include <gtest/gtest.h>

namespace quenmark {
namespace {

TEST(ProtocolTableTest, TotalTimeAndDurations)
{
    for (const auto& [seconds, text] : std::vector<std::pair<double, std::string>>{{59.9, "00:00:59"},
                                                                                   {3725, "01:02:05"},
                                                                                   {86400, "24:00:00"},
                                                                                   {360000, "100:00:00"},
                                                                                   {-5, "00:00:00"}})
        EXPECT_EQ(ShowTotalTime(seconds), text) << seconds;
    EXPECT_EQ(DurationText(10), "10");
    EXPECT_EQ(DurationText(2.5), "2.5");
    EXPECT_EQ(DurationText(0), "0");
    EXPECT_EQ(ProtocolColumnScale(1.0, false), 1.0);
    EXPECT_EQ(ProtocolColumnScale(1.0, true), 1.35);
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

    const uint16_t newtons = 0x20;
    const ProtocolTable table(protocol, {"Left", "Right"}, {newtons});
    std::vector<std::string> titles;
    for (const ProtocolColumn& column : table.Columns(1.0))
        titles.push_back(column.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Set Name", "Left-Action", "Right-Action", "Stretch(S)",
                                                "Hold(S)", "Recover(S)", "Rest(S)", "Reps", "Left-Preload",
                                                "Right-Preload", "Data(Hz)", "Image(Hz)"}));
    EXPECT_EQ(table.Columns(1.5)[0].width, 138);
    EXPECT_EQ(table.PreloadDivisor(0), orbisk::MultiSetProtocol::UnitScaleFactor(5));
    EXPECT_EQ(table.PreloadDivisor(1), 1.0); // not in the controller's table
    const std::vector<std::string> row = table.FillRow(0);
    ASSERT_EQ(row.size(), 12u);
    EXPECT_EQ(row[0], "Stretch1");
    EXPECT_EQ(row[1], protocol.GetMagnitudeText(0, 0));
    EXPECT_EQ(row[3], "10");
    EXPECT_EQ(row[4], "2.5");
    EXPECT_EQ(row[7], "3");
    EXPECT_EQ(row[8], protocol.GetPreloadText(0, 0, 1000.0));
    EXPECT_EQ(row[9], protocol.GetPreloadText(0, 1, 1.0));
    EXPECT_EQ(row[10], protocol.GetDataFrequencyText(0));
    EXPECT_EQ(table.GetRepeatCount(), 4);
    EXPECT_EQ(table.GetTotalTimeText(), ShowTotalTime(protocol.GetTotalDuration()));
}

TEST(ProtocolTableTest, AxisCountsAndDivisorBits)
{
    orbisk::MultiSetProtocol protocol;
    protocol.m_Sets.resize(2);
    const ProtocolTable one(protocol, {"X"}, {});
    ASSERT_EQ(one.Columns(1.0).size(), 10u);
    EXPECT_EQ(one.Columns(1.0)[1].title, "Action");
    EXPECT_EQ(one.Columns(1.0)[7].title, "Preload");
    EXPECT_EQ(one.FillRow(1).size(), 10u);
    EXPECT_EQ(one.GetRowCount(), 2);
    EXPECT_EQ(ProtocolTable(protocol, {"X", "Y", "Z"}, {}).Columns(1.0).size(), 14u);
    const ProtocolTable four(protocol, {"A", "B", "C", "D"}, {});
    EXPECT_TRUE(four.Columns(1.0).empty());
    EXPECT_TRUE(four.FillRow(0).empty());

    // The first unit in the controller's order wins; no unit counts as mN.
    const ProtocolTable masks(protocol, {"X", "Y", "Z"}, {0x4 | 0x20, 0x8 | 0x1000, 0});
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
    ASSERT_EQ(opened.Open(TESTDATA_DIR "/OtherPlatformTest/Run1.tst", ui), kOpenOk);
    const std::optional<ProtocolTable> table = ProtocolTableOfTest(opened);
    ASSERT_TRUE(table.has_value());
    // Two axes of the controller's table, its names on the columns.
    ASSERT_EQ(table->Columns(1.0).size(), 12u);
    EXPECT_EQ(table->Columns(1.0)[2].title, opened.GetAxisNames()[1] + "-Action");
    EXPECT_EQ(table->GetRowCount(), opened.GetCollection()->m_Protocol.GetSetCount());
    EXPECT_EQ(table->FillRow(0).size(), 12u);

    StoredTest folderOnly;
    StoredTestLocation location;
    location.testFolder = TESTDATA_DIR "/OtherPlatformTest";
    location.testName = "Run1";
    folderOnly.ReadTestFolder(location, ui);
    EXPECT_FALSE(ProtocolTableOfTest(folderOnly).has_value());
}

} // namespace
} // namespace quenmark
