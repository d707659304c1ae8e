#include "quenmark/data/chart_filter_table.h"

#include "quenmark/controls/grid_ctrl.h"
#include "quenmark/core/data_table.h"
#include "quenmark/core/series_color_pool.h"
#include "review/phase_timing_record.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace quenmark {
namespace {

using Rows = ChartFilterRows;

// Set 1 "Pull" (Preload, Stretch), set 2 "Relax" with three cycles of Stretch
// and Recover; two repeats.
constexpr const char* kTwoSets = "Repeat,Set Name,Cycle,Time_S,X_Force_mN\n"
                                 "1,Pull,1-Preload,0,0\n"
                                 "1,Pull,1-Stretch,1,1\n"
                                 "1,Relax,1-Stretch,2,2\n"
                                 "1,Relax,1-Recover,3,1\n"
                                 "1,Relax,2-Stretch,4,2\n"
                                 "1,Relax,3-Recover,7,1\n"
                                 "2,Pull,1-Stretch,8,1\n";

QStringList Items(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

class ChartFilterTableTest : public ::testing::Test
{
protected:
    ChartFilterTableTest()
    {
        m_Pool.AddColors({Rgb(0, 0, 0), Rgb(255, 0, 0)});
        m_Grid.resize(600, 200);
    }

    static DataTable ReadTable(const char* text)
    {
        DataTable table;
        table.ReadText(text, ',', {});
        return table;
    }

    // Read before the rows take their option lists from it.
    DataTable m_Table = ReadTable(kTwoSets);
    SeriesColorPool m_Pool;
    Rows m_Rows{m_Table, m_Pool, [](int code) { return std::string(review::PhaseWord(code)); }};
    CGridCtrl m_Grid;
};

TEST_F(ChartFilterTableTest, ShowsEachRowWithItsCellsAndHeadings)
{
    m_Rows.AddRow();
    m_Rows.AddRow();
    ChartFilterTable table(m_Grid, m_Rows);
    ASSERT_EQ(m_Grid.GetRowCount(), 3);
    EXPECT_EQ(m_Grid.GetItemText(0, Rows::kSetColumn), "Set");
    EXPECT_EQ(m_Grid.GetColumnWidth(Rows::kKeyColumn), 0);
    EXPECT_EQ(m_Grid.GetColumnWidth(Rows::kRepeatColumn), ChartFilterTable::kRepeatWidth);
    ASSERT_NE(table.VisibleBox(2), nullptr);
    EXPECT_TRUE(table.VisibleBox(2)->isChecked());
    EXPECT_EQ(table.OptionsButton(1)->text(), "    . . .    ");
    EXPECT_EQ(Items(table.ChoiceBox(1, Rows::kSetColumn)), (QStringList{"All", "Pull", "Relax"}));
    EXPECT_EQ(table.ChoiceBox(1, Rows::kPhaseColumn)->currentText(), "All");
    EXPECT_EQ(table.VisibleBox(0), nullptr);
    EXPECT_EQ(table.VisibleBox(3), nullptr);

    // The widgets come back after the grid changed shape.
    m_Rows.AddRow();
    table.Show();
    ASSERT_NE(table.ChoiceBox(3, Rows::kCycleColumn), nullptr);
    m_Rows.DeleteRows({1, 2, 3});
    table.Show();
    EXPECT_EQ(m_Grid.GetRowCount(), 1);
    EXPECT_TRUE(m_Rows.GetVisibleFilters().empty());
}

TEST_F(ChartFilterTableTest, UserChoicesReachTheRowsAndEmitTheirRow)
{
    m_Rows.AddRow();
    m_Rows.AddRow();
    ChartFilterTable table(m_Grid, m_Rows);
    m_Grid.show();
    QSignalSpy changed(&table, &ChartFilterTable::filterChanged);
    QSignalSpy options(&table, &ChartFilterTable::optionsRequested);

    table.VisibleBox(2)->click();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.takeFirst().at(0).toInt(), 2);
    EXPECT_FALSE(m_Rows.GetFilter(2).visible);

    QComboBox* set = table.ChoiceBox(2, Rows::kSetColumn);
    set->setCurrentIndex(2);
    emit set->activated(2);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.takeFirst().at(0).toInt(), 2);
    EXPECT_EQ(m_Rows.GetFilter(2).setNumber, 2);
    EXPECT_EQ(Items(table.ChoiceBox(2, Rows::kCycleColumn)), (QStringList{"All", "1", "2", "3"}));
    EXPECT_EQ(Items(table.ChoiceBox(2, Rows::kPhaseColumn)), (QStringList{"All", "Stretch", "Recover"}));
    EXPECT_EQ(Items(table.ChoiceBox(1, Rows::kPhaseColumn)),
              (QStringList{"All", "Preload", "Stretch", "Recover"}));

    QComboBox* phase = table.ChoiceBox(2, Rows::kPhaseColumn);
    emit phase->activated(2);
    EXPECT_EQ(m_Rows.GetFilter(2).phase, "Recover");
    EXPECT_EQ(m_Grid.GetItemText(2, Rows::kKeyColumn), FormatFilterLine(m_Rows.GetFilter(2)));

    QTest::mouseClick(table.OptionsButton(1), Qt::LeftButton);
    ASSERT_EQ(options.count(), 1);
    EXPECT_EQ(options.takeFirst().at(0).toInt(), 1);
}

TEST(ChartFilterTableRepeatTest, OneRepeatHidesTheRepeatColumn)
{
    DataTable data;
    data.ReadText("Repeat,Set Name,Cycle,Time_S\n1,Pull,1-Stretch,0\n", ',', {});
    SeriesColorPool pool;
    pool.AddColors({Rgb(0, 0, 0)});
    Rows rows(data, pool, [](int code) { return std::string(review::PhaseWord(code)); });
    rows.AddRow();
    CGridCtrl grid;
    ChartFilterTable table(grid, rows);
    EXPECT_EQ(grid.GetColumnWidth(Rows::kRepeatColumn), 0);
    EXPECT_EQ(rows.ToFilterLines(), "FILTER,1,0,All,All,All,All,3,0,0,0,0\n");
}

} // namespace
} // namespace quenmark
