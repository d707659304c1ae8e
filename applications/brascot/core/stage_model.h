#pragma once

#include "brascot/core/document_views.h"
#include "brascot/core/set_editor_launcher.h"
#include "collections/multi_set_protocol.h"
#include "controls/core/report_list_model.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orbisk {
class Collection;
class CollectVeltraneBiaxial;
class UiService;
class vtController;
} // namespace orbisk

namespace brascot {

// The stage view's window timer: the once-a-second countdown while a test runs.
class StageTimer
{
public:
    virtual ~StageTimer() = default;
    virtual void Start(int periodMs) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
};

// The time group's heading: the sequence's total time, and while a run goes
// on the time it has left.
constexpr const char* kTotalTimeLabel = "Total Time";
constexpr const char* kTimeRemainingLabel = "Est. Time Remaining";

// What the stage view's controls show, besides the set list.
struct StageControls
{
    std::string sizeLabel = "Specified Size (um)  X Y";
    std::string sizeXText = "0";
    std::string sizeYText = "0";
    bool sizeXVisible = true;
    bool sizeYVisible = true;
    std::string setPointLabel = "Set Point (\u00B0C)";
    std::string setPointText = "0.0";
    bool setPointVisible = true;
    std::string primarySign = "Pull +";
    std::string rotateSign = "Pull +";
    std::string primaryHeading = "Test Mode";
    std::string rotateHeading = "Test Mode";
    bool primarySignVisible = true;
    bool rotateSignVisible = true;
    bool signGroupVisible = true;
    std::string repeatsText = "1";
    bool repeatsVisible = false;
    std::string timeLabel = kTotalTimeLabel;
    std::string timeText = "00:00:00";
    bool stiffnessChecked = false;
    bool stiffnessVisible = false;
    // Off while a test runs: the set buttons, sizes, set point, signs and stiffness.
    bool editingEnabled = true;
    bool editSetEnabled = false;
    // While a test runs the repeats field shows the pass and takes no input.
    bool repeatsReadOnly = false;
};

// Where the stage view sits and how large the display's fonts are: the list's
// columns are scaled to fill it.
struct StageGeometry
{
    int stageWidth = 800;
    bool largeFonts = false;
    double dpiScale = 1.0;
};

// Colours of the run's progress in the set list (0x00BBGGRR).
constexpr controls::ColorRef kStageHighlight = 0x91D9B8; // RGB(184, 217, 145)
constexpr controls::ColorRef kStagePlain = 0xFFFFFF;

// The test-sequence editor of a live test and, while it runs, its progress:
// a copy of the collection's protocol shown one set a row, edited by the set
// buttons, the set editors and the clipboard, and handed back to the
// collection only by ApplySequence. GUI-free; the window shows Controls() and
// List() and hands its edits and clicks here. GUI thread only.
class StageModel : public StageSequence
{
public:
    // `calibrate` runs the document's stiffness compensation calibration;
    // `openHardwareSettings` its hardware settings sheet, which the set
    // editors offer for a lower camera resolution (empty: no sheet);
    // `editors` may be null (no set editor yet).
    StageModel(orbisk::Collection& collection, orbisk::UiService& ui, StageTimer& timer,
               SetEditorLauncher* editors, std::function<void()> calibrate,
               std::function<void()> openHardwareSettings = {});

    // A live test asks before its sets run with magnitudes whose unit changed
    // (set before InitialUpdate); a review only shows them.
    void SetLiveTest(bool live) { m_LiveTest = live; }
    // Controls and list changed: the window shows them again.
    void SetChangedListener(std::function<void()> listener) { m_Changed = std::move(listener); }
    // The sequence or a field the test keeps was edited: the collection's
    // unsaved-changes flag is up and the listener tells the test's title.
    void SetModifiedListener(std::function<void()> listener) { m_Modified = std::move(listener); }
    const StageControls& Controls() const { return m_Controls; }
    controls::ReportListModel& List() { return m_List; }
    const orbisk::MultiSetProtocol& Protocol() const { return m_Protocol; }
    int AxisCount() const { return m_Axes; }

    // Columns, controls by machine, the protocol fitted to the controller and
    // copied, sizes, set point, stiffness switch and sign convention.
    void InitialUpdate(const StageGeometry& geometry);
    // The list's columns scaled to fill a stage view of the geometry's width,
    // as the window is laid out again.
    void FitColumns(const StageGeometry& geometry);
    // The list's column spec with its widths for an axis count and scale.
    static std::string ColumnSpec(int axisCount, double scale);
    static std::vector<int> ColumnWidths(int axisCount, double scale);
    static double ColumnScale(const StageGeometry& geometry);

    // ---- the window's fields as the user types them: a changed text marks
    // the test changed at once, before the field is left, so a close or a
    // signal that comes first still finds the edit.
    void SetSizeText(int axis, const std::string& text);
    void SetRepeatsText(const std::string& text);

    // ---- buttons and the list
    void OnEditSet();
    void OnDeleteSet();
    void OnInsertAbove();
    void OnInsertBelow();
    void OnStiffness(bool on);
    void OnRepeatsKillFocus();
    // A row action of the list: the Delete key deletes, a double click edits;
    // nothing while running.
    void OnRowAction(int code);
    void OnTimer();
    // Whether "Edit Set" can run an editor on this machine.
    bool CanEditSets() const;

    // ---- what the document calls (StageSequence), here all on the GUI thread
    int ApplySequence(bool validate) override;
    void ApplySequenceQuietly() override;
    int ReadSpecifiedSize() override;
    void CopySelectedSets(std::vector<orbisk::ProtocolSet>& target) override;
    void CutSelectedSets(std::vector<orbisk::ProtocolSet>& target) override;
    void PasteSets(const std::vector<orbisk::ProtocolSet>& source) override;
    void StopProgressTimer() override;
    void RefreshSignConvention() override;
    void RefreshStiffnessCheck() override;
    void RefreshSetPoint() override;
    void ShowProgress(const std::string& text) override;
    void SetRunState(bool running) override;
    void ShowRepeatsForController() override;
    void ReloadSets() override;
    bool IsRunning() const { return m_Running; }

    // ---- rules
    // Makes a set runnable on the controller's axes: a mode or unit an axis
    // cannot do becomes displacement (or force) in the axis's own unit.
    void FitSetToController(orbisk::ProtocolSet& set) const;
    // Fits every set of the collection. A magnitude kept under another unit
    // or mode means something else ("10 %" of the specimen's size run as
    // "10 mm"): a live test asks, and unless the operator keeps them those
    // magnitudes become 0, so the axis does not move until the set is edited.
    void FitSetsToController();
    // Counts trailing digits up ("Set9" -> "Set10"), else appends "_2", until
    // no set of the copy has the name; "" stays.
    std::string MakeUniqueSetName(const std::string& name) const;
    // "hh:mm:ss", negative as 0, hours without a bound.
    static std::string TimeText(int64_t seconds);
    // The repeat count of a text: 1 for anything but a whole number of at least 1.
    static uint32_t ParseRepeats(const std::string& text, bool& valid);

private:
    void Changed() const;
    // The size field of an axis in um; nothing, with why, for one that reads as no size.
    std::optional<double> TypedSizeUm(int axis, std::string& why) const;
    orbisk::vtController* Controller() const;
    bool IsSecondGeneration() const;
    void FillRow(int row);
    void UpdateTotalTime();
    void ShowTime();
    // The run's highlights, counts and countdown give way to the edited sequence.
    void ClearProgress();
    void MarkModified();
    void CheckStrainFromImage();
    bool RefuseAtMaximum(int newSets);
    void InsertCopy(int at, int from, bool fit);
    int StiffnessCheckFails();
    int CameraRateRefused();
    int ProgressColumn(int phase, int axis) const;
    double LoadScale(int axis) const;

    orbisk::Collection& m_Collection;
    orbisk::CollectVeltraneBiaxial* m_Biaxial;
    orbisk::UiService& m_Ui;
    StageTimer& m_Timer;
    SetEditorLauncher* m_Editors;
    std::function<void()> m_Calibrate;
    std::function<void()> m_OpenHardwareSettings;
    std::function<void()> m_Changed;
    std::function<void()> m_Modified;
    bool m_LiveTest = false;

    orbisk::MultiSetProtocol m_Protocol;
    controls::ReportListModel m_List;
    StageControls m_Controls;
    int m_Axes = 2;
    int m_SizeUnit = 1; // AxisUnitCode: 1 um, 4 mm
    int64_t m_SecondsShown = 0;
    int64_t m_ShownSet = -1;
    int64_t m_ShownCycle = -1;
    int64_t m_ShownPhase = -1;
    int64_t m_ShownRepeat = 0;
    bool m_Running = false;
};

} // namespace brascot
