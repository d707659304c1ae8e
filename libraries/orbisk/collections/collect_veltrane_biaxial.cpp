#include "collections/collect_veltrane_biaxial.h"

#include "collections/accessory_readings.h"
#include "collections/biaxial_timer_callback.h"
#include "collections/camera_snapshots.h"
#include "collections/sample_reader.h"
#include "collections/tick_workers.h"
#include "devices/controller_system.h"
#include "devices/joy_control_veltrane.h"
#include "devices/vt_controller.h"
#include "platform/checked_integer.h"
#include "platform/message_log.h"
#include "platform/number_text.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

namespace orbisk {

namespace {

// A stop's log message as one line for the reason the run reports: its words,
// without the closing "Exiting Test...".
std::string OneLineReason(const std::string& message)
{
    std::string line;
    for (size_t i = 0; i < message.size();) {
        const size_t start = message.find_first_not_of(" \t\r\n", i);
        if (start == std::string::npos)
            break;
        const size_t end = std::min(message.find_first_of(" \t\r\n", start), message.size());
        if (!line.empty())
            line += ' ';
        line.append(message, start, end - start);
        i = end;
    }
    const std::string closing = "Exiting Test...";
    if (line.size() >= closing.size() &&
        line.compare(line.size() - closing.size(), closing.size(), closing) == 0)
        line.resize(line.size() - closing.size());
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

// Whatever a device is being waited for (a connect, the manual-control loop's
// command, a tick) ends promptly, and a stop waits on no dead link. (The
// devices live as long as the collection; their links take this from any
// thread.)
void InterruptDeviceWaits(const std::map<int32_t, std::unique_ptr<Device>>& devices, vtController* controller)
{
    for (const auto& [id, device] : devices)
        device->BoundWaitsForStop();
    if (controller != nullptr)
        controller->m_Abort = true; // a measurement or reset of the set-up in progress
}

} // namespace

CollectVeltraneBiaxial::CollectVeltraneBiaxial(const Clock& clock)
    : Collection(kBiaxialCollectionType), m_Clock(clock),
      m_TimerCallback(std::make_unique<CMMVeTimerCallback>(this)),
      // Made once here rather than by Setup: Stop reaches the timer from any
      // thread and must never see it being replaced.
      m_Timer(std::make_unique<CMultimediaTimer>(m_TimerCallback.get())),
      m_TickWorkers(std::make_unique<TickWorkers>())
{
}

CollectVeltraneBiaxial::~CollectVeltraneBiaxial()
{
    Abort();
    Finish();
    m_Timer.reset();
    m_TimerCallback.reset();
    m_JoyControl.reset();
    m_SampleReader.reset();
    m_RunContext.reset();
    // While this object is whole: the cameras' grab threads ask it for the
    // specimen size.
    ReleaseHardware();
}

double CollectVeltraneBiaxial::ComputeRampPeakVelocity(const vtController& controller, int axis, double size,
                                                       double magnitude, int32_t units, bool skipStretch,
                                                       bool skipRecovery, double stretchDuration,
                                                       double recoveryDuration)
{
    const double acceleration = controller.GetMotorRecordRate(axis, controller.GetSpeedSetting());
    const double distance = MultiSetProtocol::ToMicrometres(magnitude, units, size);
    // Distances and times past any machine's range are not reachable (and
    // would not fit the whole numbers of the cruise speed solver).
    const auto beyond = [](bool skipped, double duration) {
        return !skipped && !(duration >= 0.0 && duration <= kMaxPhaseSeconds);
    };
    if (!(std::fabs(distance) <= kMaxSizeUm * 1000.0) || beyond(skipStretch, stretchDuration) ||
        beyond(skipRecovery, recoveryDuration))
        return -1.0;
    return MultiSetProtocol::GetRequiredSpeed(acceleration, distance, skipStretch, skipRecovery,
                                              stretchDuration, recoveryDuration);
}

void CollectVeltraneBiaxial::Abort()
{
    bool running = false;
    {
        // Under the lock with which a run begins: either it sees the abort or
        // this sees it running.
        std::lock_guard<std::mutex> lock(m_EventLock);
        m_AbortRequested = true;
        running = m_RunActive;
    }
    if (running)
        Stop(kEndStoppedByOperator, "Test stopped: the test was closed.");
    else
        // A machine command of the manual-control loop (a long Move To Size)
        // ends now, its motors stopped, not when it would have ended.
        InterruptDeviceWaits(m_Devices, m_StoppableController.load());
    // A set-up loop in progress ends at the start request.
    RequestTestStart();
    std::lock_guard<std::mutex> lock(m_JoyControlLock);
    if (m_JoyControl)
        m_JoyControl->RequestStop();
}

bool CollectVeltraneBiaxial::MakeJoyControl()
{
    if (m_AbortRequested)
        return false;
    // The loop before goes first: it snapped through the camera adapter made with it.
    m_JoyControl.reset();
    m_Snapshots = m_Camera != nullptr ? std::make_unique<CameraSnapshots>(*m_Camera) : nullptr;
    m_JoyControl =
        std::make_unique<CJoyControlVeltrane>(m_Controller, m_Snapshots.get(), &m_Parameters.m_SampleSizeX_um,
                                              &m_Parameters.m_SampleSizeY_um, m_UiCallback, m_UiUserData);
    m_JoyControl->SetUiService(&Ui());
    m_JoyControl->SetSnapshotEditor(SnapshotEditor());
    return true;
}

void CollectVeltraneBiaxial::RunManualControl()
{
    if (!m_Controller)
        return;
    {
        std::lock_guard<std::mutex> lock(m_JoyControlLock);
        if (!MakeJoyControl())
            return;
    }
    // The stop of the test also cut short whatever the controller was doing.
    m_Controller->m_Abort = false;
    // The loop ends only when the test closes, at once: it stops a jog it ran
    // itself, whether or not the jog's stop was posted.
    m_JoyControl->Run();
}

// ---------------------------------------------------------------- requests

void CollectVeltraneBiaxial::RequestMoveToSize()
{
    if (m_Controller)
        m_Controller->PostRequest(kCommandMoveToSize);
}

void CollectVeltraneBiaxial::RequestZeroPositionCalibration()
{
    if (m_Controller)
        m_Controller->PostRequest(kCommandZeroPositions);
}

void CollectVeltraneBiaxial::RequestMoveToCentre()
{
    if (m_Controller)
        m_Controller->PostRequest(kCommandMoveToCentre);
}

void CollectVeltraneBiaxial::RequestMoveToLoad()
{
    if (m_Controller)
        m_Controller->PostRequest(kCommandMoveToLoad);
}

bool CollectVeltraneBiaxial::RequestTestStart()
{
    return !m_Controller || m_Controller->PostRequest(kCommandStartTest);
}

bool CollectVeltraneBiaxial::RequestJog(int jogCode, int32_t speed, uint8_t direction, uint8_t flag)
{
    if (jogCode < kJogXMinus || jogCode > kJogYPlus)
        return false;
    return !m_Controller ||
           m_Controller->PostJogRequest(kCommandJog4 + jogCode - kJogXMinus, speed, direction, flag);
}

void CollectVeltraneBiaxial::RequestSystemCalibration()
{
    if (m_Controller)
        m_Controller->PostRequest(kCommandSystemCalibration);
}

bool CollectVeltraneBiaxial::RequestJogAxis(int32_t axis, int32_t speed, uint8_t direction, uint8_t flag)
{
    return !m_Controller || m_Controller->PostAxisJogRequest(axis, speed, direction, flag);
}

// ---------------------------------------------------------------- samples

const SampleReader& CollectVeltraneBiaxial::Reader() const
{
    // Before a set-up no sample belongs to a step.
    static const std::vector<MoveTableStep> kNoSteps;
    static const MoveTableSampleReader kNoRun(kNoSteps);
    if (!m_SampleReader)
        return kNoRun;
    return *m_SampleReader;
}

int32_t CollectVeltraneBiaxial::GetSamplePhase(const ControllerSample& sample) const
{
    return Reader().Phase(sample);
}

uint16_t CollectVeltraneBiaxial::GetSampleSet(const ControllerSample& sample) const
{
    return Reader().Set(sample);
}

int64_t CollectVeltraneBiaxial::GetSampleCycle(const ControllerSample& sample) const
{
    return Reader().Cycle(sample);
}

uint16_t CollectVeltraneBiaxial::GetSampleRepeat(const ControllerSample& sample) const
{
    return Reader().Repeat(sample);
}

bool CollectVeltraneBiaxial::GetSampleSendCom(const ControllerSample& sample) const
{
    return Reader().SendCom(sample);
}

std::string CollectVeltraneBiaxial::GetSampleSendComText(const ControllerSample& sample) const
{
    return Reader().SendComText(sample);
}

int32_t CollectVeltraneBiaxial::GetSampleStartX(const ControllerSample& sample) const
{
    return Reader().StartPositions(sample)[0];
}

int32_t CollectVeltraneBiaxial::GetSampleStartY(const ControllerSample& sample) const
{
    return Reader().StartPositions(sample)[1];
}

std::string CollectVeltraneBiaxial::GetPhaseName(int32_t phase) const
{
    switch (phase) {
    case PhasePreload:
        return "Preload";
    case PhaseStretch:
        return GetAxisDirection(0) < 0 ? "Compress" : "Stretch";
    case PhaseHold:
        return "Hold";
    case PhaseRecover:
        return "Recover";
    case PhaseRest:
        return "Rest";
    case PhaseEnd:
        return "End";
    default:
        return "InvalidPhase";
    }
}

int64_t CollectVeltraneBiaxial::FindLastValidSample(int32_t n, int32_t& position) const
{
    const BiaxialRunContext* context = m_RunContext.get();
    if (!context || context->samples.empty())
        return -1;
    const auto size = static_cast<int32_t>(context->samples.size());
    for (int32_t k = 0; k < size - 1; ++k) {
        const int32_t p = context->WrapRingIndex(n - 1 - k);
        const ControllerSample sample = context->GetSample(p);
        if (GetSampleSet(sample) != 0xFFFF) {
            position = p;
            return sample.sampleIndex;
        }
    }
    return -1;
}

void CollectVeltraneBiaxial::AverageLoads(int32_t centre, int32_t halfWidth, double& x, double& y,
                                          double& third) const
{
    const BiaxialRunContext& context = *m_RunContext;
    // The window never wraps onto itself in the ring.
    halfWidth = std::max(0, std::min(halfWidth, static_cast<int32_t>(context.samples.size()) / 2 - 1));
    const ControllerSample reference = context.GetSample(centre);
    double sumX = 0, sumY = 0;
    int count = 0;
    for (int32_t p = centre - halfWidth; p <= centre + halfWidth; ++p) {
        const ControllerSample& s = context.samples[static_cast<size_t>(context.WrapRingIndex(p))];
        if (std::llabs(static_cast<long long>(s.sampleIndex) - reference.sampleIndex) > halfWidth)
            continue;
        sumX += s.loads[0];
        sumY += s.loads[1];
        third = s.loads[2];
        ++count;
    }
    x = count ? sumX / count : 0.0;
    y = count ? sumY / count : 0.0;
}

int CollectVeltraneBiaxial::GetSampleRate() const
{
    return m_Controller ? m_Controller->GetSampleRate() : 100;
}

int32_t CollectVeltraneBiaxial::GetChartPointInterval(const ControllerSample& sample) const
{
    const uint16_t set = GetSampleSet(sample);
    if (set == 0xFFFF)
        return 50;
    const double d = std::min(m_Protocol.GetCycleDuration(set), m_Protocol.GetTotalDuration() / 10);
    const double r = GetSampleRate();
    const std::optional<int32_t> interval =
        CheckedInteger<int32_t>(r * d / (r >= 500 ? 40.0 : 200.0), Rounding::Up);
    // A set without duration would make the interval 0 and the producer loop forever.
    return std::max(1, interval.value_or(50));
}

double CollectVeltraneBiaxial::GetSetFrequency(int set, bool image) const
{
    const std::string text =
        image ? m_Protocol.GetImageFrequencyText(set) : m_Protocol.GetDataFrequencyText(set);
    return LeadingDouble(text);
}

// ---------------------------------------------------------------- product

bool CollectVeltraneBiaxial::IsPlanarBiaxialProduct() const
{
    return m_Controller && ControllerSystemType.load() == kSystemPryllox;
}

int32_t CollectVeltraneBiaxial::ArrowModeFor(bool planarBiaxial, int32_t cameraOrientation)
{
    if (planarBiaxial)
        return 0;
    return cameraOrientation != 0 ? 2 : 1;
}

bool CollectVeltraneBiaxial::IsSylvaranSystem() const
{
    return m_Controller && ControllerSystemType.load() == kSystemSylvaran;
}

bool CollectVeltraneBiaxial::IsActuatorOutOfRange() const
{
    if (!m_Controller)
        return false;
    int32_t x = 0, y = 0;
    m_Controller->GetPositions(x, y);
    const RangeLimits& lx = m_Parameters.m_RangeLimits[0];
    const RangeLimits& ly = m_Parameters.m_RangeLimits[1];
    if (x < lx.positionMin || x > lx.positionMax)
        return true;
    return m_Controller->GetAxisCount() > 1 && (y < ly.positionMin || y > ly.positionMax);
}

// ---------------------------------------------------------------- end of a run

void CollectVeltraneBiaxial::StartSamplingTimer(int periodMs)
{
    if (!m_Timer)
        return;
    int error = 0;
    if (!m_Timer->Start(static_cast<uint32_t>(periodMs), error, 1))
        StopTest(
            6, FormatC("\nERROR - The sampling timer could not be started (%d)\nExiting Test...\n\n", error));
}

void CollectVeltraneBiaxial::StopSamplingTimer()
{
    if (m_Timer)
        m_Timer->Stop();
}

void CollectVeltraneBiaxial::SetEvent()
{
    {
        std::lock_guard<std::mutex> lock(m_EventLock);
        m_EventSet = true;
    }
    m_EventSignal.notify_all();
}

bool CollectVeltraneBiaxial::WaitForEnd(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_EventLock);
    if (timeoutMs < 0) {
        m_EventSignal.wait(lock, [&] { return m_EventSet; });
        return true;
    }
    return m_EventSignal.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_EventSet; });
}

void CollectVeltraneBiaxial::StopMotion(bool fromTick)
{
    vtController* controller = nullptr;
    {
        // The devices stay connected until this stop is done with them.
        std::lock_guard<std::mutex> lock(m_StopMotionLock);
        controller = m_StoppableController.load();
        ++m_StopsInMotion;
    }
    struct Done
    {
        CollectVeltraneBiaxial& collection;
        ~Done()
        {
            std::lock_guard<std::mutex> lock(collection.m_StopMotionLock);
            --collection.m_StopsInMotion;
            collection.m_StopMotionDone.notify_all();
        }
    } done{*this};
    // No reply of the stop, nor one a driver is waiting for now, is waited
    // for long: the stop reaches the controller whatever its link does.
    if (controller)
        controller->BoundWaitsForStop();
    // From another thread the motors stop first, whatever a tick in progress
    // is doing; the tick sees the stop and streams nothing more.
    if (controller && !fromTick)
        controller->StopAllMotors();
    StopSamplingTimer();
    if (!controller)
        return;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    controller->StopAllMotors();
    controller->HoldPositions(1);
    controller->ResetAll();
}

void CollectVeltraneBiaxial::StopTest(int32_t reason, const std::string& message, const std::string& detail)
{
    MessageLog::GetInstance()->Write(message + (detail.empty() ? std::string() : "  " + detail + "\n\n"));
    {
        // Among the tick's own stops the reason written last stands.
        std::lock_guard<std::mutex> lock(m_EventLock);
        m_StopRequested = true;
        m_EndCode = reason;
        m_StopReason = OneLineReason(message) + (detail.empty() ? std::string() : ": " + detail);
    }
    StopMotion(true);
    SetEvent();
}

int32_t CollectVeltraneBiaxial::RefuseStart(const std::string& reason, const std::string& text)
{
    MessageLog::GetInstance()->Write(reason + "\n...Exiting...\n\n");
    {
        std::lock_guard<std::mutex> lock(m_EventLock);
        if (!m_StopRequested) {
            m_EndCode = kEndNotStarted;
            m_StopReason = reason;
        }
    }
    Ui().MessageBox(text, "Test Not Started", MB_OK | MB_ICONWARNING);
    return -1;
}

void CollectVeltraneBiaxial::Stop()
{
    Stop(kEndStoppedByOperator, "Test stopped by the operator.");
}

void CollectVeltraneBiaxial::Stop(int32_t endCode, const std::string& reason)
{
    {
        std::lock_guard<std::mutex> lock(m_EventLock);
        if (!m_StopRequested.exchange(true) && !m_EventSet) {
            m_EndCode = endCode;
            m_StopReason = reason;
            MessageLog::GetInstance()->Write(reason + "\n");
        }
    }
    InterruptDeviceWaits(m_Devices, m_StoppableController.load());
    {
        std::lock_guard<std::mutex> lock(m_JoyControlLock);
        if (m_JoyControl)
            m_JoyControl->RequestStop();
    }
    StopMotion(false);
    // A waiting run that has not ended otherwise returns now.
    {
        std::lock_guard<std::mutex> lock(m_EventLock);
        if (!m_RunActive.load() || m_EventSet)
            return;
        m_EventSet = true;
    }
    m_EventSignal.notify_all();
}

void CollectVeltraneBiaxial::EndTest()
{
    StopSamplingTimer();
    // A strain-control step may still be writing its row.
    JoinStrainControl();
    // No tick runs now: the threads its workers kept end with the run.
    m_TickWorkers->Stop();
    if (!m_RunContext || m_TestEnded.exchange(true))
        return;
    MessageLog::GetInstance()->Write("FINISHED TEST\n");
    if (m_MarkerTracker.IsActive())
        MessageLog::GetInstance()->Printf("Strain control steps skipped while one was running: %lld\n",
                                          static_cast<long long>(m_SkippedStrainSteps.load()));
    for (RunOutputFile* output :
         {&m_DataFile, &m_PhaseTimingFile, &m_CaptureLogFile, &m_MoveTableLogFile, &m_TrackingPointsFile}) {
        std::lock_guard<std::mutex> lock(output->lock);
        if (output->file.IsOpen() && !output->file.Close())
            ReportOutputFailure(output->file.Path().filename().string(), output->file.Error());
    }
}

int32_t CollectVeltraneBiaxial::Finish()
{
    if (m_Finished)
        return -1;
    EndTest();
    StopDisplays();
    m_CollectedSeries.Stop();
    {
        // Before the devices it reads go.
        std::lock_guard lock(m_ReadingsLock);
        if (m_Readings)
            m_Readings->Stop();
        m_Readings.reset();
    }
    m_DisplacementSensor = nullptr;
    {
        // A stop from another thread finishes with the controller first; a
        // later one leaves it alone.
        std::unique_lock<std::mutex> lock(m_StopMotionLock);
        m_StoppableController = nullptr;
        m_StopMotionDone.wait(lock, [this] { return m_StopsInMotion == 0; });
    }
    DisconnectDevices();
    CloseCameras();
    m_Finished = true;
    return 1;
}

void CollectVeltraneBiaxial::ReportOutputFailure(const std::string& what, int error)
{
    m_WriteFailed = true;
    if (m_WriteFailureReported.exchange(true))
        return;
    const std::string why = error != 0 ? std::strerror(error) : "the disk may be full";
    {
        std::lock_guard<std::mutex> lock(m_WriteFailureLock);
        m_WriteFailure = what + " (" + why + ")";
    }
    MessageLog::GetInstance()->Printf("Error writing %s: %s.\n", what.c_str(), why.c_str());
    // A notice the window shows at once; the run stops and reports it when it ends.
    Report(kUiDataWriteError, "Test data could not be written to " + what + ": " + why + ".");
}

} // namespace orbisk
