// The biaxial run on the second-generation controller: the protocol becomes the
// controller's step program, which runs by itself; samples report its progress.
#include "collections/collect_veltrane_biaxial.h"
#include "devices/gen2/gen2_program.h"
#include "devices/vt_controller.h"
#include "platform/message_log.h"

#include <cmath>

namespace orbisk {

// Turns the protocol into the controller's step program, sends the run's limits and interprets
// what the controller reports back. MakeGen2Program only copies settings out of m_Protocol, while
// ApplyProgramLimits hands origins and limits to the controller; both answer false when the run
// has nothing usable to work with. For a sample, CheckGen2Status turns status bits into log lines
// or a single StopTest call. ReportProtocolNotAchieved reads the motion flags and tells the
// operator which targets were missed.
bool CollectVeltraneBiaxial::MakeGen2Program(Gen2Program& program) const
{
    // A protocol set describes at most three axes.
    const int axes = m_Controller ? m_Controller->GetAxisCount() : 0;
    if (axes < 1 || axes > 3 || m_Protocol.GetSetCount() < 1)
        return false;
    // The cap is applied while the count is still unsigned, so a huge value cannot turn negative
    // in the cast: 70000 becomes 65535.
    program.repeatAll = static_cast<int>(std::min<uint32_t>(m_Protocol.m_RepeatAll, 65535));
    // A reused program must not keep its former sets. A refusal further down leaves the sets
    // finished before it, so the program counts only when the result is true.
    program.sets.clear();
    for (int s = 0; s < m_Protocol.GetSetCount(); ++s) {
        Gen2ProgramSet set;
        set.stretchSeconds = m_Protocol.GetStretchDuration(s);
        set.holdSeconds = m_Protocol.GetHoldTime(s);
        set.recoverySeconds = m_Protocol.GetRecoveryDuration(s);
        set.restSeconds = m_Protocol.GetRestTime(s);
        set.repetitions = m_Protocol.GetRepetitions(s);
        for (int a = 0; a < axes; ++a) {
            Gen2ProgramAxis axis;
            axis.mode = m_Protocol.GetMode(s, a);
            axis.function = m_Protocol.GetFunction(s, a);
            axis.units = m_Protocol.GetUnits(s, a);
            axis.magnitude = m_Protocol.GetMagnitude(s, a);
            axis.scaledMagnitude = m_Protocol.GetScaledMagnitude(s, a);
            axis.preload = m_Protocol.GetPreloadMagnitude(s, a);
            axis.preloadType = m_Protocol.GetPreloadType(s, a);
            // Codes the controller does not know would be sent unchanged.
            if (axis.mode < ModeDisp || axis.mode > ModeForceFromImage || axis.function < FunctionRamp ||
                axis.function > FunctionSinusoid || axis.units < 0 || axis.preloadType < PreloadNone ||
                axis.preloadType > PreloadEvery)
                return false;
            set.axes.push_back(axis);
        }
        program.sets.push_back(set);
    }
    return true;
}

// Origins and limits of the run; false when the controller did not take them.
bool CollectVeltraneBiaxial::ApplyProgramLimits()
{
    const bool sylvaran = IsSylvaranSystem();
    // Must come before the loop, which passes this start position to GetMaxSpeed for axis 0.
    if (sylvaran)
        m_StartPositions[0] = m_Parameters.m_SampleSizeX_um;
    std::vector<ProgramAxisLimits> limits;
    const int axes = std::min(m_Controller->GetAxisCount(), vtController::kMaxAxes);
    for (int a = 0; a < axes; ++a) {
        const RangeLimits& range = m_Parameters.m_RangeLimits[static_cast<size_t>(a)];
        // The position bounds go along even when positionOn is false; the flag tells the
        // controller about their use.
        limits.push_back({range.positionOn, static_cast<double>(range.positionMin),
                          static_cast<double>(range.positionMax), static_cast<double>(range.forceMin),
                          static_cast<double>(range.forceMax),
                          m_Protocol.GetMaxSpeed(a, m_StartPositions[static_cast<size_t>(a)])});
    }
    return m_Controller->ApplyProgramLimits(limits, sylvaran);
}

// An overflow is only logged and the test goes on. The other four conditions end it.
void CollectVeltraneBiaxial::CheckGen2Status(const ControllerSample& n)
{
    MessageLog* log = MessageLog::GetInstance();
    if (n.status & kStatusOverflow) {
        log->Write("\nERROR - Sample Buffer Overflow\nContinuing Test...\t");
        LogTimeStamp();
    }
    const std::string rangeHint =
        "Range Limits can be changed by selecting\n  Range Limits from the Settings "
        "menu\nExiting Test...\n\n";
    // Each condition has its message; the reason written last stands.
    std::string messages;
    // Zero means no stop. The checks run from lowest to highest precedence: range and force limits
    // together give reason 3 with both messages, and an emergency stop on top gives 2.
    int32_t reason = 0;
    if (n.status & kStatusActuatorLimit) {
        messages += "\nERROR - Actuator Reached Range Limit\nExiting Test...\n\n";
        reason = 4;
    }
    if (n.status & kStatusRangeLimit) {
        messages += "\nERROR - Actuator Reached Range Limit\n" + rangeHint;
        reason = 4;
    }
    if (n.status & kStatusForceLimit) {
        messages += "\nERROR - LoadCell Reached Force Limit\n" + rangeHint;
        reason = 3;
    }
    if (n.status & kStatusEmergencyStop) {
        messages += "\nERROR - Emergency Stop Depressed\nExiting Test...\n\n";
        reason = 2;
    }
    // One call carries all the gathered messages, so several bits in one sample stop the test
    // once.
    if (reason != 0)
        StopTest(reason, messages);
}

void CollectVeltraneBiaxial::ReportProtocolNotAchieved()
{
    m_Controller->ReadProgramMotionFlags();
    const int32_t motion = m_Controller->ReadProgramMotionFlags();
    // A negative value holds no flags. Tested as bits, -1 would have them all set and show both
    // boxes.
    if (motion < 0)
        return;
    if (motion & (1 << 13))
        Ui().MessageBox(
            "Error:\tDisplacements were achieved\n\tbut not in the specified times.\n\nTry increasing "
            "acceleration:\nSelect Motion Control in the Settings menu.",
            "Test protocol not achieved.", MB_OK | MB_ICONWARNING);
    if (motion & (1 << 14))
        Ui().MessageBox(
            "Error:\nForces were not achieved.\n\nTry increasing maximum velocity:\nSelect Motion "
            "Control in the Settings menu.",
            "Test protocol not achieved.", MB_OK | MB_ICONWARNING);
}

} // namespace orbisk
