/*
 * Checks the reading and writing of layout files, templates and specimen logs against real files
 * in a temporary folder. The fixture reads a small table of two sets, wraps it in a source that
 * reports fit errors to a headless UI service, and hands both to the AnalysisFileIO under test.
 * Stub tabs supply the lines to be written and record what is applied to them, so a test can
 * compare the bytes on disk, the record read back and the calls a tab received. Messages
 * accumulate in the UI service for the length of a test, so their number counts as well as their
 * text.
 */
#include "quenmark/core/analysis_file_io.h"

#include "platform/headless_ui_service.h"
#include "quenmark/core/analysis_test_tabs.h"
#include "quenmark/core/curve_fit_factory.h"
#include "quenmark/core/material_results.h"
#include "quenmark/core/results_texts.h"

#include "testing/test_files.h"

#include <gtest/gtest.h>

#include <fstream>

namespace quenmark {
namespace {

namespace fs = std::filesystem;

using test::StubDataTab;
using test::StubImageTab;
using test::StubResultsTab;

// The test's table, telling the user of a missing channel as the document does.
class TellingSource final : public FitDataSource
{
public:
    // Keeps references only, so the table and the UI service must outlive the source.
    TellingSource(const DataTable& table, orbisk::UiService& ui) : m_Table(table), m_Ui(ui) {}
    bool FilterFitsProtocol(const ChartFilter& filter) const override
    {
        return m_Table.FilterFitsProtocol(filter);
    }
    FitData GetFitData(const std::string& x, const std::string& y, double lower, double upper,
                       const std::vector<ChartFilter>& filters) const override
    {
        // The table is wrapped afresh on each call, so a test may read other data into it after
        // SetDocument and fits are then made on the new rows.
        FitData data = DataTableFitSource(m_Table).GetFitData(x, y, lower, upper, filters);
        // The error is shown here and also stays in the returned data, so the message comes from
        // the source while the caller can still see that the fit has no data.
        if (!data.error.empty())
            m_Ui.MessageBox(data.error, "", orbisk::MB_OK);
        return data;
    }

private:
    const DataTable& m_Table;
    orbisk::UiService& m_Ui;
};

// A test of two sets (Pre with two cycles, Main), in a folder to write into.
class AnalysisFileIOTest : public ::testing::Test
{
protected:
    // The table is read before SetDocument, and the assertions stop the test early when the data
    // that the filters and fits depend on did not load as two sets.
    void SetUp() override
    {
        // The folder carries the test's name, so tests of this fixture do not see each other's
        // files; what an earlier run left there is removed first.
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_Folder = fs::path(::testing::TempDir()) / ("analysis_file_io_" + name);
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder);
        // Column names turn into axis labels when read: X_Force_mN becomes "X Force (mN)". A cycle
        // entry such as 2-Stretch gives cycle 2 and phase Stretch, the values that filters name
        // separately.
        ASSERT_TRUE(
            m_Table.Read(Write("Data.csv", "Repeat,Set Name,Cycle,Time_S,X_Force_mN,X_Displacement_um\n"
                                           "1,Pre,1-Stretch,1,1.0,10\n"
                                           "1,Pre,1-Recover,2,0.5,5\n"
                                           "1,Pre,2-Stretch,3,1.1,10\n"
                                           "1,Pre,2-Recover,4,0.4,5\n"
                                           "1,Main,1-Stretch,5,2.0,20\n"
                                           "1,Main,1-Hold,6,2.0,20\n"),
                         {}));
        ASSERT_EQ(m_Table.GetSetSummaries().size(), 2u);
        m_Files.SetDocument(&m_Source, &m_Ui);
    }
    void TearDown() override { fs::remove_all(m_Folder); }

    // Binary mode keeps "\r\n" and "\n" exactly as the test spells them. The temporary stream
    // closes at the end of its statement, so the file is complete when the path is returned.
    fs::path Write(const std::string& name, const std::string& text)
    {
        const fs::path path = m_Folder / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // The texts of the message boxes asked for so far, in order; nothing clears them between the
    // steps of a test.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const orbisk::MessageBoxRequest& request : m_Ui.Questions())
            texts.push_back(request.text);
        return texts;
    }

    // The order of the members matters: the source refers to the table and the UI service, and
    // m_Files points to the source, so what is used is built first and destroyed last.
    DataTable m_Table;
    orbisk::HeadlessUiService m_Ui;
    TellingSource m_Source{m_Table, m_Ui};
    AnalysisFileIO m_Files;
    fs::path m_Folder;
    StubDataTab m_Data;
    StubImageTab m_Image;
    StubResultsTab m_Results;
};

TEST(AnalysisKeywordsTest, WholeFieldCaseSensitive)
{
    // Kinds 0, 4 and 9 are the first, a middle and the last entry of the keyword table, so a word
    // inserted or left out there without the same change to the enum shows up here.
    EXPECT_EQ(AnalysisFileIO::ClassifyKeyword("DATALAYOUT"), kLineDataLayout);
    EXPECT_EQ(AnalysisFileIO::ClassifyKeyword("SPECIMENDIMENSIONS"), kLineSpecimenDimensions);
    EXPECT_EQ(AnalysisFileIO::ClassifyKeyword("RESULTS"), kLineResults);
    // Nothing is trimmed, folded or matched by prefix: a trailing space, lower case or one extra
    // letter makes a keyword unknown.
    for (const char* other : {"", "grid", "GRID ", "AXISX"})
        EXPECT_EQ(AnalysisFileIO::ClassifyKeyword(other), kLineUnknown) << other;
}

TEST_F(AnalysisFileIOTest, MissingOrEmptyLayoutIsTheDefaultsAndAppliesNothing)
{
    // Both files give the same record, but only the empty one opens, so the two reads leave a
    // single application on the data tab.
    for (const fs::path& path : {m_Folder / "none.lay", Write("empty.lay", "")}) {
        EXPECT_EQ(m_Files.ReadLayoutFile(path, &m_Data, &m_Image, false), LayoutPreferences()) << path;
    }
    // An empty file is read: the data tab is handed the record, which sets no
    // graph count, so the image tab gets nothing.
    EXPECT_EQ(m_Data.layoutsApplied.size(), 1u);
    EXPECT_TRUE(m_Image.applied.empty());
}

TEST_F(AnalysisFileIOTest, LayoutLines)
{
    // The SPECIMENDIMENSIONS line is a known keyword that the layout reader skips, and it must not
    // disturb the lines after it. The line ends are CR LF here and LF in the next test, so both
    // forms are read.
    const fs::path path = Write("a.lay", "DATALAYOUT,3\r\n"
                                         "GRID,0,100,0,0,0,1\r\n"
                                         "GRID,1,250,255,0,0,2\r\n"
                                         "SPECIMENDIMENSIONS,1,2,3\r\n"
                                         "SCALEBAR,1,1,2,3,4,5,6,3,7\r\n"
                                         "CONTROLPOINTS,1,4,1,6,0,0,255\r\n");
    const LayoutPreferences layout = m_Files.ReadLayoutFile(path, &m_Data, &m_Image, false);
    EXPECT_EQ(layout.graphCount, 3);
    // Of the two GRID lines the later one holds: 0,100 is replaced by 1,250.
    EXPECT_TRUE(layout.overlays.gridShown);
    EXPECT_EQ(layout.overlays.grid.spacing, 250);
    // Colours are listed red, green, blue in the file but kept with red in the lowest byte, so
    // 255,0,0 becomes 0x0000FF, and the 0,0,255 of the control points becomes 0xFF0000.
    EXPECT_EQ(layout.overlays.grid.lineColour, 0x0000FFu);
    EXPECT_EQ(layout.overlays.grid.lineWidth, 2);
    // A short SCALEBAR line keeps the fields it lacks.
    EXPECT_EQ(layout.overlays.scaleBar.barColour, Rgb(1, 2, 3));
    EXPECT_EQ(layout.overlays.scaleBar.textColour, Rgb(4, 5, 6));
    EXPECT_EQ(layout.overlays.scaleBar.position, 3);
    EXPECT_EQ(layout.overlays.scaleBar.barWidth, 7);
    // The length would be the field after the bar width 7; as the line ends there, the default of
    // 100 remains.
    EXPECT_EQ(layout.overlays.scaleBar.length, 100);
    // CONTROLPOINTS of 8 fields: labelled, 12 pt, white.
    EXPECT_EQ(layout.overlays.controlPoints.lineWidth, 4);
    EXPECT_EQ(layout.overlays.controlPoints.pointType, 1);
    EXPECT_EQ(layout.overlays.controlPoints.radius, 6);
    EXPECT_EQ(layout.overlays.controlPoints.pointColour, 0xFF0000u);
    EXPECT_TRUE(layout.overlays.controlPoints.showStrainText);
    EXPECT_EQ(layout.overlays.controlPoints.fontSize, 12);
    EXPECT_EQ(layout.overlays.controlPoints.textColour, 0xFFFFFFu);
    ASSERT_EQ(m_Data.layoutsApplied.size(), 1u);
    ASSERT_EQ(m_Image.applied.size(), 1u);
    EXPECT_EQ(m_Image.applied[0], layout);

    // Read for later: nothing applied.
    m_Files.ReadLayoutFile(path, &m_Data, &m_Image, true);
    // The counts are still those of the first read, which shows that noApply holds back both tabs.
    EXPECT_EQ(m_Data.layoutsApplied.size(), 1u);
    EXPECT_EQ(m_Image.applied.size(), 1u);
}

TEST_F(AnalysisFileIOTest, WithoutDataLayoutNeitherTabAppliesAnything)
{
    StubDataTab data;
    const fs::path path = Write("a.lay", "GRID,1,250,255,0,0,2\nSCALEBAR,1,1,2,3,4,5,6,3,7,8\n");
    const LayoutPreferences layout = m_Files.ReadLayoutFile(path, &data, &m_Image, false);
    // The overlay lines are parsed into the returned record all the same; only handing it to the
    // image tab depends on the graph count.
    EXPECT_TRUE(layout.overlays.gridShown);
    ASSERT_EQ(data.layoutsApplied.size(), 1u);
    EXPECT_EQ(data.layoutsApplied[0].graphCount, LayoutPreferences::kGraphCountNotSet);
    EXPECT_TRUE(m_Image.applied.empty());
}

TEST_F(AnalysisFileIOTest, LayoutWrittenReadsBackTheSame)
{
    m_Data.graphCount = 4;
    m_Image.auxiliaryImages = true;
    // The DATALAYOUT line comes from the data tab's count of 4. The same number is set here
    // because the record read back is compared with this layout as a whole.
    m_Image.layout.graphCount = 4;
    m_Image.layout.imageLayout = 2;
    m_Image.layout.overlays.gridShown = true;
    m_Image.layout.overlays.scaleBar.barColour = Rgb(9, 8, 7);
    m_Image.layout.overlays.controlPoints.showStrainText = false;
    m_Image.layout.overlays.controlPoints.fontSize = 9;
    m_Image.layout.overlays.controlPoints.pointType = 1;
    const fs::path path = m_Folder / "a.lay";
    ASSERT_TRUE(m_Files.WriteLayoutFile(path, m_Data, &m_Image));
    // The CONTROLPOINTS line is written in its full form of 13 fields: after the point colour come
    // the strain text flag 0, font size 9 and text colour 255,255,255, which the form of 8 fields
    // in LayoutLines leaves out.
    EXPECT_EQ(orbisk::test::ReadFileBytes(path), "DATALAYOUT,4\n"
                                                 "IMAGELAYOUT,2\n"
                                                 "GRID,1,100,0,255,0,1\n"
                                                 "SCALEBAR,0,9,8,7,241,241,241,1,10,100\n"
                                                 "CONTROLPOINTS,0,2,1,10,0,0,0,0,9,255,255,255\n");
    EXPECT_EQ(m_Files.ReadLayoutFile(path, nullptr, nullptr, true), m_Image.layout);

    // Without an image tab only the data tab's line.
    ASSERT_TRUE(m_Files.WriteLayoutFile(path, m_Data, nullptr));
    // The second write replaces the whole file, so none of the image tab's lines from the first
    // one remain.
    EXPECT_EQ(orbisk::test::ReadFileBytes(path), "DATALAYOUT,4\n");
}

TEST_F(AnalysisFileIOTest, TemplateWrittenAndReadBackIntoTheSameTest)
{
    ChartFilter pre;
    pre.visible = true;
    pre.setNumber = 1;
    pre.setName = "Pre";
    pre.cycle = "2";
    pre.phase = "Stretch";
    pre.line = {2, Rgb(10, 20, 30), 3};
    // A filter left at its defaults is written with set number 0, no set name and All for the
    // rest. It has to pass the protocol check when read back, or the whole template would be
    // refused.
    ChartFilter any;
    m_Data.filters = {pre, any};
    ChartFilter fitFilter = pre;
    // Widening the cycle to All lets the fit take the Stretch rows of both cycles of Pre. The line
    // settings are reset because a CURVEFIT line has no place for them, so they come back as
    // defaults.
    fitFilter.cycle = "All";
    fitFilter.line = {};
    // These points differ from the table's on purpose: the template does not store them, so a fit
    // read back with x values 1 and 3 must have been made again from the table.
    auto fit = CreateCurveFit(CurveFitPolynomial2, {1, 2, 3, 4}, {1, 1.5, 0.5, 1.1});
    fit->SetRange({0.5, 4.25, "Pre, loading", CurveFitPolynomial2});
    fit->SetAxisNames("Time (S)", "X Force (mN)");
    fit->SetChartFilters({fitFilter});
    m_Data.fits = {std::move(fit)};
    // The second pair has no second name and is written with a trailing comma, which must read
    // back as an empty string and not lose the pair.
    m_Data.axes = {{"Time (S)", "X Force (mN)"}, {"X Displacement (um)", ""}};
    m_Results.lines = "RESULTS,0,0,a; c,b\nRESULTS,0,1\n";

    const fs::path path = m_Folder / "template.cfrs";
    ASSERT_TRUE(m_Files.WriteTemplateFile(path, m_Data, &m_Results));
    // The filters come first, then fits, axes and the results tab's lines. The fit name is in
    // quotes because it holds a comma, while "a; c" needs none.
    EXPECT_EQ(orbisk::test::ReadFileBytes(path),
              "FILTER,1,1,Pre,2,Stretch,All,2,10,20,30,3\n"
              "FILTER,0,0,,All,All,All,3,0,0,0,0\n"
              "CURVEFIT,1,\"Pre, loading\",Time (S),X Force (mN),0.500000,4.250000,1,Pre,All,Stretch,All\n"
              "AXIS,Time (S),X Force (mN)\n"
              "AXIS,X Displacement (um),\n"
              "RESULTS,0,0,a; c,b\n"
              "RESULTS,0,1\n");

    const DataViewLayout layout = m_Files.ReadTemplateFile(path, &m_Data, false);
    ASSERT_EQ(m_Data.templatesApplied.size(), 1u);
    EXPECT_EQ(layout.axisPairs, m_Data.axes);
    ASSERT_EQ(layout.chartFilters.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const ChartFilter& read = layout.chartFilters[i];
        const ChartFilter& written = m_Data.filters[i];
        EXPECT_EQ(std::tie(read.visible, read.setNumber, read.setName, read.cycle, read.phase, read.repeat),
                  std::tie(written.visible, written.setNumber, written.setName, written.cycle, written.phase,
                           written.repeat));
        EXPECT_EQ(read.line, written.line);
    }
    ASSERT_EQ(layout.curveFits.size(), 1u);
    const CurveFit& read = *layout.curveFits[0];
    EXPECT_EQ(read.GetRange().kind, CurveFitPolynomial2);
    EXPECT_EQ(read.GetRange().name, "Pre, loading");
    // Six decimals hold 0.5 and 4.25 without loss, so plain equality is enough here.
    EXPECT_EQ(read.GetRange().startX, 0.5);
    EXPECT_EQ(read.GetRange().endX, 4.25);
    EXPECT_EQ(read.GetXAxisName(), "Time (S)");
    EXPECT_EQ(read.GetYAxisName(), "X Force (mN)");
    ASSERT_EQ(read.GetChartFilters().size(), 1u);
    const ChartFilter readFilter = read.GetChartFilters()[0];
    EXPECT_TRUE(readFilter.visible);
    EXPECT_EQ(readFilter.line, LineSettings());
    EXPECT_EQ(std::tie(readFilter.setNumber, readFilter.setName, readFilter.cycle, readFilter.phase),
              std::tie(fitFilter.setNumber, fitFilter.setName, fitFilter.cycle, fitFilter.phase));
    // Made again on the test's rows of set Pre in Stretch phases, within the range.
    EXPECT_EQ(read.GetXData(), (std::vector<double>{1, 3}));
    // Key 0 has two axes: axis 0 with the names "a; c" and "b", and axis 1 with an empty list,
    // from the line that ends after its axis number.
    const std::map<int, CurveFitSelection> selection = {{0, {{0, {"a; c", "b"}}, {1, {}}}}};
    EXPECT_EQ(layout.resultsSelection, selection);
    EXPECT_TRUE(Messages().empty());
}

// Names with the files' separator, quotes, tabs and non-ASCII letters, in every
// text field of the template (set, fit and axis names, the results' fit
// names): written and read back, they are the same names, and the fit is made
// again on the columns they name.
TEST_F(AnalysisFileIOTest, TemplateTextsWithSeparatorsReadBackTheSame)
{
    // The first table is split at tabs so that its names can hold commas, the second at commas so
    // that its names can hold tabs. The set name of the second also starts and ends with a space,
    // which must survive.
    const struct
    {
        char separator;
        const char* table;
        const char* setName;
        const char* xName;
        const char* yName;
    } cases[] = {
        {'\t',
         "Repeat\tSet Name\tCycle\tZeit, \"t\"_S\tKraft \"µ\",N_mN\n"
         "1\tDehnung, \"37°C\"\t1-Stretch\t1\t1.0\n"
         "1\tDehnung, \"37°C\"\t1-Stretch\t2\t2.0\n"
         "1\tDehnung, \"37°C\"\t1-Stretch\t3\t2.5\n",
         "Dehnung, \"37°C\"", "Zeit, \"t\" (S)", "Kraft \"µ\",N (mN)"},
        {',',
         "Repeat,Set Name,Cycle,Time_S,Force\tµ_mN\n"
         "1, Vor\tlauf ,1-Stretch,1,1.0\n"
         "1, Vor\tlauf ,1-Stretch,2,2.0\n"
         "1, Vor\tlauf ,1-Stretch,3,2.5\n",
         " Vor\tlauf ", "Time (S)", "Force\tµ (mN)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setName);
        // Replaces the fixture's table in place. The source set in SetUp refers to the same
        // object, so the template is checked against these rows.
        m_Table.ReadText(c.table, c.separator, {});
        // These checks make sure the table itself took the names over intact, so that a later
        // mismatch points to the template. Columns 3 and 4 are the two channels, after Repeat, Set
        // Name and Cycle.
        ASSERT_EQ(m_Table.GetSetSummaries().size(), 1u);
        ASSERT_EQ(m_Table.GetSetSummaries()[0].setName, c.setName);
        ASSERT_EQ(m_Table.GetColumnLabels()[3], c.xName);
        ASSERT_EQ(m_Table.GetColumnLabels()[4], c.yName);
        ChartFilter filter;
        filter.visible = true;
        filter.setNumber = 1;
        filter.setName = c.setName;
        const std::string fitName = "Fit \"ä\", b\t; c";
        auto fit = CreateCurveFit(CurveFitLinear, {1, 2, 3}, {1, 2, 2.5});
        fit->SetRange({0, 5, fitName, CurveFitLinear});
        fit->SetAxisNames(c.xName, c.yName);
        fit->SetChartFilters({filter});
        m_Data.filters = {filter};
        m_Data.fits = {std::move(fit)};
        m_Data.axes = {{c.xName, c.yName}};
        m_Data.templatesApplied.clear();
        // The line is built by FormatResultsLine because the fit name holds quotes and a comma,
        // which have to be written so that splitting the line restores them.
        m_Results.lines = FormatResultsLine(kLinearElastic, 0, {fitName, "plain"});

        const fs::path path = m_Folder / "template.cfrs";
        ASSERT_TRUE(m_Files.WriteTemplateFile(path, m_Data, &m_Results));
        const DataViewLayout layout = m_Files.ReadTemplateFile(path, &m_Data, true);
        EXPECT_EQ(layout.axisPairs, m_Data.axes);
        ASSERT_EQ(layout.chartFilters.size(), 1u);
        EXPECT_EQ(layout.chartFilters[0].setName, c.setName);
        // A fit whose axis or set name came back changed would find no data and be dropped, so the
        // file's bytes are shown when the count is wrong.
        ASSERT_EQ(layout.curveFits.size(), 1u) << orbisk::test::ReadFileBytes(path);
        const CurveFit& read = *layout.curveFits[0];
        EXPECT_EQ(read.GetName(), fitName);
        EXPECT_EQ(read.GetXAxisName(), c.xName);
        EXPECT_EQ(read.GetYAxisName(), c.yName);
        ASSERT_EQ(read.GetChartFilters().size(), 1u);
        EXPECT_EQ(read.GetChartFilters()[0].setName, c.setName);
        // The range 0 to 5 covers the three rows, so their times must all be there.
        EXPECT_EQ(read.GetXData(), (std::vector<double>{1, 2, 3}));
        const std::map<int, CurveFitSelection> selection = {{kLinearElastic, {{0, {fitName, "plain"}}}}};
        EXPECT_EQ(layout.resultsSelection, selection);
        EXPECT_TRUE(Messages().empty());
    }
}

TEST_F(AnalysisFileIOTest, FilterThatDoesNotFitDropsTheWholeTemplate)
{
    const std::string message =
        "Template doesn't work with the current test protocol. Please select a different template.";
    // The three lines fail at different steps of ParseFilterLine: the first at the protocol check,
    // the second at the strict number parse, and the third, with 10 fields, at the length check.
    for (const char* filter : {"FILTER,1,3,Set3,All,All,All,3,0,0,0,0", // no set 3 in this test
                               "FILTER,1,x,Pre,All,All,All,3,0,0,0,0",  // set number no integer
                               "FILTER,1,1,Pre,All,All,All,3,0,0"}) {   // short
        StubDataTab data;
        // The AXIS line stands before the bad filter and has already been parsed when reading
        // stops, so an empty result shows that it was thrown away and not merely never read.
        const fs::path path =
            Write("t.cfrs", std::string("AXIS,Time (S),X Force (mN)\n") + filter + "\nRESULTS,0,0,Fit\n");
        const DataViewLayout layout = m_Files.ReadTemplateFile(path, &data, false);
        EXPECT_TRUE(layout.axisPairs.empty() && layout.chartFilters.empty() &&
                    layout.resultsSelection.empty())
            << filter;
        EXPECT_TRUE(data.templatesApplied.empty()) << filter;
        EXPECT_EQ(Messages().back(), message) << filter;
    }
    // One message for each of the three templates; a second report for the same filter would raise
    // the count.
    EXPECT_EQ(Messages().size(), 3u);
}

TEST_F(AnalysisFileIOTest, CurveFitsThatCannotBeMadeAreDropped)
{
    // The first line ends after its range and names no filters, the second asks for a column the
    // table lacks, and the third can be made. Unlike a filter that does not fit, a failed fit does
    // not end the reading.
    const fs::path path = Write("t.cfrs", "CURVEFIT,0,NoFilters,Time (S),X Force (mN),0,9\n"
                                          "CURVEFIT,0,NoChannel,Nope,X Force (mN),0,9,0,,All,All,All\n"
                                          "CURVEFIT,0,Kept,Time (S),X Force (mN),0,9,0,,All,All,All\n"
                                          "AXIS,Time (S),X Force (mN)\n");
    const DataViewLayout layout = m_Files.ReadTemplateFile(path, &m_Data, false);
    ASSERT_EQ(layout.curveFits.size(), 1u);
    EXPECT_EQ(layout.curveFits[0]->GetName(), "Kept");
    // The one message comes from TellingSource, for the missing column; the line without filters
    // is dropped silently.
    EXPECT_EQ(Messages(), std::vector<std::string>{"Error X Axis can't be found"});
}

TEST_F(AnalysisFileIOTest, FirstResultsLineOfAKeyAndAxisWins)
{
    // The last line has only two fields, too few for a key and an axis, so it is ignored without
    // spoiling the rest.
    const fs::path path =
        Write("t.cfrs", "RESULTS,0,1,First\nRESULTS,0,1,Second\nRESULTS,0,2,Other\nRESULTS,0\n");
    const DataViewLayout layout = m_Files.ReadTemplateFile(path, nullptr, true);
    const std::map<int, CurveFitSelection> selection = {{0, {{1, {"First"}}, {2, {"Other"}}}}};
    EXPECT_EQ(layout.resultsSelection, selection);
}

TEST_F(AnalysisFileIOTest, MissingTemplateIsEmptyAndAppliesNothing)
{
    // The file does not open, so no line is parsed; the empty layout comes from the failed read
    // and not from an unfit filter.
    const DataViewLayout layout = m_Files.ReadTemplateFile(m_Folder / "none.cfrs", &m_Data, false);
    EXPECT_TRUE(layout.axisPairs.empty() && layout.curveFits.empty());
    EXPECT_TRUE(m_Data.templatesApplied.empty());
}

TEST_F(AnalysisFileIOTest, SpecimenLogs)
{
    // The lines hold the shape, then size, thickness and their unit, then the gauge length and its
    // unit. A stored unit of 0 reads as micrometres and 1 as millimetres.
    const fs::path dimensions = Write("d.log", "0\n2000.000000\t500.000000\t0\n10.000000\t1\n");
    const SpecimenDimensions read = AnalysisFileIO::ReadDimensionsLog(dimensions);
    EXPECT_TRUE(read.IsValid());
    EXPECT_EQ(read.m_Shape, 0);
    EXPECT_EQ(read.m_Size, 2000.0);
    EXPECT_EQ(read.m_Thickness, 500.0);
    EXPECT_EQ(read.m_CrossSectionUnit, kUnitMicrometre);
    EXPECT_EQ(read.m_GaugeLength, 10.0);
    EXPECT_EQ(read.m_LengthUnit, kUnitMillimetre);
    // No e.log exists yet, so there are no line ends to take over and the record is written with
    // plain line feeds, equal to the bytes it was read from.
    ASSERT_TRUE(m_Files.WriteDimensionsLog(m_Folder / "e.log", read));
    EXPECT_EQ(orbisk::test::ReadFileBytes(m_Folder / "e.log"), orbisk::test::ReadFileBytes(dimensions));
    EXPECT_FALSE(AnalysisFileIO::ReadDimensionsLog(m_Folder / "none.log").IsValid());

    const fs::path scale = m_Folder / "s.log";
    ASSERT_TRUE(m_Files.WriteImageScaleLog(scale, 12.3456789));
    EXPECT_EQ(orbisk::test::ReadFileBytes(scale), "12.3457");
    // The log keeps six significant digits, so 12.3456789 comes back as 12.3457 and not as the
    // number that was written.
    EXPECT_EQ(AnalysisFileIO::ReadImageScaleLog(scale), 12.3457);
    EXPECT_EQ(AnalysisFileIO::ReadImageScaleLog(m_Folder / "none.log"), 1.0);

    const fs::path comments = m_Folder / "c.log";
    // Mixed line ends go in; the file gets CR LF throughout and no end after the last line,
    // whereas the reader gives line feeds and ends "three" with one as well.
    ASSERT_TRUE(m_Files.WriteCommentsLog(comments, "one\r\ntwo\nthree"));
    EXPECT_EQ(orbisk::test::ReadFileBytes(comments), "one\r\ntwo\r\nthree");
    EXPECT_EQ(AnalysisFileIO::ReadCommentsLog(comments), "one\ntwo\nthree\n");
    EXPECT_EQ(AnalysisFileIO::ReadCommentsLog(m_Folder / "none.log"), "");
    EXPECT_TRUE(Messages().empty());
}

// A dimensions log is rewritten only for a changed record, and keeps the line
// ends of the platform that wrote it.
TEST_F(AnalysisFileIOTest, ADimensionsLogKeepsItsBytesAndItsLineEnds)
{
    struct Case
    {
        std::string stored;
        double gaugeLength; // the record's, as written back
        std::string written;
    };
    const std::string crlf = "4\r\n6000.000000\t250.000000\t0\r\n4000.000000\t0\r\n";
    const std::string lf = "4\n6000.000000\t250.000000\t0\n4000.000000\t0\n";
    // In order: an unchanged record leaves the bytes alone, a changed one keeps CR LF, a changed
    // one keeps LF, and a log that does not exist yet gets LF.
    const std::vector<Case> cases = {
        {crlf, 4000, crlf},
        {crlf, 5000, "4\r\n6000.000000\t250.000000\t0\r\n5000.000000\t0\r\n"},
        {lf, 5000, "4\n6000.000000\t250.000000\t0\n5000.000000\t0\n"},
        {"", 4000, lf},
    };
    for (const Case& c : cases) {
        const fs::path path = m_Folder / "d.log";
        // The file of the case before must go, as an empty `stored` stands for no log at all.
        fs::remove(path);
        if (!c.stored.empty())
            Write("d.log", c.stored);
        // The record is read from a separate CR LF file in each case, so the line ends of the
        // result can only come from d.log and not from where the record was read.
        SpecimenDimensions record = AnalysisFileIO::ReadDimensionsLog(Write("r.log", crlf));
        record.m_GaugeLength = c.gaugeLength;
        ASSERT_TRUE(m_Files.WriteDimensionsLog(path, record));
        EXPECT_EQ(orbisk::test::ReadFileBytes(path), c.written) << c.stored;
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(AnalysisFileIOTest, AFileThatCannotBeWrittenIsToldAndTheOldOneStays)
{
    // The folder is never created, so none of the files below can be opened for writing.
    const fs::path missing = m_Folder / "no folder";
    EXPECT_FALSE(m_Files.WriteCommentsLog(missing / "c.log", "text"));
    EXPECT_FALSE(m_Files.WriteImageScaleLog(missing / "s.log", 2));
    // With no file the stored text is empty and differs from the default record's text, so the
    // write is tried and fails instead of being skipped as unchanged.
    EXPECT_FALSE(m_Files.WriteDimensionsLog(missing / "d.log", SpecimenDimensions()));
    EXPECT_FALSE(m_Files.WriteLayoutFile(missing / "p.lay", m_Data, nullptr));
    EXPECT_FALSE(m_Files.WriteTemplateFile(missing / "t.cfrs", m_Data, nullptr));
    const std::vector<std::string> messages = Messages();
    // One message for each failed call, in the order of the calls, so the first names the comments
    // log and the last the template.
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages[0], "Cannot write file:\n" + (missing / "c.log").string());
    EXPECT_EQ(messages[4], "Cannot write file:\n" + (missing / "t.cfrs").string());
}

} // namespace
} // namespace quenmark
