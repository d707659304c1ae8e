// A micro-compression test's data table and phase timing, written by the
// control program's collection and read back as the analysis program reads
// them.
#include "quenmark/core/data_table.h"

#include "collections/collect_veltrane_tamplor.h"
#include "images/test_scratch_folder.h"
#include "review/phase_timing_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace quenmark {
namespace {

class MicroDataFileTest : public orbisk::ScratchFolder
{
protected:
    // Three rows of two sets named as `names`, from a specimen `sizeUm` in
    // size (not positive: not given); the test's folder.
    std::filesystem::path Write(const std::vector<std::string>& names, double sizeUm)
    {
        const std::filesystem::path folder = m_Folder / "Spec1";
        std::filesystem::create_directories(folder / "Logs");
        orbisk::CollectVeltraneTamplor collection;
        collection.m_TestFolder = folder;
        collection.m_TestName = "Spec1";
        for (size_t i = 0; i < names.size(); ++i) {
            orbisk::ProtocolSet set;
            set.name = names[i];
            collection.m_Protocol.InsertSet(static_cast<int>(i), set);
        }
        collection.SetSpecimenSize(sizeUm);
        EXPECT_TRUE(collection.OpenDataFile(folder / "Spec1.tst"));
        collection.m_ZForce = 0.0125;
        collection.m_ZTip = 3.2;
        collection.m_ZCommandedBase = 10.7;
        collection.WriteDataRow(0, 0, 1, 200);
        collection.WriteDataRow(0, 0, 2, 400);
        collection.WriteDataRow(1, 0, 1, 600);
        collection.Finish();
        return folder;
    }
};

// Whatever the sets are named and whether the specimen's size was given, each
// row keeps its columns: the set names come back whole and a size not given
// is no value, never a number and never a finding.
TEST_F(MicroDataFileTest, RowsReadBackWithTheirNamesAndAnUnknownSizeAsNoValue)
{
    struct Case
    {
        std::vector<std::string> names;
        double size;
        double currentSize; // NaN: no value
    };
    const Case cases[] = {
        {{"Press", "Release"}, 500, 496.8},
        {{"Press", "Release"}, -1, NAN},
        {{"Main, 37C", "5\" \"plate\""}, -1, NAN},
        {{"Main, 37C", "a\nb"}, 250, 246.8},
    };
    for (const Case& c : cases) {
        const std::string name = c.names[0] + "|" + c.names[1];
        const std::filesystem::path folder = Write(c.names, c.size);
        DataTable table;
        ASSERT_TRUE(table.Read(folder / "Spec1Data.csv", {})) << name;
        EXPECT_EQ(table.GetReadFindings(), std::vector<std::string>{}) << name;
        ASSERT_EQ(table.GetRowCount(), 3u) << name;
        const std::vector<SetSummary>& sets = table.GetSetSummaries();
        ASSERT_EQ(sets.size(), 2u) << name;
        // A line break in a name is written as a blank: the row stays one line.
        EXPECT_EQ(sets[0].setName, c.names[0]) << name;
        EXPECT_EQ(sets[1].setName, c.names[1] == "a\nb" ? "a b" : c.names[1]) << name;
        EXPECT_EQ(table.GetRowSets(), (std::vector<int>{1, 1, 2})) << name;
        EXPECT_EQ(table.GetRowPhases(),
                  (std::vector<int>{review::kPhaseStretch, review::kPhaseHold, review::kPhaseStretch}))
            << name;
        const auto value = [&](int kind, size_t row) {
            const int column = table.FindChannelByKind(kind).column;
            EXPECT_GE(column, 0) << name << " " << kind;
            return column < 0 ? NAN : table.GetRow(row)[static_cast<size_t>(column)];
        };
        for (size_t row = 0; row < 3; ++row) {
            EXPECT_EQ(value(ChannelForce, row), 12.5) << name;
            EXPECT_EQ(value(ChannelTipDisplacement, row), 3.2) << name;
            const double size = value(ChannelSize, row);
            if (std::isnan(c.currentSize))
                EXPECT_TRUE(std::isnan(size)) << name << " " << size;
            else
                EXPECT_EQ(size, c.currentSize) << name;
        }

        std::vector<review::PhaseTimingRecord> timing;
        ASSERT_TRUE(review::ReadPhaseTiming(folder / "Logs" / "Spec1_PhaseTiming.csv", timing)) << name;
        ASSERT_EQ(timing.size(), 3u) << name;
        const review::PhaseTimingRecord expected[] = {{0, 0, review::kPhaseStretch, 200},
                                                      {0, 0, review::kPhaseHold, 400},
                                                      {1, 0, review::kPhaseStretch, 600}};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(timing[i].set, expected[i].set) << name << " " << i;
            EXPECT_EQ(timing[i].phase, expected[i].phase) << name << " " << i;
            EXPECT_EQ(timing[i].start, expected[i].start) << name << " " << i;
        }
        std::filesystem::remove_all(folder);
    }
}

} // namespace
} // namespace quenmark
