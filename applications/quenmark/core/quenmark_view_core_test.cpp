#include "quenmark/core/quenmark_view_core.h"

#include "quenmark/core/results_model.h"

#include "platform/number_text.h"

#include <gtest/gtest.h>

#include <memory>

namespace quenmark {
namespace {

// The recording tabs write down only the phase of a selection, so tests tell carried rows apart by
// that argument.
DataSelection MakeFilter(bool visible, const std::string& setName, const std::string& cycle,
                         const std::string& phase, int setNumber)
{
    DataSelection filter;
    filter.visible = visible;
    filter.setName = setName;
    filter.cycle = cycle;
    filter.phase = phase;
    filter.setNumber = setNumber;
    return filter;
}

// Tabs that record what the tab view asks of them.
struct WatchedDataTab final : IDataTab
{
    std::string channel = "Time (S)";
    // The Data tab stands at 4 and the Image tab at 2, so a recorded time shows which tab it was
    // taken from.
    double time = 4.0;
    // Empty by default, which stands for a tab without a selection to hand over.
    std::optional<DataSelection> row1;
    std::vector<std::string> calls;

    std::string GetGraphChannelName(int) const override { return channel; }
    void SelectGraphChannel(const std::string& name) override { calls.push_back("select " + name); }
    void OnAxisSelChange() override { calls.push_back("plot"); }
    double GetCurrentTime() const override { return time; }
    // The number is written in its short form, so 2.0 is recorded as "time 2".
    void SetCurrentTime(double value) override { calls.push_back("time " + orbisk::FormatGeneral(value)); }
    std::optional<DataSelection> GetSelectionRow(int) const override { return row1; }
    void SetSelectionRow(const DataSelection& selection, int row) override
    {
        calls.push_back("row " + std::to_string(row) + " " + selection.phase);
    }
    void RequestFullRedraw() override {}
    std::string GetLayoutLine() const override { return {}; }
    std::string GetAnalysisLines() const override { return {}; }
    void ApplyLayoutPreferences(const LayoutPreferences&) override {}
    void ApplyLayout(const DataViewLayout&) override {}
};

struct WatchedImageTab final : IImageTab
{
    std::string channel = "X Force (mN)";
    double time = 2.0;
    std::optional<DataSelection> row1;
    std::vector<std::string> calls;

    double GetCurrentTime() const override { return time; }
    std::string GetGraphChannelName() const override { return channel; }
    void SelectGraphChannel(const std::string& name) override { calls.push_back("select " + name); }
    void OnAxisSelChange() override { calls.push_back("plot"); }
    void SetGraphMarkerTime(double value) override
    {
        calls.push_back("marker " + orbisk::FormatGeneral(value));
    }
    void SelectImageAtTime(double value) override
    {
        // Recorded apart from the marker call, because the tab view sends the time to the Image
        // tab twice: once for the graph and once for the picture.
        calls.push_back("image " + orbisk::FormatGeneral(value));
    }
    std::optional<DataSelection> GetSelectionRow(int) const override { return row1; }
    void SetSelectionRow(const DataSelection& selection, int row) override
    {
        calls.push_back("row " + std::to_string(row) + " " + selection.phase);
    }
    void SetRowVisible(int row, bool visible) override
    {
        calls.push_back("visible " + std::to_string(row) + (visible ? " yes" : " no"));
    }
    void RequestFullRedraw() override {}
};

struct WatchedResultsTab final : IResultsTab
{
    // A real model gathers the results, so the tests can compare the lines it produces and not
    // just count calls.
    ResultsModel model;
    void AddAxisResults(int materialModel, const MaterialResults& results, int axis,
                        const CurveFitList& fits) override
    {
        model.AddAxisResults(materialModel, results, axis, "X", fits);
    }
    std::string GetResultsLines() const override { return model.GetResultsLines(); }
    TestResults GetResults() const override { return model.Panels(); }
    void RequestFullRedraw() override {}
};

// The tab view with Data at 0 and Image at 1, as the window makes it.
class WatchedTabView final : public CQuenmarkViewCore
{
public:
    WatchedTabView()
    {
        // m_ResultsTab keeps its -1, so the first ShowAxisResults creates the tab.
        m_DataTab = 0;
        m_ImageTab = 1;
    }
    IDataTab* GetDataView() const override { return data.get(); }
    IImageTab* GetImageView() const override { return image.get(); }
    IResultsTab* GetResultsView() const override { return results.get(); }

    std::unique_ptr<WatchedDataTab> data = std::make_unique<WatchedDataTab>();
    std::unique_ptr<WatchedImageTab> image = std::make_unique<WatchedImageTab>();
    // Stays null until CreateResultsTab runs, as the base class expects of GetResultsView.
    std::unique_ptr<WatchedResultsTab> results;
    int tabsCreated = 0;
    int active = 0;

protected:
    int CreateResultsTab() override
    {
        ++tabsCreated;
        results = std::make_unique<WatchedResultsTab>();
        // The next free index after Data at 0 and Image at 1. The base class stores it before
        // activating the tab, so the hook already recognizes 2 as Results.
        return 2;
    }
    void ActivateTab(int index) override
    {
        active = index;
        // Activating a tab runs the hook at once, so ShowAxisResults with activate set also sets
        // m_FromResults.
        OnActivateView(index);
    }
};

TEST(QuenmarkViewCoreTest, ImageToDataCarriesChannelRowAndTime)
{
    WatchedTabView view;
    view.image->row1 = MakeFilter(true, "1", "All", "Stretch", 1);
    view.OnActivateView(0);
    // Channel and row come before "plot", and the time comes last. The expected 2 is the Image
    // tab's time, not the Data tab's own 4.
    EXPECT_EQ(view.data->calls,
              (std::vector<std::string>{"select X Force (mN)", "row 1 Stretch", "plot", "time 2"}));
    // Without a current image time nothing is carried to the Data tab.
    view.data->calls.clear();
    // Only the time changes; the row is still set, so the empty list shows that the missing time
    // alone stops the copying.
    view.image->time = -1;
    view.OnActivateView(0);
    EXPECT_TRUE(view.data->calls.empty());
}

TEST(QuenmarkViewCoreTest, DataToImageCarriesEvenWithoutAnImageTime)
{
    WatchedTabView view;
    view.image->time = -1;
    // The selection is marked not visible, yet "visible 1 yes" is expected: the row is shown on
    // the Image tab whatever its own flag says.
    view.data->row1 = MakeFilter(false, "2", "1", "Hold", 2);
    view.OnActivateView(1);
    EXPECT_EQ(view.image->calls, (std::vector<std::string>{"select Time (S)", "row 1 Hold", "visible 1 yes",
                                                           "plot", "marker 4", "image 4"}));
    // A Data tab without a selection table carries channel and time only.
    view.image->calls.clear();
    // Without a row, both the row call and the visibility call drop out, while the plot is still
    // refreshed.
    view.data->row1.reset();
    view.OnActivateView(1);
    EXPECT_EQ(view.image->calls,
              (std::vector<std::string>{"select Time (S)", "plot", "marker 4", "image 4"}));
}

TEST(QuenmarkViewCoreTest, ComingFromResultsCarriesNothingOnce)
{
    WatchedTabView view;
    // Creates the Results tab without showing it, so the flag is still clear and the test
    // activates index 2 by hand.
    view.ShowAxisResults(kLinearElastic, {}, 0, {}, false);
    // Results -> Data: nothing; the next Data -> Image carries again.
    view.OnActivateView(2);
    EXPECT_TRUE(view.m_FromResults);
    // The Data tab clears the flag although it received nothing, which lets the following change
    // to Image carry values again.
    view.OnActivateView(0);
    EXPECT_TRUE(view.data->calls.empty());
    EXPECT_FALSE(view.m_FromResults);
    view.OnActivateView(1);
    EXPECT_FALSE(view.image->calls.empty());

    // Results -> Image: nothing and the flag stays, so Image -> Data does not carry either.
    view.image->calls.clear();
    view.OnActivateView(2);
    // The Image tab returns early and leaves the flag set, so it takes the next change to Data to
    // clear it.
    view.OnActivateView(1);
    EXPECT_TRUE(view.image->calls.empty());
    EXPECT_TRUE(view.m_FromResults);
    view.OnActivateView(0);
    EXPECT_TRUE(view.data->calls.empty());
    EXPECT_FALSE(view.m_FromResults);
}

TEST(QuenmarkViewCoreTest, OneResultsTabThatGathersTheAxes)
{
    WatchedTabView view;
    view.ShowAxisResults(kLinearElastic, {}, 0, {}, true);
    EXPECT_EQ(view.m_ResultsTab, 2);
    EXPECT_EQ(view.active, 2);
    EXPECT_TRUE(view.m_FromResults);
    // The second axis goes to the existing tab: tabsCreated stays 1 and the lines of both axes
    // appear, with the axis as the last number. As activate is false, the tab in front does not
    // change.
    view.ShowAxisResults(kLinearElastic, {}, 1, {}, false);
    EXPECT_EQ(view.tabsCreated, 1);
    EXPECT_EQ(view.results->GetResultsLines(), "RESULTS,0,0\nRESULTS,0,1\n");
    view.ShowDataTab();
    EXPECT_EQ(view.active, 0);
}

TEST(QuenmarkViewCoreTest, MissingTabsMakeTheHookDoNothing)
{
    WatchedTabView view;
    // The hook returns before it looks at the index when either tab is missing, so even the Data
    // tab that does exist gets no calls.
    view.image.reset();
    view.OnActivateView(0);
    EXPECT_TRUE(view.data->calls.empty());
}

} // namespace
} // namespace quenmark
