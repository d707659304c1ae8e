#pragma once

#include "quenmark/core/tab_interfaces.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quenmark {

// A test ticked in the selection dialog, with every curve-fit name listed
// under it, in tree order.
struct TestSelection
{
    std::string testName;
    std::vector<std::string> curveFits;

    bool operator==(const TestSelection&) const = default;
};
using TestSelectionList = std::vector<TestSelection>;

// One statistics line of a comparison panel.
struct SummaryRow
{
    int resultIndex = 0; // MaterialResultKind; 0 for the modulus row
    std::string name;
    double mean = 0; // -1 for the Break Detected row
    double standardDeviation = 0;
    double minimum = 0;
    double maximum = 0;
    int sampleSize = 0;
    std::string note; // the broken-test count of the Break Detected row
};

// The header cells of a panel's table: its title, then the five statistics.
std::vector<std::string> SummaryHeaderCells(const std::string& title);
// A row's six cells as the table shows them (NumberText, "N/A" where a
// value means nothing).
std::vector<std::string> SummaryRowCells(const SummaryRow& row);

// What one axis panel of the comparison shows, built once: a snapshot that
// does not follow later changes of the tests.
struct SummaryPanelData
{
    int axis = -1;
    std::string title;
    TestSelectionList selection;
    std::vector<std::vector<std::string>> table; // the header row first
    CurveFitList fits;
    // "<test> <fit>" for each of `fits`, in the same order.
    std::vector<std::string> legend;

    // Its block of the export: the "Tests," and "Axis," lines, then the table;
    // every cell followed by "," and every line ended by CR LF.
    std::string GetExportText() const;
};

// The comparison document: copies of the compared tests' results (taken when
// Compare Tests ran, so closing a test or panel leaves nothing dangling), the
// user's selection, the program's largest axis count and the export folder.
class SummaryDoc
{
public:
    void InitComparison(const std::filesystem::path& exportFolder, ComparableTestMap tests,
                        TestSelectionList selection, const int* axisCountSource);
    // A later comparison: the tests and selection change, the rest stays.
    void SetComparison(ComparableTestMap tests, TestSelectionList selection);

    // The modulus row (first coefficients of the axis's chosen fits) and a row
    // per material result the selected tests have on the axis. Results of
    // different units of one quantity are converted to N, mm or MPa first;
    // a row's name shows its unit, and the modulus's when its fits share one.
    std::vector<SummaryRow> BuildSummaryRows(int axis) const;
    // The chosen fits that lie on the axis, in selection order.
    CurveFitList CollectCurveFits(int axis) const;
    // The first axis name of the tests that is not a plain "X", "Y" or "Z";
    // else the last of those.
    std::string GetAxisTitle(int axis) const;
    // The axis's panel; none when the axis has no value.
    std::optional<SummaryPanelData> BuildPanel(int axis) const;

    const std::filesystem::path& GetExportFolder() const { return m_ExportFolder; }
    // The program's largest axis count as it is now; 0 without one.
    int GetAxisCount() const;
    const TestSelectionList& GetSelection() const { return m_Selection; }

private:
    const AxisPanelData* FindPanel(const std::string& testName, int axis) const;
    // The chosen fits on the axis with their "<test> <fit>" legend entries.
    std::vector<std::pair<std::string, std::shared_ptr<const CurveFit>>> CollectLegend(int axis) const;

    ComparableTestMap m_Tests;
    TestSelectionList m_Selection;
    const int* m_AxisCountSource = nullptr;
    std::filesystem::path m_ExportFolder;
};

} // namespace quenmark
