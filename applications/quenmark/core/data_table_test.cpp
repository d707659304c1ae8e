#include "quenmark/core/data_table.h"

#include <gtest/gtest.h>

#include "platform/csv_fields.h"
#include "review/phase_timing_record.h"
#include "testing/test_paths.h"
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <locale>
#include <span>
#include <sstream>
#include <thread>

namespace quenmark {
namespace {

std::vector<double> RowOf(const DataTable& table, size_t row)
{
    const std::span<const double> values = table.GetRow(row);
    return {values.begin(), values.end()};
}

std::vector<std::vector<double>> AllRows(const DataTable& table)
{
    std::vector<std::vector<double>> rows;
    for (size_t row = 0; row < table.GetRowCount(); ++row)
        rows.push_back(RowOf(table, row));
    return rows;
}

ChartFilter NumberedSetFilter(int set, const char* cycle, const char* phase, const char* repeat)
{
    ChartFilter f;
    f.setNumber = set;
    f.cycle = cycle;
    f.phase = phase;
    f.repeat = repeat;
    f.visible = true;
    return f;
}

class DataTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Table.Read((orbisk::test::TestDataDir() / "SetsData.csv").string(), {}));
    }
    DataTable m_Table;
};

TEST_F(DataTableTest, ChannelsAreKeyedByLabel)
{
    EXPECT_EQ(m_Table.GetColumnLabels(), (std::vector<std::string>{"Repeat", "Set Name", "Cycle", "Time (S)",
                                                                   "X Force (mN)", "X Displacement (µm)"}));
    const DataColumnInfo force = m_Table.GetChannels().at("X Force (mN)");
    EXPECT_EQ(force.column, 1);
    EXPECT_EQ(force.kind, ChannelForce);
    EXPECT_EQ(force.axis, 0);
    EXPECT_EQ(m_Table.GetChannels().at("Cycle").column, -1);
    EXPECT_EQ(m_Table.FindChannelByKind(ChannelTime).column, 0);
    EXPECT_EQ(m_Table.FindChannelByAxisKind(0, ChannelDisplacement).name, "X Displacement (µm)");
    EXPECT_EQ(m_Table.FindChannelByAxisKindUnit(0, ChannelForce, UnitNewtons).column, -1);
    EXPECT_EQ(m_Table.GetChannelAxisCount(), 1);
    ASSERT_EQ(m_Table.GetRowCount(), 12u);
    EXPECT_EQ(RowOf(m_Table, 1), (std::vector<double>{1, 1.0, 10}));
}

TEST_F(DataTableTest, NumbersSetsByPhaseNameAndRepeat)
{
    EXPECT_EQ(m_Table.GetRowSets(), (std::vector<int>{1, 1, 1, 1, 1, 2, 2, 2, 3, 1, 1, 2}));
    EXPECT_EQ(m_Table.GetRowCycles(), (std::vector<int>{1, 1, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(m_Table.GetRowPhases(), (std::vector<int>{0, 1, 3, 1, 3, 1, 2, 4, 1, 0, 1, 1}));
    EXPECT_EQ(m_Table.GetMaxRepeat(), 2);
    const std::vector<SetSummary>& sets = m_Table.GetSetSummaries();
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(sets[0].setNumber, 1);
    EXPECT_EQ(sets[0].setName, "Pre");
    EXPECT_EQ(sets[0].lastCycle, 2);
    EXPECT_EQ(sets[0].phases, (std::set<int>{0, 1, 3}));
    EXPECT_EQ(sets[1].setNumber, 2);
    EXPECT_EQ(sets[1].setName, "Main");
    EXPECT_EQ(sets[1].phases, (std::set<int>{1, 2, 4}));
    // The set that ended with the first repeat keeps its own number and name.
    EXPECT_EQ(sets[2].setNumber, 3);
    EXPECT_EQ(sets[2].setName, "Main");
    EXPECT_EQ(sets[2].phases, (std::set<int>{1}));
}

// A table as the other platform writes it (tabs, CR LF, Windows-1252, the
// older column spelling) reads as this platform's.
TEST(DataTableFormsTest, OtherPlatformTableReadsAsThisPlatformsOne)
{
    DataTable ours;
    ours.ReadText("Repeat,Cycle,Time_S,X_Force_mN,Temperature_\xc2\xb0"
                  "C,System-Time\n"
                  "1,1-Stretch,0,1.5,37.0,Mon Jan-01-2024 10:00:00.000\n"
                  "1,1-Stretch,1,2.5,37.1,Mon Jan-01-2024 10:00:01.000\n",
                  ',', {});
    DataTable theirs;
    theirs.ReadText("Repeat\tCycle\tTime_S\tX_Force_mN\tTemperature_\xb0"
                    "C\tSystem_Time\r\n"
                    "1\t1-Stretch\t0\t1.5\t37.0\tMon Jan-01-2024 10:00:00.000\r\n"
                    "1\t1-Stretch\t1\t2.5\t37.1\tMon Jan-01-2024 10:00:01.000\r\n",
                    '\t', {});
    EXPECT_EQ(theirs.GetColumnLabels(), ours.GetColumnLabels());
    EXPECT_EQ(theirs.GetColumnLabels().back(), "System-Time");
    ASSERT_EQ(theirs.GetChannels().size(), ours.GetChannels().size());
    for (const auto& [label, channel] : ours.GetChannels()) {
        const DataColumnInfo& other = theirs.GetChannels().at(label);
        EXPECT_EQ(other.kind, channel.kind) << label;
        EXPECT_EQ(other.unit, channel.unit) << label;
        EXPECT_EQ(other.column, channel.column) << label;
    }
    ASSERT_EQ(theirs.GetRowCount(), 2u);
    for (size_t row = 0; row < 2; ++row)
        for (size_t column = 0; column < 3; ++column)
            EXPECT_EQ(theirs.GetRow(row)[column], ours.GetRow(row)[column]);
    EXPECT_EQ(theirs.GetRowPhases(), ours.GetRowPhases());
}

TEST_F(DataTableTest, RowQueries)
{
    EXPECT_EQ(m_Table.FindRowAtValue(4.5, 0), 5);
    EXPECT_EQ(m_Table.FindRowAtValue(99, 0), -1);
    EXPECT_EQ(m_Table.FindRowAtValue(0, -1), -1);
    EXPECT_EQ(m_Table.GetChannelMaximum(0, ChannelForce), 2.0);
    EXPECT_EQ(m_Table.GetChannelMaximum(1, ChannelForce), std::nullopt);

    EXPECT_TRUE(m_Table.RowPassesFilter(3, NumberedSetFilter(1, "2", "Stretch", "1")));
    EXPECT_FALSE(m_Table.RowPassesFilter(3, NumberedSetFilter(2, "All", "All", "All")));
    EXPECT_FALSE(m_Table.RowPassesFilter(3, NumberedSetFilter(0, "1", "All", "All")));
    EXPECT_FALSE(m_Table.RowPassesFilter(3, NumberedSetFilter(0, "All", "Recover", "All")));
    EXPECT_TRUE(m_Table.RowPassesFilter(10, NumberedSetFilter(0, "All", "All", "2")));
    ChartFilter hidden = NumberedSetFilter(0, "All", "All", "All");
    hidden.visible = false;
    EXPECT_FALSE(m_Table.RowPassesFilter(0, hidden));

    EXPECT_TRUE(m_Table.FilterFitsProtocol(NumberedSetFilter(1, "2", "Recover", "All")));
    EXPECT_FALSE(m_Table.FilterFitsProtocol(NumberedSetFilter(1, "3", "All", "All")));
    EXPECT_FALSE(m_Table.FilterFitsProtocol(NumberedSetFilter(2, "All", "Preload", "All")));
    EXPECT_TRUE(m_Table.FilterFitsProtocol(NumberedSetFilter(0, "All", "All", "2")));
    EXPECT_FALSE(m_Table.FilterFitsProtocol(NumberedSetFilter(0, "All", "All", "3")));
    EXPECT_FALSE(m_Table.FilterFitsProtocol(NumberedSetFilter(4, "All", "All", "All")));
}

TEST_F(DataTableTest, CollectFitDataTakesRowsInRangeThatPassAFilter)
{
    const FitData data = m_Table.CollectFitData(
        "Time (S)", "X Force (mN)", 1, 6,
        {NumberedSetFilter(2, "All", "All", "All"), NumberedSetFilter(1, "1", "All", "All")});
    EXPECT_EQ(data.x, (std::vector<double>{1, 2, 5, 6}));
    EXPECT_EQ(data.y, (std::vector<double>{1.0, 0.5, 2.0, 2.0}));
    EXPECT_TRUE(data.error.empty());
    EXPECT_EQ(m_Table.CollectFitData("Nope", "X Force (mN)", 0, 9, {}).error, "Error X Axis can't be found");
    EXPECT_EQ(m_Table.CollectFitData("Time (S)", "Nope", 0, 9, {}).error, "Error Y Axis can't be found");
    EXPECT_TRUE(
        m_Table.CollectFitData("Time (S)", "X Force (mN)", 1, 1, {NumberedSetFilter(0, "All", "All", "All")})
            .x.empty());
}

TEST_F(DataTableTest, DerivedChannels)
{
    SpecimenDimensions d;
    d.m_Shape = SpecimenDimensions::Rectangular;
    d.m_Size = 2;
    d.m_Thickness = 0.5;
    d.m_CrossSectionUnit = 5;
    d.m_GaugeLength = 10;
    d.m_LengthUnit = 5;
    const std::vector<std::string> names = {"X", "Y", "Z"};
    const std::vector<std::vector<double>> read = AllRows(m_Table);
    m_Table.UpdateDerivedChannels(d, names);
    const DataColumnInfo stress = m_Table.GetChannels().at("X Stress (MPa)");
    const DataColumnInfo strain = m_Table.GetChannels().at("X Strain ");
    const size_t s = static_cast<size_t>(stress.column);
    EXPECT_EQ(std::set<int>({stress.column, strain.column}), std::set<int>({3, 4}));
    // 2 mN over 1 mm² is 0.002 MPa; 20 µm over 10 mm is 0.002.
    EXPECT_DOUBLE_EQ(m_Table.GetRow(5)[s], 0.002);
    EXPECT_DOUBLE_EQ(m_Table.GetRow(5)[static_cast<size_t>(strain.column)], 0.002);
    // Every row keeps the values it was read with, ahead of the new columns.
    ASSERT_EQ(m_Table.GetRowCount(), read.size());
    for (size_t row = 0; row < read.size(); ++row) {
        const std::vector<double> values = RowOf(m_Table, row);
        ASSERT_EQ(values.size(), 5u);
        EXPECT_EQ(std::vector<double>(values.begin(), values.begin() + 3), read[row]) << row;
    }
    // Again with other dimensions: the same columns are overwritten.
    d.m_Thickness = 1;
    m_Table.UpdateDerivedChannels(d, names);
    EXPECT_EQ(m_Table.GetRow(5).size(), 5u);
    EXPECT_DOUBLE_EQ(m_Table.GetRow(5)[s], 0.001);
    // Without an area the stress stays empty.
    m_Table.UpdateDerivedChannels(SpecimenDimensions{}, names);
    EXPECT_TRUE(std::isnan(m_Table.GetRow(5)[s]));
}

// Written as the other platform writes it: CRLF, a Windows-1252 degree sign,
// a short line and a line with a surplus field.
TEST(DataTableReadTest, OtherPlatformFileWithShortAndLongLines)
{
    DataTable table;
    ASSERT_TRUE(table.Read((orbisk::test::TestDataDir() / "OtherPlatformData.csv").string(), {}));
    const DataColumnInfo temperature = table.GetChannels().at("Temperature (°C)");
    EXPECT_EQ(temperature.kind, ChannelTemperature);
    EXPECT_EQ(temperature.unit, UnitCelsius);
    EXPECT_EQ(temperature.column, 2);
    ASSERT_EQ(table.GetRowCount(), 3u);
    const std::span<const double> shortRow = table.GetRow(1);
    ASSERT_EQ(shortRow.size(), 3u);
    EXPECT_EQ(shortRow[1], 2.5);
    EXPECT_TRUE(std::isnan(shortRow[2]));
    EXPECT_EQ(RowOf(table, 2), (std::vector<double>{2, 3.5, 37.2}));
    EXPECT_EQ(table.GetRowCycles(), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(table.GetRowPhases(), (std::vector<int>{1, 255, 3}));
    EXPECT_TRUE(table.GetRowRepeats().empty());
    EXPECT_EQ(table.GetReadFindings(),
              (std::vector<std::string>{
                  "2 rows do not hold one value per column (the first is line 3: \"1,2.5\")."}));
}

// The same table written tab-separated (".xls") as the other platform writes
// it: CRLF and a set name in Windows-1252. Its set name reads as UTF-8.
TEST(DataTableReadTest, TabSeparatedFileReadsLikeTheCommaSeparatedOne)
{
    std::ifstream in((orbisk::test::TestDataDir() / "SetsData.csv").string(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string tabs;
    for (char c : text) {
        if (c == '\n')
            tabs += "\r\n";
        else
            tabs += c == ',' ? '\t' : c;
    }
    for (size_t at = tabs.find("Main"); at != std::string::npos; at = tabs.find("Main", at))
        tabs.replace(at, 4, "M\xE4in");
    const std::filesystem::path path =
        std::filesystem::path(::testing::TempDir()) / "quenmark_core_TabData.XLS";
    std::ofstream(path, std::ios::binary) << tabs;

    DataTable csv;
    ASSERT_TRUE(csv.Read((orbisk::test::TestDataDir() / "SetsData.csv").string(), {}));
    DataTable xls;
    ASSERT_TRUE(xls.Read(path, {}));
    EXPECT_EQ(xls.GetColumnLabels(), csv.GetColumnLabels());
    EXPECT_EQ(AllRows(xls), AllRows(csv));
    EXPECT_EQ(xls.GetRowSets(), csv.GetRowSets());
    EXPECT_EQ(xls.GetRowPhases(), csv.GetRowPhases());
    EXPECT_EQ(xls.GetRowRepeats(), csv.GetRowRepeats());
    ASSERT_EQ(xls.GetSetSummaries().size(), 3u);
    EXPECT_EQ(xls.GetSetSummaries()[1].setName, "Mäin");
    std::filesystem::remove(path);
}

TEST(DataTableReadTest, MissingFileLeavesTheTable)
{
    DataTable table;
    ASSERT_TRUE(table.Read((orbisk::test::TestDataDir() / "SetsData.csv").string(), {}));
    EXPECT_FALSE(table.Read((orbisk::test::TestDataDir() / "NoSuchData.csv").string(), {}));
    EXPECT_EQ(table.GetRowCount(), 12u);
}

// Set numbers and phase codes are plain ints: no wrap past 255.
TEST(DataTableReadTest, MoreThan255Sets)
{
    const std::filesystem::path path =
        std::filesystem::path(::testing::TempDir()) / "quenmark_core_ManySetsData.csv";
    {
        std::ofstream file(path);
        file << "Set Name,Cycle,Time_S\n";
        for (int i = 0; i < 300; ++i)
            file << "S" << i << ",1-Stretch," << i << "\n";
    }
    DataTable table;
    ASSERT_TRUE(table.Read(path, {}));
    EXPECT_EQ(table.GetRowSets().back(), 300);
    EXPECT_EQ(table.GetSetSummaries().size(), 300u);
    EXPECT_EQ(table.GetSetSummaries().back().setNumber, 300);
    std::filesystem::remove(path);
}

// A long file is read a piece at a time: rows, set numbers and summaries
// come out as from one reading, across the pieces' edges (CRLF lines, an
// empty line now and then, a new name every 7 rows, a new cycle every 50 rows
// that stretches and recovers, the repeat rising at row 30,000 and the names
// starting again).
TEST(DataTableReadTest, ALongFileReadsWholeAcrossItsPieces)
{
    constexpr int kRows = 60000;
    constexpr int kRise = 30000;
    std::string text = "Repeat,Set Name,Cycle,Time_S\r\n";
    for (int i = 0; i < kRows; ++i) {
        text += std::to_string(i < kRise ? 1 : 2) + ",S" + std::to_string((i < kRise ? i : i - kRise) / 7) +
                "," + std::to_string(i / 50 + 1) + (i / 25 % 2 == 0 ? "-Stretch," : "-Recover,") +
                std::to_string(i) + "\r\n";
        if (i % 997 == 0)
            text += "\r\n";
    }
    DataTable table;
    table.ReadText(text, ',', {});
    ASSERT_EQ(table.GetRowCount(), static_cast<size_t>(kRows));
    const int setsBeforeRise = (kRise - 1) / 7 + 1;
    for (int i = 0; i < kRows; ++i) {
        ASSERT_EQ(RowOf(table, static_cast<size_t>(i)).at(0), i);
        const int set = (i < kRise ? i : i - kRise) / 7 + 1;
        ASSERT_EQ(table.GetRowSets()[static_cast<size_t>(i)], set) << i;
        ASSERT_EQ(table.GetRowRepeats()[static_cast<size_t>(i)], i < kRise ? 1 : 2);
        ASSERT_EQ(table.GetRowCycles()[static_cast<size_t>(i)], i / 50 + 1);
        ASSERT_EQ(table.GetRowPhases()[static_cast<size_t>(i)],
                  i / 25 % 2 == 0 ? review::kPhaseStretch : review::kPhaseRecover);
    }
    EXPECT_EQ(table.GetMaxRepeat(), 2);
    ASSERT_EQ(table.GetSetSummaries().size(), static_cast<size_t>(setsBeforeRise));
    EXPECT_EQ(table.GetSetSummaries().back().setName, "S" + std::to_string((kRise - 1) / 7));
    EXPECT_EQ(table.GetSetSummaries().back().setNumber, setsBeforeRise);
}

// What a table could not give as written is told, each kind of fault once with
// its count and first line; cells left empty and the system time's words are
// no fault.
TEST(DataTableReadTest, FaultsAreFoundWithTheirCountAndFirstLine)
{
    const std::string longLine(DataTable::kLongestLine + 1, '7');
    const struct
    {
        const char* name;
        std::string text;
        std::vector<std::string> findings;
        size_t rows;
    } cases[] = {
        {"empty cells and the system time",
         "Time_S,X_Force_mN,System-Time\n0,,Mon Dec-14-2026 10:00:00.000\n1,2.5,Mon Dec-14-2026 "
         "10:00:01.000\n",
         {},
         2},
        {"widths columns end in a separator",
         "Time_S,Dilation_um_1,Dilation_um_2,,X_Force_mN\n0,1,2,3\n",
         {},
         1},
        {"a last line cut off",
         "Time_S,X_Force_mN,X_Displacement_um\r\n0,1,2\r\n1,1.",
         {"1 row does not hold one value per column (the first is line 3: \"1,1.\")."},
         2},
        {"rows with surplus fields",
         "Time_S,X_Force_mN\n0,1\n1,2,3\n2,3,4\n",
         {"2 rows do not hold one value per column (the first is line 3: \"1,2,3\")."},
         3},
        {"words, NaN and an overflow where numbers belong",
         "Time_S,X_Force_mN\n0,abc\n1,nan\n2,1e999\n3,1e308\n",
         {"3 values are no number and read as no value (the first is \"abc\" in line 2).",
          "1 value is beyond \u00b11e15, which no measurement reaches (the first is \"1e308\" in line 5)."},
         4},
        {"a line of junk",
         "Time_S,X_Force_mN\n0,1\njunk\xff\n",
         {"1 row does not hold one value per column (the first is line 3: \"junk\xc3\xbf\").",
          "1 value is no number and read as no value (the first is \"junk\xc3\xbf\" in line 3)."},
         2},
        {"a line too long to read",
         "Time_S,X_Force_mN\n0,1\n" + longLine + "\n2,3\n",
         {"1 line is longer than 1 MiB and not read (the first is line 3)."},
         2},
        {"a header too long to read",
         longLine + "\n0,1\n",
         {"The header line is longer than 1 MiB: the table is not read."},
         0},
        {"a header only", "Time_S,X_Force_mN\r\n", {"The table holds no data rows."}, 0},
        {"an empty file", "", {"The table holds no data rows."}, 0},
    };
    for (const auto& c : cases) {
        DataTable table;
        table.ReadText(c.text, ',', {});
        EXPECT_EQ(table.GetReadFindings(), c.findings) << c.name;
        EXPECT_EQ(table.GetRowCount(), c.rows) << c.name;
    }
}

// Names holding the separator or a quote are quoted as the writers write
// them: the columns after them keep their values, in either separator.
TEST(DataTableReadTest, SetNamesHoldingTheSeparatorOrAQuoteKeepTheColumns)
{
    const std::string names[] = {"Main, 37C", "5\" plate", "Tab\there", "\"", ","};
    for (const char separator : {',', '\t'}) {
        const std::string sep(1, separator);
        std::string text =
            "Repeat" + sep + "Set Name" + sep + "Cycle" + sep + "Time_S" + sep + "X_Force_mN\n";
        for (size_t i = 0; i < std::size(names); ++i)
            text += "1" + sep + orbisk::CsvField(names[i], separator) + sep + "1-Stretch" + sep +
                    std::to_string(i) + sep + "1.5\n";
        DataTable table;
        table.ReadText(text, separator, {});
        EXPECT_EQ(table.GetReadFindings(), std::vector<std::string>{}) << text;
        ASSERT_EQ(table.GetRowCount(), std::size(names));
        const std::vector<SetSummary>& sets = table.GetSetSummaries();
        ASSERT_EQ(sets.size(), std::size(names));
        for (size_t i = 0; i < std::size(names); ++i) {
            EXPECT_EQ(sets[i].setName, names[i]);
            EXPECT_EQ(RowOf(table, i), (std::vector<double>{static_cast<double>(i), 1.5})) << names[i];
        }
    }
}

// A field that is no number is no value, never 0 or its leading digits.
TEST(DataTableReadTest, AFieldThatIsNoNumberHasNoValue)
{
    DataTable table;
    table.ReadText("Time_S,X_Force_mN\n0,abc\n1,12kN\n2,1e308\n3, 4.5 \n", ',', {});
    ASSERT_EQ(table.GetRowCount(), 4u);
    EXPECT_TRUE(std::isnan(table.GetRow(0)[1]));
    EXPECT_TRUE(std::isnan(table.GetRow(1)[1]));
    EXPECT_EQ(table.GetRow(2)[1], 1e308);
    EXPECT_EQ(table.GetRow(3)[1], 4.5);
}

// A value no measurement reaches is read as written and told at open.
TEST(DataTableReadTest, AbsurdValuesAreToldWithTheFirstOfThem)
{
    DataTable table;
    table.ReadText("Time_S,X_Force_mN\n0,1e15\n1,-1e308\n2,1.5e300\n3,4.5\n", ',', {});
    ASSERT_EQ(table.GetRowCount(), 4u);
    EXPECT_EQ(table.GetRow(1)[1], -1e308);
    EXPECT_EQ(
        table.GetReadFindings(),
        std::vector<std::string>{"2 values are beyond \u00b11e15, which no measurement reaches (the first "
                                 "is \"-1e308\" in line 3)."});
}

// Faults in different pieces of a long file are counted together and the
// first is named by its line in the whole file.
TEST(DataTableReadTest, FaultsAcrossThePiecesOfALongFile)
{
    std::string text = "Time_S,X_Force_mN\n";
    for (int line = 2; line <= 60000; ++line)
        text += line == 40000 || line == 55000 ? "x\n" : std::to_string(line) + ",1\n";
    DataTable table;
    table.ReadText(text, ',', {});
    EXPECT_EQ(table.GetReadFindings(),
              (std::vector<std::string>{
                  "2 rows do not hold one value per column (the first is line 40000: \"x\").",
                  "2 values are no number and read as no value (the first is \"x\" in line 40000)."}));
}

// Each thread keeps what reading works in from one read to the next: a
// table reads as it does on a thread that has read nothing, whatever that
// thread read before (longer files of other columns, faults, more pieces).
TEST(DataTableReadTest, ATableReadsAsAloneWhateverWasReadBefore)
{
    std::string longer = "Repeat,Set Name,Cycle,Time_S,X_Force_mN,Y_Force_mN\n";
    for (int i = 0; i < 50000; ++i)
        longer += "1,Long" + std::to_string(i / 5000) + ",1-Stretch," + std::to_string(i) +
                  (i % 9000 == 0 ? ",x\n" : ",2,3\n");
    std::string shorter = "Repeat,Set Name,Cycle,Time_S,X_Force_mN\n";
    for (int i = 0; i < 3000; ++i)
        shorter += std::to_string(1 + i / 2000) + ",S" + std::to_string(i / 700) +
                   (i % 2 ? ",2-Recover," : ",1-Stretch,") + std::to_string(i) + ",4.5\n";
    const auto read = [](const std::string& text) {
        DataTable table;
        table.ReadText(text, ',', {});
        return table;
    };
    DataTable alone;
    std::thread([&] { alone = read(shorter); }).join();
    for (const std::string* before : {&longer, &shorter}) {
        read(*before);
        const DataTable again = read(shorter);
        ASSERT_EQ(again.GetRowCount(), alone.GetRowCount());
        for (size_t row = 0; row < alone.GetRowCount(); ++row) {
            const std::span<const double> expected = alone.GetRow(row);
            const std::span<const double> actual = again.GetRow(row);
            ASSERT_TRUE(std::ranges::equal(actual, expected)) << row;
        }
        EXPECT_EQ(again.GetRowSets(), alone.GetRowSets());
        EXPECT_EQ(again.GetRowCycles(), alone.GetRowCycles());
        EXPECT_EQ(again.GetRowPhases(), alone.GetRowPhases());
        EXPECT_EQ(again.GetRowRepeats(), alone.GetRowRepeats());
        EXPECT_EQ(again.GetReadFindings(), alone.GetReadFindings());
        ASSERT_EQ(again.GetSetSummaries().size(), alone.GetSetSummaries().size());
        for (size_t k = 0; k < alone.GetSetSummaries().size(); ++k) {
            EXPECT_EQ(again.GetSetSummaries()[k].setName, alone.GetSetSummaries()[k].setName);
            EXPECT_EQ(again.GetSetSummaries()[k].phases, alone.GetSetSummaries()[k].phases);
        }
    }
}

// A long table's values go into memory a table freed before may have held:
// a cell the file leaves empty, writes no number in or does not reach has no
// value, whatever the table before held there.
TEST(DataTableReadTest, CellsWithoutANumberHaveNoValueInMemoryATableHeldBefore)
{
    constexpr int kRows = 70000; // values of more than a huge page
    const std::string header =
        "Repeat,Set Name,Cycle,Time_S,X_Force_mN,Y_Force_mN,Z_Force_mN,X_Displacement_um\n";
    std::string full = header;
    std::string holey = header;
    for (int i = 0; i < kRows; ++i) {
        full += "1,S,1-Stretch,7,7,7,7,7\n";
        holey += "1,S,1-Stretch," + std::to_string(i) + ",,x,3" + (i % 3 == 0 ? "\n" : ",4\n");
    }
    for (int round = 0; round < 2; ++round) {
        DataTable before;
        before.ReadText(full, ',', {});
        ASSERT_EQ(before.GetRowCount(), size_t{kRows});
    }
    DataTable table;
    table.ReadText(holey, ',', {});
    ASSERT_EQ(table.GetRowCount(), size_t{kRows});
    for (size_t row = 0; row < table.GetRowCount(); ++row) {
        const std::span<const double> values = table.GetRow(row);
        ASSERT_EQ(values.size(), 5u);
        ASSERT_EQ(values[0], static_cast<double>(row));
        ASSERT_TRUE(std::isnan(values[1])) << row;
        ASSERT_TRUE(std::isnan(values[2])) << row;
        ASSERT_EQ(values[3], 3.0) << row;
        if (row % 3 == 0)
            ASSERT_TRUE(std::isnan(values[4])) << row;
        else
            ASSERT_EQ(values[4], 4.0) << row;
    }
}

// A file reads as its text does, whatever file the thread read before: a
// long one (whose bytes are read into memory laid out for huge pages), then
// shorter ones, the last of which ends without a line end where the longer
// one's bytes went on.
TEST(DataTableReadTest, AFileReadsAsItsTextAfterALongerFile)
{
    std::string longer = "Repeat,Set Name,Cycle,Time_S,X_Force_mN\n";
    for (int i = 0; i < 120000; ++i)
        longer += "1,Long,1-Stretch," + std::to_string(i) + ",12345.678\n";
    const std::string shorter =
        "Repeat,Set Name,Cycle,Time_S,X_Force_mN\n1,S,1-Stretch,0,4.5\n1,S,1-Stretch,1,6";
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir());
    const std::filesystem::path longerFile = folder / "quenmark_core_LongerData.csv";
    const std::filesystem::path shorterFile = folder / "quenmark_core_ShorterData.csv";
    std::ofstream(longerFile, std::ios::binary) << longer;
    std::ofstream(shorterFile, std::ios::binary) << shorter;
    const std::vector<std::pair<std::filesystem::path, std::string>> files{{longerFile, longer},
                                                                           {shorterFile, shorter}};
    for (const auto& [file, text] : files) {
        DataTable expected;
        expected.ReadText(text, ',', {});
        DataTable read;
        ASSERT_TRUE(read.Read(file, {}));
        EXPECT_EQ(AllRows(read), AllRows(expected));
        EXPECT_EQ(read.GetRowSets(), expected.GetRowSets());
        EXPECT_EQ(read.GetReadFindings(), expected.GetReadFindings());
    }
    DataTable last;
    ASSERT_TRUE(last.Read(shorterFile, {}));
    EXPECT_EQ(AllRows(last), (std::vector<std::vector<double>>{{0, 4.5}, {1, 6}}));
    std::filesystem::remove(longerFile);
    std::filesystem::remove(shorterFile);
}

// A table of one set and cycle with the given X forces, displacement = row.
DataTable ForceTable(const std::vector<double>& forces)
{
    std::string text = "Repeat,Set Name,Cycle,Time_S,X_Force_N,X_Displacement_um\n";
    for (size_t i = 0; i < forces.size(); ++i) {
        std::ostringstream line;
        line.imbue(std::locale::classic());
        line << "1,Main,1-Stretch," << i << "," << forces[i] << "," << i << "\n";
        text += line.str();
    }
    DataTable table;
    table.ReadText(text, ',', {});
    return table;
}

TEST(DataTableBreakTest, TheRowBeforeTheFallIsTheBreak)
{
    struct Case
    {
        const char* what;
        std::vector<double> forces;
        int row;
    };
    const Case cases[] = {
        {"peak 500", {0, 100, 500, 400, 20, 0}, 3},         {"small fall", {0, 100, 500, 450, 420, 400}, -1},
        {"peak 0.8", {0, 0.5, 0.8, 0.7, 0.01, 0}, 3}, // a whole-number peak would be 0
        {"negative forces", {0, -100, -500, -400, -20}, 3}, {"no force at all", {0, 0, 0}, -1},
    };
    for (const Case& test : cases)
        EXPECT_EQ(ForceTable(test.forces).FindBreakRow(0), test.row) << test.what;
    EXPECT_EQ(ForceTable({0, 500, 0}).FindBreakRow(1), -1); // no such axis
    EXPECT_EQ(DataTable().FindBreakRow(0), -1);
}

TEST_F(DataTableTest, NearestPointWidensItsBandUntilARowFallsInIt)
{
    const std::vector<ChartFilter> all = {NumberedSetFilter(0, "All", "All", "All")};
    // Times 0..11; the click at time 4.5 finds rows 4 and 5 in the first band.
    NearestPoint p = m_Table.FindNearestPoint("Time (S)", "X Force (mN)", 4.5, 2.0, all);
    EXPECT_EQ(p.row, 5);
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 2.0);
    // Far beyond every row: the band widens to reach the last one.
    p = m_Table.FindNearestPoint("Time (S)", "X Force (mN)", 1000, 0, all);
    EXPECT_EQ(p.row, 11);
    // Only the rows of set 3 take part.
    EXPECT_EQ(
        m_Table
            .FindNearestPoint("Time (S)", "X Force (mN)", 0, 0, {NumberedSetFilter(3, "All", "All", "All")})
            .row,
        8);
    // No row passes a filter, or no filter: no point, and the search ends.
    EXPECT_EQ(m_Table.FindNearestPoint("Time (S)", "X Force (mN)", 1, 1, {}).row, -1);
    EXPECT_EQ(
        m_Table
            .FindNearestPoint("Time (S)", "X Force (mN)", 1, 1, {NumberedSetFilter(9, "All", "All", "All")})
            .row,
        -1);
    EXPECT_EQ(m_Table.FindNearestPoint("Nope", "X Force (mN)", 1, 1, all).row, 0);
}

TEST(DataTableNearestTest, AnXChannelWithoutPositiveValuesStillFindsItsPoint)
{
    // No positive value: the band starts at the smallest positive width and widens.
    ChartFilter all;
    all.visible = true;
    const DataTable table = ForceTable({-3, -1, -2});
    EXPECT_EQ(table.FindNearestPoint("X Force (N)", "X Displacement (µm)", -1.2, 1, {all}).row, 1);
    EXPECT_EQ(table.FindNearestPoint("X Force (N)", "X Displacement (µm)", 50, 0, {all}).row, 1);
}

} // namespace
} // namespace quenmark
