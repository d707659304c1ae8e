/*
 * Feeds hand-built hexadecimal replies to the sample parser and compares the decoded records,
 * covering both record lengths, malformed text, the counter wrap and the image numbering. The
 * parser carries state between replies, so each test starts with its own, and the order of the
 * Parse calls within a test matters.
 */
#include "devices/gen1/gen1_sample_parser.h"

#include <gtest/gtest.h>

namespace orbisk {
namespace {

TEST(Gen1SampleParser, LongRecordsSignExtendAndConvertByFirmware)
{
    Gen1SampleParser parser;
    Gen1SampleBlock block;
    // Header: counter 0x0010, status 0x8080, free 0x00B0; one 22-character record.
    ASSERT_EQ(parser.Parse("00108080"
                           "00B0"
                           "FFFFFE"
                           "000010"
                           "8000"
                           "7FFF"
                           "83",
                           1600, false, block),
              0);
    ASSERT_EQ(block.records.size(), 1u);
    const Gen1Record& r = block.records[0];
    EXPECT_EQ(block.status, 0x8080);
    EXPECT_EQ(block.freeMemory, 0xB0);
    EXPECT_EQ(r.sampleIndex, 0x10);
    // FFFFFE is a 24-bit field, so its top bit is the sign.
    EXPECT_EQ(r.xCount, -2);
    EXPECT_EQ(r.yCount, 16);
    EXPECT_EQ(r.xRaw, -32768);
    EXPECT_EQ(r.yRaw, 32767);
    EXPECT_EQ(r.image, 2);                                 // (0x83 & 0x7F) - 1
    EXPECT_EQ(Gen1PositionUm(-2, false, 1600, 0.165f), 0); // floor(-0.33 + 0.5)
    // About twice INT32_MAX does not fit an int32, so there is no value rather than a cut one.
    EXPECT_EQ(Gen1PositionUm(INT32_MAX, false, 1600, 1.98), std::nullopt);
    EXPECT_EQ(Gen1PositionUm(-2, false, 1500, 0.165f), -1); // -132 / 100
    // A short record takes the 0.66 factor whatever scale is passed: 1000 * 66 / 100.
    EXPECT_EQ(Gen1PositionUm(1000, true, 1400, 0.165f), 660);
}

TEST(Gen1SampleParser, ShortRecordsAndTheirLengthRules)
{
    Gen1SampleParser parser;
    Gen1SampleBlock block;
    const std::string header = "00010000"
                               "0000";
    const std::string record = "FFFF"
                               "0002"
                               "0010"
                               "FFF0"
                               "81";
    ASSERT_EQ(parser.Parse(header + record + record, 1400, false, block), 0);
    ASSERT_EQ(block.records.size(), 2u);
    EXPECT_EQ(block.records[0].xCount, -1);
    // The header counter is 1 and belongs to the first record; each further record counts one on.
    EXPECT_EQ(block.records[1].sampleIndex, 2);
    EXPECT_EQ(block.records[0].yRaw, -16);
    // A reply without a whole record adds nothing; shorter than the header is refused.
    EXPECT_EQ(parser.Parse(header + record.substr(0, 17), 1400, false, block), 0);
    // The 29 characters are one short of header and record. The two records of the earlier reply
    // are gone because Parse empties the list first.
    EXPECT_TRUE(block.records.empty());
    // Seven characters cannot hold both the counter and the status.
    EXPECT_EQ(parser.Parse("0001000", 1400, false, block), Gen1SampleParser::kShortReply);
    EXPECT_EQ(parser.Parse("00G10000", 1400, false, block), Gen1SampleParser::kShortReply);
    // Lower case is hexadecimal too; a broken record ends the records.
    ASSERT_EQ(parser.Parse(header + "ffff00020010fff081" + "ZZZZ00020010fff081" + record, 1400, false, block),
              0);
    // The third record is well formed but is dropped as well, since reading stops at the broken
    // second one.
    EXPECT_EQ(block.records.size(), 1u);
}

TEST(Gen1SampleParser, TheCounterWrapsIntoTheHighPart)
{
    Gen1SampleParser parser;
    Gen1SampleBlock block;
    // Two positions of 6 digits, two raw loads of 4 and the image byte make the 22 characters of a
    // long record.
    const std::string record = "000000"
                               "000000"
                               "0000"
                               "0000"
                               "01";
    parser.Parse("FFFE0000"
                 "0000" +
                     record,
                 1600, false, block);
    EXPECT_EQ(block.records[0].sampleIndex, 0xFFFE);
    // The counter falls from FFFE to 2, so the parser adds 0x10000 to this reply and to later
    // ones.
    parser.Parse("00020000"
                 "0000" +
                     record + record,
                 1600, false, block);
    EXPECT_EQ(block.records[0].sampleIndex, 0x10002);
    EXPECT_EQ(block.records[1].sampleIndex, 0x10003);
    // Without the reset the high part would stay and the next index would be 0x10005, as 5 is not
    // below the last counter of 2.
    parser.ResetCounter();
    parser.Parse("00050000"
                 "0000" +
                     record,
                 1600, false, block);
    EXPECT_EQ(block.records[0].sampleIndex, 5);
}

TEST(Gen1SampleParser, ImageBytesWrapAndRenumber)
{
    Gen1SampleParser parser;
    Gen1SampleBlock block;
    // Builds an 18-character short record with zero positions and loads, so that only the image
    // byte varies.
    const auto record = [](const char* image) {
        return std::string("0000"
                           "0000"
                           "0000"
                           "0000") +
               image;
    };
    const std::string header = "00010000"
                               "0000";
    // From firmware 1300 on, the low seven bits less one are the image: 0x81 gives 0 and 0x82
    // gives 1.
    ASSERT_EQ(parser.Parse(header + record("81") + record("82") + record("81"), 1300, false, block), 0);
    EXPECT_EQ(block.records[0].image, 0);
    EXPECT_EQ(block.records[1].image, 1);
    EXPECT_EQ(block.records[2].image, 0); // below the last with bit 7: the wrap count grows by 128

    // Renumbered, each new entry value counts one on from the first.
    Gen1SampleParser renumbered;
    // Bit 7 is clear here, so no wrap is counted; the return to 01 is a new entry merely because
    // it differs from the 02 before it.
    ASSERT_EQ(renumbered.Parse(header + record("01") + record("01") + record("02") + record("01"), 1300, true,
                               block),
              0);
    EXPECT_EQ(block.records[0].image, 0);
    EXPECT_EQ(block.records[1].image, 0);
    EXPECT_EQ(block.records[2].image, 1);
    EXPECT_EQ(block.records[3].image, 2);
}

} // namespace
} // namespace orbisk
