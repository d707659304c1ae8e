// Force control and the preload of the first-generation controller.
#include "devices/gen1/vt_gen1.h"

#include "platform/checked_integer.h"
#include "platform/message_log.h"
#include "platform/number_text.h"
#include "platform/ui_callback.h"

#include <cmath>

namespace orbisk {

namespace {

// Sets up and supervises the controller's own force loop. Speeds, gains and tolerance go out
// first, then the raw force targets, and the axes are switched to force control last. The loop
// itself runs in the controller; ForceControlledLoop only polls samples, and its callback decides
// from the status bits when to end. Preload adds size windows around the present position and
// clears them again when it has run its course.
MessageLog& Log()
{
    return *MessageLog::GetInstance();
}

// Raw load counts are 16-bit: a target outside them cannot be reached.
std::optional<int16_t> RawCounts(double raw)
{
    // 40000 counts give no value, and both callers then return -1 without sending the line that
    // needed it.
    return CheckedInteger<int16_t>(raw, Rounding::HalfUp);
}

// Lets callers tell time running out, which they handle as an ordinary outcome, from a query that
// failed.
constexpr int kLoopTimedOut = -2;

} // namespace

// Sends the divisor and the velocity of each motor, then one line with gains, tolerance and
// settling. The tolerance is converted before anything is sent, so a value beyond 16 bits changes
// nothing on the controller. The result returned is that of the last line.
int vtGen1::ApplyMotionSettings(int)
{
    const MotionSettings& motion = m_MotionSettings;
    double tolerance = ForceToRaw(0, motion.tolerance - m_LoadCells[0].zeroOffset);
    // The line carries a single tolerance, so on a two-axis system the counts of both axes are
    // added together.
    if (!IsUniaxial())
        tolerance += ForceToRaw(1, motion.tolerance - m_LoadCells[1].zeroOffset);
    const std::optional<int16_t> counts = RawCounts(tolerance);
    if (!counts)
        return -1;
    for (int i = 0; i < kMotors; ++i)
        SendCommand(FormatC("%da %d\r", kFirstMotor + i,
                            Gen1SpeedDivisor(motion.acceleration[static_cast<size_t>(i)])));
    for (int i = 0; i < kMotors; ++i)
        SendCommand(
            FormatC("%dv %d\r", kFirstMotor + i, Gen1VelocityValue(motion.velocity[static_cast<size_t>(i)])));
    return SendCommand(FormatC("0O %d %d %d %d %d %d %d\r", motion.firstValue, motion.kx, motion.ky, *counts,
                               motion.settlingFrames, motion.gainScale, motion.gainScale));
}

// Each mode must fit in one byte; a value outside 0 to 255 is refused before sending.
int vtGen1::SetForceControlAxes(int modeX, int modeY)
{
    if (modeX < 0 || modeX > 255 || modeY < 0 || modeY > 255)
        return -1;
    return SendCommand(FormatC("0G %d %d\r", modeX, modeY));
}

// Converts both targets to raw counts and sends them together, or sends nothing if either does not
// fit. The axes are not switched here: SetForceControlAxes has to follow.
int vtGen1::SetForceTargets(double targetX, double targetY)
{
    // Adds the load that the calibration plane predicts at the present size. With A1 = 0.02 and B1
    // = 0.01 at 5000 by 4000 um the shift is 140, so a target of -1000 goes out as -860. If the
    // sizes cannot be read, no target is sent.
    if (m_CalibrationValid) {
        int32_t x = 0;
        int32_t y = 0;
        if (const int result = GetPositions(x, y); result != 0)
            return result;
        targetX += m_A1 * x + m_B1 * y;
        targetY += m_A2 * x + m_B2 * y;
    }
    const std::optional<int16_t> rawX = RawCounts(ForceToRaw(0, targetX));
    const std::optional<int16_t> rawY = RawCounts(ForceToRaw(1, targetY));
    if (!rawX || !rawY)
        return -1;
    return SendCommand(FormatC("0P %d %d\r", *rawX, *rawY));
}

// The force step of a run: its targets (mN) and the axes it controls. It is
// an entry of the run's table though the controller's table does not hold it.
int vtGen1::StartForceStep(const MoveTableEntry& entry)
{
    ApplyMotionSettings(0);
    int result = SetForceTargets(entry.targetX, entry.targetY);
    // The axes go under force control only once the new targets are accepted; otherwise they would
    // pull towards the old ones.
    if (result == 0)
        result = SetForceControlAxes(entry.forceControlX, entry.forceControlY);
    // Counted even when a line above failed.
    m_Parser.CountEntry();
    return result;
}

int vtGen1::HaltAxes(bool x, bool y)
{
    int result = 0;
    if (x)
        result += SendCommand("0m 0\r");
    if (y)
        result += SendCommand("0m 1\r");
    return result;
}

// Needs firmware 1700 or later. The cap is written back to the member, so a divisor of 40000 stays
// 32767 afterwards.
int vtGen1::SetExternalSyncPulse()
{
    if (m_FirmwareRevision < 1700)
        return -1;
    m_SyncPulseDivisor = std::min(m_SyncPulseDivisor, 32767);
    return SendCommand(FormatC("0X %d\r", m_SyncPulseDivisor));
}

// Polls the newest sample every 50 ms until `done` ends the loop or `limitMs`
// has passed: 0, kLoopTimedOut, or the failed query's result.
int vtGen1::ForceControlledLoop(int64_t limitMs, const std::function<bool(const ControllerSample&)>& done)
{
    std::vector<ControllerSample> ring(100);
    int index = 0;
    int held = 0;
    const int64_t start = Now();
    for (;;) {
        int added = 0;
        const int result = QuerySamplesCounted(ring, index, held, false, added);
        if (result != 0)
            return result;
        // Without a new sample the callback is not run, so one sample is not judged twice.
        if (added > 0) {
            // The index is the next slot to be written, so the newest sample lies one behind it:
            // index 0 means slot 99. The 99 and 100 must match the size of the ring.
            const ControllerSample& newest = ring[static_cast<size_t>((index + 99) % 100)];
            if (done(newest))
                return 0;
        }
        // Checked after the sample, so a force reached in the last poll still counts as reached.
        if (Now() - start > limitMs)
            return kLoopTimedOut;
        Sleep(50);
    }
}

// Runs the force loop within a size window until the target is reached, a limit is hit or the time
// is up, and returns one of the kPreload outcomes. Failures before the loop or in its queries
// return their own result instead.
int vtGen1::Preload()
{
    // The stored positions are marked invalid before the motors move. CheckJogRange stores them
    // again on the way out.
    SetHoldPositions(0, 0, 0, 0, 0);
    int32_t x = 0;
    int32_t y = 0;
    if (const int result = GetPositions(x, y); result != 0)
        return result;
    const MotionSettings& motion = m_MotionSettings;
    const int32_t allowX = motion.travelAllowance[0];
    const int32_t allowY = motion.travelAllowance[1];
    // A size of 5000 with an allowance of 2000 gives a window from 3000 to 7000; a size of 1000
    // starts at 0 instead of going negative.
    int32_t lowX = x > allowX ? x - allowX : 0;
    const int32_t highX = x + allowX;
    const int32_t lowY = y > allowY ? y - allowY : 0;
    const int32_t highY = y + allowY;
    bool strokeLimit = false;
    if (lowX < m_MinimumSize) {
        const std::optional<int32_t> minimum = CheckedInteger<int32_t>(m_MinimumSize);
        if (!minimum) {
            Log().Printf("Preload refused: a minimum size of %g um\n", m_MinimumSize);
            return -1;
        }
        lowX = *minimum;
        // The lower X edge is now the machine's minimum size and no longer the user's allowance,
        // so a limit hit is reported as the stroke limit.
        strokeLimit = true;
    }
    if (IsUniaxial()) {
        SetSizeWindow(4, true, lowX, highX);
        for (int motor : {5, 6, 7})
            SetSizeWindow(motor, false, 0, 0);
    } else {
        SetSizeWindow(4, true, lowX, highX);
        SetSizeWindow(5, true, lowX, highX);
        SetSizeWindow(6, true, lowY, highY);
        SetSizeWindow(7, true, lowY, highY);
    }
    ApplyMotionSettings(0);
    if (SetForceTargets(motion.forceTarget[0], motion.forceTarget[1]) != 0) {
        // No target the controller can take: force control is not started.
        SetSizeWindowAll(false, 0, 0);
        CheckJogRange();
        return -1;
    }
    // A time that is zero, negative or not finite becomes 10 seconds, so the loop always has an
    // end.
    const double allowable = std::isfinite(motion.allowableTime) && motion.allowableTime > 0.0f
                                 ? static_cast<double>(motion.allowableTime)
                                 : 10.0;
    const std::optional<int64_t> allowableMs = CheckedInteger<int64_t>(allowable * 1000.0);
    if (!allowableMs) {
        Log().Printf("Preload refused: an allowable time of %g s\n", allowable);
        SetSizeWindowAll(false, 0, 0);
        CheckJogRange();
        return -1;
    }
    SendCommand("0S\r");
    SetForceControlAxes(motion.forceControlAxis[0], motion.forceControlAxis[1]);

    int outcome = kPreloadDone;
    const int loop = ForceControlledLoop(*allowableMs, [&](const ControllerSample& s) {
        Report(kUiLoadAxis0, LoadText(0, s.loads[0]));
        Report(kUiLoadAxis1, LoadText(1, s.loads[1]));
        Report(kUiPositionAxis0, FormatInt(s.positions[0]));
        Report(kUiPositionAxis1, FormatInt(s.positions[1]));
        if ((s.status & kGen1StatusForceReached) != 0)
            return true;
        if ((s.status & kGen1StatusLimit) != 0) {
            // Reaching the window edge does not count as reaching the target, so both axes are
            // halted here explicitly.
            HaltAxes(true, true);
            Log().Write(strokeLimit ? "\nActuators Reached Maximum Stroke Limit\nPreload Not Achieved...\n\n"
                                    : "\nActuators Reached Range Limit\nPreload Not Achieved...\n\n");
            outcome = strokeLimit ? kPreloadStrokeLimit : kPreloadRangeLimit;
            return true;
        }
        return false;
    });
    if (loop == kLoopTimedOut) {
        HaltAxes(true, true);
        Log().Write("\nAllowable Time Exceeded\nPreload Not Achieved...\n\n");
        outcome = kPreloadTimeExceeded;
    } else if (loop != 0) {
        // The samples could not be read: the force loop must not run on unwatched.
        StopAllMotors();
        StopMoveTable();
        return loop;
    }
    StopMoveTable();
    // This last read empties into a ring that is then dropped; its samples are not used for the
    // outcome.
    std::vector<ControllerSample> ring(100);
    int index = 0;
    int held = 0;
    QuerySamples(ring, index, held, false);
    SetSizeWindowAll(false, 0, 0);
    std::string ignored;
    for (int motor = kFirstMotor; motor < kFirstMotor + kMotors; ++motor)
        Query(FormatC("%d?H\r", motor), ignored);
    // Reads the final step counts and stores them as valid hold positions, undoing the clearing at
    // the start.
    CheckJogRange();
    ApplyMotionSettings(0);
    return outcome;
}

} // namespace orbisk
