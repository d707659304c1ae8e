/*
 * Moves the actuators and runs load ramps on the controller, from downloading a test program to
 * sizing, preloading and resetting. Sizes in micrometres become motor counts as size / scale *
 * 256, usually plus the motor's origin, and bad numbers are refused before motion starts. A move
 * typically checks the emergency stop, sets speed and force limits, starts, waits while the
 * controller is busy, holds the position reached and lifts the limits again. Settings such as
 * m_MotionSettings and m_SpeedSetting are shared members, so a method that alters them affects
 * whatever runs next unless it puts them back.
 */
#include "devices/gen2/vt_gen2.h"

#include "devices/controller_system.h"
#include "devices/counter_value.h"
#include "platform/checked_integer.h"
#include "platform/message_log.h"
#include "platform/number_text.h"
#include "platform/ui_callback.h"

#include <climits>
#include <cmath>
#include <optional>

namespace orbisk {

namespace {

MessageLog& Log()
{
    return *MessageLog::GetInstance();
}

// The placeholder takes millimetres, so callers divide m_MinimumSize, which is in micrometres, by
// 1000.
constexpr const char* kOutOfRange = "Specified Size is Beyond Maximum Actuator Range\nWith This "
                                    "Configuration Minimum Specified Size = %.1f mm\n";

} // namespace

// Sends nothing. The step builder gets this controller's load conversion and axis direction as
// callbacks, so it needs no access to the controller itself.
std::vector<std::string> vtGen2::BuildTestProgram(int axes, const Gen2Program& program,
                                                  const std::vector<double>& startPositions)
{
    return BuildGen2ProgramSteps(
        axes, program, startPositions, [this](int axis, double load) { return ForceToRaw(axis, load); },
        [this](int axis) { return GetAxisDirection(axis); });
}

// The whole program is built before the first byte is sent, so one that yields no steps returns -1
// and leaves the controller untouched. A step that fails ends the download with its result, and
// the steps before it have already been sent.
int vtGen2::DownloadTestProgram(int axes, const Gen2Program& program,
                                const std::vector<double>& startPositions)
{
    const std::vector<std::string> steps = BuildTestProgram(axes, program, startPositions);
    if (steps.empty())
        return -1;
    Send('3');
    Send('0');
    // The parser gets both positions or neither. With fewer than two start positions it keeps what
    // it had.
    if (startPositions.size() >= 2) {
        // The program's steps hold them: they fit a counter.
        const std::optional<int32_t> first = CheckedInteger<int32_t>(startPositions[0]);
        const std::optional<int32_t> second = CheckedInteger<int32_t>(startPositions[1]);
        if (first && second)
            m_Parser.SetCapturedPositions(*first, *second);
    }
    for (const std::string& step : steps) {
        const int result = m_Link.SendCommand(step);
        if (result != 0)
            return result;
    }
    return 0;
}

// Returns true when the checked settings were accepted and the link status is still zero. A
// refusal does not end the work: the remaining axes are still set, because the calls stand to the
// left of accepted in the && chains and so are not short-circuited by an earlier failure.
bool vtGen2::ApplyProgramLimits(const std::vector<ProgramAxisLimits>& limits, bool zeroFirstAxes)
{
    bool accepted = ApplyMotionSettings(0) == 0;
    // If zeroing motor 0 fails, motor 1 is skipped, but an earlier refusal by ApplyMotionSettings
    // skips neither.
    if (zeroFirstAxes)
        accepted = SetMotorPosition(0, 0.0) == 0 && SetMotorPosition(1, 0.0) == 0 && accepted;
    if (CountPressureSensors() == 1 && FindPressureSensor() != -1)
        accepted = SetMotorPosition(FindPressureSensor(), 0.0) == 0 && accepted;
    SetExternalSyncPulse();
    // The smallest of the three counts bounds the loop, so a short limits vector leaves the later
    // axes unchanged instead of being read past its end.
    const int axes = std::min({GetAxisCount(), kMaxAxes, static_cast<int>(limits.size())});
    for (int a = 0; a < axes; ++a) {
        const ProgramAxisLimits& axis = limits[static_cast<size_t>(a)];
        accepted = SetMotorPositionControl(a, axis.positionOn, axis.positionOn ? axis.positionMin : 0,
                                           axis.positionOn ? axis.positionMax : 0) == 0 &&
                   accepted;
        // An axis without a load cell gets mode 0 and an empty range, whatever force limits the
        // program names.
        const bool cell = m_LoadCells[static_cast<size_t>(a)].present != 0;
        accepted =
            SetForceControl(a, cell ? 1 : 0, cell ? axis.forceMin : 0.0, cell ? axis.forceMax : 0.0) == 0 &&
            accepted;
        if (GetConfigValue(22 + a) == 6) {
            const double v = axis.maxSpeed;
            // Faster axes get lower codes, and the bounds belong to the slower band: 8000 gives 5,
            // 8001 gives 4, and 1000 or less gives 8. The condition reads value 22 + a, while the
            // code is written to switch 20 + a.
            const int code = v > 8000 ? 4 : v > 4000 ? 5 : v > 2000 ? 6 : v > 1000 ? 7 : 8;
            accepted = SetControlSwitch(20 + a, code) == 0 && accepted;
        }
    }
    return accepted && m_LinkStatus == 0;
}

int vtGen2::GetMaxSetCount(int axes)
{
    return Gen2MaxSetCount(axes);
}

int vtGen2::MoveToSize(double sizeA, double sizeB, int loadWindow, int check, int)
{
    int mismatches = 0;
    return MoveToSizeCounted(sizeA, sizeB, loadWindow != 0, check != 0, mismatches);
}

// Returns 0 when the motors came to rest, 1 when the emergency stop check fails and -1 for a
// refused size, a failed start or a wait that ended early. A missed target does not change the
// return value: it shows in mismatches, which is cleared only when check is set, and in the link
// error.
int vtGen2::MoveToSizeCounted(double sizeA, double sizeB, bool loadWindow, bool check, int& mismatches)
{
    if (!std::isfinite(sizeA) || !std::isfinite(sizeB))
        return -1;
    if (CheckEmergencyStop(0) != 0)
        return 1;
    if (check)
        mismatches = 0;
    m_SpeedSetting = 9;
    SetSpeedSwitch(0, 1);
    SetSpeedSwitch(1, 1);
    const bool twoAxes = GetAxisCount() >= 2;
    if (loadWindow) {
        // The load window spans ten times the cell's capacity in both directions and is lifted
        // again after the move.
        SetForceControl(0, 2, -m_LoadCells[0].capacity * 10.0, m_LoadCells[0].capacity * 10.0);
        if (twoAxes)
            SetForceControl(1, 2, -m_LoadCells[1].capacity * 10.0, m_LoadCells[1].capacity * 10.0);
    }
    struct Move
    {
        int code;
        double size;
        const char* name;
    };
    // Both actuators of a direction get the same size, since the target of each is counted from
    // its own origin. A one-axis machine moves X- alone and ignores sizeB, though sizeB must still
    // be finite.
    std::vector<Move> moves;
    if (!twoAxes) {
        if (IsTorvanel() && ControllerSubType == 0 && sizeA < m_MinimumSize) {
            ShowError(FormatC(kOutOfRange, m_MinimumSize / 1000.0));
            return -1;
        }
        moves = {{kJogXMinus, sizeA, "X-"}};
    } else {
        moves = {{kJogXMinus, sizeA, "X-"},
                 {kJogXPlus, sizeA, "X+"},
                 {kJogYMinus, sizeB, "Y-"},
                 {kJogYPlus, sizeB, "Y+"}};
    }
    SetHoldPositions(0, 0, 0, 0, 0);
    // A capacity below 500 on either cell in use counts as small and selects speed setting 8 in
    // place of 9.
    const bool small =
        m_LoadCells[0].capacity * 10.0 < 5000.0 || (twoAxes && m_LoadCells[1].capacity * 10.0 < 5000.0);
    m_SpeedSetting = small ? 8 : 9;
    const int32_t divisor = ReadStepDivisor(MotorOfCode(kJogXMinus));
    std::vector<int64_t> targets;
    for (const Move& move : moves) {
        const int motor = MotorOfCode(move.code);
        const double scale = GetMotorScaleCached(motor);
        if (scale <= 0.0 || divisor <= 0)
            return -1;
        // With a scale of 2.5 and an origin of 0, a size of 10000 um gives 10000 / 2.5 * 256 =
        // 1024000 counts.
        const std::optional<int64_t> counts = CounterValue(move.size / scale * 256.0, "Move to size");
        if (!counts)
            return -1;
        targets.push_back(*counts + Origin(motor));
    }
    // Every size is checked before the first actuator moves.
    for (size_t i = 0; i < moves.size(); ++i) {
        // The counter target is turned into motor steps here: 1024000 counts at a divisor of 64
        // become 256000. Multiplying before dividing, in 64 bits, keeps the fraction from being
        // lost early.
        if (MoveMotorToCounts(moves[i].code, targets[i] * divisor / 256) != 0)
            return -1;
    }
    // A move stopped before it came to rest (a stop, its time-out) did not
    // reach its size.
    const bool cameToRest = WaitWhileBusy() == 1;
    if (check) {
        for (size_t i = 0; i < moves.size(); ++i) {
            const int32_t counter = ReadMotorCounter(MotorOfCode(moves[i].code));
            // The comparison is exact and uses the counter target, not the step value that was
            // sent, so a single count of difference is a mismatch.
            if (counter != targets[i]) {
                ++mismatches;
                Log().Write(FormatC("%s Pos = %d, Want = %d\n", moves[i].name, counter,
                                    static_cast<int32_t>(targets[i])));
            }
        }
        // Off its target, the machine is not where the test thinks: no
        // further command until the port is opened again.
        if (mismatches > 0)
            m_Link.SetError(1024);
    }
    // Positions are reported and held even when the wait ended early, so the machine is held
    // wherever it stopped.
    ReportPosition(0);
    ReportPosition(1);
    HoldPositions(0);
    if (GetConfigValue(3) == 6)
        ShowLoadCellProtection("Move to Specified Size", false, {});
    if (loadWindow) {
        SetForceControl(0, 0, 0.0, 0.0);
        if (twoAxes)
            SetForceControl(1, 0, 0.0, 0.0);
    }
    CheckEmergencyStop(0);
    return cameToRest ? 0 : -1;
}

// Moves one axis under the safe load limits of its driving motor. Returns 0 on arrival, 1 when the
// emergency stop check fails, and -1 for bad input, a size below the minimum, a failed move or a
// load protection trip.
int vtGen2::MoveAxisToSize(int axis, double sizeUm, int speed)
{
    if (!std::isfinite(sizeUm) || axis < 0 || axis >= kMotors)
        return -1;
    const std::optional<int64_t> target = MicronsToCounts(axis, sizeUm);
    if (!target)
        return -1;
    if (CheckEmergencyStop(0) != 0)
        return 1;
    const int driving = DrivingMotor(axis);
    const LoadCellRecord& cell = m_LoadCells[static_cast<size_t>(driving) % kMaxAxes];
    // Small cells override the caller's speed: a capacity of 80 gives 800 and speed 5, 300 gives
    // 3000 and speed 6, and 500 or more keeps the speed passed in. This comes before the safe
    // limits are fetched, because they depend on the speed.
    if (cell.sensorKind == 1 && cell.capacity * 10.0 < 5000.0)
        speed = cell.capacity * 10.0 < 1000.0 ? 5 : 6;
    if (IsTorvanel() && ControllerSubType == 0 && sizeUm < m_MinimumSize) {
        ShowError(FormatC(kOutOfRange, m_MinimumSize / 1000.0));
        return -1;
    }
    SetSpeedSwitch(axis, 1);
    WriteMotorParameter(axis, 3, 0);
    double low = 0.0;
    double high = 0.0;
    const int limit = GetSafeLoadLimits(axis, low, high, speed);
    SetForceControl(driving, 2, low, high);
    int result = 0;
    if (MoveMotorProtected(axis, speed, *target) != 0)
        result = -1;
    else if (WaitWhileBusy() != 1)
        result = -1;
    HoldPresentPosition(axis);
    // A protection trip makes the move fail even if the motor came to rest. The safe-limit text is
    // requested only when GetSafeLoadLimits returned 2.
    if (GetConfigValue(3) == 6) {
        ShowLoadCellProtection("Move to Specified Size", limit == 2,
                               "Safe load limit reached for Move to Size.\n\n");
        result = -1;
    }
    // The force limit is lifted after the position is held, so it still applies while the hold is
    // being set.
    SetForceControl(driving, 0, 0.0, 0.0);
    CheckEmergencyStop(0);
    return result;
}

// Starts the move and returns without waiting for it to end. A zero result therefore does not mean
// that the motor has arrived.
int vtGen2::MoveMotorTo(int code, double sizeUm)
{
    if (!std::isfinite(sizeUm))
        return -1;
    const int motor = MotorOfCode(code);
    const int32_t divisor = ReadStepDivisor(motor);
    const int reset = Send('Y', FormatC("(%d,%d,%d)", motor, 2, 91250 * divisor));
    if (reset != 0)
        return reset;
    m_SpeedSetting = 9;
    const double scale = GetMotorScaleCached(motor);
    if (scale <= 0.0)
        return -1;
    // The size is halved first: 10000 um at a scale of 2.5 gives 5000 / 2.5 * 256 = 512000 counts.
    const std::optional<int64_t> counts = CounterValue(sizeUm * 0.5 / scale * 256.0, "Move motor");
    if (!counts)
        return -1;
    // The four actuator codes are measured from their motor's origin, other codes from zero. The
    // range test relies on those four being numbered without a foreign code between them.
    const int64_t origin = code >= kJogXMinus && code <= kJogYPlus ? Origin(motor) : 0;
    const int64_t target = *counts + origin;
    return MoveMotorToCounts(code, target * divisor / 256);
}

// Works out the present size from the counters, reports it for both axes and makes the counters
// just read the hold positions. If the size is below the minimum or does not fit an integer it
// returns -1 before either report or hold.
int vtGen2::CheckActuatorRange()
{
    const int codes[4] = {kJogXMinus, kJogXPlus, kJogYMinus, kJogYPlus};
    int32_t counters[4] = {};
    for (int i = 0; i < 4; ++i)
        counters[i] = ReadMotorCounter(MotorOfCode(codes[i]));
    std::optional<int32_t> x;
    std::optional<int32_t> y;
    const double scale = GetMotorScaleCached(MotorOfCode(kJogXMinus));
    auto displacement = [&](int i) {
        // The inverse of the move conversion: 1024000 counts past the origin at a scale of 2.5 are
        // 1024000 * 2.5 / 256 = 10000 um.
        return (counters[i] - static_cast<double>(Origin(MotorOfCode(codes[i])))) * scale / 256.0;
    };
    if (GetAxisCount() == 1) {
        x = CheckedInteger<int32_t>(displacement(0), Rounding::HalfUp);
        if (x && IsTorvanel() && ControllerSubType == 0 && *x < m_MinimumSize) {
            ShowError("Actuators have jogged beyond Maximum Actuator Range\n\nActuators Must Be Reset Now\n");
            return -1;
        }
        y = x;
        // With one axis the first counter stands in for the other three, so the hold call below
        // gets the same position four times.
        counters[1] = counters[2] = counters[3] = counters[0];
    } else {
        x = CheckedInteger<int32_t>((displacement(0) + displacement(1)) / 2.0);
        y = CheckedInteger<int32_t>((displacement(2) + displacement(3)) / 2.0);
    }
    if (!x || !y) {
        MessageLog::GetInstance()->Write("The controller's motor counters give no position in um.\n");
        return -1;
    }
    Report(kUiPositionAxis0, FormatInt(*x));
    Report(kUiPositionAxis1, FormatInt(*y));
    return SetHoldPositions(1, counters[0], counters[1], counters[2], counters[3]);
}

// Ramps the load to the preload target while position windows bound the travel. Returns a kPreload
// code for the outcome, or -1 when a limit or the time does not convert; that test comes before
// the first command that changes the controller.
int vtGen2::Preload()
{
    int32_t x = 0;
    int32_t y = 0;
    GetPositions(x, y);
    MotionSettings& motion = m_MotionSettings;
    const double r = motion.travelAllowance[0];
    const double s = motion.travelAllowance[1];
    double lowX = x - r;
    bool strokeLimit = false;
    // The window must not reach below the minimum size. At x = 12000 with an allowance of 3000 the
    // lower edge would be 9000; a minimum of 10000 raises it to 10000 and sets strokeLimit, which
    // later selects the message and result.
    if (IsTorvanel() && ControllerSubType == 0 && m_MinimumSize > lowX) {
        lowX = m_MinimumSize;
        strokeLimit = true;
    }
    const bool oneAxis = GetAxisCount() == 1;
    const std::optional<int64_t> lowXi = CounterValue(std::trunc(lowX), "Preload");
    const std::optional<int64_t> highXi = CounterValue(std::trunc(x + r), "Preload");
    const std::optional<int64_t> lowYi =
        oneAxis ? std::optional<int64_t>{0} : CounterValue(std::trunc(y - s), "Preload");
    const std::optional<int64_t> highYi =
        oneAxis ? std::optional<int64_t>{0} : CounterValue(std::trunc(y + s), "Preload");
    // The allowed time is in seconds, so 2.5 becomes 2500 ms; a value that is not finite counts as
    // 0.
    const double allowedMs = std::isfinite(motion.allowableTime) ? motion.allowableTime * 1000.0 : 0.0;
    const std::optional<int64_t> rampMs = CounterValue(std::trunc(allowedMs), "Preload");
    if (!lowXi || !highXi || !lowYi || !highYi || !rampMs)
        return -1;
    SetHoldPositions(0, 0, 0, 0, 0);
    if (oneAxis) {
        SetSizeWindow(kJogXMinus, true, static_cast<int32_t>(*lowXi), static_cast<int32_t>(*highXi));
        for (int code : {kJogXPlus, kJogYMinus, kJogYPlus})
            SetSizeWindow(code, false, 0, 0);
    } else {
        for (int code : {kJogXMinus, kJogXPlus})
            SetSizeWindow(code, true, static_cast<int32_t>(*lowXi), static_cast<int32_t>(*highXi));
        for (int code : {kJogYMinus, kJogYPlus})
            SetSizeWindow(code, true, static_cast<int32_t>(*lowYi), static_cast<int32_t>(*highYi));
    }
    const bool limitVelocity = GetMotorDriverType(0) == 3 || GetMotorDriverType(0) == 4 ||
                               GetMotorDriverType(1) == 3 || GetMotorDriverType(1) == 4;
    SetSpeedSwitch(0, 0);
    SetSpeedSwitch(1, 0);
    const int32_t velocity = motion.velocity[0];
    // Driver types 3 and 4 on either motor cap the velocity at 7. The cap is needed only while the
    // settings are applied, so the stored value is restored right after.
    if (limitVelocity)
        motion.velocity[0] = std::min(velocity, 7);
    ApplyMotionSettings(1);
    motion.velocity[0] = velocity;

    const int64_t start = ProcessMs();
    for (int axis = 0; axis < 2; ++axis) {
        if (motion.forceControlAxis[static_cast<size_t>(axis)] != 0)
            StartLoadRamp(axis, static_cast<int>(*rampMs), motion.forceTarget[static_cast<size_t>(axis)]);
    }
    // The ramp ends on the controller; should it not, the wait ends a little
    // after the allowed time and stops the motors.
    const int64_t deadline = start + *rampMs + 1000;
    // The two means are discarded. The read is repeated during the wait because ReadAveragedLoads
    // also sends the loads to the user interface.
    const bool stoppedHere = WaitNotBusyUntil(deadline, 50, [this] {
                                 double mean0 = 0.0;
                                 double mean1 = 0.0;
                                 ReadAveragedLoads(mean0, mean1, 5);
                             }) == BusyWait::Stopped;
    // The samples read while moving may predate the stop: take one newer.
    Sleep(2 * 1000 / GetSampleRate() + 1);
    std::vector<ControllerSample> newest;
    const bool statusRead = ReadRecent(1, newest) == 0;
    int result = kPreloadDone;
    if (statusRead && (newest.back().status & kSampleRangeLimit) != 0) {
        Log().Write(strokeLimit ? "\nActuators Reached Maximum Stroke Limit\nPreload Not Achieved...\n\n"
                                : "\nActuators Reached Range Limit\nPreload Not Achieved...\n\n");
        result = strokeLimit ? kPreloadStrokeLimit : kPreloadRangeLimit;
    }
    // Both messages can be logged for one preload, but a range or stroke limit found above keeps
    // its place as the result.
    if (stoppedHere || static_cast<double>(ProcessMs() - start) > allowedMs) {
        Log().Write("\nAllowable Time Exceeded\nPreload Not Achieved...\n\n");
        if (result == kPreloadDone)
            result = kPreloadTimeExceeded;
    }
    for (int code : {kJogXMinus, kJogXPlus, kJogYMinus, kJogYPlus})
        SetSizeWindow(code, false, 0, 0);
    CheckActuatorRange();
    ApplyMotionSettings(0);
    CheckEmergencyStop(0);
    return result;
}

// Both parameters are ignored. Limits are set on the load cell axes first, then their motors are
// started, and one wait covers them, so the actuators travel at the same time. Stepper motors are
// not driven here.
int vtGen2::ResetActuators(double, double)
{
    if (CheckEmergencyStop(1) != 0)
        return -1;
    const double capacity = m_LoadCells[0].capacity * 10.0;
    for (const ControllerAxis& axis : m_Axes) {
        if (axis.sourceKind != kAxisSourceLoadCell)
            continue;
        SetSpeedSwitch(axis.motorIndex, 1);
        if (!IsStepper(axis.motorIndex))
            SetForceControl(axis.motorIndex, 2, -capacity, capacity);
    }
    for (const ControllerAxis& axis : m_Axes) {
        if (axis.sourceKind != kAxisSourceLoadCell)
            continue;
        auto reset = [this](int motor) {
            Send('Y', FormatC("(%d,%d,%d)", motor, 2, 91250 * ReadStepDivisor(motor)));
        };
        if (!IsStepper(axis.motorIndex))
            reset(axis.motorIndex);
        // A paired motor's partner is started separately, and its own type decides whether it is
        // skipped.
        const Gen2MotorInfo* info = MotorInfo(axis.motorIndex);
        if (info != nullptr && info->paired && !IsStepper(info->partner))
            reset(info->partner);
    }
    WaitWhileBusy();
    if (GetConfigValue(3) == 6)
        ShowLoadCellProtection("Reset Actuator", false, {});
    for (const ControllerAxis& axis : m_Axes) {
        if (axis.sourceKind != kAxisSourceLoadCell)
            continue;
        if (!IsStepper(axis.motorIndex))
            SetForceControl(axis.motorIndex, 0, 0.0, 0.0);
        HoldPresentPosition(axis.motorIndex);
    }
    if (IsTorvanel() && ControllerSubType == 0) {
        // The counter reached becomes the new home position and is written to the controller
        // before the minimum size is computed again.
        m_HomePosition = ReadMotorCounter(0);
        WriteMotorParameter(0, 2, m_HomePosition);
        ComputeMinimumSize();
    }
    ReportAllPositions();
    CheckEmergencyStop(0);
    return 0;
}

// Ramps one axis to a load and waits. Returns 0 when the ramp ended in time, 1 when it ran over or
// had to be stopped, 2 or 3 for the status bits below, and -1 for bad input.
int vtGen2::MoveAxisAndWait(int axis, int timeMs, double load)
{
    if (!std::isfinite(load) || timeMs < 0 || axis < 0 || axis >= kMotors)
        return -1;
    const auto a = static_cast<size_t>(axis);
    load *= GetAxisDirection(axis);
    WriteMotorParameter(axis, 3, 0);
    const int32_t velocity = m_MotionSettings.velocity[a];
    if (GetMotorDriverType(axis) == 3 || GetMotorDriverType(axis) == 4) {
        SetControlSwitch(10 + axis, 0);
        m_MotionSettings.velocity[a] = std::min(velocity, 7);
    }
    ApplyAxisMotionSettings(axis, 1);
    m_MotionSettings.velocity[a] = velocity;
    const int64_t start = ProcessMs();
    StartLoadRamp(axis, timeMs, load);
    // The grace time is half the ramp but at least a second: a 10000 ms ramp is stopped after
    // 15000 ms, a 1000 ms ramp after 2000 ms.
    const int64_t deadline = start + timeMs + std::max<int64_t>(1000, timeMs / 2);
    const bool stoppedHere = WaitNotBusyUntil(deadline, 50, [this, axis] {
                                 double mean = 0.0;
                                 ReadAveragedValue(axis, mean, 5);
                             }) == BusyWait::Stopped;
    const int32_t bits = GetConfigValue(9);
    int result = 0;
    // Running over the ramp time outranks both status bits, and bit 0x40 outranks 0x20.
    if (stoppedHere || ProcessMs() - start > timeMs)
        result = 1;
    else if ((bits & 0x40) != 0)
        result = 3;
    else if ((bits & 0x20) != 0)
        result = 2;
    HoldPresentPosition(axis);
    ApplyAxisMotionSettings(axis, 0);
    CheckEmergencyStop(0);
    return result;
}

// The width applies to either side: at position 5000 a width of 200 allows 4800 to 5200. The
// window is removed whatever the ramp returns.
int vtGen2::RampWithPositionWindow(int axis, double width, int timeMs, double load)
{
    const double position = GetMotorPosition(axis);
    SetMotorPositionControl(axis, true, position - width, position + width);
    const int result = MoveAxisAndWait(axis, timeMs, load);
    SetMotorPositionControl(axis, false, 0.0, 0.0);
    return result;
}

} // namespace orbisk
