/*
 * Finds the actuator's zero position, measures the stiffness of the system and of a spring, and
 * keeps the compensation that follows from it. The two calibration runs block in a loop of moving,
 * waiting and reading loads, and report through m_CalibrationState, where 1 is done, 2 aborted and
 * 3 overloaded. Compensation comes either from a factory table read over the link, which needs the
 * first load cell's record filled in beforehand, or from one stored value tied to a load cell
 * serial number. m_Abort is the shared stop request: the measuring loops poll it, and it is
 * cleared once a run has honoured it.
 */
#include "devices/gen2/vt_gen2.h"

#include "devices/controller_system.h"
#include "devices/counter_value.h"
#include "devices/height_fit.h"
#include "platform/checked_integer.h"
#include "platform/message_log.h"
#include "platform/number_text.h"
#include "platform/ui_callback.h"

#include <cmath>
#include <utility>
#include <vector>

namespace orbisk {

namespace {

// The table's compensation at a raw load count, which the table takes as the
// controller's 16-bit pattern; none (0) for a count no 32-bit value holds.
double Compensation(const StiffnessCompensationTable& table, double raw)
{
    const std::optional<int32_t> count = CheckedInteger<int32_t>(raw);
    // The cast keeps the low 16 bits, so a count of -1 is looked up as 65535 and one of 65537 as
    // 1.
    return count ? table.GetCompensation(static_cast<uint16_t>(*count)) : 0.0;
}

} // namespace

// Gives the load threshold and the reference size for a cell whose full load is q. A q of 500000
// gives -10000 and the reference less 0.5192 mm; a q of 1000 gives -500 and the reference
// unchanged. The limits are exclusive, so exactly 400000 still gives -1000 and the full reference.
Gen2ZeroSearch ZeroPositionSearch(double q, double referenceMm)
{
    if (q > 1200000.0)
        return {-50000.0, referenceMm - 2.596};
    if (q > 400000.0)
        return {-10000.0, referenceMm - 0.5192};
    return {q < 2000.0 ? -500.0 : -1000.0, referenceMm};
}

// Moves until the load falls to the threshold, backs off in finer steps until it is up at the
// threshold again, and takes the counter there as lying one reference size from the origin. A
// return of 0 does not mean success, because failed and aborted runs return it too; callers have
// to look at m_CalibrationState.
int vtGen2::CalibrateZeroPosition()
{
    constexpr double kMaxSearchUm = 30000.0;
    m_SpeedSetting = 9;
    double s = 0.0;
    if (GetMotorScale(kJogXMinus, s) != 0 || s <= 0.0) {
        m_CalibrationState = kCalibrationError;
        return 0;
    }
    // The reduction for large cells applies to this run only: stored back,
    // every later run would subtract it again.
    const auto [threshold, referenceMm] = ZeroPositionSearch(m_LoadCells[0].capacity * 10.0, m_ReferenceSize);
    const int motor = MotorOfCode(kJogXMinus);
    // The counter has 256 units to one scale length in micrometres: a reference of 10 mm at a
    // scale of 0.5 becomes 10000 / 0.5 * 256 = 5120000 counts.
    const double scale = GetMotorScaleCached(motor);
    if (scale <= 0.0) {
        m_CalibrationState = kCalibrationError;
        return 0;
    }
    // The reference and both search steps are counts; one beyond the counter
    // would wrap into the origin or a step.
    const std::optional<int64_t> referenceCounts =
        CounterValue(referenceMm * 1000.0 / scale * 256.0, "Zero position");
    // With s at 0.5 the forward step is -100 and the backward step 5, so contact is approached
    // quickly and left slowly, and the last step limits the error of the origin.
    const std::optional<int64_t> forward = CounterValue(std::trunc(-100.0 / s * 0.5), "Zero position");
    const std::optional<int64_t> backward = CounterValue(std::trunc(5.0 / s * 0.5), "Zero position");
    if (!referenceCounts || !forward || !backward) {
        m_CalibrationState = kCalibrationError;
        return -1;
    }
    const int32_t startCounter = ReadMotorCounter(motor);
    const int64_t deadline = ProcessMs() + m_MotionTimeoutMs;
    // Both searches stop when the actuator has travelled farther than any
    // contact can be, or took too long: the specimen or the stop is missing.
    auto withinBounds = [&] {
        const double travelled =
            std::fabs(static_cast<double>(ReadMotorCounter(motor) - startCounter)) * s / 256.0;
        return travelled <= kMaxSearchUm && ProcessMs() < deadline && !m_Abort.load();
    };
    double load0 = 0.0;
    double load1 = 0.0;
    if (ReadAveragedLoads(load0, load1, 20) != 0) {
        m_CalibrationState = kCalibrationError;
        return 0;
    }
    bool bounded = true;
    // The threshold is negative, so this runs while the load is still above it. A start already at
    // or below the threshold skips this loop and goes straight to backing off.
    while (load0 > threshold) {
        if (!(bounded = withinBounds()))
            break;
        MoveMotorBy(kJogXMinus, *forward);
        Sleep(m_BusyPollMs);
        if (ReadAveragedLoads(load0, load1, 20) != 0)
            bounded = false;
    }
    // The lower limit of 2 keeps the search moving: at s = 2 the step would be trunc(1.25) = 1,
    // and above s = 2.5 it would be 0 and the load could never recover.
    const auto back = std::max<int64_t>(2, *backward);
    while (bounded && load0 < threshold) {
        if (!(bounded = withinBounds()))
            break;
        MoveMotorBy(kJogXMinus, back);
        Sleep(m_BusyPollMs);
        if (ReadAveragedLoads(load0, load1, 20) != 0)
            bounded = false;
    }
    if (!bounded) {
        StopAllMotors();
        // The exchange reads the abort request and clears it in one step, so that it does not also
        // stop the next run.
        m_CalibrationState = m_Abort.exchange(false) ? 2 : kCalibrationError;
        return 0;
    }
    // The difference is formed in 64 bits and checked before use, because it is narrowed to 32
    // bits below for the controller and the actuator origins.
    const int64_t origin = ReadMotorCounter(motor) - *referenceCounts;
    if (!CounterValue(static_cast<double>(origin), "Zero position")) {
        m_CalibrationState = kCalibrationError;
        return -1;
    }
    m_Origins[0] = origin;
    WriteMotorParameter(0, 1, static_cast<int32_t>(origin));
    const auto o = static_cast<int32_t>(origin);
    SetActuatorOrigins(o, o, o, o);
    m_PositionsValid = true;
    ReportPosition(0);
    m_CalibrationState = 1;
    return 0;
}

// Ramps the first axis towards 95% of its full load, collects position and load pairs on the way,
// and fits a line whose inverse slope is the compensation. The run borrows the motion settings and
// control switch 6, so every path after they are changed has to pass through the restoring code at
// the end.
int vtGen2::MeasureSystemStiffness()
{
    const std::optional<int64_t> rampMs =
        CounterValue(std::trunc(m_MotionSettings.allowableTime * 1000.0f), "System stiffness");
    if (!rampMs) {
        m_CalibrationState = kCalibrationError;
        return -1;
    }
    const double q = m_LoadCells[0].capacity * 10.0;
    // The tolerance is 0.5% of full load, so 250 for a q of 50000. It is worked out before any
    // setting is touched, which lets a refusal return with nothing to undo.
    const std::optional<int32_t> tolerance = CheckedInteger<int32_t>(q * 0.005);
    if (!tolerance) {
        MessageLog::GetInstance()->Printf("System stiffness not measured: a load cell capacity of %g\n",
                                          m_LoadCells[0].capacity);
        return -1;
    }
    const MotionSettings kept = m_MotionSettings;
    // This is a reference to the member itself, so the assignments below change the live settings;
    // the copy in kept is what brings them back.
    MotionSettings& motion = m_MotionSettings;
    motion.acceleration.fill(10);
    motion.velocity.fill(1);
    motion.kx = 40;
    motion.tolerance = *tolerance;
    motion.settlingFrames = 2;
    motion.forceControlAxis = {1, 0};
    motion.forceTarget = {-static_cast<double>(0.95f) * q, 0.0};
    SetSizeWindow(kJogXMinus, false, 0, 0);
    SetSizeWindow(kJogXPlus, false, 0, 0);
    // Switch 6 is the one ApplyFactoryStiffnessCompensation sets. It is held at 0 during the
    // measurement, and the value read here goes back afterwards.
    const int32_t keptSwitch = GetConfigValue(78);
    SetControlSwitch(6, 0);
    ApplyMotionSettings(0);
    Sleep(400);

    std::vector<ControllerSample> recent;
    bool aborted = false;
    bool overload = false;
    bool timedOut = false;
    std::vector<std::pair<double, double>> points;
    int32_t startPosition = 0;
    const bool started = ReadRecent(40, recent) == 0;
    if (started) {
        double mean = 0.0;
        for (const ControllerSample& sample : recent)
            mean += sample.loads[0];
        mean /= static_cast<double>(recent.size());
        startPosition = recent.back().positions[0];
        // Points start 0.25% of full load below the resting load and never above 0. With q =
        // 10000, a mean of -10 gives -35, while a mean of 100 gives 0.
        double threshold = std::min(0.0, mean - 0.0025 * q);
        // One point is taken per 0.5% of full load. A ramp to 95% thus crosses about 190
        // thresholds, just under the cap of 200 points.
        const double step = -q / 200.0;
        StartLoadRamp(0, static_cast<int>(*rampMs), motion.forceTarget[0]);
        Sleep(50);
        const int64_t deadline = ProcessMs() + m_MotionTimeoutMs;
        for (bool last = false; !last;) {
            if (m_Abort.load()) {
                StopMotor(kJogXMinus);
                Sleep(50);
                aborted = true;
                break;
            }
            // The ramp's normal end shows up here, when the controller no longer reports busy; the
            // points gathered so far are still fitted.
            if (ReadRecent(5, recent) != 0 || ReadBusy() <= 0)
                break;
            const ControllerSample& newest = recent.back();
            const double load = newest.loads[0];
            // Setting last instead of breaking lets the rest of this pass run, so the newest
            // sample can still become a point and is still checked for overload and shown.
            if ((newest.status & kSampleRangeLimit) != 0 ||
                std::fabs(load) > std::fabs(motion.forceTarget[0])) {
                StopMotor(kJogXMinus);
                last = true;
            }
            if (load < threshold && points.size() < 200) {
                points.emplace_back(newest.positions[0], load);
                threshold += step;
            }
            // Overload means beyond full load, not merely beyond the 95% target: with q = 10000, a
            // load of -9700 stops the ramp above without setting this flag.
            if (std::fabs(load) > q) {
                StopMotor(kJogXMinus);
                overload = true;
                last = true;
            }
            if (ProcessMs() > deadline) {
                StopAllMotors();
                timedOut = true;
                last = true;
            }
            Report(kUiLoadAxis0, FormatC("%.1f", load));
            Report(kUiPositionAxis0, FormatInt(newest.positions[0]));
            Sleep(50);
        }
    }
    // A measurement cut short by its time bound is no measurement: the
    // compensation stays as it was.
    const double slope = points.size() >= 2 && !timedOut ? FitLineSlope(points) : 0.0;
    // An aborted run may have enough points for a slope, but it is not stored. For a slope of 4
    // the stored value is 0.25 and the logged one 250, which is per newton while the loads here
    // are in millinewtons.
    if (!aborted && slope != 0.0) {
        MessageLog::GetInstance()->Write(
            FormatC("System Stiffness Compensation\n\tum/N = %.3f\n", 1000.0 / slope));
        WriteStoredStiffnessCompensation(m_LoadCells[0].serialNumber, 1.0 / slope);
    }
    // Back to where the measurement began; without a start read nothing moved
    // and there is no position to go back to.
    if (started)
        MoveAxisToSize(0, startPosition, 4);
    m_MotionSettings = kept;
    SetControlSwitch(6, keptSwitch);
    HoldPositions(0);
    Initialize();
    // The order decides when several conditions hold: an abort hides an overload, and an overload
    // hides a usable slope.
    m_CalibrationState = aborted ? 2 : (overload ? 3 : (slope != 0.0 ? 1 : kCalibrationError));
    m_Abort = false;
    return 0;
}

// Compares a spring of known constant with what the load cell reads and returns the corrected
// calibration factor without applying it. Returns -1 for a bad axis or spring constant, -2 for a
// failed move and 0 when aborted, so only a positive result can be used as a factor.
double vtGen2::MeasureAxisStiffness(int axis)
{
    if (axis < 0 || axis > 1)
        return -1.0;
    const LoadCellRecord& cell = m_LoadCells[static_cast<size_t>(axis)];
    const double q = cell.capacity * 10.0;
    const double k = m_SpringConstant;
    // Written as a negation so that NaN is refused together with zero and negative values.
    if (!(k > 0.0) || !std::isfinite(k))
        return -1.0;
    // Ten steps cover the travel that loads the spring to half of full load, or a fifth for cells
    // below 600, capped at 30000. For q = 50000 and k = 10 the travel is 2500 and the step 250.
    const double step = std::min(30000.0, q < 600.0 ? q / k / 5.0 : q / k * 0.5) / 10.0;
    SetControlSwitchPair(2, axis, 3);
    const int32_t acceleration = m_MotionSettings.acceleration[static_cast<size_t>(axis)];
    // Any move that fails (refused, out of its load window, emergency stop)
    // ends the measurement: the move has said why, once.
    auto failed = [&] {
        StopAllMotors();
        SetControlSwitchPair(2, axis, acceleration);
        MessageLog::GetInstance()->Write("Spring calibration stopped: a move failed\n");
        return -2.0;
    };
    const double p0 = GetMotorPosition(axis);
    double slopes = 0.0;
    for (int repetition = 0; repetition < 5; ++repetition) {
        std::vector<std::pair<double, double>> points;
        // Eleven points, the starting position included. Each target is counted from p0, so
        // positioning errors do not add up.
        for (int i = 0; i <= 10; ++i) {
            if (m_Abort.exchange(false))
                return 0.0;
            if (MoveAxisToSize(axis, p0 + i * step, 9) != 0)
                return failed();
            Sleep(m_BusyPollMs);
            double load = 0.0;
            ReadAveragedValue(axis, load, 20);
            points.emplace_back(GetMotorPosition(axis) - p0, load);
            ReportLoad(axis, load);
        }
        if (MoveAxisToSize(axis, p0, 9) != 0)
            return failed();
        slopes += FitLineSlope(points);
    }
    // The constant is used up by a completed measurement; another call returns -1 until a new one
    // is set.
    m_SpringConstant = -1.0;
    SetControlSwitchPair(2, axis, acceleration);
    // A mean slope of 10.2 against a spring of 10 raises a factor of 2 to 2.04.
    return slopes / 5.0 * cell.calibrationFactor / k;
}

// A stored compensation counts only for the load cell it was measured with, so a changed serial
// number makes it missing. With a factory table, or on other devices than the ones tested here,
// nothing needs to be measured.
bool vtGen2::HasStiffnessCompensation()
{
    if (m_FactoryCompensation || !IsAnyTorvanel())
        return true;
    return m_CompensationLoadCellSerial == m_LoadCells[0].serialNumber &&
           m_SystemStiffnessCompensation != 0.0f;
}

double vtGen2::GetStiffnessCompensation(int axis, double load)
{
    if (!m_CompensationTable.IsValid())
        return 0.0;
    return Compensation(m_CompensationTable, ForceToRaw(axis, load));
}

bool vtGen2::HasStiffnessCompensationTable() const
{
    return m_FactoryCompensation && m_CompensationTable.IsValid();
}

double vtGen2::GetFrameCompliance() const
{
    return ControllerSubType.load() == 4 ? 0.00275 : 0.0;
}

int32_t vtGen2::GetDefaultSystemCompensation() const
{
    return ControllerSystemType.load() != 0 ? 0 : 2;
}

double vtGen2::GetFactoryStiffnessCompensation()
{
    const LoadCellRecord& cell = m_LoadCells[0];
    if (!m_CompensationTable.IsValid() || cell.scale == 0.0)
        return 0.0;
    // The raw count at full load, taken from rangeValue and not from the current zero: a capacity
    // of 5000, a scale of 2 and a rangeValue of 100 give 25100.
    return Compensation(m_CompensationTable, cell.capacity * 10.0 / cell.scale + cell.rangeValue);
}

int vtGen2::ApplyFactoryStiffnessCompensation()
{
    if (!m_FactoryCompensation || m_CompensationSwitch == nullptr)
        return 0;
    return SetControlSwitch(6, *m_CompensationSwitch);
}

bool vtGen2::UseFactoryCompensationTable()
{
    m_FactoryCompensation = ReadFactoryCompensationTable();
    return m_FactoryCompensation;
}

// The curve is unpacked with the first cell's capacity, scale and ROM values, so
// InitializeLoadCells has to have filled these in. If the link fails, the previous table stays in
// place and UseFactoryCompensationTable turns its use off.
bool vtGen2::ReadFactoryCompensationTable()
{
    std::array<uint8_t, StiffnessCompensationTable::kCurveBytes> curve{};
    const uint8_t frame[2] = {0x1E, 0x03};
    if (m_Link.QueryRawBinary(frame, sizeof frame, curve.data(), curve.size(), curve.size()) != 0)
        return false;
    const LoadCellRecord& cell = m_LoadCells[0];
    return m_CompensationTable.Unpack(curve, cell.capacity * 10.0, cell.scale,
                                      static_cast<uint16_t>(cell.rangeValue), cell.romValue2) == 1;
}

int vtGen2::ReadStoredStiffnessCompensation(int32_t& serial, double& value)
{
    int result = QueryBinaryInt(Gen2Command('G', "(0)"), serial);
    if (result == 0)
        result = QueryBinaryReal(Gen2Command('G', "(1)"), value);
    // The members change only when both reads succeed, so a serial number is never paired with
    // another cell's value.
    if (result == 0) {
        m_CompensationLoadCellSerial = serial;
        m_SystemStiffnessCompensation = static_cast<float>(value);
    }
    return result;
}

int vtGen2::WriteStoredStiffnessCompensation(int32_t serial, double value)
{
    if (!std::isfinite(value))
        return -1;
    m_CompensationLoadCellSerial = serial;
    m_SystemStiffnessCompensation = static_cast<float>(value);
    const int result = Send('H', FormatC("(%d,%d)", 0, serial));
    // The value passes through float so that the controller is sent the same number the member
    // holds.
    return result != 0 ? result
                       : Send('H', FormatC("(%d,%f)", 1, static_cast<double>(static_cast<float>(value))));
}

} // namespace orbisk
