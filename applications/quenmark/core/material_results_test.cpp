/*
 * Checks the material results from table to Results tab: the names, the values of one axis, the
 * lookup of fits by name and the hand-over of several axes. Most tests build a small table through
 * AxisTable, whose specimen is chosen so that expected values can be worked out by hand. The last
 * test reads a real file into a document and puts a recording view in place of the test window.
 */
#include "quenmark/core/material_results.h"

#include "platform/headless_ui_service.h"
#include "quenmark/core/curve_fit_factory.h"
#include "quenmark/core/curve_fit_rows.h"
#include "quenmark/core/data_table.h"
#include "quenmark/core/quenmark_doc.h"
#include "quenmark/core/quenmark_view_core.h"
#include "quenmark/core/results_texts.h"
#include "quenmark/core/series_color_pool.h"
#include "quenmark/core/text_helpers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace quenmark {
namespace {

// Axis X with the given forces (N), displacements (µm; 100 per row unless
// given) and a size column; stress and strain derived for a 1 mm × 1 mm
// section over 10 mm.
DataTable AxisTable(const std::vector<double>& forces,
                    const std::string& header = "X_Force_N,X_Displacement_um,X_Size_um",
                    std::vector<double> displacements = {})
{
    // Only the rows the caller left out are filled in: with no displacements given, row 3 gets 300
    // µm, while a full list is left as it is.
    for (size_t i = displacements.size(); i < forces.size(); ++i)
        displacements.push_back(100.0 * static_cast<double>(i));
    std::ostringstream text;
    // The classic locale keeps "." as the decimal sign and adds no digit grouping; a comma from
    // another locale would split a number into two columns.
    text.imbue(std::locale::classic());
    text << "Time_S," << header << "\n";
    // The size is 1000 plus the row index, so a size found in a result tells which row it came
    // from: 1003 is row 3.
    for (size_t i = 0; i < forces.size(); ++i)
        text << i << "," << forces[i] << "," << displacements[i] << "," << 1000 + i << "\n";
    DataTable table;
    table.ReadText(text.str(), ',', {});
    // A section of 1 mm² makes the stress in MPa equal to the force in N. Over a gauge length of
    // 10 mm, 100 µm of displacement is a strain of 0.01.
    SpecimenDimensions dimensions;
    dimensions.m_Shape = SpecimenDimensions::Rectangular;
    dimensions.m_Size = 1;
    dimensions.m_Thickness = 1;
    dimensions.m_CrossSectionUnit = kUnitMillimetre;
    dimensions.m_GaugeLength = 10;
    dimensions.m_LengthUnit = kUnitMillimetre;
    table.UpdateDerivedChannels(dimensions, {"X", "Y", "Z"});
    return table;
}

std::vector<ResultRow> Rows(const DataTable& table)
{
    // Kinds missing from the map come back as "N/A" rows, so the tests can use the kind as the row
    // index.
    return MaterialResultRows(ComputeAxisResults(table, 0));
}

TEST(MaterialResultsTest, NamesByIndex)
{
    EXPECT_EQ(MaterialResultName(0), "Maximum Load");
    EXPECT_EQ(MaterialResultName(5), "Ultimate Strength");
    // 6 is the first index past the end, and -1 below is the nearest one before the start.
    EXPECT_EQ(MaterialResultName(6), "");
    EXPECT_EQ(CurveFitResultName(1), "R\u00b2");
    EXPECT_EQ(CurveFitResultName(5), "Repeat");
    EXPECT_EQ(CurveFitResultName(-1), "");
    EXPECT_EQ(MaterialModelName(0), "Linear Elastic");
    EXPECT_EQ(MaterialModelName(1), "");
}

TEST(MaterialResultsTest, BreakGivesElongationAndStrengthOfTheRowBeforeTheFall)
{
    // The force falls from 100 to 3 after row 3, which makes row 3 the break row.
    const std::vector<ResultRow> rows = Rows(AxisTable({0, 10, 50, 100, 3, 2}));
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].name, "Maximum Load (N)");
    EXPECT_EQ(rows[0].value, "100.00");
    EXPECT_EQ(rows[1].name, "Maximum Stress (MPa)");
    EXPECT_EQ(rows[1].value, "100.00");
    EXPECT_EQ(rows[2].name, "Maximum Strain");
    EXPECT_EQ(rows[2].value, "0.05000"); // 500 µm over 10 mm
    EXPECT_EQ(rows[3].name, "Break Detected");
    EXPECT_EQ(rows[3].value, "True");
    EXPECT_EQ(rows[4].name, "Maximum Elongation (um)");
    // The size column goes on to 1005 in row 5, so this value shows that the elongation is taken
    // at the break and is not the column's maximum.
    EXPECT_EQ(rows[4].value, "1003.00"); // the size in row 3
    EXPECT_EQ(rows[5].name, "Ultimate Strength (MPa)");
    EXPECT_EQ(rows[5].value, "100.00");
}

TEST(MaterialResultsTest, MissingChannelsAndValuesLeaveTheirKindsOut)
{
    // No force or displacement: no break, and nothing at the break.
    const std::vector<ResultRow> noForce =
        Rows(AxisTable({0, 10, 50, 100, 3, 2}, "X_Temperature_C,Y_Displacement_um,X_Size_um"));
    // Without a channel there is no unit to show, so the name stands alone.
    EXPECT_EQ(noForce[0].name, "Maximum Load");
    EXPECT_EQ(noForce[0].value, "N/A");
    // BreakDetected is set even when nothing could be found, hence "False" and not "N/A".
    EXPECT_EQ(noForce[3].value, "False");
    EXPECT_EQ(noForce[4].name, "Maximum Elongation");
    // The size column is present in this table; the value is missing because there is no break row
    // to read it from.
    EXPECT_EQ(noForce[4].value, "N/A");
    EXPECT_EQ(noForce[5].name, "Ultimate Strength");
    EXPECT_EQ(noForce[5].value, "N/A");

    // An all-negative force has its real maximum, not the smallest positive number.
    const MaterialResults negative = ComputeAxisResults(AxisTable({-9, -5, -3, -4}), 0);
    EXPECT_EQ(negative.at(MaximumLoad).value, -3.0);

    // A break without a size column: the elongation is left out, the strength stays.
    const MaterialResults noSize = ComputeAxisResults(
        AxisTable({0, 10, 50, 100, 3, 2}, "X_Force_N,X_Displacement_um,X_Temperature_C"), 0);
    EXPECT_EQ(noSize.at(BreakDetected).value, 1.0);
    EXPECT_EQ(noSize.count(MaximumElongation), 0u);
    // 100 N over 1 mm² gives 100 MPa.
    EXPECT_EQ(noSize.at(UltimateStrength).value, 100.0);

    // A force column without a value.
    const MaterialResults empty = ComputeAxisResults(AxisTable({}), 0);
    // The table has its header but no rows, so the channel has no maximum and the kind is left
    // out.
    EXPECT_EQ(empty.count(MaximumLoad), 0u);
}

// Every row counts, the first and the last too.
TEST(MaterialResultsTest, ExtremesInTheFirstOrLastRowAreFound)
{
    // Each case puts the value sought at an edge of the table, where a loop starting one row late
    // or ending one row early would miss it.
    const struct
    {
        const char* what;
        std::vector<double> forces;
        // Empty means the 100 µm steps of AxisTable. The strain cases give their own so that the
        // largest comes first or last: 300 µm over 10 mm is 0.03.
        std::vector<double> displacements;
        int kind;
        // For a break this is 1 for true. An elongation names its row: 1000 is row 0, and 1002 is
        // row 2 of {1, 50, 100, 2}.
        double expected;
    } cases[] = {
        {"load first", {5, 1, 2}, {}, MaximumLoad, 5},
        {"load last", {1, 2, 5}, {}, MaximumLoad, 5},
        {"load of one row", {5}, {}, MaximumLoad, 5},
        {"stress first", {5, 1, 2}, {}, MaximumStress, 5},
        {"stress last", {1, 2, 5}, {}, MaximumStress, 5},
        {"strain first", {1, 2, 3}, {300, 100, 200}, MaximumStrain, 0.03},
        {"strain last", {1, 2, 3}, {100, 200, 300}, MaximumStrain, 0.03},
        {"break at the first row", {100, 2, 1}, {}, BreakDetected, 1},
        {"elongation at the first row", {100, 2, 1}, {}, MaximumElongation, 1000},
        {"strength at the first row", {100, 2, 1}, {}, UltimateStrength, 100},
        {"break before the last row", {1, 50, 100, 2}, {}, BreakDetected, 1},
        {"elongation before the last row", {1, 50, 100, 2}, {}, MaximumElongation, 1002},
        {"strength before the last row", {1, 50, 100, 2}, {}, UltimateStrength, 100},
    };
    for (const auto& c : cases) {
        const MaterialResults results = ComputeAxisResults(
            AxisTable(c.forces, "X_Force_N,X_Displacement_um,X_Size_um", c.displacements), 0);
        // Must come before at(), which throws for a missing kind and would end the test without
        // the case's name.
        ASSERT_EQ(results.count(c.kind), 1u) << c.what;
        // Strain comes out of a division, so a difference in the last bits is allowed.
        EXPECT_DOUBLE_EQ(results.at(c.kind).value, c.expected) << c.what;
    }
    // The audit's case as the Results tab shows it.
    EXPECT_EQ(Rows(AxisTable({5, 1, 2}))[0].value, "5.000");
}

TEST(MaterialResultsTest, TheFirstRowOfANameGivesTheFit)
{
    SeriesColorPool pool;
    CurveFitRows table(pool);
    // Points on a line through the origin, so fits of the same name still differ in slope. The
    // name is set through SetRange and is what FindCurveFits compares.
    const auto make = [](const std::string& name, double slope) {
        std::shared_ptr<CurveFit> fit = CreateCurveFit(CurveFitLinear, {0, 1, 2}, {0, slope, 2 * slope});
        fit->SetRange({0, 2, name, CurveFitLinear});
        return std::shared_ptr<const CurveFit>(fit);
    };
    const auto first = make("Fit1", 2);
    table.Add(first);
    // Same name, other slope: this row must never be the one returned.
    table.Add(make("Fit1", 3));
    const auto second = make("fit2", 4);
    table.Add(second);
    // The names are asked for in another order than the rows. "Gone" has no row, and "FIT1"
    // differs from "Fit1" in case, so both are skipped.
    const CurveFitList fits = FindCurveFits(table, {"fit2", "Gone", "Fit1", "FIT1"});
    ASSERT_EQ(fits.size(), 2u);
    // These compare pointers: the list must hold the very fits that were added, not equal copies.
    EXPECT_EQ(fits[0], second);
    EXPECT_EQ(fits[1], first);
}

TEST(MaterialResultsTest, EveryAxisIsHandedOverInOrderForTheLinearModelOnly)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(::testing::TempDir()) / "quenmark_core_material";
    // Clears what an interrupted earlier run may have left in the folder.
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the document reads it. The largest force is 7 on X and 8 on Y, which tells the axes apart
    // below.
    std::ofstream(folder / "Run1Data.csv")
        << "Time_S,X_Force_N,X_Displacement_um,Y_Force_N,Y_Displacement_um\n"
           "0,0,0,0,0\n1,5,10,6,10\n2,7,20,8,20\n";
    CQuenmarkDoc document;
    orbisk::HeadlessUiService ui;
    StoredTestLocation location;
    location.testFolder = folder;
    location.testName = "Run1";
    location.axes.resize(2); // the controller's axes
    ASSERT_EQ(document.Test().ReadTestFolder(location, ui), kOpenOk);
    ASSERT_EQ(document.GetAxisCount(), 2);

    // Stands in for the test window: its results tab writes down each hand-over as text, and the
    // view remembers which tab was activated.
    struct View final : CQuenmarkViewCore
    {
        std::vector<std::string> lines;
        struct Tab final : IResultsTab
        {
            // A nested class has no access to the enclosing object's members, so the tab needs
            // this pointer. It must be set before the first hand-over, which would otherwise go
            // through null.
            std::vector<std::string>* lines = nullptr;
            void AddAxisResults(int model, const MaterialResults& results, int axis,
                                const CurveFitList& fits) override
            {
                // Model, axis, maximum load and number of fits, parted by blanks.
                lines->push_back(std::to_string(model) + " " + std::to_string(axis) + " " +
                                 FormatDouble("%g", results.at(MaximumLoad).value) + " " +
                                 std::to_string(fits.size()));
            }
            std::string GetResultsLines() const override { return {}; }
            TestResults GetResults() const override { return {}; }
            void RequestFullRedraw() override {}
        } tab;
        // -1 means that no tab has been activated.
        int activated = -1;
        IDataTab* GetDataView() const override { return nullptr; }
        IImageTab* GetImageView() const override { return nullptr; }
        // The getter is const but must return a pointer that can be changed, hence the cast; the
        // view itself is not a const object.
        IResultsTab* GetResultsView() const override { return const_cast<Tab*>(&tab); }

    protected:
        // An index unlike the starting -1, so the check on the activated tab can recognise it.
        int CreateResultsTab() override { return 2; }
        void ActivateTab(int index) override { activated = index; }
    } view;
    view.tab.lines = &view.lines;
    document.SetView(&view);

    SeriesColorPool pool;
    CurveFitRows table(pool);
    std::shared_ptr<CurveFit> fit = CreateCurveFit(CurveFitLinear, {0, 1}, {0, 1});
    fit->SetRange({0, 1, "Fit1", CurveFitLinear});
    table.Add(fit);

    // Model 1 is not the linear one: the axis loop is not entered, so nothing is recorded and no
    // tab comes to the front although showResults is true.
    ComputeMaterialResults(document, table, 1, {{0, {"Fit1"}}}, true);
    EXPECT_TRUE(view.lines.empty());
    EXPECT_EQ(view.activated, -1);

    ComputeMaterialResults(document, table, kLinearElastic, {{0, {"Fit1"}}}, true);
    // Axis 0 has its maximum load of 7 and the one chosen fit; axis 1 has 8 and no fit, since the
    // selection names axis 0 only.
    EXPECT_EQ(view.lines, (std::vector<std::string>{"0 0 7 1", "0 1 8 0"}));
    EXPECT_EQ(view.activated, 2);
    // The view is declared after the document and so is destroyed first; this keeps the document
    // from holding a pointer to a dead view.
    document.SetView(nullptr);
    fs::remove_all(folder);
}

} // namespace
} // namespace quenmark
