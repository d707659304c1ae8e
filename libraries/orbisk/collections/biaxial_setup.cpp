// Initialize and Setup of the biaxial collection.
#include "cameras/virtual_camera.h"
#include "collections/accessory_readings.h"
#include "collections/collect_veltrane_biaxial.h"
#include "collections/sample_reader.h"
#include "devices/accessories/keyence_gt.h"
#include "devices/accessories/labview_device.h"
#include "devices/accessories/thor_temp_control_tc200.h"
#include "devices/device_type.h"
#include "devices/joy_control_veltrane.h"
#include "devices/load_cell_record.h"
#include "devices/vt_controller.h"
#include "display/display_settings_store.h"
#include "platform/checked_integer.h"
#include "platform/message_log.h"
#include "platform/ui_service.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>

namespace orbisk {

// Returns -1 on both paths, so Initialize can hand its result straight back. An empty connect
// fault adds nothing to the log and leaves the end code as it was; otherwise the fault is logged
// and becomes the stop reason, written together with the end code under m_EventLock.
int32_t CollectVeltraneBiaxial::RefuseBrokenLink()
{
    const std::string& fault = GetConnectFault();
    if (fault.empty())
        return -1;
    MessageLog::GetInstance()->Write("\nERROR - " + fault + "\n\n");
    std::lock_guard<std::mutex> lock(m_EventLock);
    // A stop that was requested earlier keeps its own end code and reason; the fault then appears
    // in the log alone.
    if (!m_StopRequested) {
        m_EndCode = kEndNotStarted;
        m_StopReason = fault;
    }
    return -1;
}

// Returns 1 when the machine is ready and -1 otherwise. Setup uses m_Controller without testing
// it, so it may run only after a 1 from here. A missing controller is not refused where it is
// looked up: accessories, cameras, displays and charts are still brought up first, which is why
// the steps between test the pointer.
int32_t CollectVeltraneBiaxial::Initialize()
{
    MessageLog* log = MessageLog::GetInstance();
    if (m_StopRequested)
        return -1;
    OpenCameras();
    InitializeCameras();
    if (ConnectDevices() == -1) {
        log->Write("Device Configuration Error\nExiting test...\n\n");
        return RefuseBrokenLink();
    }
    if (InitializeDevices() == -1) {
        log->Write("Device Initialization Error\nExiting test...\n\n");
        m_AbortRequested = true;
        return RefuseBrokenLink();
    }
    if (FindControllerId(true) != kNotPresentId)
        m_Controller = GetController();
    // Accessories: a temperature controller and the normal contact sensor are
    // read for the data file, the data link gets the sets' lines.
    auto* temperature =
        dynamic_cast<ThorTempControlTC200*>(GetDevice(FindDevice(kDeviceThorTempControlTC200, false)));
    auto* sensor = dynamic_cast<KeyenceGT*>(GetDevice(FindKeyenceDevice(1, false)));
    m_DataLink = dynamic_cast<CLabviewDevice*>(GetDevice(FindDevice(kDeviceLabviewDevice, false)));
    // Either cast may have given null; one of the two devices is enough to start the readings.
    if (temperature || sensor) {
        auto readings = std::make_shared<AccessoryReadings>(temperature, sensor);
        // The readings are started before they are published, so whoever takes them under
        // m_ReadingsLock finds them already started, and the lock is not held during the start.
        readings->Start();
        std::lock_guard lock(m_ReadingsLock);
        m_Readings = std::move(readings);
    }
    m_StoppableController = m_Controller;
    if (m_Controller)
        m_Controller->SetUiService(&Ui());
    if (m_Controller) {
        // Force limits left unset follow the load cell: ten times its capacity.
        for (int axis = 0; axis < std::min(m_Controller->GetAxisCount(), vtController::kMaxAxes); ++axis) {
            RangeLimits& limits = m_Parameters.m_RangeLimits[static_cast<size_t>(axis)];
            const LoadCellRecord& cell = m_Controller->m_LoadCells[static_cast<size_t>(axis)];
            // The product must fit an int32_t. A capacity of 50 gives 500; 300000000 would give
            // 3000000000, above the largest value of 2147483647, so there is no result, the axis
            // is logged and its forceMax stays at -1.
            const std::optional<int32_t> tenfold = CheckedInteger<int32_t>(cell.capacity * 10);
            if (limits.forceMax == -1 && !tenfold) {
                MessageLog::GetInstance()->Printf(
                    "Axis %d: a load cell capacity of %g gives no force limit\n", axis, cell.capacity);
                limits.forceFromLoadCell = false;
            } else if (limits.forceMax == -1) {
                limits.forceMax = *tenfold;
                // A pressure cell gets no negative range: with a capacity of 50 its limits are 0
                // to 500, while other kinds get -500 to 500.
                limits.forceMin = cell.sensorKind == kSensorPressure ? 0 : -limits.forceMax;
                limits.forceFromLoadCell = true;
            } else {
                // A limit that was set beforehand is kept as it is and marked as not derived from
                // the cell.
                limits.forceFromLoadCell = false;
            }
        }
        if (m_Controller->IsSylvaranLoadCell()) {
            CollectionRemoveDisplay(2, *this);
            Report(71, "NC");
            Report(73, "NC");
            Report(70, "0");
        }
        if (m_Controller->KeepsAxisInfoLog())
            m_Controller->WriteAxisInfoLog(LogPath("_AxisInfo.log"));
    }
    // The first two cameras by id take the test's images.
    auto camera = m_Cameras.begin();
    if (camera != m_Cameras.end()) {
        // This is a plain pointer into m_Cameras, which keeps ownership; the entry must stay in
        // the map as long as m_Camera is used.
        m_Camera = camera->second.get();
        log->Printf("Initializing %s\n", m_Camera->GetTypeName().c_str());
        if (auto* simulated = dynamic_cast<VirtualCamera*>(m_Camera))
            simulated->SetSpecimenSource(this);
        if (Display* window = GetDisplay(FindDisplay(DisplayVideo, m_Camera->GetId()))) {
            window->AttachCamera(m_Camera);
            const int32_t arrows = LiveWindowArrowMode();
            window->ChangeOverlay(
                [arrows](DisplayOverlay& overlay) { overlay.m_ResizeRect.m_Mode = arrows; });
        }
        // The increment runs first and moves on to the second entry. With a single camera it
        // reaches the end and m_Camera2 is not assigned; the same holds for a machine with the
        // Sylvaran load cell, however many cameras there are.
        if (++camera != m_Cameras.end() && !(m_Controller && m_Controller->IsSylvaranLoadCell())) {
            log->Write("Initializing Camera2\n");
            m_Camera2 = camera->second.get();
            if (Display* window = GetDisplay(FindDisplay(DisplayVideo, m_Camera2->GetId())))
                window->AttachCamera(m_Camera2);
        }
    }
    StartDisplays(m_MainWindow);
    InitializeCharts();
    if (!m_Controller) {
        log->Write("Error:  No Torvanel Device\nExiting test...\n\n");
        m_AbortRequested = true;
        return -1;
    }
    // A stop while the devices connected: nothing more starts.
    if (m_StopRequested) {
        m_Controller->StopAllMotors();
        return -1;
    }
    log->Write("\nSystem Ready!\n");
    return 1;
}

// Both arguments are days of the year counted from 1. A smaller today means the year has turned:
// from day 350 to day 20 gives 20 + 366 - 350 = 36. The same day gives 0.
int CollectVeltraneBiaxial::MaintenanceDaysElapsed(int lastDay, int today)
{
    return today >= lastDay ? today - lastDay : today + 366 - lastDay;
}

int32_t CollectVeltraneBiaxial::ShowMaintenanceTip(int today)
{
    if (!m_Controller || !vtController::IsAnyTorvanel())
        return 0;
    DisplaySettingsStore store;
    // With nothing stored the last day counts as 1, so day 31 gives 30 and stays quiet, while day
    // 32 gives 31 and shows the tip.
    if (MaintenanceDaysElapsed(store.ReadValue("LastMaintenanceDay", 1), today) > 30) {
        Ui().MessageBox(
            "Veltrane recommends:\n\nJog the actuator from end to end every month\nto ensure an even "
            "distribution of actuator lubrication.\n",
            "Torvanel Maintenance Tip:", MB_OK | MB_ICONINFORMATION);
        // The day is stored after a tip was shown and at no other time, so the count runs from the
        // last tip, not from the last set-up.
        store.WriteValue("LastMaintenanceDay", today);
    }
    return 0;
}

// The result is false on every path and says nothing about the answer. A Yes does not calibrate
// here; it reports a code to the UI, and fromSetup picks which of the two codes.
bool CollectVeltraneBiaxial::CheckStiffnessCompensation(bool fromSetup)
{
    if (!m_Controller || m_Parameters.m_SystemCompensation == 0 || m_Controller->HasStiffnessCompensation())
        return false;
    if (Ui().MessageBox("Perform System Stiffness Compensation Calibration?\n\nA system stiffness "
                        "compensation calibration\nis required when stiffness compensation is enabled.",
                        "Invalid System Stiffness Compensation Calibration",
                        MB_YESNO | MB_ICONQUESTION) == IDYES)
        Report(fromSetup ? kUiCalibrateStiffnessInSetup : kUiCalibrateStiffness, "");
    return false;
}

bool CollectVeltraneBiaxial::HasCamera() const
{
    return m_Camera != nullptr && m_Camera->IsStreaming();
}

// HasCamera comes first because it also rules out a null m_Camera before the type is read.
bool CollectVeltraneBiaxial::HasScientificCamera() const
{
    return HasCamera() && m_Camera->GetCameraType() != CAMERA_LOGITECH_WEBCAM;
}

bool CollectVeltraneBiaxial::UsesStrainFromImageControl(const MultiSetProtocol& protocol) const
{
    return m_Controller && (IsPlanarBiaxialProduct() || vtController::IsAnyTorvanel()) &&
           protocol.UsesDispFromImageOnAnyAxis(m_Controller->GetAxisCount());
}

// Returns 0 without a controller, 1 when the protocol can go ahead, and -1 when it needs a
// scientific camera and none is streaming. Setup calls this for its messages and does not look at
// the result.
int32_t CollectVeltraneBiaxial::CheckStrainFromImageSetup(const MultiSetProtocol& protocol)
{
    if (!m_Controller)
        return 0;
    if (!UsesStrainFromImageControl(protocol))
        return 1;
    if (!HasScientificCamera()) {
        Ui().MessageBox("This protocol requires a scientific camera to be connected.\n\nScientific camera is "
                        "not detected.\nPlease check connections and try again or adjust your protocol.\n",
                        "Protocol is using Strain From Image Control", MB_OK | MB_ICONWARNING);
        return -1;
    }
    // The markers are placed on the live video instead of the selection rectangle.
    Display* window = FirstLiveWindow();
    if (window)
        window->ChangeOverlay([](DisplayOverlay& overlay) { overlay.m_ShowResizeRect = false; });
    DisplaySettingsStore store;
    // Two switches guard the hint: the member limits it to once for this collection, the stored
    // value keeps it away in later ones too. The member is cleared before the box opens, whatever
    // the answer.
    if (m_ShowStrainControlHint && store.ReadValue("ShowStrainControlMsg", 1) != 0) {
        m_ShowStrainControlHint = false;
        std::string text =
            "1. Adjust tracking point locations by\nclicking and dragging point rectangles shown "
            "on the live video.\nSee user manual for more information.\n";
        // Off the planar product the window shows the camera's direction arrows.
        if (!IsPlanarBiaxialProduct())
            text +=
                "\n2. Arrows must match primary axis motion direction.\nArrows are determined by the camera "
                "orientation.\nThe camera can be mounted in different orientations\nand must be correctly "
                "specified in the camera settings dialog.\n(By selecting Hardware from the Settings menu)";
        const int answer = Ui().MessageBox(text, "Protocol is using Strain Control from Image Tracking",
                                           MB_OK | MB_ICONINFORMATION | MB_DONOTTELLAGAIN);
        // The tick arrives as a bit added to the button's id, so it is masked out; comparing the
        // answer with IDOK would miss it.
        if ((static_cast<uint32_t>(answer) & MB_DONOTTELLAGAIN) != 0) {
            store.WriteValue("ShowStrainControlMsg", 0);
            if (window)
                window->ChangeOverlay(
                    [](DisplayOverlay& overlay) { overlay.m_ShowStrainControlMsg = false; });
        }
    }
    return 1;
}

// Returns 1 with m_RunContext and m_SampleReader ready for the run, or -1 after an abort or stop.
// It blocks in the jog loop until that loop is left.
int32_t CollectVeltraneBiaxial::Setup()
{
    if (m_AbortRequested || m_StopRequested)
        return -1;
    ApplyDeviceSettings();
    ClearDeviceBuffers();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Report(52, "1");
    Report(53, "1");
    Report(54, "0");
    m_Controller->ReportPositions();
    m_Controller->RestartSampling();

    // Actuator positions outside their range: offer to reset them.
    bool invalid = false;
    const std::vector<double> standing = m_Controller->ReadAxisPositions();
    // The reading may hold fewer values than there are axes; the smaller count keeps the index
    // inside the vector.
    const int checked = std::min(m_Controller->GetAxisCount(), static_cast<int>(standing.size()));
    for (int axis = 0; axis < checked; ++axis) {
        if (!m_Controller->IsNonStepperAxis(axis))
            continue;
        const int32_t limit =
            std::min(m_Parameters.m_RangeLimits[static_cast<size_t>(axis)].positionMax, 1100000);
        // Fractions are cut off before the comparison, so -0.4 counts as 0 and passes, while -1.2
        // becomes -1 and fails.
        const double position = std::trunc(standing[static_cast<size_t>(axis)]);
        // Written as a negated range test so that a NaN position, for which both comparisons are
        // false, also counts as invalid.
        if (!(position >= 0 && position <= limit))
            invalid = true;
    }
    if (invalid && !m_StopRequested &&
        Ui().MessageBox(
            CautiousQuestion("Actuator Positions Invalid\n\nReset Actuators?\n\nActuators must be "
                             "reset\nin order to function properly",
                             MB_YESNO | MB_ICONQUESTION)) == IDYES)
        m_Controller->ResetActuators(0.0, 0.0);

    m_Controller->CheckLoadCellCalibration();
    m_Controller->ApplyFactoryStiffnessCompensation();
    CheckStiffnessCompensation(true);

    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    // tm_yday starts at 0; adding 1 gives the 1-based day that the stored default of 1 expects.
    ShowMaintenanceTip(local.tm_yday + 1);

    m_Controller->SetSimulatedPositions(m_Parameters.m_SampleSizeX_um, m_Parameters.m_SampleSizeY_um);
    CheckStrainFromImageSetup(m_Protocol);

    for (;;) {
        {
            // The lock covers making the control and passing on an earlier stop. It is released
            // before Run, which would otherwise keep it for the whole loop.
            std::lock_guard<std::mutex> lock(m_JoyControlLock);
            // Without a control the loop is skipped, and the set-up still finishes unless an abort
            // or stop is pending.
            if (!MakeJoyControl())
                break;
            // A stop that came earlier in the set-up ends the loop at once.
            if (m_StopRequested)
                m_JoyControl->RequestStop();
        }
        m_JoyControl->Run();
        if (m_AbortRequested || m_StopRequested)
            break;
        // A negative result from the callback refuses the start, and the loop begins again with
        // MakeJoyControl. Zero or more, or no callback at all, goes on to the run.
        if (!m_TestStartCallback || m_TestStartCallback(m_TestStartUserData) >= 0)
            break;
    }
    // The set-up ends here when stopped or closed, with whatever a jog or a
    // move of the loop had started brought to a stop: a closing loop ends at
    // once, without the jog's stop that may still be posted.
    if (m_AbortRequested || m_StopRequested) {
        m_Controller->StopAllMotors();
        return -1;
    }

    int32_t positions[2] = {0, 0};
    // Read after the jog loop, so the zero offsets take the positions where jogging left the axes.
    m_Controller->GetPositions(positions[0], positions[1]);
    m_Controller->SetZeroOffsets(positions[0], positions[1]);
    Report(52, "0");
    Report(53, "0");
    Report(54, "0");

    m_RunContext = std::make_unique<BiaxialRunContext>();
    BiaxialRunContext& context = *m_RunContext;
    // The context has to exist by now, because the reader is built with its moveTable and
    // programStart.
    m_SampleReader = MakeSampleReader(*m_Controller, m_Protocol, context.moveTable, context.programStart);
    context.collection = this;
    context.controller = m_Controller;
    context.imageNameUnit = m_Parameters.m_ImageNameUnit;
    if (m_ImagesInSubFolder != 0) {
        context.imagePathPrefix = m_TestFolder / m_ImagesFolderName / m_TestName;
    } else {
        context.imagePathPrefix = m_TestFilePath;
        // Without an argument this removes the last extension: run1.5.txt becomes run1.5.
        context.imagePathPrefix.replace_extension();
    }
    return 1;
}

} // namespace orbisk
