/*
 * Drives the controller's motors: moves, jogs, holds, position and force windows, load ramps,
 * stops and origins go out as short text commands over the link. Positions exist in two units, raw
 * counter counts and microns, tied together by a motor's scale and its origin, so changing an
 * origin changes what a count means. Jogs pass through a memory of the last speed and direction
 * that drops repeats and has to be cleared after a stop. Waits for motion poll the controller
 * under a deadline and end in StopAllMotors when it passes.
 */
#include "devices/gen2/vt_gen2.h"

#include "devices/controller_system.h"
#include "devices/counter_value.h"

#include "platform/checked_integer.h"
#include "platform/message_log.h"
#include "platform/number_text.h"
#include "platform/ui_service.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace orbisk {

namespace {

// Guards the narrowing casts below: counts are computed in 64 bits, and a value outside 32 bits is
// refused instead of being wrapped into a different position.
bool FitsInt32(int64_t value)
{
    return value >= INT32_MIN && value <= INT32_MAX;
}

bool IsSpeedSwitchDriver(int type)
{
    return type == 3 || type == 4;
}

} // namespace

// A code outside the table gives motor 0, not an error, so callers always go on with some motor.
int vtGen2::MotorOfCode(int code) const
{
    return code >= 0 && code < static_cast<int>(m_CodeMotor.size()) ? m_CodeMotor[static_cast<size_t>(code)]
                                                                    : 0;
}

int32_t vtGen2::ReadMotorCounter(int motor)
{
    int32_t counts = 0;
    QueryInt(Gen2Command('V', FormatC("(%d)", motor)), counts);
    return counts;
}

int32_t vtGen2::ReadMotorTarget(int motor)
{
    int32_t counts = 0;
    ReadMotorTarget(motor, counts);
    return counts;
}

// Returns the query's status beside the value, which lets a caller tell a failed query from a
// target of 0; the one-argument form drops that status.
int vtGen2::ReadMotorTarget(int motor, int32_t& counts)
{
    return QueryInt(Gen2Command('U', FormatC("(%d)", motor)), counts);
}

int vtGen2::SetMotorCounter(int motor, int32_t counts)
{
    return Send('X', FormatC("(%u,%d)", static_cast<unsigned>(motor), counts));
}

int32_t vtGen2::ReadStepDivisor(int motor)
{
    int32_t divisor = 0;
    QueryInt(Gen2Command('b', FormatC("(%d)", motor)), divisor);
    // Only the low 16 bits are kept, so the result lies in 0 to 65535; a reply of -1 would come
    // back as 65535.
    return divisor & 0xFFFF;
}

// The parameter numbers used in these methods are 0 for the hold target, 1 for the origin and 3
// for the hold switch.
int32_t vtGen2::ReadMotorParameter(int motor, int parameter)
{
    int32_t value = 0;
    QueryBinaryInt(Gen2Command('C', FormatC("(%d,%d)", motor, parameter)), value);
    return value;
}

int vtGen2::WriteMotorParameter(int motor, int parameter, int32_t value)
{
    return Send('D', FormatC("(%d,%d,%d)", motor, parameter, value));
}

int vtGen2::SetMotorSetting(int motor, int32_t value)
{
    return Send('W', FormatC("(%u,%d)", static_cast<unsigned>(motor), value));
}

// A negative cache entry means the scale has not been read yet. Only a plausible reply is stored,
// so after a failed or implausible one the entry stays negative, the caller sees a negative scale,
// and the next call asks the controller again.
double vtGen2::ReadMotorScale(int motor)
{
    if (motor < 0 || motor >= kAddressableMotors)
        return -1.0;
    double& cached = m_MotorScales[static_cast<size_t>(motor)];
    double scale = 0.0;
    if (cached < 0.0 && QueryReal(Gen2Command('d', FormatC("(%d)", motor)), scale) == 0 &&
        IsPlausibleGen2MotorScale(scale))
        cached = scale;
    return cached;
}

int vtGen2::GetMotorScale(int code, double& scale)
{
    scale = ReadMotorScale(MotorOfCode(code));
    return scale < 0.0 ? 1 : 0;
}

// Takes the scale from the motor table without asking the controller. An unknown motor gives 0.0,
// which is why the conversions to counts refuse any scale that is not above zero before dividing
// by it.
double vtGen2::GetMotorScaleCached(int motor) const
{
    const Gen2MotorInfo* info = MotorInfo(motor);
    return info != nullptr ? info->scale : 0.0;
}

// A scale is microns per 256 counts, measured from the motor's origin. With origin 1000 and scale
// 2.0, 1512 counts give 512 * 2.0 / 256 = 4 microns; MicronsToCounts does the reverse, 1000 + 4 *
// 256 / 2.0 = 1512.
std::optional<int32_t> vtGen2::CountsToMicrons(int motor, int64_t counts) const
{
    return CheckedInteger<int32_t>(
        static_cast<double>(counts - Origin(motor)) * GetMotorScaleCached(motor) / 256.0, Rounding::HalfUp);
}

std::optional<int64_t> vtGen2::MicronsToCounts(int motor, double um) const
{
    const double scale = GetMotorScaleCached(motor);
    if (scale <= 0.0)
        return std::nullopt;
    return CounterValue(static_cast<double>(Origin(motor)) + um * 256.0 / scale, "Position");
}

int vtGen2::SetMotorHold(int motor, int enable, int32_t target)
{
    // The target is written only when the switch was accepted, and the first failure is the one
    // returned.
    const int result = WriteMotorParameter(motor, 3, enable);
    return result != 0 ? result : WriteMotorParameter(motor, 0, target);
}

int vtGen2::HoldPresentPosition(int motor)
{
    ReportPosition(motor);
    WriteMotorParameter(motor, 3, 1);
    // The target is the counter as read at this moment, so the motor should be at rest when this
    // is called; SendJog waits for that first. The returned result is that of this write alone.
    const int result = WriteMotorParameter(motor, 0, ReadMotorCounter(motor));
    const Gen2MotorInfo* info = MotorInfo(motor);
    if (info != nullptr && info->paired)
        WriteMotorParameter(info->partner, 0, ReadMotorCounter(info->partner));
    return result;
}

int vtGen2::ReleaseMotorHold(int motor)
{
    auto release = [this](int m) {
        // Both values must be read before the writes below clear them. If the hold was on, the
        // counter is then set to the old target: a hold at 5000 leaves the counter at 5000 once
        // released.
        const int32_t enable = ReadMotorParameter(m, 3);
        const int32_t target = ReadMotorParameter(m, 0);
        WriteMotorParameter(m, 3, 0);
        const int result = WriteMotorParameter(m, 0, 0);
        if (enable != 0)
            SetMotorCounter(m, target);
        return result;
    };
    const int result = release(motor);
    const Gen2MotorInfo* info = MotorInfo(motor);
    if (info != nullptr && info->paired)
        release(info->partner);
    return result;
}

int vtGen2::ReleaseAllHolds()
{
    for (int motor = 0; motor < GetAxisCount(); ++motor)
        ReleaseMotorHold(motor);
    return 0;
}

int vtGen2::HoldPositions(int)
{
    // Only axes whose source is a load cell are held; the others are passed over. Failures are not
    // reported, as the result is 0 in every case.
    for (const ControllerAxis& axis : m_Axes) {
        if (axis.sourceKind == kAxisSourceLoadCell)
            HoldPresentPosition(axis.motorIndex);
    }
    return 0;
}

int vtGen2::SetHoldPositions(int flag, int32_t t0, int32_t t1, int32_t t2, int32_t t3)
{
    for (int motor = 0; motor < 4; ++motor)
        WriteMotorParameter(motor, 3, flag);
    // The second value goes to motor 2 and the third to motor 1, the same crossing as in
    // SetActuatorOrigins. Keep the two in step.
    WriteMotorParameter(0, 0, t0);
    WriteMotorParameter(2, 0, t1);
    WriteMotorParameter(1, 0, t2);
    return WriteMotorParameter(3, 0, t3);
}

int vtGen2::MoveMotorToCounts(int code, int64_t steps)
{
    if (!FitsInt32(steps))
        return -1;
    return Send('[', FormatC("(%d,%d,%d)", MotorOfCode(code), m_SpeedSetting, static_cast<int32_t>(steps)));
}

int vtGen2::MoveMotorBy(int code, int64_t delta)
{
    // The step is added to the commanded target, not the present counter, so steps given during a
    // move add up in full. The sum is made in 64 bits and its range is checked in
    // MoveMotorToCounts: 2147483647 plus 1 is refused, not wrapped.
    return MoveMotorToCounts(code, int64_t{ReadMotorTarget(MotorOfCode(code))} + delta);
}

int vtGen2::MoveMotorProtected(int motor, int speed, int64_t counts)
{
    if (!FitsInt32(counts))
        return -1;
    // The motor number is raised by 100 in this form of the move command, so motor 2 is sent as
    // 102.
    return Send('[', FormatC("(%d,%d,%d)", 100 + motor, speed, static_cast<int32_t>(counts)));
}

int vtGen2::SetPositionWindow(int motor, int mode, int enable, int32_t low, int32_t high)
{
    // Switching off uses a shorter form of the command without the two bounds.
    if (enable == 0)
        return Send(']', FormatC("(%d,%d,%d)", motor, mode, 0));
    return Send(']', FormatC("(%d,%d,%d,%d,%d)", motor, mode, enable, low, high));
}

int vtGen2::SetSizeWindow(int code, bool enable, int32_t lowerSize, int32_t upperSize)
{
    const int motor = MotorOfCode(code);
    const double scale = GetMotorScaleCached(motor);
    if (scale <= 0.0)
        return -1;
    // The sizes are offset by the motor's origin only for the X and Y jog codes; for other codes
    // they count from zero.
    const int64_t origin = code >= kJogXMinus && code <= kJogYPlus ? Origin(motor) : 0;
    const std::optional<int64_t> lowCounts = CounterValue(lowerSize / (scale / 256.0), "Size window");
    const std::optional<int64_t> highCounts = CounterValue(upperSize / (scale / 256.0), "Size window");
    if (!lowCounts || !highCounts)
        return -1;
    // Bounds are kept at 1 or above. With scale 2.0, a size of 4 is 512 counts: an origin of 1000
    // gives 1512, while an origin of -600 would give -88 and is raised to 1.
    const int64_t low = std::max<int64_t>(1, *lowCounts + origin);
    const int64_t high = std::max<int64_t>(1, *highCounts + origin);
    if (!FitsInt32(low) || !FitsInt32(high))
        return -1;
    return SetPositionWindow(motor, 0, enable ? 1 : 0, static_cast<int32_t>(low), static_cast<int32_t>(high));
}

int vtGen2::SetMotorPositionControl(int motor, bool enable, double lowUm, double highUm)
{
    // Both bounds are converted before anything is sent, so if either has no valid count the
    // window set earlier stays as it was.
    const std::optional<int64_t> low = MicronsToCounts(motor, lowUm);
    const std::optional<int64_t> high = MicronsToCounts(motor, highUm);
    if (!low || !high)
        return -1;
    return SetPositionWindow(motor, 0, enable ? 1 : 0, static_cast<int32_t>(*low),
                             static_cast<int32_t>(*high));
}

int vtGen2::SetForceControl(int axis, int mode, double loadA, double loadB)
{
    if (mode == 0)
        return Send(']', FormatC("(%d,%d,%d)", axis, 1, 0));
    std::optional<int32_t> a = CheckedInteger<int32_t>(ForceToRaw(axis, loadA), Rounding::HalfUp);
    const std::optional<int32_t> b = CheckedInteger<int32_t>(ForceToRaw(axis, loadB), Rounding::HalfUp);
    // For this sensor kind the first bound is raw 0 whatever loadA says, even if loadA could not
    // be converted. The check for missing values must therefore come after this.
    if (m_LoadCells[static_cast<size_t>(axis) % kMaxAxes].sensorKind == 4)
        a = 0;
    if (!a || !b)
        return -1;
    // The raw bounds are put in order here because a conversion to raw values can reverse them:
    // 900 and -900 are sent as -900, 900.
    return Send(']', FormatC("(%d,%d,%d,%d,%d)", axis, 1, mode, std::min(*a, *b), std::max(*a, *b)));
}

// Returns 0 when the cell has no sensor kind, 1 for ordinary limits and 2 when a fast jog cut them
// down. A capacity of 25000 gives plus and minus 250000 at speed 6, but plus and minus 200000 with
// result 2 at speed 7.
int vtGen2::GetSafeLoadLimits(int axis, double& low, double& high, int speed)
{
    const LoadCellRecord& cell = m_LoadCells[static_cast<size_t>(DrivingMotor(axis)) % kMaxAxes];
    int result = cell.sensorKind == 0 ? 0 : 1;
    high = cell.capacity * 10.0;
    low = -high;
    if (speed > 6 && high > 200000.0) {
        high = 200000.0;
        low = -200000.0;
        result = 2;
    }
    // This kind is set last, so its uneven range replaces whatever was worked out above: a
    // capacity of 1000 gives 9500 upwards and only -500 downwards.
    if (cell.sensorKind == 4) {
        high = 0.95 * cell.capacity * 10.0;
        low = -0.05 * cell.capacity * 10.0;
    }
    return result;
}

int vtGen2::ApplyAxisMotionSettings(int axis, int enable)
{
    const auto d = static_cast<size_t>(axis);
    const LoadCellRecord& cell = m_LoadCells[d % kMaxAxes];
    // The limit is the raw distance from the cell's zero to 4 % of its capacity. Taking the
    // absolute value keeps it positive when the raw value falls as load rises.
    const std::optional<int32_t> limit =
        CheckedInteger<int32_t>(std::fabs(ForceToRaw(axis, cell.capacity * 0.04) - cell.zeroOffset));
    if (!limit) {
        MessageLog::GetInstance()->Printf("Motion settings of axis %d refused: a load cell of %g capacity\n",
                                          axis, cell.capacity);
        return -1;
    }
    // Only the first three axes take a factor from the loop table. Its reciprocal is sent, so 4.0
    // goes out as 0.25, and a zero or non-finite factor becomes 1.0 to avoid dividing by it.
    const double factor = axis < 3 ? m_Loops[d].position.factor : 1.0;
    const double reciprocal = factor != 0.0 && std::isfinite(factor) ? 1.0 / factor : 1.0;
    return Send('_', FormatC("(%u,%d,%d,%d,%d,%f,%d)", static_cast<unsigned>(axis), *limit, 5,
                             m_MotionSettings.velocity[d % 6], enable, reciprocal,
                             m_MotionSettings.acceleration[d % 6]));
}

int vtGen2::ApplyMotionSettings(int flag)
{
    int result = 0;
    for (int axis = 0; axis < GetAxisCount(); ++axis) {
        const int sent = ApplyAxisMotionSettings(axis, flag);
        // The first failure is kept as the result, but the remaining axes still get their
        // settings.
        if (result == 0)
            result = sent;
    }
    return result;
}

int vtGen2::StartLoadRamp(int axis, int timeMs, double load)
{
    const std::optional<int32_t> raw = CheckedInteger<int32_t>(ForceToRaw(axis, load));
    // The time is sent as unsigned, so a negative one has to be refused here or it would become a
    // huge ramp time.
    if (timeMs < 0 || !raw)
        return -1;
    return Send(0x60,
                FormatC("(%u,%u,%d)", static_cast<unsigned>(axis), static_cast<unsigned>(timeMs), *raw));
}

int vtGen2::ReadBusy()
{
    int32_t busy = 0;
    // A failed query gives -1, which the wait below tells apart from 0 for motors at rest.
    return QueryInt(Gen2Command('\\'), busy) == 0 ? busy : -1;
}

// Waits until no motor moves. The wait is bounded: when the controller still
// reports motion after the deadline or a stop, every motor is stopped.
vtGen2::BusyWait vtGen2::WaitNotBusyUntil(int64_t deadline, int pollMs, const std::function<void()>& each)
{
    for (;;) {
        // The state is read before the deadline is tested, so motors already at rest give Idle
        // even with a deadline in the past. A failed read ends the wait at once.
        const int busy = ReadBusy();
        if (busy <= 0)
            return busy == 0 ? BusyWait::Idle : BusyWait::Failed;
        if (each)
            each();
        // A stop (its bound on the waits) ends the wait at once, the motors
        // stopped rather than watched to the end of their moves.
        if (Device::Link().WaitBoundMs() > 0 || ProcessMs() >= deadline) {
            StopAllMotors();
            return BusyWait::Stopped;
        }
        Sleep(pollMs);
    }
}

int vtGen2::WaitWhileBusy()
{
    // Returns 1 for success, unlike the senders here that return 0.
    return WaitNotBusyUntil(ProcessMs() + m_MotionTimeoutMs, m_BusyPollMs) == BusyWait::Idle ? 1 : -1;
}

void vtGen2::SetSpeedSwitch(int motor, int value)
{
    if (IsSpeedSwitchDriver(GetMotorDriverType(motor)))
        SetControlSwitch(10 + motor, value);
}

int vtGen2::SendJog(int motor, int32_t speed, int direction, int flag)
{
    if (motor < 0 || motor >= kMotors || speed < 0 || speed > 10)
        return -1;
    // A repeat returns success without touching the link, so callers may post the same jog as
    // often as they like.
    if (RepeatsLastJog(motor, speed, direction))
        return 0;
    // The switch is set before the jog starts, so the motor does not begin in the wrong range:
    // speed 8 selects 1, speed 7 selects 0. A stop leaves it alone.
    if (speed > 0)
        SetSpeedSwitch(motor, speed > 7 ? 1 : 0);
    const int result = Send('Z', FormatC("(%d,%d,%d,%d)", motor, direction, speed, flag));
    RememberJog(motor, speed, direction);
    if (speed == 0) {
        // The hold takes the present counter as its target, so the motor has to come to rest
        // first; otherwise it would be held at a point it had already passed.
        WaitWhileBusy();
        HoldPresentPosition(motor);
    }
    return result;
}

// The same jog again changes nothing; a reversal at the same speed must still
// reach the motor, or it keeps running the other way.
bool vtGen2::RepeatsLastJog(int motor, int32_t speed, int direction) const
{
    // After speed 5 in direction 1, the same pair is a repeat while speed 5 in direction 0 is not.
    // Two stops in a row are a repeat whatever their directions.
    const auto m = static_cast<size_t>(motor);
    return speed == m_LastJogSpeed[m] && (speed == 0 || direction == m_LastJogDirection[m]);
}

void vtGen2::RememberJog(int motor, int32_t speed, int direction)
{
    const auto m = static_cast<size_t>(motor);
    m_LastJogSpeed[m] = speed;
    if (speed != 0)
        m_LastJogDirection[m] = direction;
}

// A stop ended every jog: the next one is sent whatever its speed.
void vtGen2::ForgetJogs()
{
    m_LastJogSpeed.fill(0);
}

double vtGen2::JogSpeedForCode(int code)
{
    static constexpr double kSpeeds[] = {0.0, 100.0, 200.0, 400.0, 800.0};
    const int magnitude = code < 0 ? -code : code;
    // The sign is ignored and codes beyond 4 fall back to 250, so 3 and -3 both give 400 and 7
    // gives 250.
    return magnitude <= 4 ? kSpeeds[magnitude] : 250.0;
}

int vtGen2::SendJogSpeedCode(int motor, int code, int direction, int flag)
{
    if (motor < 0 || motor >= kAddressableMotors)
        return -1;
    // A speed of 0 or less is a stop, as in every manual jog.
    code = std::max(code, 0);
    if (RepeatsLastJog(motor, code, direction))
        return 0;
    // The lower motors take a speed step, with the code moved up by 6 so that 2 is sent as 8; the
    // higher addresses take a speed in um/s, where 2 becomes 200.0. Code 0 stays 0 in both forms,
    // so it is still a stop.
    const int result =
        motor < kMotors
            ? Send('Z', FormatC("(%d,%d,%d,%d)", motor, direction, code > 0 ? code + 6 : code, flag))
            : Send('Z', FormatC("(%d,0,%d,%.1f)", motor, direction, JogSpeedForCode(code)));
    RememberJog(motor, code, direction);
    if (code == 0 && ControllerSubType != 0)
        WaitWhileBusy();
    return result;
}

// Moves by time alone: starts the motor, sleeps for the distance over the speed, then stops it. 50
// um at 100 um/s runs for 500 ms. The return value is the distance asked for, not a measured one,
// or 0.0 when the move was refused or its start failed.
double vtGen2::TimedJog(int motor, double distance, double speed)
{
    if (motor < 0 || motor >= kAddressableMotors || !std::isfinite(distance) || !std::isfinite(speed))
        return 0.0;
    const double durationMs = std::fabs(distance) * 1000.0 / speed;
    // The speed is sent with one decimal: a smaller one would not move at all.
    if (distance == 0.0 || speed < 0.05 || durationMs > m_MotionTimeoutMs) {
        if (distance != 0.0)
            MessageLog::GetInstance()->Write(
                FormatC("Timed move of motor %d refused: %g um at %g um/s\n", motor, distance, speed));
        return 0.0;
    }
    const int direction = distance > 0.0 ? 1 : 0;
    if (Send('Z', FormatC("(%d,0,%d,%.1f)", motor, direction, speed)) != 0)
        return 0.0;
    // Within the motion bound, checked above.
    Sleep(CheckedInteger<int>(durationMs, Rounding::HalfAway).value_or(m_MotionTimeoutMs));
    // A motor that missed its stop must not run on.
    if (Send('Z', FormatC("(%d,0,%d,%.1f)", motor, direction, 0.0)) != 0)
        StopAllMotors();
    return distance;
}

// Finds the motor that moves an axis. If motor 2 is paired with partner 0 and axis 0 is not driven
// directly, axis 0 gives 2. An unknown or directly driven axis, or one that is nobody's partner,
// gives itself.
int vtGen2::DrivingMotor(int axis) const
{
    const Gen2MotorInfo* info = MotorInfo(axis);
    if (info == nullptr || info->directDrive)
        return axis;
    for (size_t m = 0; m < m_MotorInfo.size(); ++m) {
        if (m_MotorInfo[m].paired && m_MotorInfo[m].partner == axis)
            return static_cast<int>(m);
    }
    return axis;
}

void vtGen2::ShowLoadCellProtection(const std::string& operation, bool limited, const std::string& limitText)
{
    if (limited) {
        ShowError(limitText);
        return;
    }
    if (GetAxisCount() == 1)
        ShowError(operation +
                  " Aborted to protect Load Cell\n\nPlease Ensure that Motor is free to move without "
                  "Interference\nActuator can be Jogged to Unload Force\n");
    else
        ShowError(operation +
                  " Aborted to protect Load Cells\n\nPlease Ensure that Motors are free to move without "
                  "Interference\nActuators can be Jogged to Unload Force\n");
}

int vtGen2::JogAxis(int axis, int32_t speed, int direction, int flag)
{
    GetConfigValue(2);
    const int32_t status = GetConfigValue(3);
    double low = 0.0;
    double high = 0.0;
    const int limit = GetSafeLoadLimits(axis, low, high, speed);
    const int driving = DrivingMotor(axis);
    if (speed != 0) {
        const bool notNegative = m_LoadCells[static_cast<size_t>(axis) % kMaxAxes].gain != -1;
        // The mode is 3 or 4, depending on whether the direction agrees with the sign of the
        // cell's gain. Direction 1 with gain 1 gives 3, direction 0 with gain 1 gives 4, and a
        // gain of -1 swaps the two.
        const int mode = 3 + ((direction != 0) != notNegative ? 1 : 0);
        // The force window goes out before the jog, so the limits are already set when the motor
        // starts. A stop switches the window off instead.
        SetForceControl(driving, mode, low, high);
    } else {
        SetForceControl(driving, 0, 0.0, 0.0);
    }
    const int result = SendJog(flag != 0 ? driving : axis, speed, direction, flag);
    // The status was read before this jog, and the message comes after the command so that showing
    // it does not delay a jog meant to unload the cell.
    if (status == 6)
        ShowLoadCellProtection(
            "Jogging", limit == 2,
            "Safe load limit reached for Jogging.\nJogging to higher loads is only permitted at "
            "jog speeds < 6.\n");
    return result;
}

void vtGen2::JogMotor(int code, int32_t speed, uint8_t direction, uint8_t flag)
{
    JogAxis(MotorOfCode(code), speed, direction, flag);
}

// A jog runs once: the controller holds the speed until the next post.
void vtGen2::Jog(const ControllerRequest& request)
{
    ClearJogRequest(request);
    JogMotor(JogCodeOfCommand(request.code), request.jogSpeed, request.jogDirection, request.jogPair);
}

void vtGen2::RepeatJog(const ControllerRequest& request)
{
    ClearJogRequest(request);
    // The selector picks axis 1 or 0 directly, without the code table that Jog goes through.
    JogAxis(request.jogAxisSelector != 0 ? 1 : 0, request.jogSpeed, request.jogDirection, request.jogPair);
}

void vtGen2::RunMotors(int)
{
    m_Parser.ResetRun();
    Send('1', "(0)");
    m_Link.SendCommand("ExecuteMotors");
}

// The controller's stop ends all motion, whichever motor it was asked for.
int vtGen2::StopMotor(int)
{
    const int result = Send('@');
    // Without this, a jog at the speed used before the stop would be taken for a repeat and never
    // sent.
    ForgetJogs();
    return result;
}

int vtGen2::StopAllMotors()
{
    // A link that has failed still gets the stop once, briefly: the
    // controller may hear it even when its replies cannot be read.
    if (m_Link.Error() != 0) {
        // The exchange lets only the first caller through, even with several threads stopping at
        // once; later calls return -1 without waiting on the failed link again.
        if (m_StopSentAfterFailure.exchange(true))
            return -1;
        return m_Link.SendAfterFailure(Gen2Command('@'), kStopReplyTimeoutMs);
    }
    const int result = Send('@');
    ForgetJogs();
    Sleep(200);
    return result;
}

int vtGen2::ResetAll()
{
    return m_Link.SendCommand("ResetAll");
}

int vtGen2::GetMoveTableCount(int& count)
{
    count = 0;
    return 0;
}

int vtGen2::SetMotorPosition(int motor, double um)
{
    const double scale = GetMotorScaleCached(motor);
    if (scale <= 0.0)
        return -1;
    const std::optional<int64_t> counts = CounterValue(um / scale * 256.0, "Set position");
    if (!counts)
        return -1;
    const Gen2MotorInfo* info = MotorInfo(motor);
    const bool paired = info != nullptr && info->paired;
    const int64_t offset = *counts;
    // The origin is chosen so that the present counter reads as the wanted position. With scale
    // 2.0, 4 um is 512 counts, so a counter of 1512 gives origin 1000.
    int64_t origin = ReadMotorCounter(motor) - offset;
    int64_t partnerOrigin = paired ? ReadMotorCounter(info->partner) - offset : 0;
    if (origin < 0 || partnerOrigin < 0) {
        constexpr int32_t kMiddle = 116800000;
        // Tested before the counters are changed, so a refused position leaves them as they were.
        // Otherwise a negative origin is avoided by moving the counters up: for an offset of 512
        // the new origin is 116800000 - 512 = 116799488.
        if (!CounterValue(static_cast<double>(kMiddle - offset), "Set position"))
            return -1;
        SetMotorCounter(motor, kMiddle);
        if (paired)
            SetMotorCounter(info->partner, kMiddle);
        origin = ReadMotorCounter(motor) - offset;
        partnerOrigin = paired ? ReadMotorCounter(info->partner) - offset : 0;
    }
    if (!CounterValue(static_cast<double>(origin), "Set position") ||
        !CounterValue(static_cast<double>(partnerOrigin), "Set position"))
        return -1;
    // The origin is kept both here for the conversions and in the motor's parameter 1, so the two
    // have to be written together.
    m_Origins[static_cast<size_t>(motor)] = origin;
    WriteMotorParameter(motor, 1, static_cast<int32_t>(origin));
    if (paired) {
        m_Origins[info->partner % kMotors] = partnerOrigin;
        WriteMotorParameter(info->partner, 1, static_cast<int32_t>(partnerOrigin));
    }
    m_PositionsValid = true;
    ReportPosition(motor);
    return 0;
}

int vtGen2::SetActuatorOrigins(int32_t o0, int32_t o1, int32_t o2, int32_t o3)
{
    // With one axis all four motors share the first origin and the other arguments are ignored.
    if (GetAxisCount() == 1)
        o1 = o2 = o3 = o0;
    m_Origins[0] = o0;
    m_Origins[1] = o2;
    m_Origins[2] = o1;
    m_Origins[3] = o3;
    WriteMotorParameter(0, 1, o0);
    WriteMotorParameter(2, 1, o1);
    WriteMotorParameter(1, 1, o2);
    return WriteMotorParameter(3, 1, o3);
}

int vtGen2::SetPositionOrigins()
{
    // Each present counter becomes an origin, so these positions now read as zero. The order is X
    // minus, X plus, Y minus, Y plus, as SetActuatorOrigins expects.
    const int result = SetActuatorOrigins(
        ReadMotorCounter(MotorOfCode(kJogXMinus)), ReadMotorCounter(MotorOfCode(kJogXPlus)),
        ReadMotorCounter(MotorOfCode(kJogYMinus)), ReadMotorCounter(MotorOfCode(kJogYPlus)));
    m_PositionsValid = true;
    ReportPosition(0);
    ReportPosition(1);
    return result;
}

void vtGen2::SetCurrentSize(double sizeMm)
{
    const int motor = MotorOfCode(kJogXMinus);
    const double scale = GetMotorScaleCached(motor);
    if (scale <= 0.0)
        return;
    const std::optional<int64_t> counts = CounterValue(sizeMm * 1000.0 / scale * 256.0, "Current size");
    if (!counts)
        return;
    // The origin is set so that the present counter reads as the given size. With scale 2.0, 2 mm
    // is 256000 counts, so a counter of 300000 gives origin 44000 for all four motors. The
    // counters themselves are not changed.
    const int64_t d = ReadMotorCounter(motor) - *counts;
    if (!FitsInt32(d))
        return;
    const auto origin = static_cast<int32_t>(d);
    SetActuatorOrigins(origin, origin, origin, origin);
    m_PositionsValid = true;
    ReportPosition(0);
}

} // namespace orbisk
