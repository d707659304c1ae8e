/*
 * Simulates the controller's motors, load ramps, step program and sample queue on a clock that the
 * caller drives. Advance cuts the elapsed time into slices ending at sample times; in each slice
 * it moves the motors, then runs the program, then may queue a record. Commands such as MoveTo and
 * StartRamp just set state that later slices act on. Program steps queue timed segments per axis,
 * and those segments drive the motor counters directly. Loads are not stored: RawLoad derives them
 * from the present counter whenever they are needed.
 */
#include "emulators/gen2/gen2_machine.h"

#include "platform/checked_integer.h"

#include <algorithm>
#include <cmath>

namespace emulators {

namespace {

// Writes the low byte first and drops whatever lies above `size` bytes: 365000 (0x591C8) in 4
// bytes becomes C8 91 05 00.
void Put(std::string& out, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

size_t Gen2Machine::RecordSize() const
{
    // 4 bytes of sample counter, 4 + 2 per axis for position and load, then 10 for status, program
    // word and pass. Two axes give 4 + 12 + 10 = 26, padded to 28. This sum must stay in step with
    // ProduceSample, which resizes its record to it.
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
    // The symmetric clamp keeps the load within the two bytes that a sample record gives it.
    return static_cast<int32_t>(std::clamp(std::lround(raw), -32767L, 32767L));
}

bool Gen2Machine::Busy() const
{
    // Program moves write the counters without setting these flags, so ProgramRunning reports on
    // those.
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
    // A motor already at its target must not start, because MoveMotor would first step it one
    // count off.
    m.moving = target != m.counter;
    m.atLimit = false;
}

void Gen2Machine::Jog(int motor, int direction, int speedCode)
{
    Motor& m = motors[static_cast<size_t>(motor) % kMotors];
    // `direction` is a flag here, not a sign: 0 jogs down and any other value jogs up. Speed code
    // 0 leaves the motor stopped.
    m.direction = direction != 0 ? 1 : -1;
    m.speed = SpeedOfCode(speedCode);
    m.moving = speedCode != 0;
    m.atLimit = false;
}

void Gen2Machine::StartRamp(int motor, int64_t nowMs, int32_t timeMs, int32_t rawTarget)
{
    const auto i = static_cast<size_t>(motor) % kMotors;
    Ramp& ramp = ramps[i];
    // The status tells how the newest ramp ended.
    statusBits &= ~0x60;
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
    // From load 0 to 50 at stiffness 0.01 is 5000 counts; for a 100 ms ramp that is 5000 / 75,
    // about 67 counts per ms. The inner maximum prevents division by zero for a zero time, the
    // outer one keeps a tiny move from crawling.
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
    // The counter moves in whole counts, so the fraction is carried to the next slice; without it,
    // short slices would make slow motors lag behind their speed.
    const double step = m.speed * elapsedMs + m.carry;
    int32_t whole = static_cast<int32_t>(std::floor(step));
    m.carry = step - whole;
    // Going one count at a time lets the limits, the load window and the targets be tested at each
    // position, so a fast motor cannot jump over one within a slice.
    for (; whole > 0; --whole) {
        const int direction = m.direction != 0 ? m.direction : (m.target > m.counter ? 1 : -1);
        const int32_t next = m.counter + direction;
        const Window& window = positionWindows[i];
        // Tested before the counter changes, so the motor rests on the last permitted count.
        // Status bit 0x20 needs an enabled window; the bare end of travel sets just atLimit.
        if ((window.enabled && (next < window.low || next > window.high)) || next < kTravelLow ||
            next > kTravelHigh) {
            m.moving = false;
            m.atLimit = true;
            if (window.enabled)
                statusBits |= 0x20;
            ramps[i].active = false;
            return;
        }
        m.counter = next;
        const Window& load = loadWindows[i];
        // The load depends on the counter, so this check follows the move: the motor stops on the
        // first count whose load lies outside the window.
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
        // Jogs and ramps have a nonzero direction and run past any old target.
        if (m.direction == 0 && m.counter == m.target) {
            m.moving = false;
            return;
        }
    }
}

void Gen2Machine::Advance(int64_t nowMs)
{
    // The first call just sets the time base, so nothing moves until a later call brings a larger
    // time.
    if (m_LastMs < 0)
        m_LastMs = nowMs;
    double elapsed = static_cast<double>(nowMs - m_LastMs) * timeScale;
    m_LastMs = nowMs;
    // In slices that end at each sample, so that a sample shows the machine
    // and its program as they stood at the sample's own time.
    while (elapsed > 0.0) {
        // m_SampleDebt is the part of the next sample period already elapsed. At 400 Hz, 1 ms
        // ticks raise it to 0.4 and 0.8; the third tick is then cut after 0.2 x 2.5 = 0.5 ms,
        // where the sample falls due. With sampling off, the whole elapsed time is one slice.
        const double toSample =
            sampleRateHz > 0.0 ? std::max(1.0 - m_SampleDebt, 0.0) * 1000.0 / sampleRateHz : elapsed;
        const double slice = std::min(elapsed, toSample);
        for (int i = 0; i < kMotors; ++i)
            MoveMotor(i, slice);
        StepProgram(slice);
        elapsed -= slice;
        if (sampleRateHz <= 0.0)
            continue;
        m_SampleDebt += slice * sampleRateHz / 1000.0;
        // The tolerance absorbs rounding, which could otherwise leave a debt just short of 1 and
        // delay the sample.
        if (m_SampleDebt >= 1.0 - 1e-9) {
            m_SampleDebt = std::max(m_SampleDebt - 1.0, 0.0);
            // Starting after the slice has run and before the record is built makes this sample
            // show the program running with none of its time used.
            if (m_StartPending)
                StartProgram();
            ProduceSample();
        }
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
    uint32_t status = sampleStatus | (m_Running ? 0x1 : 0);
    for (const Motor& m : motors) {
        if (m.atLimit)
            status |= 0x20;
    }
    Put(record, status, 4);
    const uint8_t phase = m_Running ? m_Phase : 0;
    // Phase in the low byte, set in the next and cycle in the upper half: phase 3, set 3, cycle 1
    // give 0x00010303.
    Put(record, static_cast<uint32_t>(phase | m_SetByte << 8 | m_Cycle << 16), 4);
    Put(record, m_Pass, 2);
    record.resize(RecordSize(), '\0');
    m_Queue.push_back(record);
    // A full queue loses its oldest record, which readers can notice as a gap in the sample
    // counter.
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
    // Runs from oldest to newest. With three records queued, a count of 5 reads indices 0, 0, 0,
    // 1, 2.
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
    // The next record is number 0 and comes a full period later; the MaxPending high-water mark is
    // kept.
    m_Queue.clear();
    m_SampleCounter = 0;
    m_SampleDebt = 0.0;
}

void Gen2Machine::StopAll()
{
    for (size_t i = 0; i < kMotors; ++i) {
        motors[i].moving = false;
        ramps[i].active = false;
        m_Segments[i].clear();
        m_Motions[i].active = false;
        m_ImageLoops[i].active = false;
    }
    // A stop ends a running program as well.
    m_Running = false;
    m_StartPending = false;
}

void Gen2Machine::RunProgram()
{
    m_StartPending = true;
    // Without sampling, Advance never reaches the code that starts a pending program, so it starts
    // here.
    if (sampleRateHz <= 0.0)
        StartProgram();
}

void Gen2Machine::StartProgram()
{
    m_StartPending = false;
    // An empty program never counts as running. The registers keep their values from before the
    // start.
    m_Running = !program.empty();
    m_Pc = 0;
    m_Phase = kNoPhase;
    m_SetByte = 0;
    m_Cycle = 0;
    m_CycleSeen = false;
    m_Pass = 1;
    for (auto& segments : m_Segments)
        segments.clear();
    for (size_t i = 0; i < kMotors; ++i) {
        m_Motions[i].active = false;
        m_ImageLoops[i] = ImageLoop{};
        m_BaseCounts[i] = motors[i].counter;
    }
    // Runs up to the first wait, so the opening segments are in place before time passes. The base
    // counts must be set by then, as starting segments compute their targets from them.
    RunSteps();
}

void Gen2Machine::StepProgram(double elapsedMs)
{
    while (m_Running && elapsedMs > 0.0) {
        // Advances to the nearest segment end on any axis, so that follow-up segments begin at
        // their exact time even inside a long slice. Fronts of 5 and 3 ms in a 10 ms slice give
        // first a 3 ms part, then 2 ms or less.
        double next = elapsedMs;
        for (const auto& segments : m_Segments) {
            if (!segments.empty())
                next = std::min(next, segments.front().leftMs);
        }
        // Axes move before finished segments are popped: a move thus reaches its end point before
        // the next segment takes the counter as its start.
        MoveProgramAxes(next);
        for (size_t axis = 0; axis < m_Segments.size(); ++axis) {
            auto& segments = m_Segments[axis];
            if (segments.empty())
                continue;
            segments.front().leftMs -= next;
            if (segments.front().leftMs <= 1e-9) {
                segments.pop_front();
                if (!segments.empty())
                    SegmentStarted(static_cast<int>(axis));
            }
        }
        elapsedMs -= next;
        // Waits are looked at again now, since an axis may just have run out of segments.
        RunSteps();
    }
}

void Gen2Machine::QueueSegment(int axis, const Segment& segment)
{
    // Dropping empty segments also guarantees that StepProgram's time steps are greater than zero.
    if (segment.leftMs <= 0.0)
        return;
    auto& segments = m_Segments[static_cast<size_t>(axis) % kMotors];
    segments.push_back(segment);
    // The first segment in an empty queue has no predecessor whose end would start it.
    if (segments.size() == 1)
        SegmentStarted(axis);
}

namespace {

// How far along its move a waveform is at the fraction f of its time.
double WaveShape(int function, double f, double strain)
{
    if (function == 4)
        return 0.5 - 0.5 * std::cos(f * M_PI); // sinusoid
    // Makes length grow exponentially. Doubling it means strain ln 2, and at half time the move is
    // (1.414 - 1) / (2 - 1) = 0.414 done. Near zero strain the quotient tends to 0 / 0, so the
    // plain ramp takes over.
    if (function == 1 && std::fabs(strain) > 1e-9)
        return std::expm1(strain * f) / std::expm1(strain); // true strain
    return f;                                               // ramp
}

} // namespace

void Gen2Machine::MoveImageLoop(size_t i, double elapsedMs)
{
    ImageLoop& loop = m_ImageLoops[i];
    loop.elapsedMs = std::min(loop.elapsedMs + elapsedMs, loop.durationMs);
    const double f = loop.durationMs > 0.0 ? loop.elapsedMs / loop.durationMs : 1.0;
    const double commanded = loop.from + (loop.to - loop.from) * WaveShape(loop.function, f, 0.0);
    // A start of 6000 um at 2.5 / 256 um per count makes 1 % equal 6144 counts. A missing scale or
    // start position gives 0, and the axis stays put.
    const double countsPerPercent = umPerCount[i] > 0.0 ? m_StartUm[i] / 100.0 / umPerCount[i] : 0.0;
    // The commanded change is passed on directly and the gain term corrects the measured error: 1
    // % of error at gain 2 adds about 12 counts per ms at 6144 counts per percent.
    double move = (commanded - loop.commanded) * countsPerPercent +
                  imageLoopGain * (commanded - imageStrain[i]) * countsPerPercent * elapsedMs / 1000.0;
    const double bound = imageLoopMaxCountsPerMs * elapsedMs;
    move = std::clamp(move, -bound, bound);
    // Takes the full command even if the bound cut the move; the shortfall is left to the gain
    // term. After its segment ends, the loop stays active and holds the last command.
    loop.commanded = commanded;
    loop.position += move;
    motors[i].counter = static_cast<int32_t>(std::lround(loop.position));
}

void Gen2Machine::MoveProgramAxes(double elapsedMs)
{
    for (size_t i = 0; i < kMotors; ++i) {
        if (m_ImageLoops[i].active)
            MoveImageLoop(i, elapsedMs);
        Motion& motion = m_Motions[i];
        if (!motion.active)
            continue;
        motion.elapsedMs = std::min(motion.elapsedMs + elapsedMs, motion.durationMs);
        const double f = motion.durationMs > 0.0 ? motion.elapsedMs / motion.durationMs : 1.0;
        const double shape = WaveShape(motion.function, f, motion.strain);
        // Computed from the start of the move rather than added up, so rounding errors do not
        // accumulate.
        motors[i].counter =
            static_cast<int32_t>(std::lround(motion.from + (motion.to - motion.from) * shape));
        if (motion.elapsedMs >= motion.durationMs)
            motion.active = false;
    }
}

// Axis 0 tells the phase; a preload, or a stretch that no preload led into,
// begins the next cycle of the set. A stretch or recovery in displacement
// control starts the axis moving.
void Gen2Machine::SegmentStarted(int axis)
{
    const auto i = static_cast<size_t>(axis) % kMotors;
    const Segment& segment = m_Segments[i].front();
    if (segment.mode == 2) {
        ImageLoop& loop = m_ImageLoops[i];
        // An active loop keeps its commanded strain, so a later segment continues from there; a
        // new loop takes the present position as 0 %.
        if (!loop.active) {
            loop.active = true;
            loop.commanded = 0.0;
            loop.position = motors[i].counter;
        }
        if (segment.phase == 1 || segment.phase == 3) {
            loop.from = loop.commanded;
            // Strain targets are percent; a stretch goes to the magnitude, a recovery back to 0.
            loop.to = segment.phase == 1 && segment.units == 0 ? segment.magnitude : 0.0;
            loop.function = segment.function;
            loop.durationMs = segment.leftMs;
            loop.elapsedMs = 0.0;
        }
    }
    if (segment.mode == 0 && (segment.phase == 1 || segment.phase == 3)) {
        const double start = m_StartUm[i];
        double displacement = 0.0; // um
        if (segment.units == 0)
            displacement = start * segment.magnitude / 100.0;
        else if (segment.units == 1)
            displacement = segment.magnitude;
        else if (segment.units == 4)
            displacement = segment.magnitude * 1000.0;
        Motion& motion = m_Motions[i];
        motion.active = true;
        motion.from = motors[i].counter;
        // Targets count from the program's start, not the present position, so repeated cycles do
        // not drift. 10 % of 6000 um is 600 um, or 61440 counts above the base.
        motion.to = m_BaseCounts[i] +
                    (segment.phase == 1 && umPerCount[i] > 0.0 ? displacement / umPerCount[i] : 0.0);
        motion.function = segment.function;
        const double strain = start != 0.0 ? std::log1p(displacement / start) : 0.0;
        motion.strain = segment.phase == 1 ? strain : -strain;
        motion.durationMs = segment.leftMs;
        motion.elapsedMs = 0.0;
    }
    if (axis != 0)
        return;
    const uint8_t phase = segment.phase;
    // Phases 1, 3, 1, 3 give cycles 0, 0, 1, 1; phases 0, 1, 3, 0, 1, 3 give 0, 0, 0, 1, 1, 1.
    const bool newCycle = phase == 0 || (phase == 1 && m_Phase != 0);
    if (newCycle) {
        if (m_CycleSeen)
            ++m_Cycle;
        m_CycleSeen = true;
    }
    m_Phase = phase;
}

// Runs steps from the program counter until a wait holds it or the program ends.
void Gen2Machine::RunSteps()
{
    auto arg = [](const Gen2ProgramStep& step, size_t i) {
        return i < step.args.size() ? step.args[i] : 0.0;
    };
    // A step whose axis, register, code or count is no whole number ends the program.
    bool refused = false;
    auto whole = [&](const Gen2ProgramStep& step, size_t i) {
        const std::optional<int> value = orbisk::CheckedInteger<int>(arg(step, i));
        refused = refused || !value;
        return value.value_or(0);
    };
    // A program that loops without waiting goes on at the next tick.
    for (int executed = 0; m_Running && executed < kStepsPerTick; ++executed) {
        if (m_Pc >= program.size()) {
            m_Running = false;
            return;
        }
        const Gen2ProgramStep& step = program[m_Pc];
        // Read for every step, whatever its code, so a fractional first argument ends the program
        // even where the axis is not used.
        const int axis = whole(step, 0);
        switch (step.code) {
        case '0':
        case '1':
            registers[whole(step, 0)] = arg(step, 1);
            break;
        case '2':
            m_SetByte = static_cast<uint8_t>(whole(step, 0));
            m_Phase = kNoPhase;
            m_Cycle = 0;
            m_CycleSeen = false;
            break;
        case '3':
            m_StartUm[static_cast<size_t>(axis) % kMotors] = arg(step, 1);
            break;
        case '4': {
            Segment segment;
            // Registers never written read as 0, so an unset duration yields a segment that
            // QueueSegment drops.
            segment.leftMs = registers[whole(step, 5)];
            segment.phase = static_cast<uint8_t>(whole(step, 6));
            segment.mode = whole(step, 1);
            segment.function = whole(step, 2);
            // An unusable unit becomes -1, which means no displacement, and does not end the
            // program.
            segment.units = orbisk::CheckedInteger<int>(registers[whole(step, 3)]).value_or(-1);
            segment.magnitude = registers[whole(step, 4)];
            QueueSegment(axis, segment);
            break;
        }
        case '5':
            // The program counter stays on this step, so the next RunSteps tests the same wait
            // again.
            if (!m_Segments[static_cast<size_t>(axis) % kMotors].empty())
                return;
            break;
        case '6': {
            Segment segment;
            segment.leftMs = registers[whole(step, 2)];
            segment.phase = static_cast<uint8_t>(whole(step, 3));
            QueueSegment(axis, segment);
            break;
        }
        case '7': {
            Segment segment;
            segment.leftMs = 1.0;
            QueueSegment(axis, segment);
            break;
        }
        case '9': {
            const int reg = whole(step, 0);
            const int back = whole(step, 1);
            // Tested here because the jump below would skip the common check after the switch.
            if (refused) {
                m_Running = false;
                return;
            }
            double& counter = registers[reg];
            // Counting down before the test makes the register the number of passes: 2 jumps back
            // once, then falls through at 0. A jump to before the first step is not taken.
            counter -= 1.0;
            if (counter > 0.0 && back >= 1 && static_cast<size_t>(back) <= m_Pc) {
                if (reg == 9)
                    ++m_Pass;
                m_Pc -= back;
                continue;
            }
            break;
        }
        case ':':
            // Ends at once. Segments still queued do not run on, so a program has to wait for them
            // first.
            m_Running = false;
            return;
        default:
            break;
        }
        if (refused) {
            m_Running = false;
            return;
        }
        ++m_Pc;
    }
}

} // namespace emulators
