#pragma once

#include "brascot/core/chart_feed.h"
#include "brascot/core/command_state.h"
#include "brascot/core/control_panel_layout.h"
#include "brascot/core/gated_ui_service.h"
#include "brascot/core/specimen_dimension_model.h"
#include "brascot/core/ui_event_queue.h"
#include "collections/multi_set_protocol.h"
#include "controls/core/shared_log_edit.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace orbisk {
class BusyRunner;
class ChartSettings;
class CollectVeltraneBiaxial;
class CollectVeltraneTamplor;
class Collection;
class vtController;
} // namespace orbisk

namespace brascot {

class CBrascotApp;
class CBrascotReview;
class DocumentViews;
class GuiCallGate;
class DataOutputPrompt;
class GraphSettingsModel;
class HardwareSettingsPrompt;
class SimulatedMicroRig;

// Where "Save As Template" writes: the dialog "Save Test As Template" answers
// it; nothing when the user cancels.
struct TemplateChoice
{
    std::filesystem::path folder;
    std::string name;
};
class TemplateNamePrompt
{
public:
    virtual ~TemplateNamePrompt() = default;
    virtual std::optional<TemplateChoice> Ask() = 0;
};

// The "Graph Settings" dialog over the first three charts of a test: true on
// OK, when it has written its choices into the charts (GraphSettingsModel::Apply)
// with `changed` telling whether anything differs from their values at opening.
class GraphSettingsPrompt
{
public:
    virtual ~GraphSettingsPrompt() = default;
    virtual bool Ask(GraphSettingsModel& model, bool& changed) = 0;
};

// The control panel template of a machine: the generic panel on a planar
// biaxial system whatever its axes, else by axis count (three axes: the
// three-axis panel on a Torvanel with options, else the artery panel); 0 for
// none.
int ControlPanelTemplate(int systemType, int axisCount);

// The question before a running test is closed by Exit or a window's close:
// Yes stops it (its report follows) and closes it or ends the program.
std::string StopRunningTestQuestion(bool exiting);

// The question "Execute" asks when the test folder's drive has less than 300 MB
// (decimal, rounded down) free; empty with enough room.
std::string LowDriveSpaceQuestion(std::uintmax_t availableBytes);

// The document of one window group (a live test, or a stored test opened for
// protocol or image review): it owns the test's collection, opens the test's
// views through DocumentViews and answers the commands of its menus. GUI-free.
class CBrascotDoc : public CommandTarget
{
public:
    CBrascotDoc(CBrascotApp& app, DocumentViews& views, orbisk::BusyRunner& busy);
    ~CBrascotDoc() override;
    CBrascotDoc(const CBrascotDoc&) = delete;
    CBrascotDoc& operator=(const CBrascotDoc&) = delete;

    // Opens a test file as a live test. The hardware steps (port detection,
    // connection, initialisation) run off the GUI thread under a busy indicator;
    // the views are made afterwards on the GUI thread. `done` gets whether the
    // document is open; on false its views are gone.
    void OnOpenDocument(const std::filesystem::path& path, std::function<void(bool)> done);
    // Writes the test as shown to `path`: the stage view's sets and sizes (as
    // Save As Template takes them) and the whole collection, once the
    // property view's pages accept their fields. False when refused or, with
    // a message naming the file, when it could not be written (the earlier
    // file stays). Not while a run starts or runs: the file holds what runs.
    // Nor over a test whose folder holds a run's data: its file records how
    // that run was made, and edits are offered to a template instead.
    bool OnSaveDocument(const std::filesystem::path& path);
    // A program ending without asking (a signal): the edits not yet in the
    // test file are written there as Save writes them, no question asked and
    // a failure only logged. A test whose run starts or runs keeps its file.
    // A protocol review, or a test whose folder holds a run's data, never
    // rewrites the stored test, which records what ran: its edits become a
    // new template of the template folder instead.
    void SaveEditsWithoutAsking();
    // Asks for a name and writes the template as the person sees the test
    // (the stage view's sets and sizes). Only a template written leaves
    // nothing unsaved; one that could not be written is told.
    void OnSaveAsTemplate(TemplateNamePrompt& prompt);
    void OnGraphs(GraphSettingsPrompt* prompt);
    // "Hardware": the "Hardware Settings" sheet, with the manual-control loop
    // held while it is open (released however it closes).
    void OnHardwareSettings(HardwareSettingsPrompt* prompt);
    // "Data Output": the dialog; afterwards, however it closed, the test's
    // data format is the dialog's.
    void OnDataOutput(DataOutputPrompt* prompt);
    // The stage view shows the heater's set point again.
    void RefreshStageViewSetPoint();

    // ---- review of stored tests, on a fresh document; no device is touched ----
    // The test's protocol in the stage view: 1, or 0 when the file or its
    // collection could not be read.
    int OpenForProtocolReview(const std::filesystem::path& path);
    // The test's images, data and tracking sets in the review browser and
    // image view; false when the file or its collection could not be read.
    bool OpenForImageReview(const std::filesystem::path& path);
    // Image files (full paths) reviewed without a test: 1, or 0 when the
    // first cannot be read.
    int OpenImportedImages(std::vector<std::string> paths);
    // The axis table of a test recorded with a second-generation controller.
    void LoadAxisInfoLog(const std::filesystem::path& path);
    // The camera size the layout fits the review zoom to, from an image's header.
    void ReadFirstImageSize(const std::string& imagePath);
    // The image review's state and commands; null outside an image review.
    CBrascotReview* GetReview() const { return m_Review.get(); }
    bool m_bImportedImages = false;

    // Starts the live test: the collection reports to the document, and a
    // worker initialises the hardware and runs the collection's set-up, whose
    // manual-control loop carries out the panels' jogs and keeps their
    // readouts fresh until the test starts or the document goes. A failed
    // initialisation says "Exiting..." and ends the program. GUI thread, once.
    void StartTestThread();
    // "Execute" (GUI thread): the checks before the test starts, each with its
    // message, in order; then the start request that ends the manual-control
    // loop, after which the worker runs the test.
    void OnExecute();
    // "Stop" (GUI thread): only asks the run to stop; the worker, on which the
    // run then returns, ends the test and goes back to manual control.
    void OnStop();
    // The last step before the test runs, on the worker once the operator's
    // Execute ended manual control: a failed link or no stage view refuses;
    // then, on the GUI thread while the worker waits, the stage's sequence
    // with the run checks, the dimensions reminder, the run state, the test
    // file and the chart axes fitted to the protocol with their series
    // cleared. 1 when the test may run; -1 sends it back to manual control
    // (also once the document is closing).
    int32_t PrepareTestStart();
    // The end-of-test box for the collection's stop reason, on the worker:
    // "Save Template" saves the protocol as a template (on the GUI thread)
    // and shows the box again; true when the operator chose "Start a New
    // Test", which runs Collect New 100 ms later, once. A test being closed
    // (StopThenClose) is offered no new test.
    bool ShowEndOfTestReport(int32_t stopReason, const std::string& why = {});
    // Whether the protocol or the machine's settings changed since the test
    // was loaded; once found, the collection keeps it until a template saves it.
    bool HasUnsavedChanges();
    // The mark of the window title (GUI thread): HasUnsavedChanges, looked at
    // only while the test is not opening and no run starts or runs (the
    // opening's and the run's threads then set the machine's settings and
    // the parameters); meanwhile the last answer.
    bool IsModified();
    // Before a test closes (GUI thread): changes not saved as a template are
    // offered to be saved (Yes, the default, asks for the template's name
    // again until one is saved) or let go (No); false when Cancel keeps the
    // test open. A protocol review asks the same before its edits go (the
    // stored test itself is never rewritten). An image review, and a test
    // whose run is starting or under way (its test file holds the protocol,
    // its report offers the template), ask nothing.
    bool SaveModified();
    // Opened for protocol review: the stage view shows the stored test's sets, no machine.
    bool IsProtocolReview() const;
    // The protocol or a setting was changed outside a command (the stage
    // view's sets, repeats and sizes): the title takes its mark at once.
    void SetModifiedFlag();

    // Whether the test's run is under way: from its pre-start step until the
    // run has returned on the worker. Any thread.
    bool IsRunning() const { return m_bRunUnderWay; }
    // A person closes the running test (Exit, the main window's or the test's
    // window's close): the question, as Stop would end it, whose default
    // keeps the test running; true for Yes. GUI thread.
    bool ConfirmStopToClose(bool exiting);
    // The test is stopped as Stop stops it and `then` runs on the GUI thread
    // once its run has ended and its report has been answered (at once when
    // that is past); the report then offers no new test. GUI thread.
    void StopThenClose(std::function<void()> then);
    bool IsStoppingToClose() const { return m_bStopToClose; }

    // Closing, GUI thread: a run is stopped, the worker's loops end, questions
    // get their default answers and nothing more reaches the views. Then
    // JoinWorker, off the GUI thread; the destructor does both when still due.
    void BeginClose();
    // Any thread but the worker's; two callers wait for one join.
    void JoinWorker();
    bool HasWorker();

    // Opens a view of template `index` (index < 1 opens nothing); a chart view
    // takes the next chart number. false when nothing opened.
    bool OpenViewFromTemplate(int index, const orbisk::ChartSettings* chart = nullptr);
    // The control panels' log; any thread. The lines reach the panels on the
    // GUI thread, in order, none dropped.
    void ShowStatusText(const std::string& text);
    // A readout or status code of the collection, its devices or cameras; any
    // thread. The command flags ('4', '5', '6') are set in order; the readouts
    // reach the control panels on the GUI thread, the newest of each code.
    void OnCollectionUiEvent(std::string text, int code);
    static void DocUiEventCallback(std::string text, int code, void* userData);
    // The collection's chart points, series restarts and draws, by chart
    // number; any thread.
    static void DocChartPointCallback(int32_t chartNumber, int32_t series, double x, double y,
                                      void* userData);
    static void DocChartRestartCallback(int32_t chartNumber, int32_t series, void* userData);
    static void DocChartDrawCallback(int32_t chartNumber, int32_t series, void* userData);
    // The chart views as the collection's threads reach them; the views
    // attach themselves as they open.
    const std::shared_ptr<ChartFeed>& Charts() const { return m_Charts; }

    // ---- jog requests and machine queries (GUI thread) ---------------------
    // Jogs channel `code` (4 to 7) at `speed` (0 stops) in `direction` (1
    // outward); paired motors move mirrored unless `independent`. False when
    // the controller refused the request for now (a stop or the test start is
    // still pending): the caller posts a stop again until it is taken. Other
    // codes, or no biaxial collection: nothing, true.
    [[nodiscard]] bool Jog(int code, int speed, uint8_t direction, uint8_t independent);
    // Jogs axis 1 when `motor` is non-zero, else axis 0; false as for Jog.
    [[nodiscard]] bool JogAxis(int motor, int speed, uint8_t direction, uint8_t independent);
    orbisk::Collection* GetCollection() const { return m_pCollection.get(); }
    // The micro-compression collection of the test; null for any other.
    orbisk::CollectVeltraneTamplor* GetMicroCollection() const;
    // The simulated rig the hardware file named; null on a real machine.
    SimulatedMicroRig* GetSimulatedRig() const { return m_SimulatedRig.get(); }
    // Takes the collection of the test (a test opened elsewhere, the tests).
    void SetCollection(std::unique_ptr<orbisk::Collection> collection);
    orbisk::vtController* GetController() const;
    // The machine as the control panels lay themselves out for it; while the
    // machine connects, as it was read before the connect began.
    PanelMachine GetPanelMachine() const;
    // The control panel's template: by the controller's system type and axis
    // count (ControlPanelTemplate); the planar biaxial one on the
    // micro-compression tester, which has none of its own; 0 for none. While
    // the machine connects, as it was before the connect began.
    int GetPanelTemplate() const;
    // The least height at which the test's control panel stays stacked in
    // its column with smaller parts (CompactPanelHeight); kTallPanelHeight
    // without a panel.
    int GetPanelCompactHeight() const;
    // The controller's axes for the biaxial collection (2 without a
    // controller); 2 for any other collection or none.
    int GetAxisCount() const;
    bool AllowsCompressionTestModes() const;
    bool ControllerHasNoHeater() const;
    // Whether a measured temperature lies outside the tolerance around the
    // heater's set point (with warnings on, firmware 1300 or later and a
    // heater); records the answer in m_bTemperatureOutOfTolerance.
    bool CheckTemperatureWarning(float temperature);
    const std::filesystem::path& GetPathName() const { return m_PathName; }
    const std::string& GetTitle() const { return m_Title; }
    void SetTitle(std::string title) { m_Title = std::move(title); }

    void UpdateCommands(CommandState& state) override;
    bool OnCommand(int id) override;

    // Machine command flags.
    bool m_bZeroLoadEnabled = false;
    bool m_bResetEnabled = false;
    bool m_bPositionCalEnabled = false;
    bool m_bMoveToCentreEnabled = false;
    bool m_bMoveToSizeEnabled = false;
    bool m_bMoveToLoadEnabled = false;
    bool m_bSystemCalEnabled = false;
    // Run-state flags.
    bool m_bExecuteEnabled = false;
    bool m_bReviewProtocolEnabled = true;
    bool m_bStopEnabled = false;
    bool m_bCollectNewEnabled = true;
    bool m_bSignConventionAllowed = false;
    bool m_bRunFullSequence = true;
    bool m_bTemperatureOutOfTolerance = false;
    int m_nNextChartNumber = 1;
    int m_nOpenMode = -1; // 0 live test, 1 protocol review (and while opening), 2 image review
    // Opened to run on the machine (not for a review), already while it opens.
    bool m_bOpenedForTest = false;
    std::array<double, 2> m_dZoom{1.0, 1.0};
    std::array<double, 2> m_dPrevZoom{1.0, 1.0};
    // Sets copied or cut from the stage view of a live test, for Paste.
    std::vector<orbisk::ProtocolSet> m_SetClipboard;
    // The specimen as the operator described it; this test only.
    SpecimenRecord m_SpecimenDimensions;
    // The template Collect New copied into this test; empty for a blank test
    // and for a test opened any other way.
    std::filesystem::path m_MadeFromTemplate;

    // <test folder>/Logs/<test name><suffix>; empty without a collection.
    std::filesystem::path LogFilePath(const std::string& suffix) const;
    // The image scale (pixels per um) for the analysis program, six
    // significant digits and no line end; nothing outside 1e-7 to 1e7.
    // Empty when written, else what the operator is told.
    std::string SaveImageScaleLog(float scale);
    // The image scale log as a tool opening on it now reads it, so that the
    // tool asks before it replaces a scale saved elsewhere meanwhile.
    controls::SharedLogEdit ImageScaleLogEdit() const;
    // How the specimen logs (image scale, dimensions) reach the disk; the
    // system's write unless set (see orbisk::WriteWholeFile).
    void SetFileWriteFunction(orbisk::FileWriteFunction write) { m_FileWrite = std::move(write); }

private:
    struct OpenResult;
    bool ConnectAndCheck(OpenResult& result);
    // A micro-compression test needs no controller: its simulated rig is
    // built, or its devices find their ports. Worker thread.
    bool ConnectMicroCompression(orbisk::CollectVeltraneTamplor& micro);
    // Execute of a micro-compression test: the checks, then the end of
    // manual control, after which its set-up asks PrepareTestStart.
    void OnExecuteMicroCompression(orbisk::CollectVeltraneTamplor& micro);
    // The jog of a control panel's channel on the micro-compression rig: the
    // vertical channels (6, 7) move the compression axis, the others the shear axis.
    void JogMicroCompression(orbisk::CollectVeltraneTamplor& micro, int channel, int speed,
                             uint8_t direction);
    // "There are Less than ... Free Drive Space": true when the drive has room
    // or the operator goes on all the same.
    bool ConfirmDriveSpace();
    void FinishOpen(int loaded, OpenResult& result, bool cancelled, std::function<void(bool)> done);
    // The collection of a stored test without its hardware: 1; else -2 (no
    // hardware file) or 0, each told to the user.
    int LoadCollectionForReview(const std::filesystem::path& path, bool protocolReview);
    // Image review mode with its browser and image view open.
    void StartImageReview();
    void ShowReviewImages();
    static void LogToStatus(std::string message, void* userData);
    void ReceiveUiEvent(const UiEventQueue::Event& event);
    void RunWorkerThread();
    // Sets the run-state flags on the GUI thread.
    void PostRunState(bool execute, bool stop, bool collectNew);
    // Copy, Cut and Paste of a live test's sets.
    void OnEditCommand(int id);
    // The hardware is up: the stage view learns the controller, the protocol
    // is fitted to the machine, and Execute is offered.
    void HardwareReady();
    // The stage view shows the run's state (its editing held back while running).
    void PostStageRunState(bool running);
    // After a test: the machine's commands again, on the GUI thread.
    void PostMachineCommands();
    // Worker: runs `work` on the GUI thread and waits for its answer; -1
    // without running it once the document is closing.
    int RunOnGuiThread(std::function<int()> work);
    // PrepareTestStart's part on the GUI thread.
    int32_t PrepareTestStartOnGuiThread();
    // The soft range limits of a biaxial test that hold no value, a line
    // each naming its axis and limit; empty when all of them hold one.
    std::string RangeLimitFaultsText();
    // The test file's text as the collection would write it now.
    void RememberTestFileText();
    void MarkChangesSaved();
    // A signal ends the program over a test whose file must stay, with
    // changes: they are written as a new template named after the test and
    // `nameSuffix` ("<test> review edits", numbered on when taken); `changes`
    // names them in the log.
    void KeepEditsAsTemplate(const std::string& nameSuffix, const std::string& changes);
    static constexpr int kMaxKeptEdits = 999;
    // The test's folder holds the data of a run of it.
    bool HoldsRunData() const;
    // Not while a run starts or runs, nor while the machine is being readied
    // (the worker then fits the protocol to it).
    bool MaySaveTestFile() const;
    // A start refused before it began: the test is back as before Execute
    // (Execute offered, Stop not, Collect New again); -1.
    int32_t RefuseTestStart();
    // "Please specify specimen dimensions" and the dimensions dialog, when the
    // test asks for them and the record lacks what its shape needs.
    void RemindOfSpecimenDimensions();
    class RunSteps;
    // "Comments" and "Dimensions" of the Specimen menu.
    void OnSpecimenCommand(int id);
    // "Sign Convention": the signs of the axes, or on a Sylvaran system its
    // physical setup, whose change is written to the controller and ends the
    // program.
    void OnSignConvention();
    void ChangeSylvaranSetup(int mode);
    // "Strain From Image" of the Settings menu: the tracking rectangle's colour
    // and the start-up message, kept by the live video and the profile.
    void OnStrainFromImageSettings();
    // Execute outside the temperature tolerance: the operator's Yes; the
    // warnings of the test and of its template turned off when asked.
    bool ConfirmExecuteOutsideTemperatureTolerance();
    // Tests made later from this test's template start without the warning;
    // a template that is unknown or cannot be changed is told.
    void TurnTemplateTemperatureWarningsOff();
    // Execute with strain control from image tracking: the markers placed and
    // checked with the operator; true on "Proceed with Test".
    bool SetUpStrainControl(orbisk::CollectVeltraneBiaxial& collection);
    // Execute on a test whose folder holds a run already: the operator runs
    // it in a new test folder (the default), replaces the earlier run or does
    // not run it; true when the run may start.
    bool ConfirmRunFolder();
    // The test goes on in a new test folder of that name: its file, logs and
    // title follow; false (told) when the folder could not be made.
    bool MoveToTestFolder(const std::filesystem::path& folder, const std::string& name);

    // What the panels read of the machine, live from the collection and its controller.
    struct PanelFacts
    {
        int panelTemplate = 0;
        PanelMachine machine;
    };
    PanelFacts ReadPanelFacts() const;

    CBrascotApp& m_App;
    DocumentViews& m_Views;
    orbisk::BusyRunner& m_Busy;
    // Declared before the collection: the rig's devices outlive its use of them.
    std::unique_ptr<SimulatedMicroRig> m_SimulatedRig;
    std::unique_ptr<orbisk::Collection> m_pCollection;
    // The panels' facts while the open's worker connects the machine: the
    // worker replaces the controller's axis table and device list meanwhile,
    // and the windows are laid out again (on a resize) from these instead.
    std::optional<PanelFacts> m_PanelFactsWhileConnecting;
    std::unique_ptr<CBrascotReview> m_Review;
    std::filesystem::path m_PathName;
    std::string m_Title;
    std::shared_ptr<UiEventQueue> m_Events;
    std::shared_ptr<ChartFeed> m_Charts = std::make_shared<ChartFeed>();
    std::shared_ptr<GuiCallGate> m_GuiCalls;
    GatedUiService m_Ui;
    orbisk::FileWriteFunction m_FileWrite;
    std::atomic<bool> m_bClosing{false};
    bool m_bModifiedShown = false;
    // What the test file holds as far as this document knows: the text of
    // its last load, save or run. GUI thread.
    std::string m_TestFileText;
    // Closing asked while the test ran: what follows the run's report, and
    // whether the last run's report has been answered.
    std::mutex m_AfterRunLock;
    std::function<void()> m_AfterRun;
    bool m_bRunReported = false;
    bool m_bStopToClose = false; // GUI thread
    std::atomic<bool> m_bRunUnderWay{false};
    std::mutex m_WorkerLock;
    std::thread m_Worker;
};

// The main window's title: the program's name, and the active test's title
// with a star while it has unsaved changes (empty: no active test).
std::string FrameTitle(const std::string& documentTitle, bool modified);

} // namespace brascot
