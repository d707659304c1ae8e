/*
 * Checks how the round and stretch instruction tables read text and write it back. ReadTable plays
 * the part of a section reader on a string, and WriteTable returns what the table prints, so a
 * test can compare fields, reported problems and the written form. The cases cover missing and
 * unknown columns, numbers out of range and the case of keys.
 */
#include "collections/keyword_section.h"
#include "collections/round_table.h"
#include "collections/stretch_instruction_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>

namespace orbisk {
namespace {

// The token is handed from call to call: the header and each row start from the word already read
// and leave the next unread one in it. The loop ends at the next section's BEGIN_ word or at the
// end of the text.
template <typename Table> Table ReadTable(const std::string& body, ReadReport* report = nullptr)
{
    std::istringstream in(body);
    Table table;
    std::string token;
    NextToken(in, token);
    if (InSection(in, token))
        table.ReadHeader(in, token, report);
    while (InSection(in, token))
        table.ReadRow(in, token, report);
    return table;
}

template <typename Table> std::string WriteTable(const Table& table)
{
    std::ostringstream out;
    table.Write(out);
    return out.str();
}

TEST(RoundTableTest, AbsentColumnsKeepTheirValues)
{
    const auto table = ReadTable<RoundTable>("Phi Theta Light\n10 20 3.9\nBEGIN_NEXT");
    ASSERT_EQ(table.GetRowCount(), 1u);
    const RoundEntry& row = table.m_Rows[0];
    EXPECT_EQ(row.phi, 10);
    EXPECT_EQ(row.theta, 20);
    // The text says 3.9; an integer column drops the fraction, and the 3 is also what gets written
    // back.
    EXPECT_EQ(row.light.m_LightLevel, 3);
    EXPECT_EQ(row.light.m_Entropy, -1.0);
    EXPECT_TRUE(row.autoFocus);
    EXPECT_EQ(row.linkedSetId, -1);
    EXPECT_EQ(WriteTable(table), "Phi\tTheta\tLight\t\n10\t20\t3\t\n");
}

TEST(RoundTableTest, IntegersBeyondTheirRangeAreRefused)
{
    ReadReport report;
    const auto table =
        ReadTable<RoundTable>("Light CameraShutter LinkedSetID\n1e10 -1e10 2147483647.9\n", &report);
    ASSERT_EQ(table.GetRowCount(), 1u);
    // The fields keep what they had; the last one still fits once truncated.
    EXPECT_EQ(table.m_Rows[0].light.m_LightLevel, -1);
    EXPECT_EQ(table.m_Rows[0].cameraShutter, 0);
    EXPECT_EQ(table.m_Rows[0].linkedSetId, INT32_MAX);
    EXPECT_EQ(report.Errors(),
              (std::vector<std::string>{
                  "line 2: \"1e10 -1e10 2147483647.9\": Light \"1e10\" is not a number from -2147483648 to "
                  "2147483647.",
                  "line 2: \"1e10 -1e10 2147483647.9\": CameraShutter \"-1e10\" is not a number from "
                  "-2147483648 to 2147483647."}));
}

// Round table keys are case-sensitive, so "phi" is unknown. Its column stays in m_Columns as -1,
// which keeps the later values in step: the 1 is passed over and X still gets the 2.
TEST(RoundTableTest, UnknownKeysAreReadPastAndNotWritten)
{
    ReadReport report;
    const auto table = ReadTable<RoundTable>("phi X\n1 2\n", &report);
    EXPECT_EQ(report.Notices(), std::vector<std::string>{"line 1: \"phi X\": the columns phi are none this "
                                                         "program knows; ignored."});
    EXPECT_EQ(table.m_Columns[0], -1);
    EXPECT_EQ(table.m_Rows[0].x, 2);
    EXPECT_EQ(WriteTable(table), "X\t\n2\t\n");
}

// The 9 under Bogus is dropped, and that column is missing from the output.
TEST(StretchInstructionTableTest, KeysIgnoreCaseAndWriteMixedCase)
{
    const auto table =
        ReadTable<StretchInstructionTable>("xstrainpercent numcycles UsePreload Bogus\n10 5 1 9\n");
    ASSERT_EQ(table.GetRowCount(), 1u);
    EXPECT_EQ(table.m_Rows[0].xStrainPercent, 10);
    EXPECT_EQ(table.m_Rows[0].numCycles, 5);
    EXPECT_TRUE(table.m_Rows[0].usePreload);
    EXPECT_EQ(WriteTable(table), "XStrainPercent\tNumCycles\tUsePreload\t\n10\t5\t1\t\n");
}

} // namespace
} // namespace orbisk
