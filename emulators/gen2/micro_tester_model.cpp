/*
 * Simulates nine motors that run at a set speed, on top of the second-generation controller. Jog
 * commands reach Run, which sets a signed speed; Tick turns speed into position, and StopAtLimits
 * ends the motion at the travel or window limit. Command and Named answer for these motors first
 * and pass what they don't claim to Gen2Model, whose own machine keeps running beside them.
 */
#include "emulators/gen2/micro_tester_model.h"

#include "platform/number_text.h"

#include <algorithm>
#include <cmath>

namespace emulators {

MicroTesterModel::MicroTesterModel(int subType)
{
    m_State.config[4] = 3; // the micro tester's system type
    m_State.config[6] = subType;
    m_State.config[28] = 0;
    m_State.AddLoadCellAxes(1);
    m_State.eepromFloats[4874] = 0.4f;
    // The gains start at zero, and a zero gain would hold every motor still.
    for (auto& gain : speedGain)
        gain = {1.0, 1.0};
}

MicroTesterModel::Motor* MicroTesterModel::MotorAt(int motor)
{
    return motor >= 0 && motor < kMotors ? &motors[static_cast<size_t>(motor)] : nullptr;
}

// Sets the speed; Tick does the moving. The sign comes from direction alone: direction 0 at 50
// um/s with a gain of 1.2 gives -60. An unknown motor or a speed that isn't finite changes
// nothing.
void MicroTesterModel::Run(int motor, int direction, double umPerSecond)
{
    Motor* m = MotorAt(motor);
    if (m == nullptr || !std::isfinite(umPerSecond))
        return;
    const double gain = speedGain[static_cast<size_t>(motor)][direction != 0 ? 1 : 0];
    m->umPerSecond = (direction != 0 ? 1.0 : -1.0) * std::fabs(umPerSecond) * gain;
    m->atLimit = false;
}

void MicroTesterModel::StopAtLimits(Motor& m, double beforeUm) const
{
    double low = -kTravelUm, high = kTravelUm;
    // Window ends are in counts, so 1000 at 0.05 um is 50 um. A window can only narrow the travel.
    if (m.windowed) {
        low = std::max(low, m.windowLow * umPerStep);
        high = std::min(high, m.windowHigh * umPerStep);
    }
    // Only the end the motor runs toward holds it, and where it stood
    // outside that end it stops there: it may still be driven back in.
    const bool pastHigh = m.umPerSecond > 0.0 && m.um >= high;
    const bool pastLow = m.umPerSecond < 0.0 && m.um <= low;
    if (!pastHigh && !pastLow)
        return;
    // With the end at 50 um, a step from 49 to 52 stops at 50, while a motor that stood at 60
    // stays at 60 instead of jumping back.
    m.um = pastHigh ? std::max(high, beforeUm) : std::min(low, beforeUm);
    m.umPerSecond = 0.0;
    m.atLimit = true;
}

void MicroTesterModel::Tick(int64_t nowMs, ReplySink& out)
{
    // The first tick has no earlier time to measure from, so nothing moves on it.
    const double elapsed = m_LastTickMs < 0 ? 0.0 : static_cast<double>(nowMs - m_LastTickMs);
    m_LastTickMs = nowMs;
    for (int i = 0; i < kMotors; ++i) {
        Motor& m = motors[static_cast<size_t>(i)];
        if (m.umPerSecond == 0.0 || elapsed <= 0.0)
            continue;
        const double before = m.um;
        // The time is in milliseconds: 100 um/s for 20 ms adds 2 um.
        m.um += m.umPerSecond * elapsed / 1000.0;
        StopAtLimits(m, before);
        if (m_Observer)
            m_Observer(i, m.um);
    }
    Gen2Model::Tick(nowMs, out);
}

void MicroTesterModel::Command(const Gen2Frame& frame, ReplySink& out)
{
    const int motor = frame.IntArg(0);
    switch (frame.code) {
    case 'Z':
        if (frame.args.size() == 4 && frame.args[3].find('.') != std::string::npos) {
            Run(motor, frame.IntArg(2), frame.RealArg(3));
        } else {
            // A speed code raised by 6: 100 um/s a step of the code.
            const int code = frame.IntArg(2);
            // Code 8 gives 200 um/s; a code of 6 or less stops the motor.
            Run(motor, frame.IntArg(1), code > 6 ? 100.0 * (code - 6) : 0.0);
        }
        Line(out, "0");
        return;
    case '@':
        for (Motor& m : motors)
            m.umPerSecond = 0.0;
        break; // and the machine's own stop
    case '\\':
        // When these motors all rest, the base machine decides the answer.
        if (std::any_of(motors.begin(), motors.end(), [](const Motor& m) { return m.umPerSecond != 0.0; })) {
            Line(out, "1");
            return;
        }
        break;
    case 'U':
    case 'V':
        if (const Motor* m = MotorAt(motor)) {
            // Both codes answer the present position in counts, even during a move: 10 um at 0.05
            // um is 200.
            Line(out, orbisk::FormatInt(std::llround(m->um / umPerStep)));
            return;
        }
        break;
    case 'd':
        Line(out, orbisk::FormatFixed(umPerStep, 6));
        return;
    case ']':
        // Only position windows are kept here; load windows go to the base machine.
        if (Motor* m = MotorAt(motor); m != nullptr && frame.IntArg(1) == 0) {
            m->windowed = frame.IntArg(2) != 0 && frame.args.size() >= 5;
            m->windowLow = frame.IntArg(3);
            m->windowHigh = frame.IntArg(4);
            Line(out, "0");
            return;
        }
        break;
    case 'w':
        // The value is noted for the motor, and the command still goes on to the base, which
        // stores and acknowledges it.
        if (frame.IntArg(0) == 40 && frame.args.size() == 3) {
            if (Motor* m = MotorAt(frame.IntArg(1)))
                m->switchValue = frame.IntArg(2);
        }
        break;
    default:
        break;
    }
    Gen2Model::Command(frame, out);
}

void MicroTesterModel::Named(const Gen2Frame& frame, ReplySink& out)
{
    if (frame.name != "Jogging") {
        Gen2Model::Named(frame, out);
        return;
    }
    // Recorded before the arguments are examined, so a command that moves nothing is kept too.
    jogs.push_back(frame.bytes);
    if (frame.args.size() == 5) {
        // (drive id, direction, speed, 0, mode): the drive of motor id - 30.
        Run(frame.IntArg(0) - 30, frame.IntArg(1), frame.RealArg(2));
    } else if (frame.args.size() == 4) {
        // (motor, 2, direction, speed), or (motor, 0, 0, 0.0) to stop.
        if (frame.IntArg(1) == 2)
            Run(frame.IntArg(0), frame.IntArg(2), frame.RealArg(3));
        else if (Motor* m = MotorAt(frame.IntArg(0)))
            m->umPerSecond = 0.0;
    }
    Line(out, "0");
}

} // namespace emulators
