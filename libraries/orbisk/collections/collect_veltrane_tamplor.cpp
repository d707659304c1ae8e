// Structure and lifecycle of the micro-compression collection: the rig's
// kind, the roles of its devices, Initialize, Setup, Start, Finish and Stop.
#include "collections/collect_veltrane_tamplor.h"

#include "collections/joy_control_veltrane_tamplor.h"
#include "devices/accessories/keyence_gt.h"
#include "devices/accessories/piezo_xyz.h"
#include "devices/accessories/thor_temp_control_tc200.h"
#include "devices/axis_unit_code.h"
#include "devices/controller_system.h"
#include "devices/device_type.h"
#include "devices/gen2/nubrenta.h"
#include "devices/radds/radds_controller.h"
#include "platform/message_log.h"
#include "platform/number_text.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <thread>

namespace orbisk {

namespace {

void Wait(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

// Sub-kind 0 is set for the piezo-only kind 2, but it is also the value before detection. The
// device test covers that time, since AssignDeviceRoles has not yet given the collection a heater.
// m_Temperature is atomic because this tick can write it while another thread reads it.
bool CVuroTimerCallback::OnTick()
{
    // The piezo-only rig reads its heater here; the others in their loops.
    if (m_Collection->m_TemperatureDevice && m_Collection->m_HardwareSubKind == 0)
        m_Collection->m_Temperature = m_Collection->ReadTemperature(false);
    return true;
}

// The timer receives the callback's raw pointer, so the callback must exist first. That holds
// because members are built in declaration order and the header declares m_TimerCallback before
// m_Timer; keep that order.
CollectVeltraneTamplor::CollectVeltraneTamplor(const Clock& clock)
    : Collection(kMicroCompressionCollectionType), m_Clock(clock),
      m_TimerCallback(std::make_unique<CVuroTimerCallback>(this)),
      m_Timer(std::make_unique<CMultimediaTimer>(m_TimerCallback.get()))
{
    SetUpTracking();
}

// The order matters. Abort makes a manual-control loop under way end, and Finish stops the step
// workers and closes the files while the devices still exist. The timer goes before the callback
// it points to, and the hardware goes last because the role pointers do not own it.
CollectVeltraneTamplor::~CollectVeltraneTamplor()
{
    Abort();
    Finish();
    m_JoyControl.reset();
    m_Timer.reset();
    m_TimerCallback.reset();
    ReleaseHardware();
}

// A Nubrenta decides kind 0 whatever else is present. Without one, a Radds controller with a piezo
// gives 1/2, a Radds controller alone 1/1 and a piezo alone 2/0. With neither the result is kind 1
// with the sub-kind untouched, so still 0 on a first detection.
void CollectVeltraneTamplor::DetectHardwareKind()
{
    if (FindDevice(kDeviceNubrenta, false) == kNotPresentId) {
        m_HardwareKind = 1;
        const bool piezo = FindDevice(kDevicePiezoXYZ, false) != kNotPresentId;
        if (FindDevice(kDeviceRaddsController, false) != kNotPresentId) {
            m_HardwareSubKind = piezo ? 2 : 1;
        } else if (piezo) {
            m_HardwareKind = 2;
            m_HardwareSubKind = 0;
        }
        return;
    }
    m_HardwareKind = 0;
    // On the tester rig the option code, not a search for a sensor, picks the sub-kind: 0 gives 1,
    // and AssignDeviceRoles then looks up no Z sensor; a nonzero code gives 2.
    m_HardwareSubKind = controllerOptionCode.load() != 0 ? 2 : 1;
}

// The role pointers are borrowed from the collection's devices, and one device may fill several
// roles: on kind 0 the tester is motion, stage and heater at once. The roles are cleared first, so
// one that the present kind does not fill stays null, such as the stage on kind 2.
void CollectVeltraneTamplor::AssignDeviceRoles()
{
    const auto device = [this](int32_t type) { return GetDevice(FindDevice(type, true)); };
    // The cast yields null for a missing device as well as for one that is not a KeyenceGT, so
    // testing the pointer is enough to know whether there is a sensor.
    const auto sensor = [this](int32_t axis, bool log) {
        return dynamic_cast<KeyenceGT*>(GetDevice(FindKeyenceDevice(axis, log)));
    };
    m_MotionDevice = m_StageDevice = m_TemperatureDevice = nullptr;
    m_ZSensor = nullptr;
    switch (m_HardwareKind) {
    case 0:
        m_MotionDevice = m_StageDevice = m_TemperatureDevice = device(kDeviceNubrenta);
        if (m_HardwareSubKind != 1)
            m_ZSensor = sensor(1, true);
        break;
    case 1:
        m_StageDevice = m_TemperatureDevice = device(kDeviceRaddsController);
        // With sub-kind 1 the stage itself moves the beam's base and no Z sensor is assigned;
        // HasMeasuredBase counts this sub-kind as measured without one.
        if (m_HardwareSubKind == 1) {
            m_MotionDevice = m_StageDevice;
        } else {
            m_MotionDevice = device(kDevicePiezoXYZ);
            m_ZSensor = sensor(1, true);
        }
        break;
    case 2:
        m_TemperatureDevice = device(kDeviceThorTempControlTC200);
        m_MotionDevice = device(kDevicePiezoXYZ);
        m_ZSensor = sensor(1, true);
        break;
    default:
        break;
    }
    // The X sensor is optional on all three kinds. Initialize goes on when it is null and skips
    // its check of the shear series.
    m_XSensor = sensor(2, false);
    auto camera = m_Cameras.begin();
    m_Camera = camera != m_Cameras.end() ? camera->second.get() : nullptr;
    // The iterator is advanced only after a first camera was found, so an empty collection is
    // never stepped past its end. Without a first camera there is no second one either.
    m_Camera2 = m_Camera && ++camera != m_Cameras.end() ? camera->second.get() : nullptr;
}

void CollectVeltraneTamplor::AttachLiveWindows()
{
    MessageLog* log = MessageLog::GetInstance();
    if (m_Camera) {
        log->Write("Initializing Camera\n");
        Display* window = GetDisplay(FindDisplay(DisplayVideo, m_Camera->GetId()));
        // The display found must carry this camera's key, or it is not taken. m_VideoWindow then
        // stays unset and Initialize refuses the test, as the tip could not be tracked.
        if (window && window->m_Key == m_Camera->GetId()) {
            m_VideoWindow = window;
            // The rectangle is brought into the frame: a corner past an edge
            // comes back 200 pixels inside it.
            const int32_t width = m_Camera->GetWidth();
            const int32_t height = m_Camera->GetHeight();
            // A corner equal to the size already counts as past the edge: in an image 640 pixels
            // wide, 640 becomes 440 while 639 stays.
            const auto inside = [](int32_t value, int32_t size) {
                return value >= size ? size - 200 : value;
            };
            const CollectionParameters& parameters = m_Parameters;
            window->ChangeOverlay([&](DisplayOverlay& overlay) {
                overlay.m_CornerX1 = inside(overlay.m_CornerX1, width);
                overlay.m_CornerY1 = inside(overlay.m_CornerY1, height);
                overlay.m_CornerX2 = inside(overlay.m_CornerX2, width);
                overlay.m_CornerY2 = inside(overlay.m_CornerY2, height);
                overlay.m_ShowGrid = parameters.m_GridOverlay;
                overlay.m_GridSpacing = static_cast<float>(parameters.m_GridValue);
                overlay.m_ShowBox = true;
            });
            window->AttachCamera(m_Camera);
        }
        m_Camera->CreateImage(m_ReferenceImage, 0);
        m_Camera->CreateImage(m_Image, 1);
    }
    if (m_Camera2) {
        log->Write("Initializing Camera2\n");
        Display* window = GetDisplay(FindDisplay(DisplayVideo, m_Camera2->GetId()));
        if (window && window->m_Key == m_Camera2->GetId()) {
            m_VideoWindow2 = window;
            const CollectionParameters& parameters = m_Parameters;
            window->ChangeOverlay([&](DisplayOverlay& overlay) {
                overlay.m_ShowGrid = parameters.m_GridOverlay;
                overlay.m_GridSpacing = static_cast<float>(parameters.m_GridValue);
            });
            window->AttachCamera(m_Camera2);
        }
        m_Camera2->CreateImage(m_Image2, 0);
    }
}

// The type of the heater's device decides how it is asked. NaN stands for no reading: a failed
// call to the tester or stage, or a null or unknown device, since a cast of null gives null. With
// `notify` the tester's value is reported from here, while the stage is handed the flag; the TC200
// branch ignores it.
double CollectVeltraneTamplor::ReadTemperature(bool notify)
{
    if (auto* tester = dynamic_cast<CNubrenta*>(m_TemperatureDevice)) {
        float degrees = 0.0f;
        if (tester->GetTemperature(degrees) != 0)
            return NAN;
        if (notify)
            Report(kUiTemperature, FormatC("%.1f", degrees));
        return degrees;
    }
    if (auto* stage = dynamic_cast<CRaddsController*>(m_TemperatureDevice)) {
        double degrees = 0.0;
        return stage->GetTemperature(notify, degrees) == 0 ? degrees : NAN;
    }
    if (auto* heater = dynamic_cast<ThorTempControlTC200*>(m_TemperatureDevice))
        return heater->GetTemperature();
    return NAN;
}

// Sends the set point that the device object already holds, so this takes no value of its own.
// Without a heater all three casts give null and nothing is sent.
void CollectVeltraneTamplor::SendTemperatureSetPoint()
{
    if (auto* tester = dynamic_cast<CNubrenta*>(m_TemperatureDevice))
        tester->SetTemperatureSetPoint(tester->m_TemperatureSetPoint);
    else if (auto* stage = dynamic_cast<CRaddsController*>(m_TemperatureDevice))
        stage->SetTemperature(stage->m_TemperatureSetPoint);
    else if (auto* heater = dynamic_cast<ThorTempControlTC200*>(m_TemperatureDevice))
        heater->SetTemperature(heater->GetTemperatureSetPoint());
}

// Returns -1 in both cases so that Initialize can return it directly. The run is given an end code
// and reason only when a connect fault was recorded; a plain configuration error leaves just the
// log line.
int32_t CollectVeltraneTamplor::RefuseBrokenLink()
{
    if (!GetConnectFault().empty())
        StopRun(kEndLinkFault, GetConnectFault());
    return -1;
}

// The order is fixed by what each step uses: the kind decides the roles, the roles are taken from
// initialized devices, and the live windows need the cameras those roles name. A rig without a
// motion device, first camera or live window also sets m_AbortRequested, so a Setup called
// afterwards returns -1 at once.
int32_t CollectVeltraneTamplor::Initialize()
{
    MessageLog* log = MessageLog::GetInstance();
    log->Write("Software Version 9.21\n");
    Wait(500);
    // A kind that was already detected is kept, so DetectHardwareKind may be called ahead of
    // Initialize.
    if (m_HardwareKind == kKindUnknown)
        DetectHardwareKind();
    DetectDevicePorts();
    OpenCameras();
    InitializeCameras();
    if (ConnectDevices() == -1) {
        log->Write("Device Configuration Error\nExiting test...\n\n");
        return RefuseBrokenLink();
    }
    if (InitializeDevices() == -1) {
        log->Write("Device Initialization Error\nExiting test...\n\n");
        return RefuseBrokenLink();
    }
    AssignDeviceRoles();
    AttachLiveWindows();
    if (m_Camera)
        StartDisplays(m_MainWindow);
    InitializeCharts();
    if (!m_MotionDevice) {
        // Names the device that AssignDeviceRoles looked for: kind 1 with sub-kind 2 and kind 2
        // both move the base with the piezo, so they share the last word.
        const char* word = m_HardwareKind == 0                             ? "Nubrenta"
                           : m_HardwareKind == 1 && m_HardwareSubKind == 1 ? "Radds"
                                                                           : "Piezo";
        log->Printf("Error:  No %s XYZ Device\nExiting test...\n\n", word);
        m_AbortRequested = true;
        return -1;
    }
    // The tip is tracked in the first camera's live window: a rig without
    // either cannot measure a force.
    if (!m_Camera || !m_VideoWindow) {
        log->Write(m_Camera ? "Error:  No live window for Camera 1\nExiting test...\n\n"
                            : "Error:  No Camera 1\nExiting test...\n\n");
        m_AbortRequested = true;
        return -1;
    }
    // With an X sensor the charts need a second series, because series number 1 takes the Z values
    // and the others the X values. The first chart that lacks it brings up the message, once, and
    // initialization goes on.
    if (m_XSensor) {
        for (const auto& [id, chart] : m_Charts) {
            if (chart->m_Series.size() < 2) {
                Ui().MessageBox(
                    "Graph Series Not Defined for Compression Shear Axis\nPlease Replace Template.\n",
                    "Incomplete Template", MB_OK | MB_ICONINFORMATION);
                break;
            }
        }
    }
    if (m_TemperatureDevice)
        SendTemperatureSetPoint();
    SetUpTracking();
    if (auto* tester = dynamic_cast<CNubrenta*>(m_MotionDevice))
        tester->CheckOpticsZoomCalibration();
    log->Write("System Ready!\n");
    return 1;
}

// Reports the first set that cannot be resolved, or an empty string when all can. A set in %
// depends on the specimen size, so the same protocol can be refused now and pass once
// SetSpecimenSize has been given a positive, finite value.
std::string CollectVeltraneTamplor::CheckProtocolUnits() const
{
    if (m_Protocol.GetSetCount() == 0)
        return "The test has no set to run.\nA micro-compression test runs the sets of its template.";
    for (int set = 0; set < m_Protocol.GetSetCount(); ++set) {
        const int32_t units = m_Protocol.GetUnits(set, 2);
        if (units == kUnitPercent && !IsSpecimenSizeKnown())
            return "Set " + m_Protocol.GetSetName(set) +
                   " is given in % of the specimen size, and the specimen size is not known.\nPlease enter "
                   "the specimen dimensions first.";
        // The conversion is used as a probe: NaN means that the protocol cannot turn this unit
        // into an absolute target. Sets in % are kept out of it, having been judged by the
        // specimen size above.
        if (units != kUnitPercent && std::isnan(m_Protocol.GetZMagnitudeAbsolute(set, 0.0))) {
            const std::string_view text = AxisUnitText(units);
            return "Set " + m_Protocol.GetSetName(set) + " is given in " +
                   (text.empty() ? std::string("an unknown unit") : std::string(text)) +
                   ", which a micro-compression test cannot run.\nPlease give it in %, um, mm, uN, mN or N.";
        }
    }
    return {};
}

// m_Closing is set before the lock is taken, and MakeJoyControl tests it under the same lock. So a
// loop is either already made and gets RequestStop here, or is refused when someone tries to make
// it; none slips in between.
void CollectVeltraneTamplor::Abort()
{
    m_Closing = true;
    m_AbortRequested = true;
    m_ManualRequest.word = MicroManualRequest::kEndManualControl;
    std::lock_guard<std::mutex> lock(m_JoyControlLock);
    if (m_JoyControl)
        m_JoyControl->RequestStop();
}

// After a test m_AbortRequested may still be set from a stop, so it does not bar the loop then;
// only closing does. During set-up either flag refuses it.
bool CollectVeltraneTamplor::MakeJoyControl(bool afterTest)
{
    std::lock_guard<std::mutex> lock(m_JoyControlLock);
    if (m_Closing || (!afterTest && m_AbortRequested))
        return false;
    // A stop posted the end of manual control: the loop after the test starts afresh.
    if (afterTest)
        m_ManualRequest.word = MicroManualRequest::kNone;
    // The assignment destroys the previous loop object, so its Run must have returned by now. The
    // lock keeps Stop and Abort from calling RequestStop on an object that is being replaced.
    m_JoyControl = std::make_unique<CJoyControlVeltraneTamplor>(*this, m_UiCallback, m_UiUserData, m_Clock);
    return true;
}

// Run is called after MakeJoyControl has given up the lock. Holding it through the loop would
// block Stop and Abort, which need it to end that very loop.
void CollectVeltraneTamplor::RunManualControl()
{
    if (MakeJoyControl(false))
        m_JoyControl->Run();
}

void CollectVeltraneTamplor::RunManualControlAfterTest()
{
    if (m_MotionDevice && MakeJoyControl(true))
        m_JoyControl->Run();
}

bool CollectVeltraneTamplor::ReadyToStart()
{
    // A negative result refuses the start; zero or more accepts it, as does having no callback at
    // all.
    if (m_TestStartCallback && m_TestStartCallback(m_TestStartUserData) < 0)
        return false;
    // The specimen's size may have been given during manual control.
    if (const std::string refused = CheckProtocolUnits(); !refused.empty()) {
        MessageLog::GetInstance()->Write(refused + "\n");
        Ui().MessageBox(refused, "Test Not Started", MB_OK | MB_ICONWARNING);
        return false;
    }
    return true;
}

void CollectVeltraneTamplor::MakeImageNamePrefixes()
{
    if (m_ImagesInSubFolder) {
        m_ImageFolder = m_TestFolder / m_ImagesFolderName / m_TestName;
    } else {
        m_ImageFolder = m_TestFilePath;
        m_ImageFolder.replace_extension();
    }
    if (m_Camera2)
        m_AuxiliaryImageFolder = m_TestFolder / m_AuxiliaryImagesFolderName / m_TestName;
}

void CollectVeltraneTamplor::MakeRunFolders() const
{
    // A test folder copied without its Logs or image folders still runs; a
    // folder that cannot be made is told by the first file written into it.
    std::error_code error;
    std::filesystem::create_directories(m_TestFolder / "Logs", error);
    // The parent is created because the last part of the prefix is the test's name. The error_code
    // form does not throw on a file system error, and a folder that already exists is no error.
    std::filesystem::create_directories(m_ImageFolder.parent_path(), error);
    if (m_Camera2)
        std::filesystem::create_directories(m_AuxiliaryImageFolder.parent_path(), error);
}

// Returns -1 when a stop is seen before or after a manual-control loop, before any folder or data
// file is made. The end of the loop counts as the operator's start, which ReadyToStart may refuse;
// manual control then resumes until a start is accepted or the test is stopped.
int32_t CollectVeltraneTamplor::Setup()
{
    if (m_AbortRequested)
        return -1;
    ApplyDeviceSettings();
    ClearDeviceBuffers();
    Wait(100);
    // The forces at idle count from where the base and the tip stand as the test opens.
    ZeroAtTip();
    RunManualControl();
    if (m_AbortRequested)
        return -1;
    while (!ReadyToStart()) {
        // A request to end manual control may still stand in the word and would end the new loop
        // too. Clearing it loses no stop, because Stop sets m_AbortRequested before the word and
        // MakeJoyControl tests that flag next.
        m_ManualRequest.word = MicroManualRequest::kNone;
        RunManualControl();
        if (m_AbortRequested)
            return -1;
    }
    if (m_MotionDevice)
        m_MotionDevice->ApplySettings();
    if (auto* tester = dynamic_cast<CNubrenta*>(m_MotionDevice)) {
        // Sub-kind 1 sets axes 1 and 2 to 0 and axis 3, the default axis of a phase, to 1.
        // Sub-kind 2 leaves these three as they are; axes 4 to 6 are set to 0 for both.
        if (m_HardwareSubKind == 1) {
            tester->SetMotorSwitch(1, 0);
            tester->SetMotorSwitch(2, 0);
            tester->SetMotorSwitch(3, 1);
        }
        for (int axis : {4, 5, 6})
            tester->SetMotorSwitch(axis, 0);
    } else if (auto* stage = dynamic_cast<CRaddsController*>(m_StageDevice); stage && m_HardwareKind == 1) {
        // On sub-kind 2 the piezo moves the base, yet this branch still runs for the stage beside
        // it: its axes 1 to 3 are left alone and 4 to 6 set to 0.
        if (m_HardwareSubKind == 1) {
            stage->SetEnable(1, 0);
            stage->SetEnable(2, 0);
            stage->SetEnable(3, 1);
        }
        for (int axis : {4, 5, 6})
            stage->SetEnable(axis, 0);
    }
    if (m_TemperatureDevice)
        m_Temperature = ReadTemperature(true);
    // The prefixes come first because MakeRunFolders derives its folders from them, and the
    // folders come before the data file is opened.
    MakeImageNamePrefixes();
    MakeRunFolders();
    OpenDataFile(m_TestFilePath);
    return 1;
}

// The sensor zeros are taken here, after Setup, so that jogs made during manual control do not
// count as displacement of the run.
int32_t CollectVeltraneTamplor::Start()
{
    CaptureSensorZeros();
    return 1;
}

void CollectVeltraneTamplor::Stop()
{
    // The run sees the stop at its next step, and no wait on a device holds
    // that step, or the motors' release after it, longer than a reply's bound.
    m_AbortRequested = true;
    m_ManualRequest.word = MicroManualRequest::kEndManualControl;
    for (const auto& [id, device] : m_Devices)
        device->BoundWaitsForStop();
    {
        std::lock_guard<std::mutex> lock(m_JoyControlLock);
        if (m_JoyControl)
            m_JoyControl->RequestStop();
    }
    m_Timer->Stop();
    Wait(200);
    MessageLog::GetInstance()->Write("ABORTING TEST\n");
}

void CollectVeltraneTamplor::Stop(int32_t endCode, const std::string& reason)
{
    // The exchange lets just the first stop record its code and reason. If the flag was already
    // set, even by a plain Stop without a reason, the later ones are dropped, but the stopping
    // steps below are still carried out.
    if (!m_AbortRequested.exchange(true)) {
        m_EndCode = endCode;
        m_StopReason = reason;
    }
    Stop();
}

void CollectVeltraneTamplor::EndTest()
{
    // Ended once: the tear-down after a run does not end it again.
    if (m_TestEnded.exchange(true))
        return;
    // No row or image is still being written when the files close: the
    // step workers have ended and the timer's stop waits for a tick under
    // way, so no pause is needed on top (the program's end follows).
    StopStepWorkers();
    m_Timer->Stop();
    const std::array<RunOutputFile*, 4> outputs{&m_DataFile, &m_PhaseTimingFile, &m_DeformationRatioFile,
                                                &m_TrackingPointFile};
    // Only a test set up to run finishes: one refused or never started has
    // nothing to end and says nothing.
    if (std::any_of(outputs.begin(), outputs.end(), [](RunOutputFile* output) {
            std::lock_guard<std::mutex> lock(output->lock);
            return output->file.IsOpen();
        }))
        MessageLog::GetInstance()->Write("FINISHED TEST\n");
    for (RunOutputFile* output : outputs) {
        std::lock_guard<std::mutex> lock(output->lock);
        // A close that fails is reported with the file's name and error, and the loop goes on to
        // the remaining files. Files that were not opened are passed over.
        if (output->file.IsOpen() && !output->file.Close())
            ReportOutputFailure(output->file.Path().filename().string(), output->file.Error());
    }
}

// The first call returns 1 and later ones -1, so the destructor can call it again after a normal
// end. EndTest comes before the devices are disconnected and the cameras closed, because it ends
// the step workers and the timer tick that may still be using them.
int32_t CollectVeltraneTamplor::Finish()
{
    if (m_Finished)
        return -1;
    EndTest();
    StopDisplays();
    DisconnectDevices();
    CloseCameras();
    m_Finished = true;
    return 1;
}

} // namespace orbisk
