/*
 * Runs the chart-filter rows against a small table read from text and a pool of three known
 * colours, so that option lists, swatches and FILTER lines can be compared exactly. Several tests
 * look at the pool or the next swatch after a change, because a colour not given back would show
 * up there. The last test uses the colour pool alone, past the point where its given colours run
 * out.
 */
#include "quenmark/core/chart_filter_rows.h"

#include "quenmark/core/data_table.h"
#include "quenmark/core/series_color_pool.h"
#include "review/phase_timing_record.h"

#include <gtest/gtest.h>

namespace quenmark {
namespace {

using Options = std::vector<std::string>;

// Set 1 "Pull" with one cycle (Preload, Stretch), set 2 "Relax" with three
// cycles of Stretch and Recover; one repeat.
constexpr const char* kTwoSets = "Repeat,Set Name,Cycle,Time_S,X_Force_mN\n"
                                 "1,Pull,1-Preload,0,0\n"
                                 "1,Pull,1-Stretch,1,1\n"
                                 "1,Relax,1-Stretch,2,2\n"
                                 "1,Relax,1-Recover,3,1\n"
                                 "1,Relax,2-Stretch,4,2\n"
                                 "1,Relax,2-Recover,5,1\n"
                                 "1,Relax,3-Stretch,6,2\n"
                                 "1,Relax,3-Recover,7,1\n";

std::string Word(int code)
{
    // Turns the phase word into the std::string that the rows' phase name function returns.
    return std::string(review::PhaseWord(code));
}

DataTable ReadTable(const char* text)
{
    DataTable table;
    table.ReadText(text, ',', {});
    return table;
}

class ChartFilterRowsTest : public ::testing::Test
{
protected:
    // Filling the pool after m_Rows is built is early enough, because rows take colours in AddRow
    // and not in the constructor.
    ChartFilterRowsTest() { m_Pool.AddColors({Rgb(0, 0, 0), Rgb(255, 0, 0), Rgb(0, 0, 255)}); }

    // The order of these members matters: m_Rows keeps references to the table and the pool, so
    // both must be built before it and destroyed after it.
    DataTable m_Table = ReadTable(kTwoSets);
    SeriesColorPool m_Pool;
    ChartFilterRows m_Rows{m_Table, m_Pool, Word};
};

TEST_F(ChartFilterRowsTest, OptionListsComeFromTheSets)
{
    ASSERT_EQ(m_Table.GetSetSummaries().size(), 2u);
    EXPECT_EQ(m_Rows.GetOptions(ChartFilterRows::kSetColumn), (Options{"All", "Pull", "Relax"}));
    EXPECT_EQ(m_Rows.GetOptions(ChartFilterRows::kCycleColumn), (Options{"All", "1", "2", "3"}));
    // The phases of both sets are merged, with Stretch listed once although both use it.
    EXPECT_EQ(m_Rows.GetOptions(ChartFilterRows::kPhaseColumn),
              (Options{"All", "Preload", "Stretch", "Recover"}));
    EXPECT_EQ(m_Rows.GetOptions(ChartFilterRows::kRepeatColumn), (Options{"All", "1"}));
    EXPECT_TRUE(m_Rows.IsRepeatHidden());
    // The heading counts as a row, so an empty table reports 1.
    EXPECT_EQ(m_Rows.GetRowCount(), 1);
}

TEST_F(ChartFilterRowsTest, DefaultRowWritesItsFilterLineWithAllEverywhere)
{
    m_Rows.AddRow();
    EXPECT_EQ(m_Rows.GetSwatch(1), Rgb(0, 0, 0)); // the first row is black
    m_Rows.AddRow();
    EXPECT_EQ(m_Rows.GetSwatch(2), Rgb(255, 0, 0));
    // The red row moves up to row 1 and keeps its colour, which is why the line below carries
    // 255,0,0 after the width 3.
    m_Rows.DeleteRows({1});
    // One repeat hides the Repeat column; the line still carries "All".
    EXPECT_EQ(m_Rows.ToFilterLines(), "FILTER,1,0,All,All,All,All,3,255,0,0,0\n");
}

TEST_F(ChartFilterRowsTest, ChoosingASetNarrowsCycleAndPhase)
{
    m_Rows.AddRow();
    m_Rows.SetText(1, ChartFilterRows::kSetColumn, "Relax");
    // Index 2 is "Relax", because "All" takes index 0.
    ASSERT_EQ(m_Rows.OnSetChosen(2, 1), 0);
    EXPECT_EQ(m_Rows.GetRowOptions(1, ChartFilterRows::kCycleColumn), (Options{"All", "1", "2", "3"}));
    EXPECT_EQ(m_Rows.GetRowOptions(1, ChartFilterRows::kPhaseColumn), (Options{"All", "Stretch", "Recover"}));
    EXPECT_EQ(m_Rows.GetFilter(1).setNumber, 2);
    EXPECT_EQ(m_Rows.GetFilter(1).setName, "Relax");

    ASSERT_EQ(m_Rows.OnSetChosen(1, 1), 0);
    // "Pull" has one cycle, so the list shrinks from the three cycles of "Relax".
    EXPECT_EQ(m_Rows.GetRowOptions(1, ChartFilterRows::kCycleColumn), (Options{"All", "1"}));

    // "All" gives back the full lists; an index naming no set changes nothing.
    ASSERT_EQ(m_Rows.OnSetChosen(0, 1), 0);
    EXPECT_EQ(m_Rows.GetRowOptions(1, ChartFilterRows::kPhaseColumn),
              (Options{"All", "Preload", "Stretch", "Recover"}));
    EXPECT_EQ(m_Rows.GetFilter(1).setName, "All");
    const ChartFilter before = m_Rows.GetFilter(1);
    // With two sets, 3 is the first index past the end.
    EXPECT_EQ(m_Rows.OnSetChosen(3, 1), -1);
    EXPECT_EQ(m_Rows.GetFilter(1).setNumber, before.setNumber);
    // Still the full list: "All" and three cycles.
    EXPECT_EQ(m_Rows.GetRowOptions(1, ChartFilterRows::kCycleColumn).size(), 4u);
}

TEST_F(ChartFilterRowsTest, CompressSelectsTheRowsStretchSelects)
{
    ChartFilter stretch;
    stretch.visible = true;
    stretch.phase = "Stretch";
    ChartFilter compress = stretch;
    compress.phase = "Compress";
    for (size_t row = 0; row < m_Table.GetRowCount(); ++row)
        EXPECT_EQ(m_Table.RowPassesFilter(row, compress), m_Table.RowPassesFilter(row, stretch)) << row;
    // Guards against the loop passing because both filters reject everything: row 1, counted from
    // 0, is the Stretch row of "Pull".
    EXPECT_TRUE(m_Table.RowPassesFilter(1, compress));
}

TEST_F(ChartFilterRowsTest, FindFilterTellsVisibleFromHidden)
{
    m_Rows.AddRow();
    m_Rows.AddRow();
    m_Rows.SetVisible(1, false);
    ChartFilter visible;
    visible.visible = true;
    // Both rows have "All" for their choices, so it is the visible flag that rules out row 1.
    EXPECT_EQ(m_Rows.FindFilter(visible), 2);
    visible.setNumber = 2; // "All" and set 0 match any set
    EXPECT_EQ(m_Rows.FindFilter(visible), 2);
    EXPECT_EQ(m_Rows.GetVisibleFilters().size(), 1u);

    m_Rows.DeleteRows({1, 2});
    EXPECT_EQ(m_Rows.GetRowCount(), 1);
    EXPECT_TRUE(m_Rows.GetVisibleFilters().empty());
    EXPECT_EQ(m_Rows.FindFilter(visible), -1);
    // Both colours are free again, the earliest first.
    m_Rows.AddRow();
    // Black was taken first and freed again, so a new row gets it before red.
    EXPECT_EQ(m_Rows.GetSwatch(1), Rgb(0, 0, 0));
}

TEST_F(ChartFilterRowsTest, SetRowRecoloursAndSetFiltersReplacesEveryRow)
{
    m_Rows.AddRow(); // black
    ChartFilter filter;
    filter.visible = true;
    filter.setNumber = 2;
    filter.setName = "Relax, warm";
    filter.cycle = "2";
    filter.phase = "Recover";
    filter.line = {5, Rgb(0, 0, 255), 2};
    m_Rows.SetRow(filter, 1);
    m_Rows.SetRow(filter, 0); // the heading is never written
    m_Rows.SetRow(filter, 2); // nor a row past the last
    EXPECT_EQ(m_Rows.GetRowCount(), 2);
    EXPECT_EQ(m_Rows.GetSwatch(1), Rgb(0, 0, 255));
    // Black, which AddRow had taken, went back to the pool when the row was recoloured.
    EXPECT_EQ(m_Pool.GetUsedColors(), (std::vector<ColorRef>{Rgb(0, 0, 255)}));
    // A comma in a text would split the field on reading: the text is quoted.
    EXPECT_EQ(m_Rows.ToFilterLines(), "FILTER,1,2,\"Relax, warm\",2,Recover,All,5,0,0,255,2\n");

    ChartFilter other;
    // Visibility is left at its default, so this filter also shows that a hidden one gets a row.
    other.line.colour = Rgb(255, 0, 0);
    m_Rows.SetFilters({other, filter});
    ASSERT_EQ(m_Rows.GetRowCount(), 3);
    EXPECT_FALSE(m_Rows.GetFilter(1).visible);
    EXPECT_EQ(m_Rows.GetFilter(2).cycle, "2");
    // Both new rows first take black, the earliest free colour, and hand it back when their
    // filter's colour is applied. Blue, freed with the old row, is in use again through the second
    // filter.
    EXPECT_EQ(m_Pool.GetUsedColors(), (std::vector<ColorRef>{Rgb(255, 0, 0), Rgb(0, 0, 255)}));
}

TEST(SeriesColorPoolTest, TakesFreeColoursThenRandomOnesTheSameOnEveryRun)
{
    // Adds 11 colours and takes 13, so the last two cannot come from the given ones.
    auto fill = [](SeriesColorPool& pool) {
        std::vector<ColorRef> colours;
        for (int i = 0; i < 11; ++i)
            colours.push_back(Rgb(i, i, i));
        pool.AddColors(colours);
        std::vector<ColorRef> taken;
        for (int i = 0; i < 13; ++i)
            taken.push_back(pool.TakeColor());
        return taken;
    };
    SeriesColorPool first;
    SeriesColorPool second;
    const std::vector<ColorRef> taken = fill(first);
    // Two separate pools must produce the same made-up colours, so their random sequence may not
    // depend on the time or on another pool.
    EXPECT_EQ(taken, fill(second));
    EXPECT_EQ(taken[0], Rgb(0, 0, 0));
    for (int i = 11; i < 13; ++i) {
        // The made-up colours stay at 254 or below in each channel, so pure white cannot occur.
        EXPECT_LE(taken[i] & 0xFF, 254u);
        EXPECT_LE((taken[i] >> 8) & 0xFF, 254u);
        EXPECT_LE((taken[i] >> 16) & 0xFF, 254u);
    }
    EXPECT_EQ(first.GetCount(), 13u); // random colours stay in the pool

    EXPECT_EQ(first.SetColorInUse(Rgb(1, 2, 3), false), 13u); // absent: the entry count
    // For a colour in the pool the result is its index: the grey of 4 was added fifth and so gives
    // 4.
    EXPECT_EQ(first.SetColorInUse(Rgb(4, 4, 4), false), 4u);
    EXPECT_EQ(first.SetColorInUse(Rgb(2, 2, 2), false), 2u);
    // 4 was freed before 2, yet 2 comes back first: position in the pool decides, not the order of
    // freeing.
    EXPECT_EQ(first.TakeColor(), Rgb(2, 2, 2)); // the earliest free entry
    EXPECT_EQ(first.TakeColor(), Rgb(4, 4, 4));
}

} // namespace
} // namespace quenmark
