/*
 * Implements the data, image and results tab interfaces with plain public fields, so a test can
 * set what a tab writes and read back what was applied to it. The line getters build their text
 * from those fields through the real formatting functions where there is one. The Apply methods
 * append to vectors, which keeps the number and order of the calls. Selection, time and redraw
 * calls do nothing or return fixed values.
 */
#pragma once

// Tabs for the tests of the analysis files: they write lines from what they
// hold and keep what they are given to apply.
#include "quenmark/core/graph_scaling.h"
#include "quenmark/core/tab_interfaces.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quenmark::test {

struct StubDataTab final : IDataTab
{
    // Written as the number in the DATALAYOUT line: 2 gives "DATALAYOUT,2".
    int graphCount = 2;
    std::vector<ChartFilter> filters;
    // GetAnalysisLines dereferences the entries unchecked, so none may be null.
    std::vector<std::shared_ptr<const CurveFit>> fits;
    std::vector<std::pair<std::string, std::string>> axes;
    // Kept apart from templatesApplied so that a test can tell which of the two Apply methods was
    // called.
    std::vector<LayoutPreferences> layoutsApplied;
    std::vector<DataViewLayout> templatesApplied;

    std::string GetGraphChannelName(int) const override { return {}; }
    void SelectGraphChannel(const std::string&) override {}
    void OnAxisSelChange() override {}
    // Stays at -1 whatever SetCurrentTime was given.
    double GetCurrentTime() const override { return -1; }
    void SetCurrentTime(double) override {}
    std::optional<DataSelection> GetSelectionRow(int) const override { return std::nullopt; }
    void SetSelectionRow(const DataSelection&, int) override {}
    void RequestFullRedraw() override {}

    std::string GetLayoutLine() const override { return "DATALAYOUT," + std::to_string(graphCount) + "\n"; }
    std::string GetAnalysisLines() const override
    {
        // The order is fixed: filters, then fits, then axes, with each group in its vector's
        // order. The layout line is not among them; it comes from GetLayoutLine.
        std::string lines;
        for (const ChartFilter& filter : filters)
            lines += FormatFilterLine(filter);
        for (const auto& fit : fits)
            lines += fit->ToTemplateLine();
        for (const auto& [x, y] : axes)
            lines += FormatAxisLine(x, y);
        return lines;
    }
    void ApplyLayoutPreferences(const LayoutPreferences& layout) override
    {
        layoutsApplied.push_back(layout);
    }
    void ApplyLayout(const DataViewLayout& layout) override { templatesApplied.push_back(layout); }
};

struct StubImageTab final : IImageTab
{
    // What GetLayoutLines writes. Applied preferences go to the applied vector and leave this
    // unchanged, so the output does not depend on earlier Apply calls.
    LayoutPreferences layout;
    bool auxiliaryImages = false;
    std::vector<LayoutPreferences> applied;

    double GetCurrentTime() const override { return -1; }
    std::string GetGraphChannelName() const override { return {}; }
    void SelectGraphChannel(const std::string&) override {}
    void OnAxisSelChange() override {}
    void SetGraphMarkerTime(double) override {}
    void SelectImageAtTime(double) override {}
    std::optional<DataSelection> GetSelectionRow(int) const override { return std::nullopt; }
    void SetSelectionRow(const DataSelection&, int) override {}
    void SetRowVisible(int, bool) override {}
    void RequestFullRedraw() override {}
    std::string GetLayoutLines() const override { return FormatImageLayoutLines(layout, auxiliaryImages); }
    void ApplyLayoutPreferences(const LayoutPreferences& given) override { applied.push_back(given); }
};

struct StubResultsTab final : IResultsTab
{
    // Returned verbatim by GetResultsLines, so a test supplies the whole text, line feeds
    // included. AddAxisResults does not add to it.
    std::string lines;
    void AddAxisResults(int, const MaterialResults&, int, const CurveFitList&) override {}
    std::string GetResultsLines() const override { return lines; }
    TestResults GetResults() const override { return {}; }
    void RequestFullRedraw() override {}
};

} // namespace quenmark::test
