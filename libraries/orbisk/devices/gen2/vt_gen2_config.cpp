/*
 * Reads and writes the controller's settings: configuration items, control switches, control
 * loops, heater, sync pulse and image scale. Most methods format one text command and send it,
 * with a command letter that selects the group and numbers in brackets that select the item. Reads
 * that return their value directly have a substitute for failure, such as 0, 255 or NaN, and the
 * control loop code relies on two of these. m_Loops holds the wanted loop settings and m_LoopsCopy
 * their state at the last synchronisation, so that a difference shows there is something to send.
 */
#include "devices/gen2/vt_gen2.h"

#include "platform/number_text.h"

#include <cmath>
#include <limits>

namespace orbisk {

namespace {
constexpr int kImageScaleItem = 4874;
}

// A failed read gives 0, which callers cannot tell from an item that really is 0.
int32_t vtGen2::GetConfigValue(int index)
{
    int32_t value = 0;
    return QueryInt(Gen2Command('c', FormatC("(%d)", index)), value) == 0 ? value : 0;
}

int32_t vtGen2::GetIndexedConfigValue(int index, int subIndex)
{
    int32_t value = 0;
    return QueryInt(Gen2Command('c', FormatC("(%d,%d)", index, subIndex)), value) == 0 ? value : 0;
}

int vtGen2::SetConfigValue(int index, int value)
{
    // Both numbers are cut to one byte: a value of 300 is sent as 44 and -1 as 255.
    return Send(
        'p', FormatC("(%u,%u)", static_cast<unsigned>(index) & 0xFFu, static_cast<unsigned>(value) & 0xFFu));
}

int vtGen2::SetControlSwitch(int index, int value)
{
    // Indices 10 to 15 share one remembered value, which is set whether or not the command then
    // succeeds.
    if (index >= 10 && index <= 15)
        m_SpeedSwitch = value;
    return Send('w', FormatC("(%u,%d)", static_cast<unsigned>(index), value));
}

int vtGen2::SetControlSwitchPair(int index, int a, int b)
{
    return Send('w', FormatC("(%u,%d,%d)", static_cast<unsigned>(index), a, b));
}

int vtGen2::SetMotorSwitch(int motor, int value)
{
    return Send('w', FormatC("(40,%u,%d)", static_cast<unsigned>(motor), value));
}

int vtGen2::SetControlMode(int loop, int mode)
{
    return Send('w', FormatC("(1001,%u,%u)", static_cast<unsigned>(loop), static_cast<unsigned>(mode)));
}

// Refusing values that are not finite also stops a gain that ReadControlGain could not read, and
// so returned as NaN, from being written back.
int vtGen2::SetControlGain(int loop, int gain, double value)
{
    if (!std::isfinite(value))
        return -1;
    return Send(
        'w', FormatC("(1000,%u,%u,%.3f)", static_cast<unsigned>(loop), static_cast<unsigned>(gain), value));
}

// 255 stands for a mode that could not be read; SyncMotionControlSettings takes it as the sign to
// read the loop afresh.
int vtGen2::ReadControlMode(int loop)
{
    int32_t mode = 0;
    return QueryInt(Gen2Command('c', FormatC("(1001, %u)", static_cast<unsigned>(loop))), mode) == 0 ? mode
                                                                                                     : 255;
}

double vtGen2::ReadControlGain(int loop, int gain)
{
    double value = 0.0;
    const std::string frame =
        Gen2Command('c', FormatC("(1000, %u, %u)", static_cast<unsigned>(loop), static_cast<unsigned>(gain)));
    return QueryReal(frame, value) == 0 ? value : std::numeric_limits<double>::quiet_NaN();
}

void vtGen2::ReadMotionControlSettings()
{
    for (int axis = 0; axis < 3; ++axis) {
        AxisLoops& loops = m_Loops[static_cast<size_t>(axis)];
        loops.position.mode = ReadControlMode(axis);
        loops.load.mode = ReadControlMode(axis + 10);
        for (int k = 0; k < 3; ++k) {
            loops.position.gains[static_cast<size_t>(k)] = ReadControlGain(axis, k);
            loops.load.gains[static_cast<size_t>(k)] = ReadControlGain(axis + 20, k);
        }
    }
}

// Works in both directions, loop by loop: a loop whose mode is 255 is filled from the controller,
// and one with a known mode is written to it. If the mode read fails again the loop stays at 255,
// and the next call tries once more.
void vtGen2::SyncMotionControlSettings()
{
    for (int axis = 0; axis < 3; ++axis) {
        AxisLoops& loops = m_Loops[static_cast<size_t>(axis)];
        // The load loop reads its mode from loop axis + 10 and its gains from
        // axis + 20, and is written at axis + 20.
        const struct
        {
            LoopSettings& loop;
            int modeRead;
            int number;
        } parts[] = {{loops.position, axis, axis}, {loops.load, axis + 10, axis + 20}};
        for (const auto& part : parts) {
            if (part.loop.mode == 255) {
                part.loop.mode = ReadControlMode(part.modeRead);
                for (int k = 0; k < 3; ++k)
                    part.loop.gains[static_cast<size_t>(k)] = ReadControlGain(part.number, k);
                part.loop.factor = 1.0;
            } else {
                SetControlMode(part.number, part.loop.mode);
                for (int k = 0; k < 3; ++k)
                    SetControlGain(part.number, k, part.loop.gains[static_cast<size_t>(k)]);
            }
        }
        // Copied after both loops are handled, so MotionControlSettingsChanged compares against
        // what was just read or sent.
        m_LoopsCopy[static_cast<size_t>(axis)] = loops;
    }
}

bool vtGen2::MotionControlSettingsChanged() const
{
    return m_Loops != m_LoopsCopy;
}

int vtGen2::SendImageStrain(int axis, double measured, double second, int timeMs)
{
    if (!std::isfinite(measured) || !std::isfinite(second))
        return -1;
    return Send('w', FormatC("(1,%u,%.2f,%.2f,%u)", static_cast<unsigned>(axis), measured, second,
                             static_cast<unsigned>(timeMs)));
}

// Sends the wanted temperature only if it differs from the controller's by at least 0.01: with
// 37.005 present and 37.0 wanted nothing is sent. Returns 1 when a command went out and 0 when
// there was nothing to send or the present value could not be read.
int vtGen2::UpdateTemperatureSetPoint()
{
    double present = 0.0;
    if (QueryBinaryReal(Gen2Command('r', "(0,5)"), present) != 0)
        return 0;
    if (!std::isfinite(m_TemperatureSetPoint) || std::fabs(present - m_TemperatureSetPoint) < 0.01)
        return 0;
    Send('s', FormatC("(%d,%d,%f)", 0, 5, m_TemperatureSetPoint));
    return 1;
}

int vtGen2::SetTemperatureSetPoint(double value)
{
    if (!std::isfinite(value))
        return -1;
    m_TemperatureSetPoint = value;
    return UpdateTemperatureSetPoint();
}

// Stops at the first failed read, so the arguments before it may already hold new values when an
// error is returned.
int vtGen2::GetHeaterPid(double& kp, double& ki, double& kd)
{
    int result = QueryBinaryReal(Gen2Command('r', "(0,2)"), kp);
    if (result == 0)
        result = QueryBinaryReal(Gen2Command('r', "(0,3)"), ki);
    if (result == 0)
        result = QueryBinaryReal(Gen2Command('r', "(0,4)"), kd);
    return result;
}

int vtGen2::SetHeaterPid(double kp, double ki, double kd)
{
    // All three are checked before the first is sent, so a bad value cannot leave the controller
    // with a mixed set.
    if (!std::isfinite(kp) || !std::isfinite(ki) || !std::isfinite(kd))
        return -1;
    int result = Send('s', FormatC("(%d,%d,%f)", 0, 2, kp));
    if (result == 0)
        result = Send('s', FormatC("(%d,%d,%f)", 0, 3, ki));
    if (result == 0)
        result = Send('s', FormatC("(%d,%d,%f)", 0, 4, kd));
    return result;
}

int vtGen2::ResetHeaterPid()
{
    return Send('{');
}

int vtGen2::SetExternalSyncPulse()
{
    // A negative divisor means no pulse and selects the short form; 0 and above go out as the
    // third number.
    if (m_SyncPulseDivisor < 0)
        return m_Link.SendCommand("SetExternalSyncPulse(0,0)");
    return m_Link.SendCommand(FormatC("SetExternalSyncPulse(0,1,%d)", m_SyncPulseDivisor));
}

int vtGen2::SendAuxiliaryCommand(int a, int b, std::string& reply)
{
    char buffer[128];
    size_t count = 0;
    if (m_Link.QueryText(Gen2Command('w', FormatC("(%d,%d,%d)", 30, a, b)), buffer, sizeof buffer, count) !=
        0)
        return -1;
    // The length is given explicitly, so the reply needs no terminator in the buffer. On failure
    // the caller's string is left alone.
    reply.assign(buffer, count);
    return 0;
}

int vtGen2::GetAuxiliarySettings(int motor, int32_t& value, double& scale)
{
    const int result = QueryInt(Gen2Command('c', FormatC("(30, %d, 1)", motor)), value);
    if (result != 0)
        return result;
    return QueryReal(Gen2Command('c', FormatC("(30, %d, 2)", motor)), scale);
}

double vtGen2::ReadImageScale()
{
    double scale = 0.0;
    const bool read = QueryBinaryReal(FormatC("GetEepromDataFloat(%d)", kImageScaleItem), scale) == 0;
    // A failed read or a value outside 0.0001 to 10000 falls back to 1.0, so a stored 0 cannot
    // wipe out whatever is multiplied by the scale.
    m_ImageScale = read && std::isfinite(scale) && scale >= 0.0001 && scale <= 10000.0 ? scale : 1.0;
    return m_ImageScale;
}

int vtGen2::SetImageScale(double scale)
{
    if (!std::isfinite(scale))
        return -1;
    m_ImageScale = scale;
    return m_Link.SendCommand(FormatC("SetEepromDataFloat(%d,%f)", kImageScaleItem, scale));
}

int vtGen2::GetMotorDriverType(int motor) const
{
    return motor >= 0 && motor < kMotors ? m_MotorDriverTypes[static_cast<size_t>(motor)] : 0;
}

} // namespace orbisk
