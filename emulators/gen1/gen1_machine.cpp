/*
 * Simulates a machine whose motors set the size of one or two axes, with an attached specimen
 * acting as a spring that turns size into load. Commands mostly just set state; Advance then lets
 * time pass, moving motors, running the queued move table or force control and queueing samples.
 * Drain hands out those samples as hex text with the status bits gathered since the last call.
 * Motor positions are fractional steps, while commands and windows use counters, which differ from
 * the position by each motor's offset.
 */
#include "emulators/gen1/gen1_machine.h"

#include "platform/number_text.h"

#include <algorithm>
#include <cmath>

namespace emulators {

int32_t Gen1Machine::Motor::Counter() const
{
    return static_cast<int32_t>(std::lround(position)) + offset;
}

void Gen1Machine::MoveTo(int motor, int32_t counter)
{
    Motor& m = motors[static_cast<size_t>(motor)];
    // Counter to position: with an offset of 50, counter 150 is position 100. Only the travel
    // limits the target here; a window stops the motor later, in MoveMotors.
    m.target = std::clamp(static_cast<double>(counter - m.offset), kTravelLow, kTravelHigh);
    m.moving = true;
    m.jog = 0;
    m.homing = false;
}

void Gen1Machine::MoveBy(int motor, int32_t steps)
{
    // Counts from where the motor is now, not from a target still pending, so a second call during
    // a move replaces the first instead of adding to it.
    MoveTo(motor, motors[static_cast<size_t>(motor)].Counter() + steps);
}

void Gen1Machine::Jog(int motor)
{
    Motor& m = motors[static_cast<size_t>(motor)];
    // A jog has no target: the motor runs until Stop, another command, its window or the end of
    // the travel.
    m.jog = m.direction == 0 ? 1 : -1;
    m.moving = true;
    m.homing = false;
}

void Gen1Machine::Stop(int motor)
{
    Motor& m = motors[static_cast<size_t>(motor)];
    m.moving = false;
    m.jog = 0;
    m.homing = false;
    m.target = m.position;
}

void Gen1Machine::StopAll()
{
    for (int i = 0; i < kMotors; ++i)
        Stop(i);
    // StopTable clears forceActive but not the modes; left set, they would take effect again at
    // the next StartForceControl.
    forceModes = {0, 0};
    StopTable();
}

// The counter is not changed yet: MoveMotors sets the offset when the motor stops, so that it then
// reads homeCount.
void Gen1Machine::Home(int motor, int32_t counter)
{
    Motor& m = motors[static_cast<size_t>(motor)];
    m.homing = true;
    m.homeCount = counter;
    m.target = homeEnd;
    m.moving = true;
    m.jog = 0;
}

void Gen1Machine::SetCounter(int motor, int32_t counter)
{
    Motor& m = motors[static_cast<size_t>(motor)];
    // Relabels the position without moving the motor: at position 120.4, counter 0 gives offset
    // -120. The window is kept in counters, so it shifts along with the offset.
    m.offset = counter - static_cast<int32_t>(std::lround(m.position));
}

bool Gen1Machine::Idle(int motor) const
{
    return !motors[static_cast<size_t>(motor)].moving;
}

double Gen1Machine::AxisSteps(int axis) const
{
    // A single axis counts its one motor twice, so the halving in SetAxisSize holds for both
    // layouts.
    if (axisCount == 1)
        return axis == 0 ? 2.0 * motors[0].position : 0.0;
    return motors[static_cast<size_t>(MotorOfAxis(axis, 0))].position +
           motors[static_cast<size_t>(MotorOfAxis(axis, 1))].position;
}

double Gen1Machine::Size(int axis) const
{
    return zeroSize[static_cast<size_t>(axis)] +
           (AxisSteps(axis) - zeroSteps[static_cast<size_t>(axis)]) * scale;
}

double Gen1Machine::RawLoad(int axis) const
{
    const auto a = static_cast<size_t>(axis);
    // The load grows with the steps beyond the rest point. The clamp keeps it in the 16 bits that
    // ProduceSample casts it to.
    const double raw = rawZero[a] + (specimenAttached ? stiffness * (AxisSteps(axis) - rest[a]) : 0.0);
    return std::clamp(raw, -32768.0, 32767.0);
}

// Declares the present position to have these sizes; nothing moves, and later sizes are measured
// from here.
void Gen1Machine::SetZero(int32_t sizeX, int32_t sizeY)
{
    zeroSize = {static_cast<double>(sizeX), static_cast<double>(sizeY)};
    zeroSteps = {AxisSteps(0), AxisSteps(1)};
}

// Both motors of the axis take half the change; a window or the travel stops them.
bool Gen1Machine::SetAxisSize(int axis, double size)
{
    if (axis >= axisCount)
        return true;
    // The inverse of Size: at a scale of 0.5, a size larger by 10 needs 20 more steps, 10 from
    // each motor.
    const double steps =
        zeroSteps[static_cast<size_t>(axis)] + (size - zeroSize[static_cast<size_t>(axis)]) / scale;
    const double delta = (steps - AxisSteps(axis)) / 2.0;
    const int count = axisCount == 1 ? 1 : 2;
    bool free = true;
    for (int which = 0; which < count; ++which) {
        Motor& m = motors[static_cast<size_t>(MotorOfAxis(axis, which))];
        const double wanted = m.position + delta;
        double next = std::clamp(wanted, kTravelLow, kTravelHigh);
        if (m.window.enabled)
            next = std::clamp(next, static_cast<double>(m.window.low - m.offset),
                              static_cast<double>(m.window.high - m.offset));
        // The clamps return an unhindered value unchanged, so the exact comparison tells whether a
        // limit cut in. Each motor is limited alone: one may stop while the other goes its full
        // way.
        free = free && next == wanted;
        m.position = next;
        m.target = next;
        m.moving = false;
    }
    return free;
}

void Gen1Machine::MoveMotors(double elapsedMs)
{
    for (Motor& m : motors) {
        if (!m.moving)
            continue;
        // Velocity is per second and the step per elapsed time, but never below 1 step per ms: at
        // speedScale 1, velocity 5000 gives 10 steps in 2 ms, and velocity 200 gives 2.
        const double step = std::max(1.0, m.velocity / 1000.0 * speedScale) * elapsedMs;
        double next = m.position;
        if (m.jog != 0) {
            next += m.jog * step;
        } else {
            const double left = m.target - m.position;
            // The last step lands exactly on the target, which the equality test below relies on.
            next = std::fabs(left) <= step ? m.target : m.position + (left > 0 ? step : -step);
        }
        bool stopped = next <= kTravelLow || next >= kTravelHigh;
        next = std::clamp(next, kTravelLow, kTravelHigh);
        // Homing ignores the window, which could otherwise hold the motor short of its home end.
        if (m.window.enabled && !m.homing) {
            const double low = m.window.low - m.offset;
            const double high = m.window.high - m.offset;
            if (next < low || next > high) {
                next = std::clamp(next, low, high);
                stopped = true;
            }
        }
        m.position = next;
        if (m.jog == 0 && m.position == m.target)
            stopped = true;
        if (stopped) {
            if (m.homing)
                m.offset = m.homeCount - static_cast<int32_t>(std::lround(m.position));
            m.homing = false;
            m.moving = false;
            m.jog = 0;
            m.target = m.position;
        }
    }
}

// ---------------------------------------------------------------- move table

bool Gen1Machine::AddEntry(const Entry& entry)
{
    if (FreeBytes() < kEntryBytes)
        return false;
    m_Table.push_back(entry);
    return true;
}

void Gen1Machine::StartTable()
{
    m_Armed = true;
}

void Gen1Machine::RestartSamples()
{
    m_Samples.clear();
    m_Counter = 0;
    m_SampleDebt = 0.0;
}

void Gen1Machine::StopTable()
{
    m_Armed = false;
    m_AwaitingMore = false;
    m_EntryActive = false;
    m_Table.clear();
    forceActive = false;
}

// Waiting for a further entry counts as running, so samples go on through a gap in the supply.
bool Gen1Machine::TableRunning() const
{
    return forceActive || (m_Armed && (m_EntryActive || !m_Table.empty() || m_AwaitingMore));
}

// One entry's room stays in reserve, as the driver's capacity expects.
int Gen1Machine::FreeBytes() const
{
    // The running entry has left the queue and takes no room. With capacity for 10 entries, 9 can
    // wait: the tenth finds 0 bytes free and AddEntry refuses it.
    return capacityBytes - kEntryBytes * (static_cast<int>(m_Table.size()) + 1);
}

// Entries follow each other without a gap: time left over when one ends
// goes to the next.
void Gen1Machine::RunTable(double elapsedMs)
{
    // Force control suspends the table: the current entry's elapsed time stands still meanwhile.
    if (!m_Armed || forceActive)
        return;
    double left = elapsedMs;
    for (;;) {
        if (!m_EntryActive) {
            if (m_Table.empty()) {
                // The last entry promised a successor that has not come, so the status reports
                // that the table ran dry.
                if (m_AwaitingMore)
                    m_Status |= 0x0020;
                return;
            }
            m_Entry = m_Table.front();
            m_Table.pop_front();
            m_EntryActive = true;
            m_EntryElapsed = 0.0;
            // Interpolation starts from the size really reached, so an entry after one cut short
            // by a limit begins without a jump.
            m_EntryStart = {Size(0), Size(1)};
            // Runs 1 to 127 and then 1 again, never 0.
            m_Image = static_cast<uint8_t>(m_EntriesStarted % 127 + 1);
            ++m_EntriesStarted;
        }
        const double step = std::min(left, m_Entry.durationMs - m_EntryElapsed);
        m_EntryElapsed += std::max(step, 0.0);
        left -= std::max(step, 0.0);
        // A duration of 0 goes straight to the target and avoids the division. Otherwise, halfway
        // from 100 to 200 the size is 150.
        const double fraction =
            m_Entry.durationMs == 0 ? 1.0 : std::min(1.0, m_EntryElapsed / m_Entry.durationMs);
        const int32_t targets[2] = {m_Entry.targetX, m_Entry.targetY};
        for (int axis = 0; axis < axisCount && axis < 2; ++axis) {
            const auto a = static_cast<size_t>(axis);
            if ((m_Entry.flags & (1 << axis)) != 0)
                SetAxisSize(axis, m_EntryStart[a] + (targets[a] - m_EntryStart[a]) * fraction);
        }
        if (fraction < 1.0)
            return;
        m_EntryActive = false;
        // Flag 0x40 marks the last entry of a run, after which an empty table is no shortage.
        m_AwaitingMore = (m_Entry.flags & 0x40) == 0;
        // At the boundary the next entry already runs: the sample there is its first.
        if (!m_AwaitingMore)
            return;
    }
}

// ---------------------------------------------------------------- force control

void Gen1Machine::StartForceControl()
{
    forceActive = forceModes[0] != 0 || forceModes[1] != 0;
    m_Settled = 0;
}

void Gen1Machine::HaltAxis(int axis)
{
    if (axis >= 0 && axis < 2)
        forceModes[static_cast<size_t>(axis)] = 0;
    forceActive = forceModes[0] != 0 || forceModes[1] != 0;
}

void Gen1Machine::RunForceControl(double elapsedMs)
{
    if (!forceActive)
        return;
    bool within = true;
    for (int axis = 0; axis < axisCount && axis < 2; ++axis) {
        const auto a = static_cast<size_t>(axis);
        if (forceModes[a] == 0)
            continue;
        const double error = forceTargets[a] - RawLoad(axis);
        if (std::fabs(error) <= forceTolerance)
            continue;
        within = false;
        // Step toward the size the spring needs, at most forceSpeed um/ms.
        const double limit = forceSpeed * elapsedMs;
        // Error over stiffness gives steps, and times scale a size: error 50, stiffness 5 and
        // scale 0.5 ask for 5, which a limit of 2 cuts to 2. With no spring to reckon by, the axis
        // moves at full speed in the direction of the error.
        const double needed =
            specimenAttached && stiffness != 0.0 ? error / stiffness * scale : (error > 0 ? limit : -limit);
        if (!SetAxisSize(axis, Size(axis) + std::clamp(needed, -limit, limit))) {
            m_Status |= 0x0800;
            forceActive = false;
            return;
        }
    }
    // Judged by the loads before this step's moves. Control stays active and keeps correcting, so
    // the bit comes back after each Drain while the loads hold.
    if (within)
        m_Status |= 0x8000;
}

// ---------------------------------------------------------------- samples

void Gen1Machine::Capture(int count)
{
    m_CapturesLeft += std::max(count, 0);
}

void Gen1Machine::ProduceSample()
{
    Sample sample;
    const auto count = [this](int axis) { return static_cast<int32_t>(std::lround(Size(axis) / scale)); };
    sample.x = count(0);
    sample.y = axisCount > 1 ? count(1) : 0;
    sample.rawX = static_cast<int16_t>(std::lround(RawLoad(0)));
    sample.rawY = static_cast<int16_t>(axisCount > 1 ? std::lround(RawLoad(1)) : 0);
    sample.image = m_Image;
    sample.counter = m_Counter++;
    m_Samples.push_back(sample);
    // The controller keeps about a minute; older samples are lost.
    while (m_Samples.size() > 6000)
        m_Samples.pop_front();
}

// In steps that end on the sample times, so that each sample shows the
// machine at its own time.
void Gen1Machine::Advance(int64_t nowMs)
{
    // The first call only sets the clock, so no time passes in it.
    if (m_LastMs < 0)
        m_LastMs = nowMs;
    double elapsed = static_cast<double>(nowMs - m_LastMs) * timeScale;
    m_LastMs = nowMs;
    while (elapsed > 0.0) {
        const bool wasRunning = TableRunning();
        const bool sampling = wasRunning || m_CapturesLeft > 0;
        if (sampling && !m_Sampling) {
            // The first sample is taken as the run starts, in its first entry.
            RunTable(0.0);
            ProduceSample();
            if (m_CapturesLeft > 0)
                --m_CapturesLeft;
            m_SampleDebt = 0.0;
        }
        m_Sampling = sampling;
        // With 3 ms left to the next sample and 10 ms to pass, the first step is 3 ms. Without
        // sampling, all the time goes in one step.
        const double step = sampling ? std::min(elapsed, kSamplePeriodMs - m_SampleDebt) : elapsed;
        elapsed -= step;
        MoveMotors(step);
        RunTable(step);
        RunForceControl(step);
        if (TableRunning())
            m_Status |= 0x0080;
        else
            m_Status = static_cast<uint16_t>(m_Status & ~0x0080);
        bool produced = false;
        if (sampling) {
            m_SampleDebt += step;
            // The small margin absorbs rounding in the summed steps, which could otherwise leave a
            // sliver of time before the sample.
            if (m_SampleDebt >= kSamplePeriodMs - 1e-9) {
                m_SampleDebt = 0.0;
                ProduceSample();
                produced = true;
                if (m_CapturesLeft > 0)
                    --m_CapturesLeft;
            }
        } else {
            m_SampleDebt = 0.0;
        }
        // The run ended: one more sample tells it (its reply shows bit 7 clear).
        if (wasRunning && !TableRunning() && !produced) {
            ProduceSample();
            m_SampleDebt = 0.0;
        }
        // Cleared at the end of a run, so that the next one again takes a sample at its very
        // start.
        m_Sampling = m_Sampling && (TableRunning() || m_CapturesLeft > 0);
    }
}

std::string Gen1Machine::Drain(bool longRecords)
{
    const size_t recordSize = longRecords ? 22 : 18;
    // The 12 are the header's three four-digit fields. This leaves room for 185 long or 226 short
    // records; the rest wait for the next call.
    const size_t room = (4096 - 1 - 12) / recordSize;
    const size_t count = std::min(room, m_Samples.size());
    // The header's counter is that of the first record in the reply.
    const uint16_t first = m_Samples.empty() ? m_Counter : m_Samples.front().counter;
    std::string reply =
        orbisk::FormatC("%04X%04X%04X", first, m_Status, static_cast<unsigned>(std::max(FreeBytes(), 0)));
    for (size_t i = 0; i < count; ++i) {
        const Sample& s = m_Samples.front();
        // Masks and casts keep each field at its fixed width: -2 becomes FFFFFE in a long record,
        // while a short one keeps only the low 16 bits, so 70000 becomes 1170.
        if (longRecords)
            reply += orbisk::FormatC("%06X%06X%04X%04X%02X", static_cast<uint32_t>(s.x) & 0xFFFFFF,
                                     static_cast<uint32_t>(s.y) & 0xFFFFFF, static_cast<uint16_t>(s.rawX),
                                     static_cast<uint16_t>(s.rawY), s.image);
        else
            reply += orbisk::FormatC("%04X%04X%04X%04X%02X", static_cast<uint16_t>(s.x),
                                     static_cast<uint16_t>(s.y), static_cast<uint16_t>(s.rawX),
                                     static_cast<uint16_t>(s.rawY), s.image);
        m_Samples.pop_front();
    }
    // The status bits of an ending (target reached, limit) are read once.
    m_Status = static_cast<uint16_t>(m_Status & 0x0080);
    return reply;
}

} // namespace emulators
