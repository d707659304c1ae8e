#include "collections/keyword_section.h"
#include "collections/round_table.h"
#include "collections/stretch_instruction_table.h"
#include "testing/log_capture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>

namespace orbisk {
namespace {

template <typename Table> Table ReadTable(const std::string& body)
{
    std::istringstream in(body);
    Table table;
    std::string token;
    NextToken(in, token);
    if (InSection(in, token))
        table.ReadHeader(in, token);
    while (InSection(in, token))
        table.ReadRow(in, token);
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
    EXPECT_EQ(row.light.m_LightLevel, 3);
    EXPECT_EQ(row.light.m_Entropy, -1.0);
    EXPECT_TRUE(row.autoFocus);
    EXPECT_EQ(row.linkedSetId, -1);
    EXPECT_EQ(WriteTable(table), "Phi\tTheta\tLight\t\n10\t20\t3\t\n");
}

TEST(RoundTableTest, IntegersBeyondTheirRangeAreRefused)
{
    test::LogCapture log;
    const auto table = ReadTable<RoundTable>("Light CameraShutter LinkedSetID\n1e10 -1e10 2147483647.9\n");
    ASSERT_EQ(table.GetRowCount(), 1u);
    // The fields keep what they had; the last one still fits once truncated.
    EXPECT_EQ(table.m_Rows[0].light.m_LightLevel, -1);
    EXPECT_EQ(table.m_Rows[0].cameraShutter, 0);
    EXPECT_EQ(table.m_Rows[0].linkedSetId, INT32_MAX);
    EXPECT_EQ(log.Count("Round table value 1e10 refused"), 1u) << log.Text();
    EXPECT_EQ(log.Count("Round table value -1e10 refused"), 1u) << log.Text();
}

TEST(RoundTableTest, UnknownKeysAreReadPastAndNotWritten)
{
    const auto table = ReadTable<RoundTable>("phi X\n1 2\n");
    EXPECT_EQ(table.m_Columns[0], -1);
    EXPECT_EQ(table.m_Rows[0].x, 2);
    EXPECT_EQ(WriteTable(table), "X\t\n2\t\n");
}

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
