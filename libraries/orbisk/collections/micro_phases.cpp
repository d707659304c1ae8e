// The phases of a micro-compression protocol: velocity control on the micro
// tester, relative base moves on the stage and piezo rigs, and the closing
// sample. Every phase is bounded by its number of steps (or corrections).
#include "collections/collect_veltrane_tamplor.h"
#include "collections/micro_jog_watch.h"

#include "devices/accessories/piezo_xyz.h"
#include "devices/controller_system.h"
#include "devices/gen2/nubrenta.h"
#include "devices/radds/radds_controller.h"
#include "platform/message_log.h"
#include "platform/number_text.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

namespace orbisk {

namespace {

bool IsHolding(int32_t phase)
{
    return phase == PhaseHold || phase == PhaseRest;
}

int ShiftOf(double lastMove, double pixelsPerMicron)
{
    // The tip moves about half as far as the base: the next search starts there.
    const double shift = -lastMove * pixelsPerMicron * 0.5;
    return std::isfinite(shift) ? static_cast<int>(std::clamp(shift, -1e6, 1e6)) : 0;
}

} // namespace

int CollectVeltraneTamplor::StepCount(double duration) const
{
    const double steps = duration * m_LoopRate;
    return std::isfinite(steps) ? static_cast<int>(std::clamp(steps, 0.0, 1e9)) : 0;
}

bool CollectVeltraneTamplor::StartWorker(TickWorker& worker, std::function<void()> work)
{
    if (worker.Start(m_WrapStepJob ? m_WrapStepJob(std::move(work)) : std::move(work), m_StartThread))
        return true;
    // Without its workers the step cannot go on: the run stops and the motors are released.
    StopRun(kEndWorkerNotStarted, "A worker thread could not be started.");
    return false;
}

void CollectVeltraneTamplor::StopRun(int32_t code, const std::string& reason)
{
    if (m_AbortRequested.exchange(true))
        return;
    m_EndCode = code;
    m_StopReason = reason;
    MessageLog::GetInstance()->Write("\nERROR - " + reason + "\nExiting Test...\n\n");
}

bool CollectVeltraneTamplor::BaseStaysInTravel(int32_t axisCode, double advanceUm)
{
    const double after = BaseDisplacement(axisCode) + advanceUm;
    if (std::fabs(after) <= m_BaseTravelUm)
        return true;
    StopRun(kEndTravel, FormatC("The beam's base would have left the rig's travel: %.1f um from where the "
                                "test started, beyond %.0f um.",
                                after, m_BaseTravelUm));
    return false;
}

void CollectVeltraneTamplor::JoinStepWorkers()
{
    for (TickWorker* worker : StepWorkers())
        worker->Join();
}

void CollectVeltraneTamplor::StopStepWorkers()
{
    for (TickWorker* worker : StepWorkers())
        worker->Stop();
    m_XSensorWorker.Stop();
}

std::array<TickWorker*, 7> CollectVeltraneTamplor::StepWorkers()
{
    return {&m_TrackWorker,    &m_Capture2Worker, &m_RowWorker,  &m_ChartWorker,
            &m_PointRowWorker, &m_SaveWorker,     &m_Save2Worker};
}

void CollectVeltraneTamplor::SaveImageWorker(const Image& image, const std::string& name)
{
    if (m_ImageLoader.SaveImage(image, name, 75, true, false) != CImageLoader::kOk)
        ReportOutputFailure(std::filesystem::path(name).filename().string(), 0);
}

bool CollectVeltraneTamplor::StartChartWorker()
{
    const double t = m_SampleTimeMs, zForce = m_ZForce / 1000.0, zTip = m_ZTip;
    const double xForce = m_XForce / 1000.0, xTip = m_XTip, temperature = m_Temperature.load();
    return StartWorker(m_ChartWorker, [this, t, zForce, zTip, xForce, xTip, temperature] {
        SendChartValues(t, zForce, zTip, zTip, xForce, xTip, xTip, temperature);
    });
}

bool CollectVeltraneTamplor::SaveStepImages()
{
    const orbisk::Point point = m_TrackedPoint;
    const auto t = static_cast<int64_t>(m_SampleTimeMs);
    if (!StartWorker(m_PointRowWorker, [this, point, t] { WriteTrackingPointRow(point, t); }) ||
        !StartWorker(m_SaveWorker, [this, name = ImageFileName(m_SampleTimeMs, false)] {
            SaveImageWorker(*m_Image, name);
        }))
        return false;
    if (m_Camera2) {
        m_Capture2Worker.Join();
        if (m_VideoWindow2)
            m_VideoWindow2->ShowImage(*m_Image2);
        return StartWorker(m_Save2Worker, [this, name = ImageFileName(m_SampleTimeMs, true)] {
            SaveImageWorker(*m_Image2, name);
        });
    }
    return true;
}

void CollectVeltraneTamplor::CommandVelocity(int32_t axisCode, double umPerSecond, bool stop)
{
    auto* tester = dynamic_cast<CNubrenta*>(m_MotionDevice);
    if (!tester)
        return;
    const int motor = axisCode == 1 ? 1 : 3;
    const auto speed = static_cast<float>(stop ? 0.0 : SafeVelocity(umPerSecond));
    if (m_HardwareSubKind == 1)
        tester->JogWithMode(motor, speed, stop ? 1 : 0);
    else
        tester->JogVelocity(motor, speed);
}

int32_t CollectVeltraneTamplor::RunPhase(const PhaseArguments& a)
{
    const int steps = StepCount(a.duration);
    const int64_t phaseStart = m_Clock.NowMs();
    const double dt = 1.0 / m_LoopRate;
    // The previous phase ended with its jog stopped.
    MicroJogWatch jog(m_Clock, 1000.0 * dt);
    const auto stopLateJog = [&] {
        if (jog.Overran())
            CommandVelocity(a.axisCode, 0.0, true);
    };
    m_FeedbackIntegral = 0;
    StartGainEstimate();
    const bool holding = IsHolding(a.phase);
    double start = a.start, target = a.target;
    SampleSchedule rows, images;
    GainOrigin from;
    int shift = 0, counter = 0;
    const auto stopped = [this] {
        JoinStepWorkers();
        return -2;
    };
    for (int i = 0; i < steps; ++i) {
        if (m_AbortRequested)
            return stopped();
        stopLateJog();
        if (m_Camera2 && !StartWorker(m_Capture2Worker, [this] { m_Camera2->Capture(*m_Image2); }))
            return stopped();
        m_Camera->Capture(*m_Image);
        if (m_VideoWindow)
            m_VideoWindow->ShowImage(*m_Image);
        stopLateJog();
        // The base has moved for as long as the last jog ran.
        m_LastMove = m_VelocityCommand * jog.RanSeconds();
        // With the sensor rig the tracking overlaps the sensor readings.
        if (controllerOptionCode.load() != 0) {
            if (!StartWorker(m_TrackWorker, [this, axis = a.axisCode, shift] {
                    TrackPoint(axis, m_StartPoint, shift, *m_ReferenceImage, *m_Image);
                }))
                return stopped();
            ReadBaseDisplacements();
        } else {
            ReadBaseDisplacements();
            TrackPoint(a.axisCode, m_StartPoint, shift, *m_ReferenceImage, *m_Image);
        }
        m_TrackWorker.Join();
        stopLateJog();
        // A base that could not be read, or a motor that no longer hears, ends the run.
        if (CheckRigLinks())
            return stopped();
        // Without its tip the step's force is unknown: nothing is recorded or commanded from it.
        if (!m_TipLost.empty()) {
            EndRunTipLost(FormatC("lost at %.1f s", m_SampleTimeMs / 1000.0));
            return stopped();
        }
        UpdateTipDisplacements();
        ShowTrackedPoint();
        UpdateForces();
        JudgeRelease();
        // A hold starts where this sample's measurement stands when that is
        // within the set's tolerance of its level, so it does not jerk on
        // arrival; a ramp that fell short is brought to the level. The force
        // of the sample before would lag behind one on its way in, and the
        // hold would turn back to it.
        if (const double measured = MeasuredValue(a.zMode, a.axisCode);
            holding && !a.tolCorOver && i < 3 && std::fabs(measured - a.target) <= a.tolerance)
            start = target = measured;
        if (holding)
            CheckForceHeld(a);
        ReadTemperatureEverySecond();
        if (rows.Due(i, m_LoopRate, a.dataHz, a.previousDataHz) &&
            !StartWorker(m_RowWorker,
                         [this, a, t = m_SampleTimeMs] { WriteDataRow(a.set, a.repetition, a.phase, t); }))
            return stopped();
        if (i % 2 == 0 && !StartChartWorker())
            return stopped();
        if (images.Due(i, m_LoopRate, a.imageHz, a.previousImageHz)) {
            if (!SaveStepImages())
                return stopped();
        } else if (m_Camera2) {
            m_Capture2Worker.Join();
            if (m_VideoWindow2)
                m_VideoWindow2->ShowImage(*m_Image2);
        }
        Report(61, "1");
        double next = target, current = target;
        if (!holding) {
            next = SetPointAt(0, a.duration, start, target, (i + 1.0) / steps * a.duration, a.zFunction);
            current = SetPointAt(0, a.duration, start, target, static_cast<double>(i) / steps * a.duration,
                                 a.zFunction);
        }
        const double e = SetPointError(a.zMode, a.axisCode, next + m_VelocityCommand * dt / m_GainEstimate);
        const double v =
            (SetPointError(a.zMode, a.axisCode, next) - SetPointError(a.zMode, a.axisCode, current)) / dt;
        const double measured = MeasuredValue(a.zMode, a.axisCode);
        // The set point's own rate, times the base's travel for the value's,
        // carries the base to the next set point; the feedback only corrects
        // how far the value stands from where it should be now. Feedback
        // alone trails a ramp by its rate over the feedback gain, and the
        // hold would begin short of its level.
        if (i == 0)
            from = {BaseDisplacement(a.axisCode), ControlledValueUm(a.zMode, a.axisCode)};
        const double feedForward = holding || i == 0 ? 0.0 : BaseGainSince(from, a.zMode, a.axisCode) * v;
        const double u =
            SafeVelocity(FeedbackOutput(e / dt, current, measured, a.phase, a.zMode, i) + feedForward);
        m_VelocityCommand = u;
        // A set point that does not move in this step tells nothing about the gain.
        if (!holding && std::fabs(v) >= 1e-9)
            UpdateGainEstimate(u / v);
        m_MaxBeamDeflection = std::max(m_MaxBeamDeflection, std::fabs(m_ZTip - m_ZBase));
        if (m_XSensor)
            m_MaxBeamDeflection = std::max(m_MaxBeamDeflection, std::fabs(m_XTip - m_XBase));
        // A positive command moves the base away from the specimen.
        if (!BaseStaysInTravel(a.axisCode, -u / m_LoopRate)) {
            CommandVelocity(a.axisCode, 0.0, true);
            return stopped();
        }
        CommandVelocity(a.axisCode, u, false);
        jog.Commanded(u);
        shift = ShiftOf(m_LastMove, m_PixelsPerMicron);
        JoinStepWorkers();
        PaceStep(counter);
    }
    CommandVelocity(a.axisCode, 0.0, true);
    if (m_Clock.NowMs() - phaseStart > a.duration * 1000.0 + 500.0)
        MessageLog::GetInstance()->Write("ERROR: Target Motion Not Achieved\n   in specified Duration\n");
    return 1;
}

int32_t CollectVeltraneTamplor::TakeMoveSample(const PhaseArguments& a, double shift, bool updateRatio,
                                               bool row, bool images, std::optional<double> sampleTimeMs)
{
    if (m_AbortRequested)
        return -2;
    // The previous sample's workers end before this one's start: one writer a file.
    JoinStepWorkers();
    if (m_Camera2 && !StartWorker(m_Capture2Worker, [this] { m_Camera2->Capture(*m_Image2); }))
        return -2;
    m_Camera->Capture(*m_Image);
    if (m_VideoWindow)
        m_VideoWindow->ShowImage(*m_Image);
    // Without its tip the sample's force is unknown: nothing is recorded or moved from it.
    if (TrackPoint(a.axisCode, m_StartPoint, shift, *m_ReferenceImage, *m_Image) < 0) {
        EndRunTipLost(FormatC("lost at %.1f s", (sampleTimeMs ? *sampleTimeMs : m_SampleTimeMs) / 1000.0));
        return -2;
    }
    if (updateRatio)
        UpdateDeformationRatio(a.axisCode);
    UpdateTipDisplacements();
    ReadBaseDisplacements();
    // A base that could not be read, or a motor that no longer hears, ends the run.
    if (CheckRigLinks())
        return -2;
    ShowTrackedPoint();
    UpdateForces();
    JudgeRelease();
    if (sampleTimeMs)
        m_SampleTimeMs = *sampleTimeMs;
    ReadTemperatureEverySecond();
    if (row)
        WriteDataRow(a.set, a.repetition, a.phase, m_SampleTimeMs);
    if (!StartChartWorker() || (images && !SaveStepImages()))
        return -2;
    Report(61, "1");
    return 1;
}

int32_t CollectVeltraneTamplor::RampPhase(const PhaseArguments& a)
{
    const int steps = StepCount(a.duration);
    const int64_t phaseStart = m_Clock.NowMs();
    m_DeformationRatio = m_PreviousDeformationRatio =
        a.zMode == ModeDisp ? m_InitialRatioDisp : m_InitialRatioForce;
    SampleSchedule rows, images;
    double shift = 0;
    for (int i = 0; i < steps;) {
        const bool row = rows.Due(i, m_LoopRate, a.dataHz, a.previousDataHz);
        const bool image = images.Due(i, m_LoopRate, a.imageHz, a.previousImageHz);
        if (TakeMoveSample(a, shift, true, row, image) < 0)
            return -2;
        if (a.zMode == ModeDisp) {
            const double remaining = BaseMoveToTarget(a.zMode, a.axisCode, a.target, m_DeformationRatio);
            MoveBase(a.axisCode, RampStepDistance(remaining, i, steps));
        } else {
            MoveBase(a.axisCode, ForceCorrection(a.axisCode, SetPointAt(0, steps, a.start, a.target, i + 1.0,
                                                                        FunctionRamp)));
        }
        shift = ShiftOf(m_LastMove, m_PixelsPerMicron);
        int counter = 0;
        PaceStepSkipping(true, counter);
        // Skipped slots count as steps, as in a hold, so that the ramp keeps
        // its time; its last step is still taken, to move the rest.
        i = i < steps - 1 ? std::min(i + counter, steps - 1) : steps;
    }
    if (m_Clock.NowMs() - phaseStart > a.duration * 1000.0 + 150.0)
        MessageLog::GetInstance()->Write(
            "ERROR:  Maximum Ramp Speed Exceeded\n   Target Not Achieved\n   in specified Duration\n");
    return 1;
}

int32_t CollectVeltraneTamplor::StepPhase(const PhaseArguments& a)
{
    constexpr int kMaxCorrections = 20;
    m_DeformationRatio = m_PreviousDeformationRatio =
        a.zMode == ModeDisp ? m_InitialRatioDisp : m_InitialRatioForce;
    if (TakeMoveSample(a, 0, true, true, true) < 0)
        return -2;
    // Which side of the target the measurement stands: the tip in
    // displacement mode, the force in the force modes.
    const auto sideOf = [&] { return a.target - MeasuredValue(a.zMode, a.axisCode) > 0 ? -1 : 1; };
    const int firstSide = sideOf();
    int side = firstSide;
    double measured = MeasuredValue(a.zMode, a.axisCode);
    for (int corrections = 0;
         std::fabs(measured - a.target) > a.tolerance && corrections < kMaxCorrections && side == firstSide;
         ++corrections) {
        if (m_AbortRequested)
            return -2;
        // Moves toward the specimen are held to 100 um a correction.
        const double move = a.zMode == ModeDisp
                                ? BaseMoveToTarget(a.zMode, a.axisCode, a.target, m_DeformationRatio)
                                : ForceCorrection(a.axisCode, a.target);
        MoveBase(a.axisCode, std::min(100.0, move));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const double t =
            std::floor(static_cast<double>(m_Clock.NowMs() - m_TestStartClock) / 100.0 + 0.5) * 100.0;
        if (TakeMoveSample(a, ShiftOf(m_LastMove, m_PixelsPerMicron), true, true, true, t) < 0)
            return -2;
        if (!a.tolCorOver)
            side = sideOf();
        measured = MeasuredValue(a.zMode, a.axisCode);
    }
    int counter = 0;
    PaceStepSkipping(true, counter);
    m_SaveWorker.Join();
    m_Save2Worker.Join();
    return 1;
}

int32_t CollectVeltraneTamplor::HoldPhase(const PhaseArguments& a)
{
    if (a.duration <= 0)
        return 2;
    const int steps = StepCount(a.duration);
    const CollectionParameters& p = m_Parameters;
    m_DeformationRatio = m_PreviousDeformationRatio = 0.5;
    SampleSchedule rows, images;
    for (int step = 0; step < steps;) {
        const bool row = rows.Due(step, m_LoopRate, a.dataHz, a.previousDataHz);
        const bool image = images.Due(step, m_LoopRate, a.imageHz, a.previousImageHz);
        if (TakeMoveSample(a, 0, false, row, image) < 0)
            return -2;
        CheckForceHeld(a);
        double d = (a.zMode == ModeDisp ? BaseMoveToTarget(a.zMode, a.axisCode, a.target, m_DeformationRatio)
                                        : ForceCorrection(a.axisCode, a.target)) *
                   p.m_HoldPhaseGain;
        if (p.m_HoldPhaseControl) {
            const int channel = a.axisCode == 1 ? 1 : 3;
            int32_t motorSteps = 0;
            if (dynamic_cast<CRaddsController*>(m_MotionDevice) && m_HardwareSubKind == 1)
                motorSteps = CRaddsController::MicronsToSteps(channel, d);
            else if (auto* piezo = dynamic_cast<PiezoXYZ*>(m_MotionDevice))
                motorSteps = piezo->MicronsToSteps(channel, d);
            const double limit = p.m_HoldPhaseLimit;
            if (limit == 0)
                d = 0;
            else if (motorSteps > limit || motorSteps < -limit)
                d = limit / std::abs(motorSteps) * d;
        }
        MoveBase(a.axisCode, d);
        int counter = 0;
        PaceStepSkipping(true, counter);
        step += counter;
    }
    return 1;
}

int32_t CollectVeltraneTamplor::TakeClosingSample(int32_t axisCode, int set, int repetition)
{
    PhaseArguments a;
    a.axisCode = axisCode;
    a.set = set;
    a.repetition = repetition;
    a.phase = PhaseEnd;
    return TakeMoveSample(a, 0, false, true, true) < 0 ? -2 : 1;
}

} // namespace orbisk
