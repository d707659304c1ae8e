#include "emulators/gen2/gen2_machine.h"

#include <algorithm>
#include <cmath>

namespace emulators {

namespace {

void Put(std::string& out, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

constexpr size_t kRecentRecords = 1024;

} // namespace

size_t Gen2Machine::RecordSize() const
{
    const size_t used = 4 + 6 * static_cast<size_t>(axisCount) + (temperatureWord ? 2 : 0) + 10;
    return (used + 3) / 4 * 4;
}

double Gen2Machine::SpeedOfCode(int code) const
{
    return 100.0 * std::clamp(code, 1, 10);
}

int32_t Gen2Machine::RawLoad(int motor) const
{
    const auto i = static_cast<size_t>(motor);
    double raw = rawZero[i];
    if (specimenAttached)
        raw += stiffness * (motors[i].counter - rest[i]);
    return static_cast<int32_t>(std::clamp(std::lround(raw), -32767L, 32767L));
}

bool Gen2Machine::Busy() const
{
    for (size_t i = 0; i < kMotors; ++i) {
        if (motors[i].moving || ramps[i].active)
            return true;
    }
    return false;
}

void Gen2Machine::MoveTo(int motor, int32_t target, int speedCode)
{
    Motor& m = motors[static_cast<size_t>(motor) % kMotors];
    m.target = target;
    m.direction = 0;
    m.speed = SpeedOfCode(speedCode);
    m.moving = target != m.counter;
    m.atLimit = false;
}

void Gen2Machine::Jog(int motor, int direction, int speedCode)
{
    Motor& m = motors[static_cast<size_t>(motor) % kMotors];
    m.direction = direction != 0 ? 1 : -1;
    m.speed = SpeedOfCode(speedCode);
    m.moving = speedCode != 0;
    m.atLimit = false;
}

void Gen2Machine::StopAll()
{
    for (size_t i = 0; i < kMotors; ++i) {
        motors[i].moving = false;
        ramps[i].active = false;
    }
}

void Gen2Machine::StartRamp(int motor, int64_t nowMs, int32_t timeMs, int32_t rawTarget)
{
    const auto i = static_cast<size_t>(motor) % kMotors;
    Ramp& ramp = ramps[i];
    ramp.active = true;
    ramp.target = rawTarget;
    ramp.endMs = nowMs + timeMs;
    // Towards the target load; a spring loads up as its counter grows.
    ramp.direction = rawTarget >= RawLoad(static_cast<int>(i)) ? 1 : -1;
    Motor& m = motors[i];
    m.direction = ramp.direction;
    // On the specimen the load reaches its target at three quarters of the
    // ramp's time; in the air the actuator just runs.
    const double counts = specimenAttached && stiffness > 0.0
                              ? std::fabs(rawTarget - RawLoad(static_cast<int>(i))) / stiffness
                              : 0.0;
    m.speed = counts > 0.0 ? std::max(counts / std::max(0.75 * timeMs, 1.0), 1.0) : SpeedOfCode(5);
    m.moving = true;
    m.atLimit = false;
}

void Gen2Machine::MoveMotor(int index, double elapsedMs)
{
    const auto i = static_cast<size_t>(index);
    Motor& m = motors[i];
    if (!m.moving)
        return;
    const double step = m.speed * elapsedMs + m.carry;
    int32_t whole = static_cast<int32_t>(std::floor(step));
    m.carry = step - whole;
    for (; whole > 0; --whole) {
        const int direction = m.direction != 0 ? m.direction : (m.target > m.counter ? 1 : -1);
        const int32_t next = m.counter + direction;
        const Window& window = positionWindows[i];
        if ((window.enabled && (next < window.low || next > window.high)) || next < kTravelLow ||
            next > kTravelHigh) {
            m.moving = false;
            m.atLimit = true;
            ramps[i].active = false;
            return;
        }
        m.counter = next;
        const Window& load = loadWindows[i];
        const int32_t raw = RawLoad(index);
        if (load.enabled && (raw < load.low || raw > load.high)) {
            m.moving = false;
            ramps[i].active = false;
            motionStatus = 6;
            statusBits |= 0x40;
            return;
        }
        Ramp& ramp = ramps[i];
        if (ramp.active && (ramp.direction > 0 ? raw >= ramp.target : raw <= ramp.target)) {
            ramp.active = false;
            m.moving = false;
            return;
        }
        if (m.direction == 0 && m.counter == m.target) {
            m.moving = false;
            return;
        }
    }
}

void Gen2Machine::Advance(int64_t nowMs)
{
    if (m_LastMs < 0)
        m_LastMs = nowMs;
    const double elapsed = static_cast<double>(nowMs - m_LastMs) * timeScale;
    m_LastMs = nowMs;
    if (elapsed <= 0.0)
        return;
    for (int i = 0; i < kMotors; ++i)
        MoveMotor(i, elapsed);
    StepProgram(elapsed);
    m_SampleDebt += elapsed * sampleRateHz / 1000.0;
    while (m_SampleDebt >= 1.0) {
        m_SampleDebt -= 1.0;
        ProduceSample();
    }
}

void Gen2Machine::ProduceSample()
{
    std::string record;
    Put(record, m_SampleCounter++, 4);
    const auto axes = static_cast<size_t>(axisCount);
    for (size_t i = 0; i < axes; ++i)
        Put(record, static_cast<uint32_t>(motors[i % kMotors].counter), 4);
    for (size_t i = 0; i < axes; ++i)
        Put(record, static_cast<uint16_t>(RawLoad(static_cast<int>(i % kMotors))), 2);
    if (temperatureWord)
        Put(record, static_cast<uint16_t>(temperature), 2);
    uint32_t status = 0;
    for (const Motor& m : motors) {
        if (m.atLimit)
            status |= 0x20;
    }
    Put(record, status, 4);
    Put(record, static_cast<uint32_t>(m_StepCode | m_SetByte << 8 | m_StepCounter << 16), 4);
    Put(record, 0, 2);
    record.resize(RecordSize(), '\0');
    m_Queue.push_back(record);
    if (m_Queue.size() > queueLimit)
        m_Queue.pop_front();
    m_MaxPending = std::max(m_MaxPending, m_Queue.size());
}

std::string Gen2Machine::Drain(size_t count)
{
    std::string bytes;
    for (; count > 0 && !m_Queue.empty(); --count) {
        bytes += m_Queue.front();
        m_Queue.pop_front();
    }
    return bytes;
}

std::string Gen2Machine::Newest(size_t count) const
{
    // The controller keeps recent records even after they were drained; a
    // queue shorter than asked repeats its oldest record.
    std::string bytes;
    const std::string blank(RecordSize(), '\0');
    for (size_t k = count; k > 0; --k) {
        if (m_Queue.empty())
            bytes += blank;
        else
            bytes += m_Queue[m_Queue.size() >= k ? m_Queue.size() - k : 0];
    }
    return bytes;
}

void Gen2Machine::RestartSampling()
{
    m_Queue.clear();
    m_SampleCounter = 0;
    m_SampleDebt = 0.0;
}

void Gen2Machine::RunProgram()
{
    m_Running = !program.empty();
    m_Pc = 0;
    m_StepLeftMs = 0.0;
    m_StepCounter = 0;
    if (m_Running)
        StartStep();
}

void Gen2Machine::StepProgram(double elapsedMs)
{
    while (m_Running && elapsedMs > 0.0) {
        if (m_StepLeftMs > elapsedMs) {
            m_StepLeftMs -= elapsedMs;
            return;
        }
        elapsedMs -= m_StepLeftMs;
        m_StepLeftMs = 0.0;
        ++m_Pc;
        StartStep();
    }
}

// Runs steps from the program counter until one takes time or the program ends.
void Gen2Machine::StartStep()
{
    auto arg = [](const Gen2ProgramStep& step, size_t i) {
        return i < step.args.size() ? step.args[i] : 0.0;
    };
    while (m_Running) {
        if (m_Pc >= program.size()) {
            m_Running = false;
            m_StepCode = 0;
            return;
        }
        const Gen2ProgramStep& step = program[m_Pc];
        m_StepCode = static_cast<uint8_t>(step.code);
        ++m_StepCounter;
        double duration = 0.0;
        switch (step.code) {
        case '0':
        case '1':
            registers[static_cast<int>(arg(step, 0))] = arg(step, 1);
            break;
        case '2':
            m_SetByte = static_cast<uint8_t>(arg(step, 0));
            break;
        case '4':
            duration = registers[static_cast<int>(arg(step, 5))];
            break;
        case '6':
            duration = registers[static_cast<int>(arg(step, 2))];
            break;
        case '7':
            duration = 1.0;
            break;
        case '9': {
            double& counter = registers[static_cast<int>(arg(step, 0))];
            const auto back = static_cast<size_t>(arg(step, 1));
            counter -= 1.0;
            if (counter > 0.0 && back <= m_Pc) {
                m_Pc -= back;
                continue;
            }
            break;
        }
        case ':':
            m_Running = false;
            m_StepCode = 0;
            return;
        default:
            break;
        }
        if (duration > 0.0) {
            m_StepLeftMs = duration;
            return;
        }
        ++m_Pc;
    }
}

} // namespace emulators
