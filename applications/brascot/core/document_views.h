#pragma once

#include "brascot/core/machine_reach.h"
#include "brascot/core/view_layout.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace orbisk {
class ChartSettings;
struct ProtocolSet;
} // namespace orbisk

namespace brascot {

class CBrascotDoc;

// The stage view as the document reaches it: the edited test sequence gets to
// the collection only through ApplySequence. The GUI thread unless said otherwise.
class StageSequence
{
public:
    virtual ~StageSequence() = default;
    // Hands the edited sequence to the collection; with `validate` after the run
    // checks. Negative: refused (the view has shown why).
    virtual int ApplySequence(bool validate) = 0;
    // Hands the edited sequence to the collection asking nothing, for a
    // program that ends without asking: no check, no message, and a size
    // field that reads as no size keeps the collection's size. Nothing while
    // a test runs.
    virtual void ApplySequenceQuietly() = 0;
    // Stores the size fields as the collection's specified sizes; -1 (shown,
    // naming the field and why) when a field holds no number, one below 0 or
    // one beyond kMaxSpecifiedSizeUm.
    virtual int ReadSpecifiedSize() = 0;
    // The edit commands of a live test, on the document's set clipboard.
    virtual void CopySelectedSets(std::vector<orbisk::ProtocolSet>& target) = 0;
    virtual void CutSelectedSets(std::vector<orbisk::ProtocolSet>& target) = 0;
    virtual void PasteSets(const std::vector<orbisk::ProtocolSet>& source) = 0;
    virtual void StopProgressTimer() = 0;
    // The sign texts, the stiffness switch and the set point as the machine has them now.
    virtual void RefreshSignConvention() = 0;
    virtual void RefreshStiffnessCheck() = 0;
    virtual void RefreshSetPoint() = 0;
    // Any thread (queued to the GUI thread): the run's progress text ("phase
    // cycle set repeat"), the run state, the second generation's repeats
    // field, and the sets again from the collection's protocol.
    virtual void ShowProgress(const std::string& text) = 0;
    virtual void SetRunState(bool running) = 0;
    virtual void ShowRepeatsForController() = 0;
    virtual void ReloadSets() = 0;
};

// What a document asks of its windows. The Qt side opens CChildFrames with the
// registered views; tests record the requests.
class DocumentViews
{
public:
    virtual ~DocumentViews() = default;

    // Opens a frame with the view of template `index` (1..10) for the document.
    // `chart` and `chartNumber` are those of a chart view (template 3), else
    // null and 0. false when nothing was opened (no view for the index).
    virtual bool OpenView(CBrascotDoc& document, int index, const orbisk::ChartSettings* chart,
                          int chartNumber) = 0;
    // Closes every view of the document.
    virtual void CloseViews(CBrascotDoc& document) = 0;
    // Whether the document has a view of template `index` open.
    virtual bool HasView(CBrascotDoc& document, int index) = 0;
    // Moves the document's frames to their rectangles (the two-axis, three-axis
    // and artery panels keep their place) and lets its views repaint.
    virtual void ApplyLayout(CBrascotDoc& document, const ViewRects& rects) = 0;
    // The chart view of a chart number applies its chart definition to its axes.
    virtual void UpdateChartAxes(CBrascotDoc& document, int chartNumber,
                                 const orbisk::ChartSettings& chart) = 0;
    // The chart view of a chart number empties its series.
    virtual void ClearChartSeries(CBrascotDoc& document, int chartNumber) = 0;
    // Runs `work` on the GUI thread later; any thread may call it.
    virtual void PostToGuiThread(std::function<void()> work) = 0;
    // Every control panel of the document appends the text to its log (in the
    // order one-axis, artery, two-axis, generic, three-axis); the status bar
    // shows it. GUI thread.
    virtual void AppendLog(CBrascotDoc& document, const std::string& text) = 0;
    // Every control panel of the document shows the readout (same order). GUI thread.
    virtual void ShowReadout(CBrascotDoc& document, int code, const std::string& text) = 0;
    // The document's command flags changed: menus and toolbars follow. GUI thread.
    virtual void CommandsChanged(CBrascotDoc& document) = 0;
    // The document's stage view; null when it has none.
    virtual StageSequence* FindStageView(CBrascotDoc& document) = 0;
    // Every page of the document's property view accepts its fields before the
    // document is saved; true when it has no such view.
    virtual bool ValidatePropertyPages(CBrascotDoc& document) = 0;
};

} // namespace brascot
