// The control arithmetic of the micro-compression phases: set points, the
// velocity feedback and its gain estimate, the pacing of samples, the base
// moves and the deformation ratio.
#include "collections/collect_veltrane_tamplor.h"

#include "devices/accessories/piezo_xyz.h"
#include "devices/gen2/nubrenta.h"
#include "devices/radds/radds_controller.h"
#include "platform/message_log.h"
#include "platform/number_text.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>

namespace orbisk {

namespace {

// The share of the way to its set point one correction takes the force.
constexpr double kForceCorrectionShare = 0.6;
// How many samples back the force's answer to the base is measured.
constexpr size_t kResponseSamples = 5;

bool IsXAxis(int32_t axisCode)
{
    return axisCode == 1;
}

} // namespace

bool CollectVeltraneTamplor::SampleSchedule::Due(int step, double loopRate, double hz, double previousHz)
{
    if (step >= next && hz > 1e-6) {
        next += static_cast<int>(std::floor(loopRate / hz + 0.5));
        return true;
    }
    if (next == 0 && hz < 1e-6 && previousHz > 1e-6) {
        next = 1;
        return true;
    }
    return false;
}

double CollectVeltraneTamplor::SetPointAt(double begin, double end, double from, double to, double t,
                                          int32_t function)
{
    switch (function) {
    case FunctionRamp:
        return (t - begin) / (end - begin) * (to - from) + from;
    case FunctionSinusoid:
        return (from + to) * 0.5 -
               std::cos((t - begin) * std::numbers::pi / (end - begin)) * (to - from) * 0.5;
    default:
        return to;
    }
}

double CollectVeltraneTamplor::FeedbackOutput(double firstStepCommand, double setPoint, double measured,
                                              int32_t phase, int32_t zMode, int step)
{
    if (step == 0)
        return firstStepCommand;
    double error = setPoint - measured;
    if (zMode == ModeForce)
        error /= BeamStiffness() * 400.0;
    const bool holding = phase == PhaseHold || phase == PhaseRest;
    const double kp = zMode != ModeDisp ? 3.0 : holding ? 2.5 : 5.0;
    m_FeedbackIntegral += error;
    double u = -(kp * error + 0.025 * m_FeedbackIntegral);
    if (holding && m_Parameters.m_HoldPhaseControl) {
        const double limit = std::fabs(m_Parameters.m_HoldPhaseLimit);
        u = std::clamp(u, -limit, limit);
    }
    return u;
}

void CollectVeltraneTamplor::StartGainEstimate()
{
    if (m_GainFresh) {
        m_VelocityCommand = 0;
        m_GainEstimate = 2.0;
        m_GainFresh = false;
    } else {
        m_GainEstimate = (m_GainEstimate + 2.0) * 0.5;
    }
    m_GainRing.fill(0.0);
    m_GainNext = 0;
    m_GainWritten = 0;
    UpdateGainEstimate(m_GainEstimate);
}

void CollectVeltraneTamplor::UpdateGainEstimate(double value)
{
    if (!std::isfinite(value))
        return;
    m_GainRing[static_cast<size_t>(m_GainNext)] = std::max(1.0, value);
    m_GainNext = (m_GainNext + 1) % 3;
    m_GainWritten = std::min(m_GainWritten + 1, 3);
    double sum = 0;
    for (double entry : m_GainRing)
        sum += entry;
    m_GainEstimate = sum / m_GainWritten;
}

double CollectVeltraneTamplor::BaseGainSince(const GainOrigin& from, int32_t zMode, int32_t axisCode)
{
    // The base moves at least as far as the value (the tip or the bending
    // takes a share of its travel), and at most as far as the softest
    // specimen a deformation ratio allows makes it.
    constexpr double kMinGain = 1.0, kMaxGain = 1.0 / 0.15;
    const double moved = ControlledValueUm(zMode, axisCode) - from.valueUm;
    const double gain = (BaseDisplacement(axisCode) - from.baseUm) / moved;
    // Less than a micrometre is within a few steps of the tracking.
    const double told = std::fabs(moved) >= 1.0 && std::isfinite(gain) ? gain : m_GainEstimate;
    return std::isfinite(told) ? std::clamp(told, kMinGain, kMaxGain) : kMinGain;
}

double CollectVeltraneTamplor::SafeVelocity(double umPerSecond)
{
    if (!std::isfinite(umPerSecond))
        return 0.0;
    return std::clamp(umPerSecond, -CNubrenta::kMaxJogSpeed, CNubrenta::kMaxJogSpeed);
}

void CollectVeltraneTamplor::PaceStep(int& counter)
{
    ++m_SampleCount;
    ++counter;
    const double t = std::floor(m_SampleCount * 1000.0 / m_LoopRate + 0.5);
    const int64_t wait = static_cast<int64_t>(t) + m_TestStartClock - m_Clock.NowMs();
    if (wait > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    m_SampleTimeMs = t;
}

void CollectVeltraneTamplor::PaceStepSkipping(bool sleep, int& counter)
{
    double t = 0;
    int64_t wait = 0;
    int skipped = -1;
    do {
        ++m_SampleCount;
        ++counter;
        ++skipped;
        t = std::floor(m_SampleCount * 1000.0 / m_LoopRate + 0.5);
        wait = static_cast<int64_t>(t) - m_Clock.NowMs() + m_TestStartClock;
    } while (wait < -30);
    if (skipped > 0) {
        m_LostSampleSlots += skipped;
        MessageLog::GetInstance()->Write(FormatC(
            "Sample slots lost before %.3f s: %d (the run fell behind its pace).\n", t / 1000.0, skipped));
    }
    if (sleep && wait > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    m_SampleTimeMs = t;
}

void CollectVeltraneTamplor::TellLostSampleSlots() const
{
    if (const int64_t lost = m_LostSampleSlots.load(); lost > 0)
        MessageLog::GetInstance()->Write("Warning: " + LostSampleSlotsText(lost) + "\n");
}

std::string LostSampleSlotsText(int64_t slots)
{
    return "sample slots lost: " + FormatInt(slots) +
           " (the run fell behind its pace; their rows are missing)";
}

double CollectVeltraneTamplor::RampStepDistance(double remaining, int step, int steps)
{
    return step != steps - 1 ? remaining / (steps - 1 - step) : remaining;
}

double CollectVeltraneTamplor::ForceCorrection(int32_t axisCode, double setPoint)
{
    const double force = MeasuredValue(ModeForce, axisCode);
    const double base = IsXAxis(axisCode) ? m_XCommandedBase : m_ZCommandedBase;
    // A beam's force for 1 um of its bending: the tip is tracked well within
    // that, so a change this large tells the answer from the noise.
    const double beamForce = BeamStiffness() * 1000.0;
    if (!(m_ForceResponse > 0))
        m_ForceResponse = beamForce * (1.0 - m_InitialRatioForce);
    if (m_ResponseSamples.size() == kResponseSamples) {
        const auto [oldForce, oldBase] = m_ResponseSamples.front();
        const double answer = (force - oldForce) / (base - oldBase);
        // Only while the tip presses on the specimen does the force answer the base.
        if (std::fabs(force - oldForce) >= beamForce && std::isfinite(answer) && answer > 0)
            m_ForceResponse = std::clamp((m_ForceResponse + answer) * 0.5, 0.05 * beamForce, 4.0 * beamForce);
        m_ResponseSamples.pop_front();
    }
    m_ResponseSamples.emplace_back(force, base);
    return kForceCorrectionShare * (force - setPoint) / m_ForceResponse;
}

void CollectVeltraneTamplor::CheckForceHeld(const PhaseArguments& a)
{
    if (a.zMode == ModeDisp || !m_HoldFault.empty())
        return;
    const double force = MeasuredValue(a.zMode, a.axisCode);
    if (std::fabs(force - a.target) <= a.tolerance)
        return;
    m_HoldFault = FormatC("The force was not held within %g uN of %g uN in the hold of set %d (%s): %g uN "
                          "at %.1f s.",
                          a.tolerance, a.target, a.set + 1, m_Protocol.GetSetName(a.set).c_str(), force,
                          m_SampleTimeMs / 1000.0);
}

std::optional<double> CollectVeltraneTamplor::ReleaseLevel(const PhaseArguments& a)
{
    if (!(a.target < a.start))
        return std::nullopt;
    // No finer than the force of the tracker's finest step of the tip.
    const double resolution = BeamStiffness() * 1000.0 * m_SearchParams.minStep / m_PixelsPerMicron;
    if (a.zMode != ModeDisp)
        return a.target + std::max(a.tolerance, resolution);
    // Back where the run began, the beam is bent no more than the set's tolerance.
    if (a.target > 0)
        return std::nullopt;
    return std::max(BeamStiffness() * 1000.0 * a.tolerance, resolution);
}

void CollectVeltraneTamplor::ExpectRelease(const PhaseArguments& a)
{
    FinishRelease();
    if (const std::optional<double> level = ReleaseLevel(a); level && std::isfinite(*level))
        m_PendingRelease = PendingRelease{a, *level, 0.0};
}

void CollectVeltraneTamplor::JudgeRelease()
{
    if (!m_PendingRelease)
        return;
    const double force = MeasuredValue(ModeForce, m_PendingRelease->phase.axisCode);
    if (force <= m_PendingRelease->level)
        m_PendingRelease.reset();
    else
        m_PendingRelease->lastForce = force;
}

void CollectVeltraneTamplor::FinishRelease()
{
    if (!m_PendingRelease)
        return;
    const PendingRelease release = *m_PendingRelease;
    m_PendingRelease.reset();
    if (!m_ReleaseFault.empty())
        return;
    m_ReleaseFault =
        FormatC("The force did not come back under %g uN after the release of set %d (%s): %g uN "
                "at %.1f s; the specimen may still be loaded.",
                release.level, release.phase.set + 1, m_Protocol.GetSetName(release.phase.set).c_str(),
                release.lastForce, m_SampleTimeMs / 1000.0);
}

void CollectVeltraneTamplor::MoveBase(int32_t axisCode, double micrometres)
{
    // A move that is no number is not sent; one step never moves further than the bound.
    const double request = LimitStepMove(micrometres + m_MoveResidual);
    const int channel = IsXAxis(axisCode) ? 1 : 3;
    double moved = 0.0;
    // A positive move takes the base away from the specimen.
    if (!BaseStaysInTravel(axisCode, -request))
        return;
    if (auto* stage = dynamic_cast<CRaddsController*>(m_MotionDevice); stage && m_HardwareSubKind == 1) {
        moved = stage->MoveRelative(channel, request);
    } else if (auto* piezo = dynamic_cast<PiezoXYZ*>(m_MotionDevice)) {
        moved = piezo->MoveAndWait(channel, request, -1).value_or(0.0);
    }
    if (IsXAxis(axisCode))
        m_XCommandedBase -= moved;
    else
        m_ZCommandedBase -= moved;
    m_LastMove = moved;
    // What the device's step size left over goes with the next move.
    m_MoveResidual = request - moved;
    m_MoveHistory.push_back(moved);
}

void CollectVeltraneTamplor::UpdateDeformationRatio(int32_t axisCode)
{
    if (m_PointHistory.empty())
        return;
    const auto coordinate = [axisCode](const orbisk::Point& p) { return IsXAxis(axisCode) ? p.x : p.y; };
    double moved = 0;
    for (double move : m_MoveHistory)
        moved += move;
    const double basePx = moved * m_PixelsPerMicron;
    m_PreviousDeformationRatio = m_DeformationRatio;
    const double current = coordinate(m_TrackedPoint);
    const double tipPx = coordinate(m_PointHistory.front()) - current;
    double ratio = 0;
    if (std::fabs(tipPx) >= 1.0) {
        ratio = tipPx / basePx;
    } else {
        if (std::fabs(basePx) < 2.0)
            return;
        ratio = std::fabs(1.0 / basePx);
    }
    // The history starts again near the last point where the tip stood as it stands now.
    const size_t count = m_PointHistory.size();
    size_t j = count - 1;
    for (size_t i = 0; i + 1 < count; ++i) {
        if (std::fabs(coordinate(m_PointHistory[i]) - current) <= 1.0) {
            j = i;
            break;
        }
    }
    if (j > 1) {
        const size_t drop = j - 1;
        m_PointHistory.erase(m_PointHistory.begin(),
                             m_PointHistory.begin() + static_cast<std::ptrdiff_t>(drop));
        m_MoveHistory.erase(m_MoveHistory.begin(),
                            m_MoveHistory.begin() +
                                static_cast<std::ptrdiff_t>(std::min(drop, m_MoveHistory.size())));
    }
    const double previous = m_PreviousDeformationRatio;
    double r = previous + (ratio - previous) * 0.8;
    r = std::isfinite(r) ? std::clamp(r, 0.15, 0.85) : previous;
    m_DeformationRatio = r;
    ++m_TdrCount;
    m_TdrSum += r;
    WriteDeformationRatioRow(static_cast<int64_t>(m_SampleTimeMs), r);
}

} // namespace orbisk
