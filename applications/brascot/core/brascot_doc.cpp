/*
 * Carries one test from opening its file, through the run, to its end report and closing. The
 * opening loads the file on the caller's thread and connects the machine on a busy runner;
 * StartTestThread then starts one worker that runs the test and afterwards the manual control. The
 * worker does not touch windows itself: it posts updates to the event queue, or waits for an
 * answer through the GUI call gate. Command flags and settings belong to the GUI thread, while the
 * handover at the end of a run is guarded by its own lock. On closing, the queue, charts, gate and
 * questions are shut first, then the worker is joined, and only then is the collection destroyed.
 */
#include "brascot/core/brascot_doc.h"

#include "brascot/core/app_windows.h"
#include "brascot/core/brascot_app.h"
#include "brascot/core/brascot_review.h"
#include "brascot/core/command_ids.h"
#include "brascot/core/controller_hold.h"
#include "brascot/core/data_output_settings.h"
#include "brascot/core/deferred_calls.h"
#include "brascot/core/doc_templates.h"
#include "brascot/core/document_views.h"
#include "brascot/core/end_of_test_report.h"
#include "brascot/core/graph_settings_model.h"
#include "brascot/core/gui_call_gate.h"
#include "brascot/core/hardware_sheet.h"
#include "brascot/core/machine_commands.h"
#include "brascot/core/micro_commands.h"
#include "brascot/core/panel_readouts.h"
#include "brascot/core/range_limits_model.h"
#include "brascot/core/run_files.h"
#include "brascot/core/simulated_micro_rig.h"
#include "brascot/core/template_hardware_fit.h"
#include "cameras/camera.h"
#include "collections/axis_output_columns.h"
#include "collections/chart_settings.h"
#include "collections/collect_veltrane_biaxial.h"
#include "collections/collect_veltrane_tamplor.h"
#include "collections/collection.h"
#include "collections/collection_file.h"
#include "collections/test_run.h"
#include "devices/controller_system.h"
#include "devices/device_type.h"
#include "devices/gen2/vt_gen2.h"
#include "devices/vt_controller.h"
#include "platform/busy_runner.h"
#include "platform/message_log.h"
#include "platform/ui_service.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <system_error>

namespace brascot {
namespace {

const char* const kHardwareMissing =
    "ERROR\nCannot load or find file: Hardware.ini\n\nHardware.ini must be located in "
    "the same\nDirectory as this Brascot executable\n";
const char* const kNoController = "ERROR\nNo controller in Hardware.ini\n";
const char* const kModesNotSupported =
    "ERROR\nTest Modes contained in this template\nAre not supported by your "
    "system\n\nPlease contact Veltrane technical support for more information.\n";

constexpr const char* kRangeLimitsWhere =
    "\nRange Limits can be changed by selecting\nRange Limits from the Settings menu\n";
// Compared with whole decimal megabytes, a million bytes each, since the byte count is divided by
// 1000000 and truncated first.
constexpr std::uintmax_t kLowDriveSpaceMb = 300;
// The character '1', not the number 1: ReceiveUiEvent compares it with the integer code of a
// readout.
constexpr int kProgressCode = '1';

} // namespace

// An empty result means there is nothing to ask, and ConfirmDriveSpace relies on that. With
// 299,999,999 bytes the division gives 299 and the question is asked; with 300,000,000 it gives
// 300 and the text stays empty.
std::string LowDriveSpaceQuestion(std::uintmax_t availableBytes)
{
    const std::uintmax_t megabytes = availableBytes / 1000000;
    if (megabytes >= kLowDriveSpaceMb)
        return {};
    return "There are Less than " + std::to_string(megabytes) +
           "MB Free Drive Space\nIn the Current Data Directory\n\nAre you sure you want to Execute the "
           "test?\n";
}

std::string StopRunningTestQuestion(bool exiting)
{
    return std::string("A test is running.\n\n") +
           (exiting ? "Stop the test and exit the program?" : "Stop the test and close it?") +
           "\n\nYes stops it as Stop does, shows its end report and keeps the data it wrote.\nNo keeps "
           "it running.";
}

// The system type is looked at before the axis count, so a Pryllox system gets its one panel
// whatever its axes. Only three axes need the type again. A count outside 1 to 3 gives 0, which
// stands for no template.
int ControlPanelTemplate(int systemType, int axisCount)
{
    if (systemType == orbisk::kSystemPryllox)
        return kMessageView;
    switch (axisCount) {
    case 1:
        return kMessageViewUni;
    case 2:
        return kMessageView2Axis;
    case 3:
        return systemType == orbisk::kSystemTorvanelPlus ? kMessageView3Axis : kMessageViewArtery;
    default:
        return 0;
    }
}

// What the worker found out, handed to the GUI thread.
struct CBrascotDoc::OpenResult
{
    // Set once the machine was reached, even if a later check refuses the test. The completion
    // handler disconnects on a failed or cancelled open only when this is set.
    bool connected = false;
    bool signConventionAllowed = false;
    bool twoCameraLayout = false;
    // Set when the controller was connected but could not be initialized. The worker only notes
    // it; the completion handler then tells the operator and quits the program, unless the opening
    // was cancelled.
    bool exitProgram = false;
};

// Both the queue and the gate reach the GUI thread through the same views, which must outlive the
// document because they are captured by reference. The queue's receiver captures this document, so
// the queue has to be closed before the document goes; BeginClose does that.
CBrascotDoc::CBrascotDoc(CBrascotApp& app, DocumentViews& views, orbisk::BusyRunner& busy)
    : m_App(app), m_Views(views), m_Busy(busy),
      m_Events(UiEventQueue::Create(
          [&views](std::function<void()> work) { views.PostToGuiThread(std::move(work)); },
          [this](const UiEventQueue::Event& event) { ReceiveUiEvent(event); })),
      m_GuiCalls(GuiCallGate::Create(
          [&views](std::function<void()> work) { views.PostToGuiThread(std::move(work)); })),
      m_Ui(app.Ui())
{
}

// The order matters. BeginClose frees a worker that waits for an answer or runs manual control;
// without it the join could wait forever. The collection goes only after the join, since the
// worker uses it up to its last step.
CBrascotDoc::~CBrascotDoc()
{
    BeginClose();
    JoinWorker();
    // The collection's destructor stops and closes the hardware.
    m_pCollection.reset();
    // The next test opens its own log file.
    orbisk::MessageLog::Destroy();
}

// Can be called more than once: the exchange lets only the first call through, so the destructor
// may repeat a close that was begun earlier. It asks the worker to end but does not wait for it;
// JoinWorker does the waiting.
void CBrascotDoc::BeginClose()
{
    if (m_bClosing.exchange(true))
        return;
    // Nothing queued for the views arrives after this, and a question the
    // worker asks from now on is answered at once.
    m_Events->Close();
    m_Charts->Close();
    m_GuiCalls->Close();
    m_Ui.Close();
    // At most one of the two casts succeeds, as a collection is either a biaxial or a
    // micro-compression one here. With no collection both give null and nothing is aborted.
    if (auto* biaxial = dynamic_cast<orbisk::CollectVeltraneBiaxial*>(m_pCollection.get());
        biaxial != nullptr)
        biaxial->Abort();
    if (orbisk::CollectVeltraneTamplor* micro = GetMicroCollection())
        micro->Abort();
}

// Must not be called on the worker itself, since a thread cannot join itself. After the join the
// thread is no longer joinable, so a second call returns at once.
void CBrascotDoc::JoinWorker()
{
    std::lock_guard<std::mutex> lock(m_WorkerLock);
    if (m_Worker.joinable())
        m_Worker.join();
}

// A thread stays joinable after its function has returned, until it is joined. This therefore
// stays true for a worker that has already finished, and StartTestThread will not start a second
// one beside it.
bool CBrascotDoc::HasWorker()
{
    std::lock_guard<std::mutex> lock(m_WorkerLock);
    return m_Worker.joinable();
}

void CBrascotDoc::SetCollection(std::unique_ptr<orbisk::Collection> collection)
{
    m_pCollection = std::move(collection);
}

orbisk::vtController* CBrascotDoc::GetController() const
{
    return m_pCollection ? m_pCollection->GetController() : nullptr;
}

// Two axes is the answer without a collection and for every type but the biaxial one, so callers
// get a usable count before a test is loaded.
int CBrascotDoc::GetAxisCount() const
{
    if (!m_pCollection || m_pCollection->m_Type != orbisk::kBiaxialCollectionType)
        return 2;
    return m_pCollection->GetAxisCount();
}

bool CBrascotDoc::AllowsCompressionTestModes() const
{
    const orbisk::vtController* controller = GetController();
    return controller != nullptr && controller->m_AllowCompressionTestModes;
}

bool CBrascotDoc::ControllerHasNoHeater() const
{
    const orbisk::vtController* controller = GetController();
    return controller != nullptr && controller->m_NoHeater;
}

// The flag is cleared first, so each early return leaves it false, in step with the result. A
// controller comes only from a collection, which is why the collection's parameters can be read
// below without another check.
bool CBrascotDoc::CheckTemperatureWarning(float temperature)
{
    m_bTemperatureOutOfTolerance = false;
    const orbisk::vtController* controller = GetController();
    if (controller == nullptr || controller->m_FirmwareRevision < 1300 || controller->m_NoHeater)
        return false;
    // A machine without a sensor reads none ("NC"): there is nothing to warn of.
    if (!PanelReadouts::IsTemperature(temperature))
        return false;
    const orbisk::CollectionParameters& parameters = m_pCollection->m_Parameters;
    // Single precision, as the tolerance is kept: 37.5 is not outside 37.0 +- 0.5.
    const float setPoint = static_cast<float>(controller->m_TemperatureSetPoint);
    // The comparison is strict and works both ways: with a set point of 37.0 and a threshold of
    // 0.5, 37.6 and 36.4 warn while 37.5 and 36.5 do not.
    if (parameters.m_TemperatureWarnings &&
        std::fabs(setPoint - temperature) > parameters.m_TemperatureThreshold) {
        m_bTemperatureOutOfTolerance = true;
        return true;
    }
    return false;
}

// False comes only from a biaxial machine that did not take the request. Where there is nothing to
// jog, or the code lies outside 4 to 7, the answer is true, so a caller cannot read true as proof
// that something moves.
bool CBrascotDoc::Jog(int code, int speed, uint8_t direction, uint8_t independent)
{
    if (orbisk::CollectVeltraneTamplor* micro = GetMicroCollection()) {
        JogMicroCompression(*micro, code, speed, direction);
        return true;
    }
    auto* biaxial = dynamic_cast<orbisk::CollectVeltraneBiaxial*>(m_pCollection.get());
    if (biaxial == nullptr || code < 4 || code > 7)
        return true;
    // The collection takes the opposite sense of the caller's flag: any non-zero independent value
    // is passed on as 0, and 0 as 1.
    return biaxial->RequestJog(code, speed, direction, independent != 0 ? 0 : 1);
}

// Works like Jog but names the motor directly, without the range check on a code. A
// micro-compression test also ends in the plain true here, as only the biaxial cast is tried.
bool CBrascotDoc::JogAxis(int motor, int speed, uint8_t direction, uint8_t independent)
{
    auto* biaxial = dynamic_cast<orbisk::CollectVeltraneBiaxial*>(m_pCollection.get());
    if (biaxial == nullptr)
        return true;
    return biaxial->RequestJogAxis(motor, speed, direction, independent != 0 ? 0 : 1);
}

// Goes through the event queue, so the worker and the log callback may call it; the text reaches
// the views when the GUI thread takes the event.
void CBrascotDoc::ShowStatusText(const std::string& text)
{
    m_Events->PostLog(text);
}

// Sorts what the collection reports by how it must reach the GUI thread. The two set-up
// calibrations block the calling thread until their dialog is done, other commands and flags are
// queued as updates, and whatever is left is a readout for the panels.
void CBrascotDoc::OnCollectionUiEvent(std::string text, int code)
{
    if (code == orbisk::kUiCalibrateStiffnessInSetup) {
        // The set-up waits for the dialog: no manual-control loop runs meanwhile.
        RunOnGuiThread([this] {
            MachineCommands(*this, m_App, m_Views).OpenSetupCompensation();
            return 0;
        });
        return;
    }
    if (code == kUiCalibrateLoadCell) {
        // The set-up waits for the dialog, as for the compensation above.
        RunOnGuiThread([this] {
            MachineCommands(*this, m_App, m_Views).OpenSetupLoadCellCalibration();
            return 0;
        });
        return;
    }
    if (code == orbisk::kUiCalibrateStiffness) {
        // As the operator's "System Compensation" command, with its checks.
        m_Events->PostUpdate([this] { MachineCommands(*this, m_App, m_Views).Run(ID_SYSTEM_COMPENSATION); });
        return;
    }
    // These codes change the document's command flags, which the GUI thread owns. The change is
    // therefore queued together with the refresh of the commands, so that the windows show it at
    // once.
    if (PanelReadouts::IsCommandFlagCode(code)) {
        // The text is moved into the queued work. The return below keeps the emptied string from
        // being posted as a readout as well.
        m_Events->PostUpdate([this, code, text = std::move(text)] {
            PanelReadouts::ApplyCommandFlag(code, text, *this);
            m_Views.CommandsChanged(*this);
        });
        return;
    }
    m_Events->PostReadout(code, std::move(text));
}

// The callback carries no type: userData must be the document that StartTestThread registered, as
// the cast is not checked. The chart callbacks and LogToStatus below depend on the same rule.
void CBrascotDoc::DocUiEventCallback(std::string text, int code, void* userData)
{
    static_cast<CBrascotDoc*>(userData)->OnCollectionUiEvent(std::move(text), code);
}

void CBrascotDoc::DocChartPointCallback(int32_t chartNumber, int32_t series, double x, double y,
                                        void* userData)
{
    // Chart points go straight to the chart store on the calling thread and do not pass through
    // the event queue.
    static_cast<CBrascotDoc*>(userData)->m_Charts->AddPoint(chartNumber, series, x, y);
}

void CBrascotDoc::DocChartRestartCallback(int32_t chartNumber, int32_t series, void* userData)
{
    static_cast<CBrascotDoc*>(userData)->m_Charts->ClearSeriesToLastPoint(chartNumber, series);
}

void CBrascotDoc::DocChartDrawCallback(int32_t chartNumber, int32_t series, void* userData)
{
    static_cast<CBrascotDoc*>(userData)->m_Charts->DrawNewPoints(chartNumber, series);
}

// Runs on the GUI thread, where the queue delivers its events, so it may touch the views directly.
// Progress is dropped when the test has no stage view.
void CBrascotDoc::ReceiveUiEvent(const UiEventQueue::Event& event)
{
    switch (event.kind) {
    case UiEventQueue::Event::Kind::Readout:
        // The run's progress goes to the stage view, the newest only as any readout.
        if (event.code == kProgressCode) {
            if (StageSequence* stage = m_Views.FindStageView(*this))
                stage->ShowProgress(event.text);
        } else {
            m_Views.ShowReadout(*this, event.code, event.text);
        }
        break;
    case UiEventQueue::Event::Kind::Log:
        m_Views.AppendLog(*this, event.text);
        break;
    case UiEventQueue::Event::Kind::Update:
        event.update();
        break;
    }
}

// Registered with the message log while a test opens. The log keeps this document's address, so
// the destructor destroys the log along with the document.
void CBrascotDoc::LogToStatus(std::string message, void* userData)
{
    static_cast<CBrascotDoc*>(userData)->ShowStatusText(message);
}

// Each way out calls done once: directly when the file cannot be loaded, otherwise from the
// completion handler or FinishOpen. The function returns while the machine is still connecting, so
// a caller must wait for done before it uses the test.
void CBrascotDoc::OnOpenDocument(const std::filesystem::path& path, std::function<void(bool)> done)
{
    // Stays 1 until StartTestThread sets it to 0. Until then UpdateCommands keeps Execute, Stop
    // and the editing of sets off, and IsModified does not compare settings.
    m_nOpenMode = 1;
    m_bOpenedForTest = true;
    m_PathName = path;
    if (m_Title.empty())
        m_Title = path.filename().string();
    // Only tries whether the file can be opened for reading; the stream is a temporary and is
    // closed again before the load.
    if (!std::ifstream(path)) {
        done(false);
        return;
    }
    orbisk::CollectionFile file;
    std::string token;
    int loaded = 0;
    // A new blank test takes its chart units and its extra output columns from the axes found on
    // the machine, one pair of position and load units for each axis. An existing test keeps what
    // its file says.
    if (m_App.m_bNewBlankTest) {
        std::vector<orbisk::ChartAxisUnits> units;
        for (const orbisk::ControllerAxis& axis : m_App.m_ProbedAxes)
            units.push_back({orbisk::ControllerAxisPositionUnit(axis), orbisk::ControllerAxisLoadUnit(axis)});
        loaded = file.Load(m_pCollection, m_App.GetHardwareFilePath(), path, token, true, units);
        if (m_pCollection)
            orbisk::AppendAxisOutputColumns(m_App.m_ProbedAxes, m_pCollection->m_Parameters);
    } else {
        loaded = file.Load(m_pCollection, m_App.GetHardwareFilePath(), path, token, false);
    }
    if (loaded == -2) {
        if (AppWindows* windows = m_App.Windows())
            windows->Beep();
        m_App.Ui().MessageBox(kHardwareMissing, "", orbisk::MB_ICONERROR);
        done(false);
        return;
    }
    // What the file could not give as written is told before anything else.
    if (const std::string findings = file.GetFindingsMessage(); !findings.empty())
        m_App.Ui().MessageBox(findings, "Test File",
                              loaded == 1 ? orbisk::MB_ICONWARNING : orbisk::MB_ICONERROR);
    // A load can fail and still leave a collection. Only without one does the opening end here;
    // with one it goes on, so that FinishOpen can open the panel and report the error there.
    if (!m_pCollection) {
        done(false);
        return;
    }
    // The collection asks through the document's own service, not the application's. BeginClose
    // closes that service, which is what frees a collection waiting for an answer.
    m_pCollection->SetUiService(&m_Ui);
    // A test opened again keeps what was told about its specimen: a micro
    // test's set in % runs from that size.
    m_SpecimenDimensions = ReadSpecimenDimensionsLog(LogFilePath("_Dimensions.log"));

    // Shared because the worker writes it and the completion handler reads it later, after this
    // function has returned and its locals are gone.
    auto result = std::make_shared<OpenResult>();
    // Taken before the worker starts to change the controller, and dropped as soon as the
    // completion handler runs.
    m_PanelFactsWhileConnecting = ReadPanelFacts();
    m_Busy.Run(
        "Connecting to the machine...",
        [this, loaded, result](const std::atomic<bool>& cancel) {
            // A cancel that comes after a successful connection also ends here. The connected mark
            // is already set by then, so the completion handler lets the machine go.
            if (!ConnectAndCheck(*result) || cancel)
                return false;
            if (loaded == 0)
                return true; // reported on the GUI thread, after the panel
            // Done before the document is shown, so the stage view opened in FinishOpen gets the
            // protocol with its Y axis already cleared.
            if (m_pCollection->m_Type == orbisk::kBiaxialCollectionType && orbisk::vtController::IsTorvanel())
                m_pCollection->m_Protocol.ClearYAxis();
            // A finished test keeps the log of its run: the next run's log is
            // opened once Execute has chosen where that run goes.
            if (HasEarlierRun(m_pCollection->m_TestFolder, m_pCollection->m_TestName))
                orbisk::MessageLog::GetInstance()->SetCallback(&CBrascotDoc::LogToStatus, this);
            else
                orbisk::MessageLog::Open(m_App.m_LogStem, &CBrascotDoc::LogToStatus, this);
            // Only a Gen2 controller has this step. It follows the opening of the log, so the log
            // callback is already in place while the controller initializes.
            if (auto* gen2 = dynamic_cast<orbisk::vtGen2*>(GetController());
                gen2 != nullptr && gen2->InitializeController() == -1) {
                result->exitProgram = true;
                return false;
            }
            return true;
        },
        [this, loaded, result, done = std::move(done)](bool ok, bool cancelled) mutable {
            m_PanelFactsWhileConnecting.reset();
            if (!ok || cancelled) {
                if (orbisk::vtController* controller = GetController();
                    controller != nullptr && result->connected)
                    controller->Disconnect();
                if (result->exitProgram && !cancelled) {
                    m_App.Ui().MessageBox("Exiting...", "", orbisk::MB_OK);
                    if (AppWindows* windows = m_App.Windows())
                        windows->QuitLater(0);
                }
                done(false);
                return;
            }
            FinishOpen(loaded, *result, cancelled, std::move(done));
        });
}

// Runs on the busy runner's thread, not the GUI thread. False refuses the opening; the result may
// still say connected, and the caller then has to disconnect.
bool CBrascotDoc::ConnectAndCheck(OpenResult& result)
{
    if (orbisk::CollectVeltraneTamplor* micro = GetMicroCollection()) {
        result.connected = ConnectMicroCompression(*micro);
        return result.connected;
    }
    // The ports are detected before the controller is used, as the connection below needs them.
    m_pCollection->DetectDevicePorts();
    orbisk::vtController* controller = GetController();
    if (controller == nullptr) {
        m_App.Ui().MessageBox(kNoController, "", orbisk::MB_ICONERROR);
        return false;
    }
    if (controller->GetDeviceType() == orbisk::kDeviceVtGen2) {
        if (static_cast<orbisk::vtGen2*>(controller)->OpenConnection() == -1)
            return false;
    } else if (controller->GetDeviceType() == orbisk::kDeviceVtVirtual) {
        controller->Connect();
    }
    // Set ahead of the test mode check: a template refused below has already reached the machine,
    // which must then be disconnected.
    result.connected = true;
    // A first axis with a negative direction is a compression test. On a machine that does not
    // allow those modes the template is refused, not altered.
    if (!controller->m_AllowCompressionTestModes && controller->GetAxisDirection(0) < 0) {
        m_App.Ui().MessageBox(kModesNotSupported, "", orbisk::MB_ICONERROR);
        return false;
    }
    result.signConventionAllowed = controller->m_AllowCompressionTestModes;
    // A Sylvaran system gets the two-camera layout and may always change the sign convention,
    // whatever the controller's own setting says.
    if (orbisk::vtController::IsSylvaran()) {
        result.twoCameraLayout = true;
        result.signConventionAllowed = true;
    }
    return true;
}

// The GUI half of the opening, run after the machine was reached. The panel is opened before the
// load result is looked at, so that the error text of a failed load has a view to appear in.
void CBrascotDoc::FinishOpen(int loaded, OpenResult& result, bool, std::function<void(bool)> done)
{
    m_bSignConventionAllowed = result.signConventionAllowed;
    // Only switched on here: a test without the two-camera layout leaves the application's setting
    // as it was.
    if (result.twoCameraLayout)
        m_App.m_bTwoCameraLayout = true;
    m_App.LayoutViews();
    OpenViewFromTemplate(GetPanelTemplate());
    if (loaded == 0) {
        if (AppWindows* windows = m_App.Windows())
            windows->Beep();
        ShowStatusText("Error Loading Collection\n");
        // Such a document never runs: its views go with it.
        m_Views.CloseViews(*this);
        done(false);
        return;
    }
    if (m_pCollection->m_Type == orbisk::kBiaxialCollectionType)
        OpenViewFromTemplate(kStageView);
    // Keeps the test file's text as it stands now. SaveEditsWithoutAsking compares with it later
    // and rewrites the file only if the text differs.
    RememberTestFileText();
    if (const std::string faults = RangeLimitFaultsText(); !faults.empty())
        m_App.Ui().MessageBox("This test's soft range limits hold no value:\n" + faults + kRangeLimitsWhere,
                              "Range Limits", orbisk::MB_OK | orbisk::MB_ICONWARNING);
    done(true);
}

// Returns one fault per text line, or an empty string when there is none or the test is not
// biaxial. The opening only warns with it, while OnExecute refuses to run.
std::string CBrascotDoc::RangeLimitFaultsText()
{
    const orbisk::vtController* controller = GetController();
    if (controller == nullptr || m_pCollection->m_Type != orbisk::kBiaxialCollectionType)
        return {};
    // As many axes as the Range Limits dialogs show.
    const int axes = std::clamp(GetAxisCount(), 1, 3);
    std::string text;
    for (const std::string& fault :
         RangeLimitsModel(m_pCollection->m_Parameters, *controller, axes, m_App.Ui()).Faults())
        text += fault + "\n";
    return text;
}

// Does nothing without a collection, on a closing document or when a worker exists, so a second
// call is harmless. The callbacks and chart views are set up before the thread starts, because the
// worker may use them from its first step.
void CBrascotDoc::StartTestThread()
{
    if (!m_pCollection || m_bClosing || HasWorker())
        return;
    m_bCollectNewEnabled = false;
    m_nOpenMode = 0;
    orbisk::Collection& collection = *m_pCollection;
    collection.SetUiCallback(&CBrascotDoc::DocUiEventCallback, this);
    collection.m_ChartPointCallback = &CBrascotDoc::DocChartPointCallback;
    collection.m_ChartPointUserData = this;
    collection.m_ChartRestartCallback = &CBrascotDoc::DocChartRestartCallback;
    collection.m_ChartRestartUserData = this;
    collection.m_ChartRedrawCallback = &CBrascotDoc::DocChartDrawCallback;
    collection.m_ChartRedrawUserData = this;
    // A chart view for every chart definition, numbered in key order from the next number.
    for (auto& [key, chart] : collection.m_Charts) {
        // The number is stored before the view opens, and OpenViewFromTemplate uses the same
        // counter. It moves the counter on only when the view did open.
        chart->m_ViewLinks[2] = m_nNextChartNumber;
        OpenViewFromTemplate(kChartView, chart.get());
    }
    collection.SetSnapshotEditor(m_App.m_SnapshotEditor);
    m_App.DockVideoWindows(collection);
    m_App.PlaceVideoWindows(*this);
    // Holds only briefly: the worker's first posted update turns Execute off again, and
    // HardwareReady turns it on once the machine is initialized.
    m_bExecuteEnabled = true;
    // Held while the thread object is assigned, as JoinWorker and HasWorker read it under the same
    // lock.
    std::lock_guard<std::mutex> lock(m_WorkerLock);
    m_Worker = std::thread([this] { RunWorkerThread(); });
}

// For the worker: the flags change later, on the GUI thread, and the three of them together, so
// the commands do not show a half-changed state.
void CBrascotDoc::PostRunState(bool execute, bool stop, bool collectNew)
{
    m_Events->PostUpdate([this, execute, stop, collectNew] {
        m_bExecuteEnabled = execute;
        m_bStopEnabled = stop;
        m_bCollectNewEnabled = collectNew;
        m_Views.CommandsChanged(*this);
    });
}

void CBrascotDoc::PostStageRunState(bool running)
{
    m_Events->PostUpdate([this, running] {
        if (StageSequence* stage = m_Views.FindStageView(*this))
            stage->SetRunState(running);
    });
}

// For the time after a run: the stage view leaves its run state and the commands that move or
// calibrate the machine become available. Both steps are queued, in this order.
void CBrascotDoc::PostMachineCommands()
{
    PostStageRunState(false);
    m_Events->PostUpdate([this] {
        for (bool* flag :
             {&m_bZeroLoadEnabled, &m_bResetEnabled, &m_bPositionCalEnabled, &m_bMoveToCentreEnabled,
              &m_bMoveToSizeEnabled, &m_bMoveToLoadEnabled, &m_bSystemCalEnabled})
            *flag = true;
        m_Views.CommandsChanged(*this);
    });
}

// The document's part of the run, on its worker.
class CBrascotDoc::RunSteps final : public orbisk::TestRunSteps
{
public:
    // Lives on the worker's stack for the length of the run and keeps only a reference, so the
    // document must outlive the run; the destructor's join sees to that.
    explicit RunSteps(CBrascotDoc& document) : m_Document(document) {}

    // False ends the run before it starts, for a document that began to close while the hardware
    // was being initialized.
    bool Initialized() override
    {
        m_Document.HardwareReady();
        return !m_Document.m_bClosing;
    }
    // A negative result refuses the start, and 1 lets the run begin.
    int32_t PreStart() override { return m_Document.PrepareTestStart(); }

private:
    CBrascotDoc& m_Document;
};

// The whole life of the worker: it initializes the machine, runs the test, shows the end report
// and then serves manual control until the document closes. It ends earlier if the hardware fails,
// the document closes, a new test is chosen or the link is lost.
void CBrascotDoc::RunWorkerThread()
{
    PostRunState(false, false, false);
    auto* biaxial = dynamic_cast<orbisk::CollectVeltraneBiaxial*>(m_pCollection.get());
    orbisk::CollectVeltraneTamplor* micro = GetMicroCollection();
    // Without the full sequence, or for another kind of collection, the worker ends after turning
    // the commands off. From here on exactly one of the two pointers is set, and the code below
    // relies on it when it picks between them.
    if (!m_bRunFullSequence || (biaxial == nullptr && micro == nullptr))
        return;
    RunSteps steps(*this);
    orbisk::TestRunEnd end = orbisk::TestRunEnd::NotStarted;
    if (biaxial != nullptr) {
        orbisk::TestRunOutput output;
        output.dataFileFormat = m_App.GetDataFormat();
        output.imageSaveQuality = m_App.GetImageQuality();
        output.imagesInSubFolder = m_App.GetImageSubFolder();
        end = orbisk::RunTest(*biaxial, output, steps);
    } else {
        end = orbisk::RunTest(*micro, steps);
    }
    m_bRunUnderWay = false;
    // The message box is answered before the collection is stopped and the quit is queued, so the
    // operator reads the reason while the window is still there.
    if (end == orbisk::TestRunEnd::NotInitialized) {
        // A controller whose link failed as it connected is named with its
        // port and fault before the program ends.
        const std::string why = biaxial != nullptr ? biaxial->GetStopReason() : micro->GetStopReason();
        m_Ui.MessageBox(why.empty() ? "Exiting..." : why + "\n\nExiting...", "Error", orbisk::MB_ICONWARNING);
        m_pCollection->Stop();
        m_Events->PostUpdate([this] {
            if (AppWindows* windows = m_App.Windows())
                windows->QuitLater(kExitHardwareFailed);
        });
        return;
    }
    // A closing document ends its worker here.
    if (m_bClosing)
        return;
    // Queued before the report is shown, so the commands already stand as after a run while the
    // operator reads it.
    m_Events->PostUpdate([this] {
        m_bReviewProtocolEnabled = true;
        m_bStopEnabled = false;
        m_bExecuteEnabled = false;
        m_bCollectNewEnabled = true;
        m_Views.CommandsChanged(*this);
    });
    // A machine whose link failed shows it in the panels, which take no more
    // of its values, and is not driven again: the test can only be closed. A
    // micro rig's run ends so only for a device it cannot go on without.
    const orbisk::vtController* controller = GetController();
    const bool linkLost =
        micro != nullptr ? micro->m_EndCode == orbisk::CollectVeltraneTamplor::kEndLinkFault
                         : controller != nullptr && controller->GetLinkFault() != orbisk::SerialFault::None;
    if (linkLost)
        m_Events->PostReadout(kReadoutLinkLost, "No link");
    // The test file now stands for what ran, edits after the run being new.
    m_Events->PostUpdate([this] { RememberTestFileText(); });
    const std::string why = biaxial != nullptr ? biaxial->GetStopReason() : micro->GetStopReason();
    const bool newTest = ShowEndOfTestReport(m_pCollection->m_EndCode, why);
    std::function<void()> afterRun;
    {
        // Marking the run as reported and taking the waiting function happen under one lock.
        // StopThenClose uses the same lock, so it either leaves its function in time to be taken
        // here or finds the mark and runs it itself; it is neither lost nor run twice.
        std::lock_guard<std::mutex> lock(m_AfterRunLock);
        m_bRunReported = true;
        afterRun = std::move(m_AfterRun);
    }
    if (afterRun) {
        // Closed once its report was answered: the machine is let go with it.
        m_Events->PostUpdate(std::move(afterRun));
        return;
    }
    // With a new test on its way, or no link left, the machine gets neither its commands nor the
    // manual control loop, and the worker ends.
    if (newTest || linkLost)
        return;
    PostMachineCommands();
    // The operator can still jog the machine until the document closes.
    if (biaxial != nullptr)
        biaxial->RunManualControl();
    else
        micro->RunManualControlAfterTest();
}

// Runs on the worker once the machine is initialized, and ends by turning Execute on. Everything
// that concerns windows is queued, in the order written here.
void CBrascotDoc::HardwareReady()
{
    // The sizes of the first two cameras present (in key order), for the
    // layout of their video windows.
    std::array<std::array<int, 2>, 2> sizes{};
    size_t found = 0;
    // Entries that stand for no camera are skipped and do not use up a place. With a single camera
    // of 1280 by 960 the sizes passed on are 1280, 960, 0 and 0.
    for (const auto& [id, camera] : m_pCollection->m_Cameras)
        if (found < 2 && id != orbisk::kNotPresentId && camera) {
            sizes[found][0] = camera->GetWidth();
            sizes[found][1] = camera->GetHeight();
            ++found;
        }
    // The sizes are captured by value, because this function may have returned before the update
    // runs.
    m_Events->PostUpdate([this, sizes] {
        if (StageSequence* stage = m_Views.FindStageView(*this))
            stage->ShowRepeatsForController();
        m_App.CamerasOpened(sizes[0][0], sizes[0][1], sizes[1][0], sizes[1][1]);
    });
    // A template written for another hardware version is fitted to this machine.
    if (GetMicroCollection() == nullptr &&
        MatchTemplateToHardware(GetController(), m_pCollection->m_Protocol, m_Ui) == 1) {
        m_Events->PostUpdate([this] {
            if (StageSequence* stage = m_Views.FindStageView(*this))
                stage->ReloadSets();
        });
    }
    PostRunState(true, false, true);
}

// Needs a collection; callers check that first. A change once found is kept in the definition's
// own flag, so a setting put back by hand still counts as changed until MarkChangesSaved clears
// it.
bool CBrascotDoc::HasUnsavedChanges()
{
    orbisk::Collection& collection = *m_pCollection;
    if (collection.m_DefinitionModified)
        return true;
    bool changed =
        collection.m_Parameters.IsChanged(collection.m_SavedParameters, collection.m_Type, GetAxisCount());
    // The controller is asked only if the parameters show no change. Motion control settings exist
    // only on a Gen2 controller, so the others are judged by axis directions and preload alone.
    if (const orbisk::vtController* controller = GetController(); !changed && controller != nullptr) {
        const auto* gen2 = dynamic_cast<const orbisk::vtGen2*>(controller);
        changed = controller->AxisDirectionsChanged() || controller->PreloadSettingsChanged() ||
                  (gen2 != nullptr && gen2->MotionControlSettingsChanged());
    }
    collection.m_DefinitionModified = changed;
    return changed;
}

// What a template now holds is no change: the next question is about the next
// edit, not this one again.
void CBrascotDoc::MarkChangesSaved()
{
    // Each source that HasUnsavedChanges looks at is reset: the flag, the saved copy of the
    // parameters and the controller's settings. If one were left out, the same question would come
    // back at once.
    m_pCollection->m_DefinitionModified = false;
    m_pCollection->m_SavedParameters = m_pCollection->m_Parameters;
    if (orbisk::vtController* controller = GetController()) {
        controller->MarkSettingsSaved();
        if (auto* gen2 = dynamic_cast<orbisk::vtGen2*>(controller))
            gen2->MarkMotionControlSettingsSaved();
    }
}

// The settings are compared only between runs. During a run or an opening the last answer is
// returned, so the mark in the title does not flicker.
bool CBrascotDoc::IsModified()
{
    // A test still opening connects its machine on another thread, which
    // sets the machine's settings and the copies they are compared with:
    // half set, they would look edited.
    const bool opening = m_bOpenedForTest && m_nOpenMode != 0;
    if (m_pCollection && m_bCollectNewEnabled && !opening)
        m_bModifiedShown = HasUnsavedChanges();
    return m_bModifiedShown;
}

// A document opened only to look at its protocol: it has the open mode of a loaded file but was
// not opened for a test.
bool CBrascotDoc::IsProtocolReview() const
{
    return !m_bOpenedForTest && m_nOpenMode == 1;
}

// True means the document may close, and only Cancel gives false. During a run, or without a way
// to ask for a template name, nothing is asked and closing goes on.
bool CBrascotDoc::SaveModified()
{
    const bool betweenRuns = m_bOpenedForTest && m_bCollectNewEnabled;
    if (!m_pCollection || !(betweenRuns || IsProtocolReview()) || m_App.m_TemplateNamePrompt == nullptr)
        return true;
    // Asked in a loop because a Yes may not lead to a saved template: the name prompt can be
    // cancelled or the write can fail. A template that was written clears the changes and ends the
    // loop.
    while (HasUnsavedChanges()) {
        const int answer = m_App.Ui().MessageBox(
            "This test's protocol or settings have changes not saved as a template.\n\nSave them as a "
            "template before the test closes?\n",
            "", orbisk::MB_YESNOCANCEL | orbisk::MB_ICONQUESTION);
        if (answer == orbisk::IDCANCEL)
            return false;
        if (answer != orbisk::IDYES)
            return true;
        OnSaveAsTemplate(*m_App.m_TemplateNamePrompt);
    }
    return true;
}

void CBrascotDoc::SetModifiedFlag()
{
    if (!m_pCollection)
        return;
    m_pCollection->m_DefinitionModified = true;
    m_Views.CommandsChanged(*this);
}

// A document titled Sample gives the program name, then " - Sample", with a star if it is
// modified. Without a title the program name stands alone, and the star is left out too.
std::string FrameTitle(const std::string& documentTitle, bool modified)
{
    if (documentTitle.empty())
        return kProgramName;
    return std::string(kProgramName) + " - " + documentTitle + (modified ? "*" : "");
}

// Blocks the calling thread until the GUI thread has done the work and returned its number. Code
// that needs no answer should post to the event queue instead.
int CBrascotDoc::RunOnGuiThread(std::function<int()> work)
{
    return m_GuiCalls->Call(std::move(work));
}

// Runs on the worker and returns true only when the operator asks for a new test. Each question
// blocks the worker, but not the windows.
bool CBrascotDoc::ShowEndOfTestReport(int32_t stopReason, const std::string& why)
{
    // The settings are the GUI thread's: it decides whether they changed.
    const bool unsaved = RunOnGuiThread([this] { return HasUnsavedChanges() ? 1 : 0; }) == 1;
    const orbisk::Collection& collection = *m_pCollection;
    const auto* biaxial = dynamic_cast<const orbisk::CollectVeltraneBiaxial*>(&collection);
    // The micro-compression tester always writes its table as CSV.
    std::filesystem::path dataTable = collection.m_TestFilePath;
    // The second form drops the extension and appends to the bare name: a test file T1.xyz leads
    // to T1Data.csv in the same folder.
    if (biaxial != nullptr)
        dataTable = biaxial->DataFilePath();
    else
        dataTable.replace_extension().concat("Data.csv");
    RunSummary run = SummarizeRun(collection.m_TestFolder, collection.m_TestName, dataTable);
    const auto* micro = dynamic_cast<const orbisk::CollectVeltraneTamplor*>(&collection);
    if (micro != nullptr)
        run.lostSampleSlots = micro->GetLostSampleSlots();
    const std::vector<std::string> accessoryFaults = biaxial != nullptr ? biaxial->GetAccessoryFaults()
                                                     : micro != nullptr ? micro->GetAccessoryFaults()
                                                                        : std::vector<std::string>{};
    bool closing = false;
    {
        // Under the lock because StopThenClose sets this function from the GUI thread. The report
        // is told whether the test is about to close.
        std::lock_guard<std::mutex> lock(m_AfterRunLock);
        closing = static_cast<bool>(m_AfterRun);
    }
    const orbisk::MessageBoxRequest report =
        EndOfTestReport(stopReason, unsaved, run, why, accessoryFaults, !closing);
    int answer = m_Ui.MessageBox(report);
    // Cancel is the report's choice to save a template, not a way out: the name prompt appears on
    // the GUI thread and the same report is shown again. The closing check ends the loop when the
    // answer came only because the document closes.
    while (answer == orbisk::IDCANCEL && !m_bClosing) {
        RunOnGuiThread([this] {
            if (m_App.m_TemplateNamePrompt != nullptr)
                OnSaveAsTemplate(*m_App.m_TemplateNamePrompt);
            return 0;
        });
        answer = m_Ui.MessageBox(report);
    }
    if (answer != orbisk::IDYES || m_bClosing)
        return false;
    // The new test is started by a timer of the application, not from inside this update, since it
    // closes this document. The inner work captures the application only, so it does not depend on
    // the document still existing.
    m_Events->PostUpdate([&app = m_App] { app.Timers().CallAfter(100, [&app] { app.OnCollectNew(); }); });
    return true;
}

// Called on the worker just before the run. A link status other than 0 refuses the start without
// asking the GUI thread.
int32_t CBrascotDoc::PrepareTestStart()
{
    if (const orbisk::vtController* controller = GetController();
        controller != nullptr && controller->m_LinkStatus != 0)
        return -1;
    return RunOnGuiThread([this] { return PrepareTestStartOnGuiThread(); });
}

// Settles everything that the run will use, then saves it. The order is sequence, specimen size,
// warnings, command flags, test file and charts; a refusal before the flags change leaves no file
// written.
int32_t CBrascotDoc::PrepareTestStartOnGuiThread()
{
    // A micro-compression test has no stage view: its sets run as its template has them.
    orbisk::CollectVeltraneTamplor* micro = GetMicroCollection();
    StageSequence* stage = m_Views.FindStageView(*this);
    // A biaxial test without a stage view is refused, and so is one whose sets fail the run's
    // checks. The sets are applied here again, so the file saved below holds them as the view
    // shows them now.
    if ((stage == nullptr && micro == nullptr) || (stage != nullptr && stage->ApplySequence(true) < 0))
        return RefuseTestStart();
    // The dimensions as the test's log holds them now: the analysis program
    // may have saved others since the test opened here, and a set in % of
    // the specimen's size moves the beam by them.
    TakeSpecimenDimensionsLog(LogFilePath("_Dimensions.log"), m_SpecimenDimensions);
    RemindOfSpecimenDimensions();
    if (micro != nullptr) {
        micro->SetSpecimenSize(SpecimenGaugeLengthUm(m_SpecimenDimensions));
        if (const std::string refused = micro->CheckProtocolUnits(); !refused.empty()) {
            m_App.Ui().MessageBox(refused, "Test Not Started", orbisk::MB_OK | orbisk::MB_ICONWARNING);
            return RefuseTestStart();
        }
    }
    // A rate the machine cannot serve runs at the machine's, and a tolerance
    // finer than it can keep is kept as well as it can: told, not refused.
    const std::pair<std::vector<std::string>, const char*> warnings[] = {
        {m_pCollection->DataRateWarnings(), "Data Rate"}, {m_pCollection->ToleranceWarnings(), "Tolerance"}};
    // One message box for each kind of warning, with its texts joined one to a line; a kind
    // without warnings shows no box.
    for (const auto& [lines, caption] : warnings) {
        if (lines.empty())
            continue;
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        m_App.Ui().MessageBox(text, caption, orbisk::MB_OK | orbisk::MB_ICONWARNING);
    }
    {
        // Reset for this run, as an earlier one may have left it set. Otherwise StopThenClose
        // would take the new run as already reported and close without waiting for it.
        std::lock_guard<std::mutex> lock(m_AfterRunLock);
        m_bRunReported = false;
    }
    m_bRunUnderWay = true;
    m_bExecuteEnabled = false;
    m_bStopEnabled = true;
    m_bCollectNewEnabled = false;
    m_Views.CommandsChanged(*this);
    if (stage != nullptr)
        stage->SetRunState(true);

    // The test file holds the protocol as it runs.
    const std::filesystem::path& path = m_pCollection->m_TestFilePath;
    orbisk::CollectionFile file;
    // Written before the run starts, so a file that cannot be written refuses the test instead of
    // leaving data without its protocol. By then the stage view is already in its run state, which
    // has to be undone first.
    if (file.Save(path, *m_pCollection) != 1) {
        m_App.Ui().MessageBox("The test file could not be written:\n" + path.string(), "",
                              orbisk::MB_ICONERROR);
        if (stage != nullptr)
            stage->SetRunState(false);
        return RefuseTestStart();
    }

    const orbisk::MultiSetProtocol& protocol = m_pCollection->m_Protocol;
    const double total = protocol.GetTotalDuration();
    const double longestCycle = protocol.GetLongestCycleDuration();
    for (auto& [key, chart] : m_pCollection->m_Charts) {
        // Offers the chart the whole test with a fifth to spare, and ten of the longest cycles. A
        // protocol lasting 600 with a longest cycle of 20 passes 720 and 200.
        chart->FitTimeAxis(1.2 * total, 10.0 * longestCycle);
        m_Views.UpdateChartAxes(*this, chart->m_ViewLinks[2], *chart);
    }
    // Old points are cleared only after every chart has its new axes, and only when the start can
    // no longer be refused, so a refused start keeps the earlier curves.
    for (auto& [key, chart] : m_pCollection->m_Charts)
        m_Views.ClearChartSeries(*this, chart->m_ViewLinks[2]);
    return 1;
}

// Puts the command flags back as they are between runs and returns the refusal code, so callers
// can return its result directly. It does not touch the stage view's run state; a caller that set
// it must reset it.
int32_t CBrascotDoc::RefuseTestStart()
{
    m_bRunUnderWay = false;
    m_bExecuteEnabled = true;
    m_bStopEnabled = false;
    m_bCollectNewEnabled = true;
    m_Views.CommandsChanged(*this);
    return -1;
}

// Checks everything that could prevent the run, then asks the worker to start it; the first check
// that fails ends the command. The run itself begins on the worker, which calls back through
// PrepareTestStart.
void CBrascotDoc::OnExecute()
{
    if (orbisk::CollectVeltraneTamplor* micro = GetMicroCollection()) {
        OnExecuteMicroCompression(*micro);
        return;
    }
    auto* biaxial = dynamic_cast<orbisk::CollectVeltraneBiaxial*>(m_pCollection.get());
    if (biaxial == nullptr)
        return;
    const orbisk::vtController* controller = GetController();
    if (controller != nullptr && controller->IsSylvaranSpring() && biaxial->IsRotaryEncoderUndefined()) {
        m_App.Ui().MessageBox("Rotary Encoder Not Specified\n\nRotary Encoder can be specified by Left "
                              "Clicking\nand Dragging Location on live video window\n",
                              "Error", orbisk::MB_ICONERROR);
        return;
    }
    // A reversed range is told as such: every position lies outside it.
    if (const std::string faults = RangeLimitFaultsText(); !faults.empty()) {
        m_App.Ui().MessageBox("The soft range limits hold no value:\n" + faults + kRangeLimitsWhere,
                              "Range Limits", orbisk::MB_OK | orbisk::MB_ICONERROR);
        return;
    }
    // Asked only of controllers that are not Gen2. It comes after the check for reversed limits,
    // so the operator is told the actual cause first.
    if (controller != nullptr && dynamic_cast<const orbisk::vtGen2*>(controller) == nullptr &&
        biaxial->IsActuatorOutOfRange()) {
        m_App.Ui().MessageBox(
            "Actuators Out of Range\n\nRange Limits can be changed by selecting\nRange Limits "
            "from the Settings menu\n",
            "Error", orbisk::MB_ICONERROR);
        return;
    }
    // The sequence as the stage view edits it, with the run's checks.
    if (StageSequence* stage = m_Views.FindStageView(*this);
        stage != nullptr && stage->ApplySequence(true) < 0)
        return;
    // Read only after the stage view has applied its sequence, as the checks below must judge the
    // sets that are about to run.
    orbisk::MultiSetProtocol& protocol = m_pCollection->m_Protocol;
    if (biaxial->UsesStrainFromImageControl(protocol)) {
        if (!biaxial->HasScientificCamera()) {
            m_App.Ui().MessageBox(
                "Protocol is using Strain From Image Control.\nA connected scientific camera is "
                "required.\n\nPlease check camera connections and try again.\n",
                "Scientific Camera Not Detected", orbisk::MB_ICONERROR);
            return;
        }
        if (!SetUpStrainControl(*biaxial))
            return;
    }
    // Only a Yes goes on, and it turns image capture off in the protocol itself. Any other answer
    // leaves the protocol unchanged and the test unstarted.
    if (protocol.HasImageCapture() && !biaxial->HasCamera()) {
        if (m_App.Ui().MessageBox(orbisk::CautiousQuestion(
                "Camera Not Detected.\nImages Will Not Be Captured.\n\nAre you sure you want to "
                "Execute the test?\n",
                orbisk::MB_YESNO | orbisk::MB_ICONQUESTION)) != orbisk::IDYES)
            return;
        protocol.DisableImageCapture();
    }
    if (!ConfirmExecuteOutsideTemperatureTolerance() || !ConfirmDriveSpace())
        return;
    // Last: a new test folder is made only for a run that starts.
    if (!ConfirmRunFolder())
        return;
    // Kept so that a start the machine does not accept can put the flag back. It is off before the
    // request, so no other test can be opened between the request and the start of the run.
    const bool collectNew = m_bCollectNewEnabled;
    m_bCollectNewEnabled = false;
    m_Views.CommandsChanged(*this);
    if (biaxial->RequestTestStart())
        return;
    // The loop has still to carry out a jog's stop or a dialog's hold: the
    // machine is not yet the run's, and the window stays as it was.
    m_bCollectNewEnabled = collectNew;
    m_Views.CommandsChanged(*this);
    m_App.Ui().MessageBox("The test was not started: the machine is still carrying out the last "
                          "command.\n\nPlease try Execute again.",
                          "Test Not Started", orbisk::MB_OK | orbisk::MB_ICONWARNING);
}

// True means go on. If the free space cannot be read, the error gives an empty question and the
// test is not held up for it.
bool CBrascotDoc::ConfirmDriveSpace()
{
    std::error_code error;
    const std::filesystem::space_info space = std::filesystem::space(m_App.GetTestWorkingDir(), error);
    const std::string question = error ? std::string() : LowDriveSpaceQuestion(space.available);
    return question.empty() || m_App.Ui().MessageBox(orbisk::CautiousQuestion(
                                   question, orbisk::MB_YESNO | orbisk::MB_ICONQUESTION)) == orbisk::IDYES;
}

// Only asks the run to stop. The worker notices the end, shows the report and sets the command
// flags, so these are not changed here.
void CBrascotDoc::OnStop()
{
    if (!m_pCollection)
        return;
    if (StageSequence* stage = m_Views.FindStageView(*this))
        stage->StopProgressTimer();
    m_pCollection->Stop();
}

bool CBrascotDoc::ConfirmStopToClose(bool exiting)
{
    return m_App.Ui().MessageBox(orbisk::CautiousQuestion(StopRunningTestQuestion(exiting),
                                                          orbisk::MB_YESNO | orbisk::MB_ICONQUESTION)) ==
           orbisk::IDYES;
}

// Hands over what is to happen after the run, then stops it. The worker queues the function once
// the end report was answered; if that has already happened, it is called here at once.
void CBrascotDoc::StopThenClose(std::function<void()> then)
{
    m_bStopToClose = true;
    {
        std::lock_guard<std::mutex> lock(m_AfterRunLock);
        // Setting the moved function to null tells the two cases apart after the lock is released:
        // if it is still set below, the worker will not call it.
        if (!m_bRunReported) {
            m_AfterRun = std::move(then);
            then = nullptr;
        }
    }
    // The report was answered already: nothing more comes of the run.
    if (then) {
        // Called outside the lock, since this function may close the document and the mutex cannot
        // be locked twice by one thread.
        then();
        return;
    }
    OnStop();
}

bool CBrascotDoc::OpenViewFromTemplate(int index, const orbisk::ChartSettings* chart)
{
    if (FindDocTemplate(index) == nullptr)
        return false;
    // Chart views alone carry a number; other views get 0. The counter moves on only after the
    // view opened, so a failed opening uses up no number.
    const int chartNumber = index == kChartView ? m_nNextChartNumber : 0;
    if (!m_Views.OpenView(*this, index, chart, chartNumber))
        return false;
    if (index == kChartView)
        ++m_nNextChartNumber;
    return true;
}

// True only if the file was written. Refused during a run and while a property page holds a value
// that does not validate.
bool CBrascotDoc::OnSaveDocument(const std::filesystem::path& path)
{
    if (!m_pCollection || !MaySaveTestFile() || !m_Views.ValidatePropertyPages(*this))
        return false;
    // A test file beside a run's data says how that run was made: edits made
    // since can go into a template, never into it.
    if (path == m_PathName && HoldsRunData()) {
        // Even after a template was saved the result is false, because the test file itself was
        // not written.
        if (HasUnsavedChanges() && m_App.m_TemplateNamePrompt != nullptr &&
            m_App.Ui().MessageBox(RunRecordSaveQuestion(m_PathName.parent_path())) == orbisk::IDYES)
            OnSaveAsTemplate(*m_App.m_TemplateNamePrompt);
        return false;
    }
    // The sets as the stage view shows them, without the run's checks.
    if (StageSequence* stage = m_Views.FindStageView(*this);
        stage != nullptr && stage->ApplySequence(false) < 0)
        return false;
    orbisk::CollectionFile file;
    if (file.Save(path, *m_pCollection) != 1) {
        m_App.Ui().MessageBox("The test file could not be written:\n" + path.string(), "",
                              orbisk::MB_ICONERROR);
        return false;
    }
    // Only the document's own file sets the text for later comparison. A copy saved under another
    // path leaves it as it was.
    if (path == m_PathName)
        RememberTestFileText();
    return true;
}

// A document opened for a test may write only while a new test could be collected, which excludes
// a run. One opened just to look at a protocol is not held back.
bool CBrascotDoc::MaySaveTestFile() const
{
    return !m_bOpenedForTest || m_bCollectNewEnabled;
}

bool CBrascotDoc::HoldsRunData() const
{
    return HasEarlierRun(m_PathName.parent_path(), m_PathName.stem().string());
}

// Keeps edits without a question, as the program ends. Changes to a reviewed protocol, or to a
// test that already holds a run, go into a new template; only a test without data has its own file
// rewritten.
void CBrascotDoc::SaveEditsWithoutAsking()
{
    if (m_pCollection && IsProtocolReview()) {
        KeepEditsAsTemplate(" review edits", "Changes of the reviewed protocol");
        return;
    }
    // An open mode other than 0 means the test is still opening, so its settings may be half set
    // and are not written.
    if (!m_pCollection || !m_bOpenedForTest || m_nOpenMode != 0 || !MaySaveTestFile())
        return;
    if (HoldsRunData()) {
        KeepEditsAsTemplate(" edits after the run", "Changes of the test that holds a run");
        return;
    }
    if (StageSequence* stage = m_Views.FindStageView(*this))
        stage->ApplySequenceQuietly();
    // Only the person's edits: what the program set itself since the open
    // (its windows laid out on this screen, the picture's aspect) is no
    // reason to rewrite the test.
    if (!HasUnsavedChanges())
        return;
    orbisk::CollectionFile file;
    const std::string text = file.SaveText(*m_pCollection);
    // An empty text gives nothing worth writing, and an equal one means that the file already
    // holds these settings.
    if (text.empty() || text == m_TestFileText)
        return;
    if (file.Save(m_PathName, *m_pCollection) == 1) {
        m_TestFileText = text;
        orbisk::MessageLog::GetInstance()->Printf("Unsaved changes written to %s as the program ended\n",
                                                  m_PathName.string().c_str());
    }
}

// The suffix goes into the file name and the other text into the log. Failures are only logged,
// since nobody is asked at this point.
void CBrascotDoc::KeepEditsAsTemplate(const std::string& nameSuffix, const std::string& changes)
{
    // Only the person's edits (the stage view marks each as it is made): an
    // unedited test writes nothing, nor one whose file already holds them.
    if (!HasUnsavedChanges())
        return;
    if (StageSequence* stage = m_Views.FindStageView(*this))
        stage->ApplySequenceQuietly();
    if (orbisk::CollectionFile().SaveText(*m_pCollection) == m_TestFileText)
        return;
    const std::filesystem::path folder = m_App.GetTemplateDir();
    std::error_code error;
    // The error code keeps this call from throwing. If the folder could not be made, the save
    // below fails and is logged.
    std::filesystem::create_directories(folder, error);
    // A name of its own: no template a person saved is overwritten.
    const std::string stem = m_PathName.stem().string() + nameSuffix;
    std::filesystem::path target = folder / (stem + ".tmt");
    // For a test T1 the names tried are "T1 review edits.tmt", then "T1 review edits 2.tmt" and so
    // on. The loop also stops at the highest number, so the name is checked once more below; if
    // all are taken, nothing is written.
    for (int number = 2; std::filesystem::exists(target) && number <= kMaxKeptEdits; ++number)
        target = folder / (stem + " " + std::to_string(number) + ".tmt");
    if (std::filesystem::exists(target) ||
        orbisk::CollectionFile().SaveTemplate(target, *m_pCollection) != 1) {
        orbisk::MessageLog::GetInstance()->Printf("%s could not be kept in %s\n", changes.c_str(),
                                                  folder.string().c_str());
        return;
    }
    MarkChangesSaved();
    orbisk::MessageLog::GetInstance()->Printf("%s written to %s as the program ended\n", changes.c_str(),
                                              target.string().c_str());
}

void CBrascotDoc::RememberTestFileText()
{
    if (m_pCollection)
        m_TestFileText = orbisk::CollectionFile().SaveText(*m_pCollection);
}

// The changes count as saved only after the template was written. Cancelling the prompt, sets that
// do not apply or a failed write all leave them unsaved.
void CBrascotDoc::OnSaveAsTemplate(TemplateNamePrompt& prompt)
{
    if (!m_pCollection)
        return;
    // Asked again after a No to overwriting.
    for (;;) {
        const std::optional<TemplateChoice> choice = prompt.Ask();
        if (!choice)
            return;
        if (StageSequence* stage = m_Views.FindStageView(*this);
            stage != nullptr && stage->ApplySequence(false) < 0)
            return;
        const std::filesystem::path target = choice->folder / (choice->name + ".tmt");
        if (std::filesystem::exists(target) &&
            m_App.Ui().MessageBox(orbisk::CautiousQuestion(
                "This Template Name Already Exists\nDo you want to Overwrite the Existing Template?",
                orbisk::MB_YESNO | orbisk::MB_ICONWARNING)) != orbisk::IDYES)
            continue;
        // Unwritten, the changes are still unsaved: the closing question comes again.
        if (orbisk::CollectionFile().SaveTemplate(target, *m_pCollection) != 1) {
            m_App.Ui().MessageBox("The template could not be written:\n" + target.string(), "",
                                  orbisk::MB_ICONERROR);
            return;
        }
        MarkChangesSaved();
        return;
    }
}

// Works on the first three charts in key order and does nothing if there are fewer. The time axes
// are fitted to the protocol before the dialog, so it shows current values.
void CBrascotDoc::OnGraphs(GraphSettingsPrompt* prompt)
{
    if (!m_pCollection)
        return;
    const double total = m_pCollection->m_Protocol.GetTotalDuration();
    const double longestCycle = m_pCollection->m_Protocol.GetLongestCycleDuration();
    std::array<orbisk::ChartSettings*, 3> charts{};
    size_t count = 0;
    for (auto& [key, chart] : m_pCollection->m_Charts) {
        if (count == charts.size())
            break;
        chart->FitTimeAxis(1.2 * total, 10.0 * longestCycle);
        charts[count++] = chart.get();
    }
    if (count < charts.size() || prompt == nullptr)
        return;
    const orbisk::vtController* controller = GetController();
    // Without a controller the dialog still opens, with no axes and a heater value of 0.
    GraphSettingsModel model(charts, controller ? controller->m_Axes : std::vector<orbisk::ControllerAxis>{},
                             controller ? controller->GetHeaterValue() : 0,
                             orbisk::ControllerSystemType.load());
    bool changed = false;
    if (!prompt->Ask(model, changed))
        return;
    if (changed)
        m_pCollection->m_DefinitionModified = true;
    // Updated even if nothing was changed in the dialog, as the time axes were fitted above. The
    // view numbers 1 to 3 are taken to belong to these charts in order, so view 2 shows charts[1].
    for (int number = 1; number <= 3; ++number)
        m_Views.UpdateChartAxes(*this, number, *charts[static_cast<size_t>(number - 1)]);
}

void CBrascotDoc::OnHardwareSettings(HardwareSettingsPrompt* prompt)
{
    if (!m_pCollection || prompt == nullptr)
        return;
    HardwareSheetContext context = MakeHardwareSheetContext(*m_pCollection, m_App.GetFactoryAccess() != 0);
    if (context.controller == nullptr)
        return;
    // The hold lasts until this function returns and the context only points to it, so the prompt
    // must be done with the context when Show returns.
    ControllerHold hold(context.controller, m_App.Timers());
    context.hold = &hold;
    context.refreshSetPoint = [this] { RefreshStageViewSetPoint(); };
    prompt->Show(context);
}

void CBrascotDoc::OnDataOutput(DataOutputPrompt* prompt)
{
    if (!m_pCollection || prompt == nullptr)
        return;
    DataOutputSettings settings(m_App, *m_pCollection);
    prompt->Ask(settings);
    m_pCollection->m_DataFileFormat = settings.format;
}

void CBrascotDoc::RefreshStageViewSetPoint()
{
    if (StageSequence* stage = m_Views.FindStageView(*this))
        stage->RefreshSetPoint();
}

// Sets the state of every command this document has a say in. The application's own commands are
// only ever turned off here, so that its rules for turning them on stay in force.
void CBrascotDoc::UpdateCommands(CommandState& state)
{
    // The application's commands stay as its own rules say unless this test
    // holds them back: each of them closes the test, which while it runs only
    // Stop may end, with its report.
    for (int id : {ID_COLLECT_NEW, ID_REVIEW_PROTOCOL, ID_ANALYZE_AND_REVIEW_IMAGES, ID_IMPORT_IMAGES}) {
        if (!m_bCollectNewEnabled)
            state.Enable(id, false);
    }
    if (!m_bReviewProtocolEnabled)
        state.Enable(ID_REVIEW_PROTOCOL, false);
    state.Enable(ID_FILE_SAVE, m_pCollection != nullptr && MaySaveTestFile());
    state.Enable(ID_SAVE_AS_TEMPLATE, m_bCollectNewEnabled && m_App.m_TemplateNamePrompt != nullptr);
    state.Enable(ID_GRAPHS, m_bExecuteEnabled && m_pCollection != nullptr);
    state.Enable(ID_HARDWARE_SETTINGS, m_bExecuteEnabled && GetController() != nullptr &&
                                           m_App.m_HardwareSettingsPrompt != nullptr);
    state.Enable(ID_DATA_OUTPUT,
                 m_bExecuteEnabled && m_pCollection != nullptr && m_App.m_DataOutputPrompt != nullptr);
    state.Enable(ID_EXECUTE, m_bExecuteEnabled && m_nOpenMode == 0);
    state.Enable(ID_STOP, m_bStopEnabled && m_nOpenMode == 0);
    // Sets can be copied, cut and pasted only where a stage view shows them, which a
    // micro-compression test does not have.
    const bool sets = m_nOpenMode == 0 && m_Views.FindStageView(*this) != nullptr;
    for (int id : {ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_PASTE})
        state.Enable(id, sets);
    // These follow the flag of the position calibration, which PostMachineCommands turns on after
    // a run.
    for (int id : {ID_COMMENTS, ID_DIMENSIONS})
        state.Enable(id, m_bPositionCalEnabled && m_App.m_SpecimenPrompts != nullptr);
    const bool setupDialogs = m_App.m_SetupPrompts != nullptr;
    state.Enable(ID_SIGN_CONVENTION, m_bExecuteEnabled && m_bSignConventionAllowed && setupDialogs);
    state.SetVisible(ID_SIGN_CONVENTION, m_bSignConventionAllowed);
    if (orbisk::vtController::IsSylvaran())
        state.SetText(ID_SIGN_CONVENTION, "Test Mode");
    state.Enable(ID_STRAIN_FROM_IMAGE, m_bExecuteEnabled && setupDialogs);
    // The micro-compression tester has none of the biaxial machine's commands.
    if (GetMicroCollection() != nullptr)
        MicroCommands(*this, m_App).Update(state);
    else
        MachineCommands(*this, m_App, m_Views).Update(state);
    // Comes last, so it works on the state as all the rules above have left it.
    if (m_Review)
        m_Review->UpdateCommands(state);
}

// The two tests leave paste as the remaining case, so only the three edit commands may be passed
// in. All of them share the document's own clipboard of sets.
void CBrascotDoc::OnEditCommand(int id)
{
    StageSequence* stage = m_nOpenMode == 0 ? m_Views.FindStageView(*this) : nullptr;
    if (stage == nullptr)
        return;
    if (id == ID_EDIT_COPY)
        stage->CopySelectedSets(m_SetClipboard);
    else if (id == ID_EDIT_CUT)
        stage->CutSelectedSets(m_SetClipboard);
    else
        stage->PasteSets(m_SetClipboard);
}

// An open image review gets the command first and can keep it from the document. True means the
// command was recognised, not that it did something: saving a template without a name prompt also
// returns true.
bool CBrascotDoc::OnCommand(int id)
{
    if (m_Review && m_Review->OnCommand(id))
        return true;
    switch (id) {
    case ID_FILE_SAVE:
        OnSaveDocument(m_PathName);
        return true;
    case ID_SAVE_AS_TEMPLATE:
        if (m_App.m_TemplateNamePrompt != nullptr)
            OnSaveAsTemplate(*m_App.m_TemplateNamePrompt);
        return true;
    case ID_GRAPHS:
        OnGraphs(m_App.m_GraphSettingsPrompt);
        return true;
    case ID_HARDWARE_SETTINGS:
        OnHardwareSettings(m_App.m_HardwareSettingsPrompt);
        return true;
    case ID_DATA_OUTPUT:
        OnDataOutput(m_App.m_DataOutputPrompt);
        return true;
    case ID_EDIT_COPY:
    case ID_EDIT_CUT:
    case ID_EDIT_PASTE:
        OnEditCommand(id);
        return true;
    case ID_EXECUTE:
        OnExecute();
        return true;
    case ID_STOP:
        OnStop();
        return true;
    case ID_COMMENTS:
    case ID_DIMENSIONS:
        OnSpecimenCommand(id);
        return true;
    case ID_SIGN_CONVENTION:
        OnSignConvention();
        return true;
    case ID_STRAIN_FROM_IMAGE:
        OnStrainFromImageSettings();
        return true;
    default:
        if (GetMicroCollection() != nullptr)
            return MicroCommands(*this, m_App).Run(id);
        return MachineCommands(*this, m_App, m_Views).Run(id);
    }
}

} // namespace brascot
