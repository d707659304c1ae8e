#pragma once

#include "brascot/core/command_state.h"
#include "brascot/core/dialog_launcher.h"
#include "brascot/core/view_layout.h"
#include "collections/multi_set_protocol.h"
#include "devices/controller_axis.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace orbisk {
class Collection;
class SettingsStore;
class SnapshotSettingsEditor;
class UiService;
} // namespace orbisk

namespace brascot {

// The name the program goes by: its main window's title and the title of its questions.
inline constexpr const char* kProgramName = "Torvanel";

class AppDialogs;
class AppWindows;
class CBrascotDoc;
class CollectNewFlow;
class DeferredCalls;
class DataOutputPrompt;
class GraphSettingsPrompt;
class HardwareSettingsPrompt;
class SetEditorLauncher;
class SetupPrompts;
class SpecimenPrompts;
class ReviewOpenings;
enum class ReviewKind;
class ReviewFrameTools;
class TemplateNamePrompt;
struct ProbedIdentity;

// The control program's application object: the program-wide state that more
// than one test document needs (camera sizes, toolbar sizes, dpi, the layout of
// a test's windows, the last controller probe, the log stem of the last new
// test), the profile, start-up and the commands that exist without a document.
// GUI-free: it reaches its windows through AppWindows, the user through
// UiService and the event loop's timers through DeferredCalls.
class CBrascotApp : public CommandTarget
{
public:
    CBrascotApp(orbisk::SettingsStore& profile, orbisk::UiService& ui, DeferredCalls& timers);
    ~CBrascotApp() override;

    // ---- start-up -------------------------------------------------------
    struct StartOptions
    {
        int splashMinimumMs = 2000; // the splash stays at least this long
    };
    // Reads the camera sizes, shows the splash at once and makes the main
    // frame behind it; once the splash's minimum has passed with the event loop
    // running, shows the frame maximised, hides the splash and raises the
    // process priority. No hardware is touched.
    // `done` gets false when start-up failed (the program ends).
    void InitInstance(AppWindows& windows, const StartOptions& options, std::function<void(bool)> done);
    AppWindows* Windows() const { return m_Windows; }

    // ---- profile: section "Settings" ---------------------------------------
    // The install root: the folder above the program's folder.
    std::filesystem::path GetRootFolder() const;
    // The hardware file beside the program, unless the command line named another.
    std::filesystem::path GetHardwareFilePath() const;
    void SetHardwareFilePath(std::filesystem::path file) { m_HardwareFile = std::move(file); }
    std::filesystem::path GetTemplateDir() const;    // "TemplateDir", else <root>/Templates
    std::filesystem::path GetTestWorkingDir() const; // "TestWorkingDir", else <root>/Data
    std::filesystem::path GetLastUsedDir() const;    // "LastUsedDir", else <root>/Data
    void SetLastUsedDir(const std::string& folder);
    void SetTemplateDir(const std::string& folder);
    void SetTestWorkingDir(const std::string& folder);
    std::string GetTestFilename() const; // "TestFilename", else "Test001"
    void SetTestFilename(const std::string& name);
    // The probed machine kind's remembered template: "TestTemplate" ("Demo"
    // when absent) or, for a micro-compression tester, "MicroTestTemplate"
    // ("MicroDemo"); "NotSpecified" when stored empty.
    std::string GetTestTemplate() const;
    void SetTestTemplate(const std::string& name);
    int GetFactoryAccess() const;
    void SetFactoryAccess(int value);
    void SetLastCameraWidth(int value);
    void SetLastCameraHeight(int value);
    void SetLastCamera2Width(int value);
    void SetLastCamera2Height(int value);
    void GetLastImageStrainRect(int& centreX, int& centreY, int& extentX, int& extentY) const;
    void SetLastImageStrainRect(int centreX, int centreY, int extentX, int extentY);
    // ---- profile: section "DataPreferences" ----------------------------------
    int GetDataFormat() const; // 0 writes the data table as ".xls", else ".csv"
    void SetDataFormat(int value);
    int GetImageQuality() const; // JPEG quality of saved test images
    void SetImageQuality(int value);
    int GetImageSubFolder() const; // non-zero: images go to the test's image folder
    void SetImageSubFolder(int value);

    orbisk::SettingsStore& Profile() const { return m_Profile; }
    orbisk::UiService& Ui() const { return m_Ui; }
    DeferredCalls& Timers() const { return m_Timers; }

    // ---- display ------------------------------------------------------------
    // Horizontal dpi of the display / 96, and whether it is 120 dpi or more.
    double GetDpiScale();
    bool IsLargeFonts();

    // ---- documents ------------------------------------------------------------
    // Opens a test file as a live test: a new document, its blank view first,
    // then the test's own views. `done` gets the open document, or null (the
    // failed document and its views are gone). The title is the file's name
    // unless given.
    void OpenDocumentFile(const std::filesystem::path& path, std::function<void(CBrascotDoc*)> done,
                          const std::string& title = {});
    // A test file named on the command line: it logs into its own folder's
    // Logs and runs as a test made by Collect New does (StartLiveTest).
    void OpenCommandLineFile(const std::filesystem::path& path, std::function<void(CBrascotDoc*)> done);
    // An opened test becomes the live test: the machine toolbar in place of
    // the review toolbar, and its worker started.
    void StartLiveTest(CBrascotDoc& document);
    // Closes every document without asking; `closed` runs once every closing
    // document is gone (its threads joined, its machine let go).
    void CloseAllDocuments(std::function<void()> closed = {});
    // The windows are going: every document goes first, its worker joined,
    // since a worker posts to the windows until then.
    void DetachWindows();
    // The last view of a document went: the document goes too. Its test is
    // stopped and its worker joined off the GUI thread under "Stopping...";
    // the document is destroyed on the GUI thread after.
    void OnDocumentViewsClosed(CBrascotDoc* document);
    std::vector<CBrascotDoc*> Documents() const;
    // Closed tests not yet gone: they may still hold the controller's port.
    bool DocumentsLeaving() const { return !m_LeavingDocuments.empty(); }
    // A new document with its blank view; null without windows.
    CBrascotDoc* NewDocument(const std::string& title);
    // A document that did not open goes with its views.
    void DiscardDocument(CBrascotDoc& document);

    // ---- layout of a test's windows ----------------------------------------
    // Computes the rectangles from the screen metrics and the test windows'
    // area (m_MainClientRect), and moves the windows of every open document
    // to them: whenever that area changes, the views are laid out anew.
    void LayoutViews();
    const ViewRects& Layout() const { return m_Layout; }
    // The rectangles of a test's windows, for its control panel: a
    // micro-compression test has no stage view (ComputeStagelessLayout).
    ViewRects LayoutFor(const CBrascotDoc& document) const;
    // The live windows of camera 1 and of the collection's second camera
    // belong to the test's windows; before they start, their rectangles are
    // where they first open.
    void DockVideoWindows(const orbisk::Collection& collection);
    void PlaceVideoWindows(const CBrascotDoc& document);
    // The sizes of the cameras a live test opened: the layout fits its video
    // windows to their pictures from now on, and the profile keeps them for
    // the next start.
    void CamerasOpened(int width, int height, int width2, int height2);

    // Takes (true) or releases (false) the five callback mutexes, in the order 1
    // to 5. Only the GUI thread, and never while it holds one of them.
    void LockCallbackMutexes(bool lock);

    // ---- commands -------------------------------------------------------------
    void UpdateCommands(CommandState& state) override;
    bool OnCommand(int id) override;
    // "Collect New"; `done` gets the opened test, or null. A second one while
    // the first runs is ignored, and so is one once the program is ending.
    void OnCollectNew(std::function<void(CBrascotDoc*)> done = {});
    // "Exit", the main window's close and a signal that asks the program to
    // end. A person's Exit (`ask`) while a test runs asks first whether to
    // stop it (No, the default, keeps it running); Yes stops it as Stop does
    // and the program ends once its report is answered. Otherwise it offers
    // each test's unsaved changes (SaveModified; Cancel goes on with the
    // program). A signal asks nothing: each test's edits not yet in its file
    // are written there. Then the modal windows end and long work comes to
    // its end, every test closes as Collect New closes it (a running test is
    // stopped and its files closed, its worker joined), and the event loop
    // ends. A request while one goes on adds nothing.
    void OnAppExit(bool ask = true);
    // Each open test's SaveModified; false when one of them stays open.
    bool SaveAllModified();
    // A person closes a window of a test: true when it may close now. While
    // the test runs it asks first (No keeps it running); on Yes the test is
    // stopped and all its windows close once its report is answered. The
    // last window a person sees (`lastWindow`) takes the test with it: its
    // unsaved changes are offered first (SaveModified; Cancel keeps it).
    bool MayCloseDocumentWindow(CBrascotDoc& document, bool lastWindow);
    void OnReviewProtocol();
    void OnAnalyzeAndReviewImages();
    void OnImportImages();
    void OnAppAbout();
    // Probes for the controller on a worker under a busy indicator and keeps
    // what it found in the members below; `done` gets -1 when nothing was
    // found, else 0, and whether Cancel was pressed.
    void ProbeController(std::function<void(int found, bool cancelled)> done);
    // The last probe as the new-test dialog sees it.
    ProbedIdentity ProbedIdentityOf() const;
    // The analysis program beside this one.
    std::filesystem::path GetAnalysisProgram() const;

    // ---- program-wide state -----------------------------------------------
    bool m_bDpiKnown = false;
    int m_nDpi = 96;
    bool m_bReviewOpened = false;
    // The area the test's windows share in the main window, from (0, 0).
    Rect m_MainClientRect;
    int m_LastCameraWidth = 2448;
    int m_LastCameraHeight = 2024;
    int m_LastCamera2Width = 1024;
    int m_LastCamera2Height = 768;
    int m_nLargeToolbarSize = 32;
    int m_nSmallToolbarSize = 24;
    bool m_bTwoCameraLayout = false;
    std::string m_LogStem;
    uint8_t m_ControllerType = 255;
    bool m_bControllerConnected = false;
    uint8_t m_SystemType = 255;
    uint8_t m_SystemSubType = 255;
    uint8_t m_SystemVariant = 255;
    // The kind of test the probed machine runs.
    int32_t m_CollectionType = orbisk::kBiaxialCollectionType;
    // The probed machine's own name where its codes give none.
    std::string m_ProductName;
    std::vector<orbisk::ControllerAxis> m_ProbedAxes;
    bool m_bNewBlankTest = false;
    std::mutex m_StatusTextMutex;
    std::mutex m_UiEventMutex;
    std::mutex m_ChartPointMutex;
    std::mutex m_ChartRestartMutex;
    std::mutex m_ChartDrawMutex;
    int m_nCloseWaitMs = 2000;
    // The dialogs behind "Save As Template" and "Graphs", set where they are
    // built; null while a command's dialog is not there (the command is off).
    TemplateNamePrompt* m_TemplateNamePrompt = nullptr;
    GraphSettingsPrompt* m_GraphSettingsPrompt = nullptr;
    // The dialogs behind "Hardware" and "Data Output"; null while not built.
    HardwareSettingsPrompt* m_HardwareSettingsPrompt = nullptr;
    DataOutputPrompt* m_DataOutputPrompt = nullptr;
    // The dialogs of the Specimen menu; null while not built.
    SpecimenPrompts* m_SpecimenPrompts = nullptr;
    // The small set-up dialogs of a test; null while not built.
    SetupPrompts* m_SetupPrompts = nullptr;
    // The Snap Images dialog of the micro-compression tester's manual
    // control; null while not built (Snap Images then saves nothing).
    orbisk::SnapshotSettingsEditor* m_SnapshotEditor = nullptr;
    // The set editors behind the stage view's "Edit Set"; null until they are built.
    SetEditorLauncher* m_SetEditorLauncher = nullptr;
    // The dialogs of the application's commands, and the openings of stored
    // tests for review; null while not built (their commands are off).
    AppDialogs* m_Dialogs = nullptr;
    ReviewOpenings* m_ReviewOpenings = nullptr;
    // The dialogs of the machine commands, registered as they are built.
    DialogLauncher m_MachineDialogs;
    // The main frame's zoom box, picture file dialog and review tools; null while not built.
    ReviewFrameTools* m_ReviewFrameTools = nullptr;

private:
    void FinishStartup(std::function<void(bool)> done);
    // A stored test that cannot be opened for the review is told, and
    // whatever is open stays open: true then.
    bool RefusedForReview(const std::filesystem::path& test, ReviewKind review);
    // Exit from here on asks nothing more.
    void FinishExit();
    // The open test whose run is under way; null for none.
    CBrascotDoc* RunningDocument() const;
    // The next step of Exit, again a little later while a modal window or
    // long work is in the way.
    void ContinueExit();
    // Moves the document's windows to the rectangles and fits the review zoom.
    void ApplyLayout(CBrascotDoc& document);
    void DetectDisplayDpi();
    std::filesystem::path FolderOrRoot(const char* key, const char* rootChild) const;
    const char* TestTemplateKey() const;

    orbisk::SettingsStore& m_Profile;
    orbisk::UiService& m_Ui;
    DeferredCalls& m_Timers;
    AppWindows* m_Windows = nullptr;
    LayoutMetrics m_LayoutMetrics;
    ViewRects m_Layout;
    std::vector<std::unique_ptr<CBrascotDoc>> m_Documents;
    std::vector<std::unique_ptr<CBrascotDoc>> m_LeavingDocuments;
    std::vector<std::function<void()>> m_WhenDocumentsClosed;
    std::unique_ptr<CollectNewFlow> m_CollectNew;
    bool m_bExiting = false;
    // Exit waits for a stopped test's report.
    bool m_bExitAfterRun = false;
    std::filesystem::path m_HardwareFile; // empty: beside the program
};

// Raises the process to an above-normal scheduling priority; best effort, a
// refusal is logged once.
void RaiseProcessPriority();

} // namespace brascot
