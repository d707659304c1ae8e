#pragma once

#include "images/image_rect.h"
#include "quenmark/core/chart_filter.h"
#include "quenmark/core/data_view_layout.h"
#include "quenmark/core/layout_preferences.h"
#include "quenmark/core/axis_panel_data.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace controls {
class TreeStepItem;
}

// What the test window's tabs offer the tab view, the document and the
// application: the Data and Image tabs (subsystems 12 and 13) and the Results
// tab. The application and the tab view reach them only through these.
namespace quenmark {

// One row of a tab's chart-filter table (row 0 holds the titles).
using DataSelection = ChartFilter;

// The axis panels of a test's Results tab, copied for a comparison.
using TestResults = std::vector<AxisPanelData>;
// The tests a comparison starts from, by test name (byte-wise ascending).
using ComparableTestMap = std::map<std::string, TestResults>;

class IDataTab
{
public:
    virtual ~IDataTab() = default;
    // The channel a graph shows on its x axis.
    virtual std::string GetGraphChannelName(int graph) const = 0;
    // Selects a channel by name in the first graph's choice.
    virtual void SelectGraphChannel(const std::string& name) = 0;
    // Plots every graph again with its selected channels.
    virtual void OnAxisSelChange() = 0;
    // The time of the current-point marker; -1 without one.
    virtual double GetCurrentTime() const = 0;
    virtual void SetCurrentTime(double time) = 0;
    // A row of its data selection table; none while the tab has no such table.
    virtual std::optional<DataSelection> GetSelectionRow(int row) const = 0;
    virtual void SetSelectionRow(const DataSelection& selection, int row) = 0;
    // Lays itself out afresh and repaints.
    virtual void RequestFullRedraw() = 0;

    // Its line of the layout file ("DATALAYOUT,<graphs>") and its lines of
    // the analysis template (FILTER, CURVEFIT, AXIS).
    virtual std::string GetLayoutLine() const = 0;
    virtual std::string GetAnalysisLines() const = 0;
    // Takes the graph count of a layout; a layout without one changes nothing.
    virtual void ApplyLayoutPreferences(const LayoutPreferences& layout) = 0;
    // Takes a saved set-up: filters, curve fits and axis pairs (nothing
    // without an axis pair).
    virtual void ApplyLayout(const DataViewLayout& layout) = 0;
};

class IImageTab
{
public:
    virtual ~IImageTab() = default;
    // The time of its current image; -1 without one.
    virtual double GetCurrentTime() const = 0;
    virtual std::string GetGraphChannelName() const = 0;
    virtual void SelectGraphChannel(const std::string& name) = 0;
    virtual void OnAxisSelChange() = 0;
    virtual void SetGraphMarkerTime(double time) = 0;
    // Selects the image taken nearest to the time.
    virtual void SelectImageAtTime(double time) = 0;
    virtual std::optional<DataSelection> GetSelectionRow(int row) const = 0;
    virtual void SetSelectionRow(const DataSelection& selection, int row) = 0;
    virtual void SetRowVisible(int row, bool visible) = 0;
    virtual void RequestFullRedraw() = 0;

    // What the test document asks of the image tree, the tracking-set list
    // and the image window. A tab without them answers that nothing is
    // selected and ignores the requests.
    //
    // The tracking set selected in its list: name (empty) and index (-1).
    virtual std::string GetSelectedTrackingSetName() const { return {}; }
    virtual int GetSelectedTrackingSetIndex() const { return -1; }
    // Appends a tracking set to its list, selects it and shows the current
    // image's result of it.
    virtual void AddTrackingSet(const std::string& /*name*/) {}
    // The images of the tree's multi-selection, ascending, and their items.
    virtual std::vector<int> GetSelectedImageIndices() const { return {}; }
    virtual std::vector<controls::TreeStepItem*> GetSelectedImageItems() const { return {}; }
    // The rubber-band rectangle over the image, image pixels.
    virtual orbisk::ImageRect GetImageSelectionRect() const { return {}; }
    virtual void SelectImageInTree(int /*index*/) {}
    virtual void SelectImageRangeInTree(int /*first*/, int /*last*/) {}
    virtual void SelectTreeItem(controls::TreeStepItem* /*item*/) {}
    // Repaints the image window at once.
    virtual void RedrawImageWindow() {}

    // Its lines of the layout file (image arrangement and overlays); a tab
    // without them writes none.
    virtual std::string GetLayoutLines() const { return {}; }
    // Takes the arrangement and overlays of a layout that sets a graph count.
    virtual void ApplyLayoutPreferences(const LayoutPreferences& /*layout*/) {}
};

class IResultsTab
{
public:
    virtual ~IResultsTab() = default;
    // One axis's material results and chosen curve fits, as the material
    // modelling hands them over.
    virtual void AddAxisResults(int model, const MaterialResults& results, int axis,
                                const CurveFitList& fits) = 0;
    // The "RESULTS," lines of its axis panels, for the analysis template.
    virtual std::string GetResultsLines() const = 0;
    virtual TestResults GetResults() const = 0;
    virtual void RequestFullRedraw() = 0;
};

} // namespace quenmark
