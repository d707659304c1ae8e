/*
 * Covers the line reader, the phase words and ReadPhaseTiming. The timing tests read two tables
 * from the test data folder and one written on the spot, so that rows of seven and of five fields,
 * dropped rows, quoted names and a file that cannot be opened are all met.
 */
#include "review/phase_timing_record.h"
#include "review/text_file_lines.h"

#include <gtest/gtest.h>

#include "platform/csv_fields.h"
#include "testing/test_paths.h"
#include <fstream>
#include <sstream>

namespace review {
namespace {

TEST(TextFileLinesTest, CrlfAndWindows1252BecomeUtf8Lines)
{
    // The literal is split after \xB0 because the hex escape would otherwise take in the C that
    // follows.
    std::istringstream stream(std::string("Temp_\xB0"
                                          "C,Disp_\xB5m\r\nplain \xC2\xB5m\r\nlast"));
    std::string line;
    ASSERT_TRUE(ReadTextLine(stream, line));
    EXPECT_EQ(line, "Temp_°C,Disp_µm");
    ASSERT_TRUE(ReadTextLine(stream, line));
    EXPECT_EQ(line, "plain µm"); // already UTF-8: unchanged
    ASSERT_TRUE(ReadTextLine(stream, line));
    EXPECT_EQ(line, "last");
    // Asked twice, to show that the reader goes on returning false once the stream has ended.
    EXPECT_FALSE(ReadTextLine(stream, line));
    EXPECT_FALSE(ReadTextLine(stream, line));
}

TEST(PhaseTimingTest, PhaseWords)
{
    EXPECT_EQ(PhaseCodeFromWord("Preload"), 0);
    EXPECT_EQ(PhaseCodeFromWord("Compress"), 1);
    EXPECT_EQ(PhaseCodeFromWord("Stretch"), 1);
    EXPECT_EQ(PhaseCodeFromWord("End"), 5);
    // Neither a lower-case first letter nor a trailing blank is forgiven.
    EXPECT_EQ(PhaseCodeFromWord("hold"), kPhaseUnknown);
    EXPECT_EQ(PhaseCodeFromWord("Hold "), kPhaseUnknown);
    // PhaseWord is called without `compression`, so code 1 makes the trip as "Stretch".
    for (int code = kPhasePreload; code <= kPhaseEnd; ++code)
        EXPECT_EQ(PhaseCodeFromWord(PhaseWord(code)), code);
    EXPECT_EQ(PhaseWord(kPhaseStretch, true), "Compress");
    EXPECT_EQ(PhaseWord(kPhaseUnknown), "");
}

// Written as the other platform writes it: CRLF, no line end after the last row.
TEST(PhaseTimingTest, ReadsBothTesterKinds)
{
    std::vector<PhaseTimingRecord> records;
    ASSERT_TRUE(ReadPhaseTiming((orbisk::test::TestDataDir() / "crlf_PhaseTiming.csv").string(), records));
    ASSERT_EQ(records.size(), 4u); // the set-0 row is dropped
    EXPECT_EQ(records[0].set, 0);
    EXPECT_EQ(records[0].phase, 1);
    EXPECT_DOUBLE_EQ(records[0].start, 0.01);
    // The end equals the next record's start, 10.13, checked below.
    EXPECT_DOUBLE_EQ(records[0].end, 10.13);
    EXPECT_EQ(records[0].repeat, 0);
    EXPECT_EQ(records[1].phase, 2);
    EXPECT_DOUBLE_EQ(records[1].start, 10.13);
    // Five fields: start from the fifth, repeat 1.
    EXPECT_EQ(records[2].set, 1);
    // Cycle 3 in the file, since records count from 0.
    EXPECT_EQ(records[2].cycle, 2);
    EXPECT_EQ(records[2].phase, 4);
    EXPECT_DOUBLE_EQ(records[2].start, 4.57);
    EXPECT_EQ(records[2].repeat, 1);
    EXPECT_DOUBLE_EQ(records[2].end, 10.13);
    EXPECT_EQ(records[3].set, 1);
    EXPECT_EQ(records[3].cycle, 2);
    EXPECT_DOUBLE_EQ(records[3].start, 10.13);
    // The dropped end row still ends the one before it.
    EXPECT_DOUBLE_EQ(records[3].end, 20.0);

    // The same vector is passed again with four records in it; a size of 1 afterwards shows that
    // the old ones were cleared.
    ASSERT_TRUE(
        ReadPhaseTiming((orbisk::test::TestDataDir() / "last_row_PhaseTiming.csv").string(), records));
    ASSERT_EQ(records.size(), 1u);
    // The only row starts at 10.13 and nothing follows it, so its end is 10.13 + 100000.
    EXPECT_DOUBLE_EQ(records[0].end, 100010.13);
}

// A set name holding a comma or a quote is quoted as the runs write it: the
// fields after it keep their places, in both testers' forms.
TEST(PhaseTimingTest, SetNamesHoldingACommaOrAQuoteKeepTheFields)
{
    const std::filesystem::path path =
        std::filesystem::path(::testing::TempDir()) / "review_quoted_PhaseTiming.csv";
    {
        // The stream is closed at the end of this block, so the rows are on disk before
        // ReadPhaseTiming opens the file.
        std::ofstream file(path, std::ios::binary);
        file << "Set,SetName,Cycle,Phase,StartTime(s),DataTime(s),Repeat\n"
             << "1," << orbisk::CsvField("Main, 37C") << ",2,Hold,1.5,1.25,3\n"
             << "2," << orbisk::CsvField("5\" plate, \"soft\"") << ",1,Compress,4.5\n";
    }
    std::vector<PhaseTimingRecord> records;
    ASSERT_TRUE(ReadPhaseTiming(path, records));
    // Removed before the records are checked, so a failed check below leaves no file behind.
    std::filesystem::remove(path);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].set, 0);
    EXPECT_EQ(records[0].cycle, 1);
    EXPECT_EQ(records[0].phase, kPhaseHold);
    // The sixth field, 1.25, is used and not the fifth, 1.5. Had the comma in the set name split
    // the field, the values would have moved one place.
    EXPECT_DOUBLE_EQ(records[0].start, 1.25);
    EXPECT_EQ(records[0].repeat, 2);
    EXPECT_EQ(records[1].set, 1);
    EXPECT_EQ(records[1].cycle, 0);
    EXPECT_EQ(records[1].phase, kPhaseStretch);
    EXPECT_DOUBLE_EQ(records[1].start, 4.5);
    EXPECT_EQ(records[1].repeat, 1);
}

TEST(PhaseTimingTest, MissingFileLeavesTheTable)
{
    // Two default records stand for an earlier table, which a failed open must not clear.
    std::vector<PhaseTimingRecord> records(2);
    EXPECT_FALSE(ReadPhaseTiming((orbisk::test::TestDataDir() / "none_PhaseTiming.csv").string(), records));
    EXPECT_EQ(records.size(), 2u);
}

} // namespace
} // namespace review
