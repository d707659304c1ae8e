// A micro-compression run: the protocol set by set and repetition by
// repetition, its closing sample, and the motors released at its end.
#include "collections/collect_veltrane_tamplor.h"

#include "collections/chart_settings.h"
#include "collections/display.h"
#include "devices/accessories/keyence_gt.h"
#include "devices/gen2/nubrenta.h"
#include "devices/radds/radds_controller.h"
#include "platform/message_log.h"
#include "platform/number_text.h"

#include <cmath>

namespace orbisk {

namespace {

double FrequencyHz(const std::string& text)
{
    double hz = 0;
    return ParseDouble(text, hz) && std::isfinite(hz) ? hz : 0.0;
}

} // namespace

void CollectVeltraneTamplor::ReportPhase(int32_t phase, int repetition, int set)
{
    Report(49, FormatC("%d %d %d", phase, repetition, set));
}

int32_t CollectVeltraneTamplor::DispatchMove(const PhaseArguments& a)
{
    if (m_HardwareKind == 0)
        return RunPhase(a);
    if (a.zFunction == FunctionStep)
        return StepPhase(a);
    if (a.zFunction == FunctionRamp)
        return RampPhase(a);
    return 1;
}

int32_t CollectVeltraneTamplor::DispatchHold(const PhaseArguments& a)
{
    return m_HardwareKind == 0 ? RunPhase(a) : HoldPhase(a);
}

int32_t CollectVeltraneTamplor::RunSet(int n, std::array<double, 4>& starts)
{
    const MultiSetProtocol& protocol = m_Protocol;
    PhaseArguments a;
    a.set = n;
    a.axisCode = protocol.GetSetAxis(n);
    a.zMode = protocol.GetMode(n, 2);
    a.zFunction = protocol.GetFunction(n, 2);
    a.tolerance = protocol.GetTolerance(n);
    a.tolCorOver = protocol.GetTolCorOver(n);
    a.dataHz = FrequencyHz(protocol.GetDataFrequencyText(n));
    a.imageHz = FrequencyHz(protocol.GetImageFrequencyText(n));
    a.previousDataHz = n > 0 ? FrequencyHz(protocol.GetDataFrequencyText(n - 1)) : 0.0;
    a.previousImageHz = n > 0 ? FrequencyHz(protocol.GetImageFrequencyText(n - 1)) : 0.0;
    // The X axis has the first pair of start values, every other axis the second.
    const size_t pair = a.axisCode == 1 ? 0 : 2;
    double level = a.zMode == ModeDisp ? starts[pair] : starts[pair + 1];
    const double delta = protocol.GetZMagnitudeAbsolute(n, m_SpecimenSize) - level;
    const auto move = [&](int32_t phase, double duration, double target) {
        m_PointHistory.clear();
        m_MoveHistory.clear();
        m_MoveResidual = 0;
        if (duration <= 0)
            return 1;
        a.phase = phase;
        a.duration = duration;
        a.start = level;
        a.target = target;
        ExpectRelease(a);
        const int32_t result = DispatchMove(a);
        level = target;
        return result;
    };
    const auto hold = [&](int32_t phase, double duration) {
        a.phase = phase;
        a.duration = duration;
        a.start = a.target = level;
        return DispatchHold(a);
    };
    for (int r = 0; r < protocol.GetRepetitions(n); ++r) {
        a.repetition = r;
        ReportPhase(PhaseStretch, r, n);
        if (move(PhaseStretch, protocol.GetStretchDuration(n), level + delta) < 0)
            return -2;
        ReportPhase(PhaseHold, r, n);
        if (hold(PhaseHold, protocol.GetHoldTime(n)) < 0)
            return -2;
        ReportPhase(PhaseRecover, r, n);
        if (move(PhaseRecover, protocol.GetRecoveryDuration(n), level - delta) < 0)
            return -2;
        ReportPhase(PhaseRest, r, n);
        if (hold(PhaseRest, protocol.GetRestTime(n)) < 0)
            return -2;
    }
    if (n + 1 < protocol.GetSetCount() && m_ChartRestartCallback) {
        for (const auto& [id, chart] : m_Charts)
            if (chart->m_ClearBetweenSets)
                for (size_t j = 0; j < chart->m_Series.size(); ++j)
                    m_ChartRestartCallback(chart->m_ViewLinks[2], static_cast<int32_t>(j),
                                           m_ChartRestartUserData);
    }
    if (a.zMode == ModeDisp) {
        starts[pair] = level;
        starts[pair + 1] = m_ZForce * 1000.0;
    } else {
        starts[pair] = m_ZTip;
        starts[pair + 1] = level;
    }
    return 1;
}

void CollectVeltraneTamplor::ReleaseMotors()
{
    if (m_HardwareKind == 1) {
        if (auto* stage = dynamic_cast<CRaddsController*>(m_StageDevice))
            stage->SetEnable(0, 0);
    } else if (auto* tester = dynamic_cast<CNubrenta*>(m_MotionDevice); tester && m_HardwareKind == 0) {
        // A failed link takes no more jogs: the controller's stop of all
        // motion is written to it once, which it may still hear.
        if (tester->GetLinkFault() != SerialFault::None)
            tester->StopAllMotors();
        // A run that stopped between steps leaves a motor jogging: it stops first.
        CommandVelocity(1, 0.0, true);
        CommandVelocity(3, 0.0, true);
        for (int motor : {1, 2, 3}) {
            if (m_HardwareSubKind == 1)
                tester->SetMotorSwitch(motor, 0);
            else
                tester->StopJog(motor);
        }
        for (int motor : {4, 5, 6})
            tester->SetMotorSwitch(motor, 0);
        // Manual control may take the base anywhere again.
        if (m_HardwareSubKind == 1)
            tester->LimitTravel(3, false);
    }
}

void CollectVeltraneTamplor::SetRunLinks(bool running)
{
    for (const auto& [id, device] : m_Devices) {
        if (running)
            device->ClearLinkFault();
        device->SetRunLink(running);
    }
}

Device* CollectVeltraneTamplor::FailedRigDevice() const
{
    for (Device* device :
         {m_MotionDevice, m_StageDevice, static_cast<Device*>(m_ZSensor), static_cast<Device*>(m_XSensor)})
        if (device && device->GetLinkFault() != SerialFault::None)
            return device;
    return nullptr;
}

bool CollectVeltraneTamplor::CheckRigLinks()
{
    if (Device* device = FailedRigDevice()) {
        if (!m_AbortRequested)
            Report(kUiDeviceFault, device->LinkFaultText());
        StopRun(kEndLinkFault, "Serial Communication: " + device->LinkFaultText());
        return true;
    }
    // A heater of its own is an accessory: the test goes on without its readings.
    if (m_TemperatureDevice && m_TemperatureDevice != m_MotionDevice &&
        m_TemperatureDevice != m_StageDevice && m_TemperatureDevice->GetLinkFault() != SerialFault::None) {
        const std::string text = m_TemperatureDevice->LinkFaultText();
        std::lock_guard<std::mutex> lock(m_AccessoryFaultLock);
        if (m_AccessoryFaults.empty()) {
            m_AccessoryFaults.push_back(text);
            MessageLog::GetInstance()->Write("\nERROR - " + text + "\nContinuing Test...\n\n");
            Report(kUiDeviceFault, text);
        }
    }
    return false;
}

std::vector<std::string> CollectVeltraneTamplor::GetAccessoryFaults() const
{
    std::lock_guard<std::mutex> lock(m_AccessoryFaultLock);
    return m_AccessoryFaults;
}

void CollectVeltraneTamplor::ResumeLiveDisplays()
{
    // Only the tester's run shows its last captured frames.
    if (m_HardwareKind != 0)
        return;
    for (Display* window : {m_VideoWindow, m_VideoWindow2})
        if (window)
            window->ResumeLive();
}

int32_t CollectVeltraneTamplor::AbortRun()
{
    JoinStepWorkers();
    // A run stopped before its first row still leaves one, where it began,
    // so that its data table and phase timing are whole.
    if (m_LastRowSet < 0 && m_Protocol.GetSetCount() > 0)
        WriteDataRow(0, 0, PhaseEnd, m_SampleTimeMs);
    TellLostSampleSlots();
    WriteStoppedEndRow();
    // Without its tip the force is unknown: the specimen is not left under it.
    if (m_EndCode == kEndTipLost)
        MoveBaseBack();
    ReleaseMotors();
    SetRunLinks(false);
    AdviseOnBeam();
    ResumeLiveDisplays();
    return -1;
}

int32_t CollectVeltraneTamplor::Run(bool* restart)
{
    UpdatePixelsPerMicron();
    m_Parameters.m_ImageNameUnit = UnitMilliSeconds;
    m_LoopRate = RowRateLimitHz();
    m_SampleCount = 0;
    m_LostSampleSlots = 0;
    m_TestEnded = false;
    m_DeformationRatio = 0.5;
    if (m_Protocol.GetSetCount() > 0 && m_Protocol.GetFunction(0, 2) == FunctionStep)
        m_DeformationRatio = m_Protocol.GetMode(0, 2) == ModeDisp ? 0.85 : 0.15;
    if (((m_HardwareKind == 0 || m_HardwareKind == 1) && m_MotionDevice) || m_TemperatureDevice) {
        int error = 0;
        m_Timer->Start(static_cast<uint32_t>(1000.0 / m_LoopRate), error, 1);
    }
    if (restart == nullptr || !*restart) {
        ResumeLiveDisplays();
        return 1;
    }
    // A stop that came already ends the run at its first step, with its row.
    if (!m_Camera || !m_Image || !m_ReferenceImage)
        return -1;
    // The tester's live windows show what the run captures, with the markers switched.
    if (m_HardwareKind == 0) {
        if (m_VideoWindow)
            m_VideoWindow->ToggleMarkers();
        for (Display* window : {m_VideoWindow, m_VideoWindow2})
            if (window)
                window->ShowLastCaptured();
    }
    m_ZCommandedBase = m_XCommandedBase = 0;
    m_ZBase = m_XBase = 0;
    m_ZTip = m_XTip = 0;
    m_ZForce = m_XForce = 0;
    m_MoveResidual = 0;
    m_GainFresh = true;
    m_MaxBeamDeflection = 0;
    m_ForceResponse = 0;
    m_ResponseSamples.clear();
    m_HoldFault.clear();
    m_ReleaseFault.clear();
    m_PendingRelease.reset();
    std::array<double, 4> starts{};
    // The tip is found where the beam stands now, whatever jogs moved it:
    // the start frame is the run's reference, with the box on the tip.
    if (!m_TipPictureTaken)
        TakeTipPicture();
    m_Camera->Capture(*m_Image);
    const bool tipFound = FindTip(*m_Image);
    std::swap(m_ReferenceImage, m_Image);
    m_StartPoint = m_TrackedPoint;
    ShowTrackedPoint();
    m_SampleTimeMs = 0;
    if (m_MotionDevice && (m_HardwareKind == 0 || m_HardwareKind == 1)) {
        m_Temperature = ReadTemperature(true);
        m_NextTemperatureRead = m_Clock.NowMs() + 500;
    }
    if (auto* tester = dynamic_cast<CNubrenta*>(m_MotionDevice); tester && m_HardwareSubKind == 1) {
        ZeroTesterBase(*tester);
        // The controller ends a jog at the rig's travel: a step that comes
        // late cannot stop it in time, and the base must not go past it.
        tester->LimitTravel(3, true, m_ZSensorZero - m_BaseTravelUm, m_ZSensorZero + m_BaseTravelUm);
    }
    m_TestStartClock = m_Clock.NowMs();
    SetRunLinks(true);
    if (!tipFound) {
        EndRunTipLost("not found as the test started");
        return AbortRun();
    }
    const int sets = m_Protocol.GetSetCount();
    for (int n = 0; n < sets; ++n)
        if (RunSet(n, starts) < 0)
            return AbortRun();
    if (sets > 0) {
        const int last = sets - 1;
        if (TakeClosingSample(m_Protocol.GetSetAxis(last), last, m_Protocol.GetRepetitions(last) - 1) < 0)
            return AbortRun();
    }
    // A link that failed in the last step fails the run all the same.
    if (CheckRigLinks())
        return AbortRun();
    JoinStepWorkers();
    FinishRelease();
    TellLostSampleSlots();
    ReleaseMotors();
    SetRunLinks(false);
    AdviseOnBeam();
    *restart = false;
    ResumeLiveDisplays();
    m_EndCode = 0;
    // A specimen left loaded tells more than a hold out of its tolerance.
    if (!m_ReleaseFault.empty() || !m_HoldFault.empty()) {
        m_EndCode = !m_ReleaseFault.empty() ? kEndNotReleased : kEndNotHeld;
        m_StopReason = !m_ReleaseFault.empty() ? m_ReleaseFault : m_HoldFault;
        MessageLog::GetInstance()->Write("\nERROR - " + m_StopReason + "\n\n");
    }
    return 1;
}

} // namespace orbisk
