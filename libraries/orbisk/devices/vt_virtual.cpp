/*
 * Simulates a two-axis testing machine without hardware, with a specimen whose load grows by one
 * millinewton per micrometre of stretch. Move table entries are turned at once into queued
 * samples, and QuerySamples releases them into the caller's ring as the clock makes them due. Jogs
 * are not stepped by a timer: Advance works out the travel since the last call, so whatever reads
 * or changes the sizes calls it first. m_Sizes is where the actuators stand now, while the set
 * points are where the next table entry starts and may run ahead during a test. Loads come from
 * size, reference and tare, so changing the origin must shift the reference too.
 */
#include "devices/vt_virtual.h"

#include "devices/controller_system.h"
#include "devices/counter_value.h"
#include "devices/device_type.h"
#include "platform/checked_integer.h"
#include "platform/message_log.h"
#include "platform/number_text.h"
#include "platform/ui_callback.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <utility>

namespace orbisk {

namespace {

// Truncates toward zero. Positions lie between targets and references that
// fit a counter, so the whole part always fits.
int32_t TruncateToInt32(double value)
{
    return CheckedInteger<int32_t>(value).value_or(0);
}

// The actuator of a jog code 4 to 7 (X-, X+, Y-, Y+) and its opposite on the axis.
size_t ActuatorOfJogCode(int code)
{
    // Maps codes 4 to 7 to indexes 0 to 3. The clamp keeps any other code inside the speed array.
    return static_cast<size_t>(std::clamp(code, kJogXMinus, kJogYPlus) - kJogXMinus);
}

size_t OppositeActuator(size_t actuator)
{
    // Flipping the lowest bit swaps 0 with 1 and 2 with 3. This relies on the two actuators of an
    // axis being neighbours that begin at an even index.
    return actuator ^ 1u;
}

// The place of a requested size on the stroke; none for a size no actuator reaches.
std::optional<double> PlaceOnStroke(double size)
{
    // The finite check is needed for NaN, which compares false with both limits and would
    // otherwise pass as a place. Both ends of the stroke are allowed.
    if (!std::isfinite(size) || size < 0.0 || size > vtVirtual::kStrokeUm)
        return std::nullopt;
    return size;
}

// Where ResetActuators sends an axis whose requested position cannot be reached.
constexpr double kHomeUm = 5000.0;

} // namespace

vtVirtual::vtVirtual(const Clock& clock) : m_Clock(clock)
{
    m_Id = 0;
    m_DeviceType = kDeviceVtVirtual;
    m_AutoDetect = true;
    m_SampleRateCode = 0;
    // A hardware-free run needs the machine's axes: the usual biaxial pair.
    BuildDefaultAxisTable(0);
}

void vtVirtual::ReadSettings(std::istream& in, int32_t id, std::string& token)
{
    m_Id = id;
    ReadLookAhead(in, token);
}

void vtVirtual::WriteSettings(std::ostream& out)
{
    out << FormatInt(m_Id) + "\t" + GetTypeName() + LoggingItem() + "\n";
}

int vtVirtual::Connect()
{
    if (m_Logging) {
        OpenDeviceLog();
    }
    MessageLog::GetInstance()->Write("Pryllox Demo\nWith Simulated Data\n");
    // It stands for a planar biaxial demo machine and reports it as a
    // connecting second-generation controller does.
    ControllerSystemType = kSystemPryllox;
    ControllerSubType = 0;
    ControllerThirdCode = 0;
    m_LinkStatus = 0;
    return 1;
}

void vtVirtual::Disconnect()
{
    if (m_Logging) {
        CloseDeviceLog();
    }
}

double vtVirtual::Noise()
{
    // A draw of 32767 would give 10 mN. The mean is not taken to be zero, which is why
    // ZeroLoadCells adds kMeanNoise to the tare.
    return m_NoiseDistribution(m_Random) * 10.0 / 32767.0;
}

// Queues one sample for QuerySamples. m_Generated has to rise with every push, because release is
// bounded by it. The loads are remembered as stored in float, so the next entry continues from
// exactly what was delivered.
void vtVirtual::Append(double positionX, double positionY, double loadX, double loadY, uint16_t status)
{
    ControllerSample sample;
    sample.sampleIndex = m_SampleCounter++;
    sample.status = status;
    sample.positions[0] = TruncateToInt32(positionX);
    sample.positions[1] = TruncateToInt32(positionY);
    sample.loads[0] = static_cast<float>(loadX);
    sample.loads[1] = static_cast<float>(loadY);
    sample.temperature = static_cast<float>(m_TemperatureSetPoint);
    sample.entry = m_EntriesSimulated;
    m_Pending.push_back(sample);
    ++m_Generated;
    m_AnyGenerated = true;
    m_LastGeneratedLoadX = sample.loads[0];
    m_LastGeneratedLoadY = sample.loads[1];
}

int vtVirtual::WriteMoveTableEntry(MoveTableEntry entry)
{
    // A duration shorter than one sample gives n = 0: no ramp is queued and the set point jumps to
    // the target.
    const int n = static_cast<int>(entry.durationMs / 1000.0 * kSamplesPerSecond);
    const double stepX = n >= 1 ? (entry.targetX - m_SetPointX) / n : 0.0;
    const double stepY = n >= 1 ? (entry.targetY - m_SetPointY) / n : 0.0;
    // The ramp includes its start but not its target. From 0 to 100 in 10 steps it yields 0, 10,
    // up to 90; the next entry then begins with 100.
    for (int i = 0; i < n; ++i) {
        // Loads follow the truncated positions, as a load cell sees the actuator.
        const int32_t x = TruncateToInt32(m_SetPointX + i * stepX);
        const int32_t y = TruncateToInt32(m_SetPointY + i * stepY);
        const double loadX = x - m_ReferenceX - m_Tares[0] + Noise();
        const double loadY = y - m_ReferenceY - m_Tares[1] + Noise();
        Append(x, y, loadX, loadY, kSampleEntryRunning);
    }
    m_SetPointX = entry.targetX;
    m_SetPointY = entry.targetY;
    // No entry follows the last one, so the target gets a sample of its own here, with status 0 to
    // show that nothing is running.
    if (entry.mode >= kMoveTableLastEntry) {
        const double loadX = entry.targetX - m_ReferenceX - m_Tares[0] + Noise();
        const double loadY = entry.targetY - m_ReferenceY - m_Tares[1] + Noise();
        Append(entry.targetX, entry.targetY, loadX, loadY, 0);
    }
    // Before any sample exists, the starting load stored by SetZeroOffsets must stay in force.
    if (m_AnyGenerated) {
        m_LastLoadX = m_LastGeneratedLoadX;
        m_LastLoadY = m_LastGeneratedLoadY;
    }
    // Counted after the samples, because Append stamps each one with the current value.
    ++m_EntriesSimulated;
    return 0;
}

// The targets are loads here, not positions. The load runs in a straight line from the last known
// one to the target over a fixed 100 samples, whatever duration the entry gives, while both
// positions creep outward by 0.1 um per sample.
int vtVirtual::WriteForceMoveTableEntry(MoveTableEntry entry)
{
    constexpr int kSteps = 100;
    const double stepX = (entry.targetX - m_LastLoadX) / kSteps;
    const double stepY = (entry.targetY - m_LastLoadY) / kSteps;
    for (int i = 0; i < kSteps; ++i) {
        Append(m_SetPointX + i * 0.1, m_SetPointY + i * 0.1, m_LastLoadX + i * stepX, m_LastLoadY + i * stepY,
               kSampleEntryRunning);
    }
    // The set point takes the truncated position of the last ramp sample: a start at 5000 ends at
    // 5009.9, which is stored as 5009. The queue cannot be empty here, as the loop has just filled
    // it.
    m_SetPointX = m_Pending.back().positions[0];
    m_SetPointY = m_Pending.back().positions[1];
    Append(m_SetPointX + 10.0, m_SetPointY + 10.0, m_LastLoadX + kSteps * stepX, m_LastLoadY + kSteps * stepY,
           kSampleForceReached);
    ++m_EntriesSimulated;
    return 0;
}

void vtVirtual::StartRun()
{
    m_Started = true;
    m_StartClock = m_Clock.NowMs();
    // Due samples are counted from those already delivered. Without this base, a second run would
    // release nothing until its elapsed time had made up for the whole first run.
    m_RunBase = m_Released;
}

void vtVirtual::RunMotors(int)
{
    // Every start begins a run, also one with no entries fed yet (a protocol
    // that begins with a preload). The test moves the actuators from here on.
    StopJogs();
    StartRun();
}

int vtVirtual::QuerySamples(std::vector<ControllerSample>& ring, int& ringIndex, int& moveTableCount, bool)
{
    // A caller that polls without RunMotors still gets a run, starting with this first query.
    if (!m_Started) {
        StartRun();
    }
    const int64_t elapsed = std::max<int64_t>(0, m_Clock.NowMs() - m_StartClock);
    // With a base of 30 and a sample interval of 10 ms, 255 ms would make 30 + 25 = 55 samples due
    // in total.
    const int64_t due = m_RunBase + elapsed / (1000 / kSamplesPerSecond);
    // Time goes on while no entries are fed, so the due count can pass what exists. Entries
    // written late are then released at once until they have caught up.
    const int64_t count = std::min(due, m_Generated);
    const int ringSize = static_cast<int>(ring.size());
    while (m_Released < count && !m_Pending.empty()) {
        const ControllerSample& sample = m_Pending.front();
        // An empty ring still drains the queue and moves the actuators. The check also keeps the
        // modulo below from dividing by zero.
        if (ringSize > 0) {
            if (ringIndex < 0 || ringIndex >= ringSize) {
                ringIndex = 0;
            }
            ControllerSample& record = ring[ringIndex];
            record.sampleIndex = sample.sampleIndex;
            record.status = sample.status;
            record.loads[0] = sample.loads[0];
            record.loads[1] = sample.loads[1];
            record.positions[0] = sample.positions[0];
            record.positions[1] = sample.positions[1];
            record.entry = sample.entry;
            record.temperature = sample.temperature;
            ringIndex = (ringIndex + 1) % ringSize;
        }
        // The actuators stand where the newest delivered sample says.
        m_Sizes = {static_cast<double>(sample.positions[0]), static_cast<double>(sample.positions[1])};
        // The pop must come after the last use of the sample, which is a reference to the front of
        // the queue.
        m_Pending.pop_front();
        ++m_Released;
    }
    // The table reports the same free space however much is queued, so its fill level never holds
    // back whoever feeds it.
    moveTableCount = kFreeMoveTableEntries;
    return 0;
}

int vtVirtual::MoveToSize(double sizeA, double sizeB, int, int, int)
{
    // Both sizes are checked before anything moves, so one unreachable size leaves both axes where
    // they are.
    const std::optional<double> x = PlaceOnStroke(sizeA);
    const std::optional<double> y = PlaceOnStroke(sizeB);
    if (!x || !y) {
        return -1;
    }
    MoveTo(*x, *y);
    return 0;
}

std::string vtVirtual::MoveToSizeRefusal(double sizeA, double sizeB) const
{
    // Uses the same check as MoveToSize, so the text and the refusal agree. If both sizes are out
    // of reach only X is named; an empty text means that the move is accepted.
    for (const auto& [axis, size] : {std::pair{'X', sizeA}, std::pair{'Y', sizeB}}) {
        if (!PlaceOnStroke(size))
            return FormatC("the %c size %s um lies outside the actuators' stroke of 0 to %s um", axis,
                           FormatGeneral(size, 10).c_str(), FormatGeneral(kStrokeUm, 10).c_str());
    }
    return {};
}

int vtVirtual::ResetActuators(double positionA, double positionB)
{
    // Unlike MoveToSize this does not refuse: each axis with an unreachable position goes to 5000
    // um on its own, and the other still goes where it was asked.
    MoveTo(PlaceOnStroke(positionA).value_or(kHomeUm), PlaceOnStroke(positionB).value_or(kHomeUm));
    return 0;
}

int vtVirtual::MoveMotorTo(int motor, double position)
{
    const std::optional<double> size = PlaceOnStroke(position);
    if (!size || motor < kJogXMinus || motor > kJogYPlus) {
        return -1;
    }
    // The axis that is not addressed is passed on with its present size. If it is jogging, that
    // size must be current, or MoveTo would put it back to where it stood at the last update.
    Advance();
    const bool xAxis = motor == kJogXMinus || motor == kJogXPlus;
    MoveTo(xAxis ? *size : m_Sizes[0], xAxis ? m_Sizes[1] : *size);
    return 0;
}

int vtVirtual::SetSimulatedPositions(double x, double y)
{
    if (!CounterValue(x, "Simulated position") || !CounterValue(y, "Simulated position")) {
        return -1;
    }
    // Jogs end before the new values are set; otherwise their outstanding travel would be added to
    // the simulated positions.
    StopJogs();
    // With the reference equal to the position the specimen is unstretched, so its load is just
    // the negative tare. Negative positions are allowed here, as the stroke is not checked.
    m_ReferenceX = m_SetPointX = x;
    m_ReferenceY = m_SetPointY = y;
    m_Sizes = {x, y};
    ReportPositions();
    return 0;
}

void vtVirtual::MoveTo(double x, double y)
{
    // Must come first: it brings m_Sizes up to date and clears the speeds. Run later, it would
    // carry the actuators away from the target.
    StopJogs();
    // A move takes no time. The clamp matters for Preload, which can ask for a size beyond the
    // stroke.
    m_Sizes = {std::clamp(x, 0.0, kStrokeUm), std::clamp(y, 0.0, kStrokeUm)};
    m_SetPointX = m_Sizes[0];
    m_SetPointY = m_Sizes[1];
    ReportPositions();
}

void vtVirtual::StopJogs()
{
    // Travel up to this moment still counts at the old speeds, so it is added before they are
    // cleared.
    Advance();
    m_ActuatorSpeeds.fill(0.0);
}

void vtVirtual::Advance()
{
    const int64_t now = m_Clock.NowMs();
    const double seconds = std::max<int64_t>(0, now - m_MotionClock) / 1000.0;
    // Updated even at rest. Otherwise the first update after a jog starts would count the idle
    // time before it as travel.
    m_MotionClock = now;
    // At rest the set points stay the run's.
    if (std::all_of(m_ActuatorSpeeds.begin(), m_ActuatorSpeeds.end(), [](double v) { return v == 0.0; })) {
        // During a run the set points already stand at the end of the queued entries while m_Sizes
        // follows the delivered samples. Copying the sizes here would throw the next entry back.
        return;
    }
    for (size_t axis = 0; axis < m_Sizes.size(); ++axis) {
        // Both actuators of an axis add to its size: 20 um/s on each side for half a second gives
        // 20 um, and equal speeds of opposite sign cancel.
        const double speed = m_ActuatorSpeeds[2 * axis] + m_ActuatorSpeeds[2 * axis + 1];
        if (speed == 0.0) {
            continue;
        }
        const double size = m_Sizes[axis] + speed * seconds;
        m_Sizes[axis] = std::clamp(size, 0.0, kStrokeUm);
        // An actuator at the end of its stroke stops there.
        if (size != m_Sizes[axis]) {
            m_ActuatorSpeeds[2 * axis] = m_ActuatorSpeeds[2 * axis + 1] = 0.0;
        }
    }
    m_SetPointX = m_Sizes[0];
    m_SetPointY = m_Sizes[1];
}

void vtVirtual::JogMotor(int code, int32_t speed, uint8_t direction, uint8_t pair)
{
    if (code < kJogXMinus || code > kJogYPlus) {
        return;
    }
    // Up to date at the old speeds before the new ones apply.
    Advance();
    // Speeds above 10 count as 10 and negative ones as 0, so a request of 300 moves like one of
    // 10. Direction 0 shortens the size and any other value lengthens it.
    const double outward = std::clamp(speed, 0, 10) * kJogUmPerSecondPerStep * (direction != 0 ? 1.0 : -1.0);
    const size_t actuator = ActuatorOfJogCode(code);
    m_ActuatorSpeeds[actuator] = outward;
    // With pair 0 the opposite actuator keeps the speed it had, so stopping one side does not stop
    // the other.
    if (pair != 0) {
        m_ActuatorSpeeds[OppositeActuator(actuator)] = outward;
    }
    ReportPositions();
}

// A jog runs once: the actuators keep the speed until the next post.
void vtVirtual::Jog(const ControllerRequest& request)
{
    // Clearing with the whole request leaves a newer jog posted in the meantime in place to be run
    // next.
    ClearJogRequest(request);
    JogMotor(JogCodeOfCommand(request.code), request.jogSpeed, request.jogDirection, request.jogPair);
}

void vtVirtual::RepeatJog(const ControllerRequest& request)
{
    ClearJogRequest(request);
    // The selector names only an axis, so its minus actuator stands for it. The plus side joins in
    // only when the pair value is not 0.
    JogMotor(request.jogAxisSelector != 0 ? kJogYMinus : kJogXMinus, request.jogSpeed, request.jogDirection,
             request.jogPair);
}

int vtVirtual::StopMotor(int)
{
    // The motor number is ignored: stopping one motor stops all four.
    StopJogs();
    return 0;
}

int vtVirtual::StopAllMotors()
{
    StopJogs();
    return 0;
}

// Stretch beyond the reference less the tare, without noise: size 5200, reference 5000 and tare 50
// give 150 mN. Callers run Advance first so that a moving jog is included.
double vtVirtual::SpecimenLoad(int axis) const
{
    const double reference = axis == 0 ? m_ReferenceX : m_ReferenceY;
    return m_Sizes[static_cast<size_t>(axis)] - reference - m_Tares[static_cast<size_t>(axis)];
}

int vtVirtual::ReadForces(double& first, double& second, double& third, int samples)
{
    Advance();
    // At least one reading is taken, so the mean never divides by zero. The size is fixed for the
    // whole call; only the noise differs between readings.
    const int count = std::max(samples, 1);
    std::array<double, 2> loads{};
    for (int i = 0; i < count; ++i) {
        for (int axis = 0; axis < 2; ++axis) {
            loads[static_cast<size_t>(axis)] += SpecimenLoad(axis) + Noise();
        }
    }
    first = loads[0] / count;
    second = loads[1] / count;
    third = m_TemperatureSetPoint;
    m_LastMeanLoads = {first, second};
    const int codes[2] = {kUiLoadAxis0, kUiLoadAxis1};
    for (int axis = 0; axis < 2; ++axis) {
        // The axis direction is applied to the reported text only. The returned and remembered
        // means keep the machine's own sign.
        Report(codes[axis],
               FormatC("%.1f", GetAxisDirection(axis) * loads[static_cast<size_t>(axis)] / count));
    }
    Report(kUiTemperature, FormatC("%.1f", third));
    ReportPositions();
    return 0;
}

int vtVirtual::ZeroLoadCells()
{
    Advance();
    for (int axis = 0; axis < 2; ++axis) {
        // Added to the old tare because SpecimenLoad has already subtracted it: 150 mN with a tare
        // of 50 gives 200. The mean noise on top makes later noisy readings average zero.
        m_Tares[static_cast<size_t>(axis)] += SpecimenLoad(axis) + kMeanNoise;
    }
    return 0;
}

int vtVirtual::SetPositionOrigins()
{
    Advance();
    // The specimen does not move: only the sizes are counted from here.
    m_ReferenceX -= m_Sizes[0];
    m_ReferenceY -= m_Sizes[1];
    // The sizes are cleared only after the references have used them. Size 5200 with reference
    // 5000 becomes 0 with -200, and the stretch is still 200.
    m_Sizes = {0.0, 0.0};
    m_SetPointX = m_SetPointY = 0.0;
    ReportPositions();
    return 0;
}

int vtVirtual::Preload()
{
    Advance();
    const MotionSettings& motion = m_MotionSettings;
    std::array<double, 2> sizes = m_Sizes;
    bool reached = true;
    for (size_t axis = 0; axis < sizes.size(); ++axis) {
        if (motion.forceControlAxis[axis] == 0) {
            continue;
        }
        // One micrometre of stretch carries one millinewton.
        const double allowance = std::max(0, motion.travelAllowance[axis]);
        // With a target of 500 mN, a load of 200 and an allowance of 100, the axis needs 300 um
        // but moves 100, and the result is kPreloadStrokeLimit.
        const double needed = motion.forceTarget[axis] - SpecimenLoad(static_cast<int>(axis));
        const double step = std::isfinite(needed) ? std::clamp(needed, -allowance, allowance) : 0.0;
        // The clamp returns an allowed value unchanged, so exact equality is enough. A NaN or
        // infinite need never equals the step of 0 and counts as not reached.
        reached = reached && step == needed;
        sizes[axis] += step;
    }
    MoveTo(sizes[0], sizes[1]);
    return reached ? kPreloadDone : kPreloadStrokeLimit;
}

void vtVirtual::SetCurrentSize(double sizeMm)
{
    const std::optional<double> size = PlaceOnStroke(sizeMm * 1000.0);
    if (!size) {
        return;
    }
    // Millimetres become whole micrometres, 5.25 giving 5250, and both axes get the same size. The
    // actuators do not move, and a size off the stroke is ignored without notice.
    SetZeroOffsets(TruncateToInt32(*size), TruncateToInt32(*size));
    ReportPositions();
}

int vtVirtual::SetCalibrationFactor(int axis, double factor)
{
    if (axis < 0 || axis >= kMaxAxes || !IsValidLoadCellFactor(factor)) {
        return -1;
    }
    m_LoadCells[static_cast<size_t>(axis)].calibrationFactor = factor;
    return 0;
}

int vtVirtual::GetMotorScale(int, double& scale)
{
    scale = GetAxisCount() == 1 ? 2.64 : 2.5;
    return 0;
}

int vtVirtual::GetPositions(int32_t& first, int32_t& second)
{
    Advance();
    first = TruncateToInt32(m_Sizes[0]);
    second = TruncateToInt32(m_Sizes[1]);
    return 0;
}

int vtVirtual::SetZeroOffsets(int32_t first, int32_t second)
{
    // A change of the counting only: the specimen keeps its load.
    Advance();
    // The difference to the exact old size goes into the reference, fractions included: 5200.7
    // renamed 300 turns a reference of 5000 into 99.3, and the stretch stays 200.7. This has to
    // precede the change of m_Sizes.
    m_ReferenceX += first - m_Sizes[0];
    m_ReferenceY += second - m_Sizes[1];
    m_Sizes = {static_cast<double>(first), static_cast<double>(second)};
    m_SetPointX = first;
    m_SetPointY = second;
    // A test's first load-controlled step starts from the load the specimen has.
    m_LastLoadX = SpecimenLoad(0);
    m_LastLoadY = SpecimenLoad(1);
    return 0;
}

int vtVirtual::GetMoveTableCount(int& count)
{
    count = kFreeMoveTableEntries;
    return 0;
}

int vtVirtual::GetTemperature(float& temperature)
{
    // The simulated temperature has no warm-up: it equals the set point at once.
    temperature = static_cast<float>(m_TemperatureSetPoint);
    return 0;
}

} // namespace orbisk
