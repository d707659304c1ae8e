// System calibration, zero position, stiffness compensation and spring
// calibration of the first-generation controller.
#include "devices/gen1/vt_gen1.h"

#include "devices/height_fit.h"
#include "platform/checked_integer.h"
#include "platform/message_log.h"
#include "platform/number_text.h"
#include "platform/ui_callback.h"

#include <cmath>

namespace orbisk {

namespace {

// Measures the load cells and the frame by moving the machine and fitting what the samples show.
// Each routine moves in small steps or under force control, averages or polls the loads, fits a
// plane or a line, then stores the result in members and mostly in a controller parameter block as
// well. The plane slopes kept here are what SetForceTargets later adds to a force target, and the
// origins found here are what size moves count from. m_CalibrationState carries the outcome for a
// caller that does not look at the return value.
MessageLog& Log()
{
    return *MessageLog::GetInstance();
}

} // namespace

void vtGen1::SetSystemCalibrationInputs(double xMin, double xMax, double yMin, double yMax)
{
    m_CalibrationRanges = {xMin, xMax, yMin, yMax};
}

void vtGen1::PerformSystemCalibration()
{
    RunSystemCalibration();
}

// Visits a 4 by 4 grid of sizes, averages both loads at each, and fits load = slopeX * x + slopeY
// * y + intercept for each cell. With the default ranges the X sizes are 0, 333.3, 666.7 and 1000,
// and the Y sizes 300, 533.3, 766.7 and 1000. Coefficients change only after all sixteen points
// are read, so a failure keeps the previous values.
int vtGen1::RunSystemCalibration()
{
    Log().Write("\nPerforming System Calibration\n");
    const float previous[4] = {m_A1, m_B1, m_A2, m_B2};
    const double previousZero[2] = {m_LoadCells[0].zeroOffset, m_LoadCells[1].zeroOffset};
    // Cleared first, so no force target is corrected by a plane that is being replaced. A failed
    // run leaves it false, and targets then go out uncorrected.
    m_CalibrationValid = false;
    const auto [xMin, xMax, yMin, yMax] = m_CalibrationRanges;
    const double dx = (xMax - xMin) / 3.0;
    const double dy = (yMax - yMin) / 3.0;
    std::vector<HeightPoint> xLoads;
    std::vector<HeightPoint> yLoads;
    const auto fail = [this](int result) {
        StopAllMotors();
        m_CalibrationState = kCalibrationError;
        Log().Write("System calibration stopped: the machine did not answer as expected\n");
        return result;
    };
    for (int g = 0; g < 4; ++g) {
        for (int i = 0; i < 4; ++i) {
            const double x = xMin + g * dx;
            const double y = yMin + i * dy;
            if (const int moved = MoveToSize(x, y, 0, 0, 0); moved != 0)
                return fail(moved);
            // The cells are zeroed at the first grid point only; zeroing again later would remove
            // the very load change that the fit looks for.
            if (g == 0 && i == 0)
                if (const int zeroed = ZeroLoadCells(); zeroed != 0)
                    return fail(zeroed);
            Sleep(100);
            double loadX = 0.0;
            double loadY = 0.0;
            if (const int read = AverageForces(loadX, loadY, 10); read != 0)
                return fail(read);
            xLoads.push_back({x, y, loadX});
            yLoads.push_back({x, y, loadY});
        }
    }
    if (const int moved = MoveToSize(xMin, yMax, 0, 0, 0); moved != 0)
        return fail(moved);
    const HeightPlane planeX = FitHeightPlane(xLoads);
    const HeightPlane planeY = FitHeightPlane(yLoads);
    // The intercept is the load left at size zero. It is folded into the zero offset, so only the
    // two slopes need to be kept for the correction.
    m_LoadCells[0].zeroOffset += planeX.intercept;
    m_LoadCells[1].zeroOffset += planeY.intercept;
    WriteZeroOffsets();
    m_A1 = static_cast<float>(planeX.slopeX);
    m_B1 = static_cast<float>(planeX.slopeY);
    m_A2 = static_cast<float>(planeY.slopeX);
    m_B2 = static_cast<float>(planeY.slopeY);
    // Block 4 holds the slopes in the order A1, B1, A2, B2, the first pair for the X load and the
    // second for the Y load.
    Gen1ParameterBlock block;
    block.SetFloat(0, m_A1);
    block.SetFloat(1, m_B1);
    block.SetFloat(2, m_A2);
    block.SetFloat(3, m_B2);
    WriteParameterBlock(4, block);
    Log().Write("Calibration Parameters (Previous)\n");
    Log().Printf("  A1 = %.3f\t(%.3f)\n  B1 = %.3f\t(%.3f)\n  C1 = %.0f\t(%.0f)\n  A2 = %.3f\t(%.3f)\n  B2 = "
                 "%.3f\t(%.3f)\n  C2 = %.0f\t(%.0f)\n",
                 m_A1, previous[0], m_B1, previous[1], m_LoadCells[0].zeroOffset, previousZero[0], m_A2,
                 previous[2], m_B2, previous[3], m_LoadCells[1].zeroOffset, previousZero[1]);
    m_CalibrationValid = true;
    return 0;
}

// Closes motor 4 until the X load shows contact, backs off until that load eases, and takes the
// count there as the reference size. The search reads compression as a negative load, so it goes
// on while the load is above the threshold.
int vtGen1::CalibrateZeroPosition()
{
    m_CalibrationState = 0;
    SendCommand(FormatC("%dv %d\r", 4, 3000));
    int32_t sizeX = 0;
    int32_t sizeY = 0;
    // A size of zero or less, or the 2000000000 that stands for an unestablished size, cannot
    // bound the travel, so the fixed bound of 400 steps is used instead.
    const bool sizeKnown = GetPositions(sizeX, sizeY) == 0 && sizeX > 0 && sizeX < kUnestablishedSize;
    const double scale = MotorScale();
    // A capacity of 150 gives 1500, which is below 2000, and so a threshold of -500; a capacity of
    // 200 gives -1000.
    const double threshold = m_LoadCells[0].capacity * 10.0 < 2000.0 ? -500.0 : -1000.0;
    const auto stop = [this](const char* why, int result) {
        StopMotor(4);
        m_CalibrationState = kCalibrationError;
        Log().Write(std::string("Zero position calibration stopped: ") + why + "\n");
        return result;
    };
    double loadX = 0.0;
    double loadY = 0.0;
    if (const int read = AverageForces(loadX, loadY, 20); read != 0)
        return stop("the loads could not be read", read);
    // The search closes by 100 um a step: never further than the size there
    // is (40 mm when it is not known), never longer than the motion bound.
    const int maxSteps = sizeKnown ? sizeX / 100 + 1 : 400;
    const int64_t deadline = Now() + m_MotionTimeoutMs;
    // Moves by a relative step count, lets the machine settle, then refreshes loadX and loadY,
    // which the loop conditions below read. A refused move skips the load reading.
    const auto step = [&](int32_t steps) {
        const int moved = SendCommand(FormatC("%dR %d\r", 4, steps));
        if (moved == 0)
            Sleep(100);
        return moved == 0 ? AverageForces(loadX, loadY, 20) : moved;
    };
    for (int n = 0; loadX > threshold; ++n) {
        if (n >= maxSteps || Now() > deadline)
            return stop("no contact within the travel", -1);
        // 100 um of size is 50 um for the motor: at 0.165 um a step that is 303.03, cut to -303
        // steps.
        if (const int result = step(static_cast<int32_t>(std::trunc(-100.0 / scale * 0.5))); result != 0)
            return stop("the machine did not answer", result);
    }
    // 5 um of size gives 15 steps at a scale of 0.165. The 200 tries allowed below therefore cover
    // about 1 mm.
    int32_t backSteps = static_cast<int32_t>(std::trunc(5.0 / scale * 0.5));
    if (backSteps < 1)
        backSteps = 2;
    for (int n = 0; loadX < threshold; ++n) {
        if (n >= 200 || Now() > deadline)
            return stop("the load did not ease within 1 mm", -1);
        if (const int result = step(backSteps); result != 0)
            return stop("the machine did not answer", result);
    }
    int32_t count = 0;
    if (const int result = ReadStepCount(4, count); result != 0)
        return stop("the position could not be read", result);
    // The reference size comes from the hardware file: the origin must be a counter value.
    const std::optional<int32_t> half =
        CheckedInteger<int32_t>(m_ReferenceSize * 1000.0 / scale * 0.5, Rounding::HalfUp);
    // With a reference of 5 mm and a scale of 0.165, half is 15152 steps; a count of 20000 then
    // gives the origin 4848. Both conversions are checked before any stored origin is touched.
    const std::optional<int32_t> origin =
        half ? CheckedInteger<int32_t>(static_cast<double>(count) - *half) : std::nullopt;
    const std::optional<int32_t> reference = CheckedInteger<int32_t>(m_ReferenceSize * 1000.0);
    if (!origin || !reference)
        return stop("the reference size gives no position", -1);
    // All four motors take the origin found with motor 4.
    m_Origins.fill(*origin);
    WriteOrigins();
    m_PositionsValid = true;
    SetZeroOffsets(*reference, *reference);
    ReportPositions();
    m_CalibrationState = 1;
    return 0;
}

// Compresses under force control to 90 percent of full scale, collects load against position on
// the way, and takes the inverse slope as the compensation. It overwrites the motion settings for
// the test, so the exit after the test must restore them and initialize the controller again.
int vtGen1::MeasureSystemStiffness()
{
    m_CalibrationState = 0;
    const MotionSettings saved = m_MotionSettings;
    // A capacity of 500 gives a full scale of 5000, a tolerance of 50 and a target of about -4500.
    const double fullScale = m_LoadCells[0].capacity * 1000.0 / 100.0;
    const std::optional<int32_t> tolerance = CheckedInteger<int32_t>(fullScale / 100.0);
    // Refused before the settings are changed or any line is sent, so there is nothing to restore
    // here.
    if (!tolerance) {
        Log().Printf("System stiffness not measured: a load cell capacity of %g\n", m_LoadCells[0].capacity);
        m_CalibrationState = kCalibrationError;
        return -1;
    }
    MotionSettings& motion = m_MotionSettings;
    motion.acceleration.fill(10);
    motion.velocity.fill(1);
    motion.kx = 40;
    motion.settlingFrames = 2;
    motion.forceControlAxis = {1, 0};
    motion.forceTarget = {-static_cast<double>(0.9f) * fullScale, 0.0};
    motion.tolerance = *tolerance;
    SetSizeWindow(4, false, 0, 0);
    SetSizeWindow(5, false, 0, 0);
    ApplyMotionSettings(0);
    const int targets = SetForceTargets(motion.forceTarget[0], motion.forceTarget[1]);
    std::vector<std::pair<double, double>> points;
    // Targets that were refused make this nonzero, which skips the test and ends in the failure
    // result after the same shutdown.
    int loop = targets;
    if (targets == 0) {
        SendCommand("0S\r");
        SetForceControlAxes(motion.forceControlAxis[0], motion.forceControlAxis[1]);
        double threshold = -fullScale / 10.0;
        loop = ForceControlledLoop(m_MotionTimeoutMs, [&](const ControllerSample& s) {
            const double load = s.loads[0];
            const bool end =
                (s.status & (kGen1StatusForceReached | kGen1StatusLimit)) != 0 || std::fabs(load) > fullScale;
            // One point is taken each time the load passes another tenth of full scale, at 500,
            // 1000, 1500 and so on for a full scale of 5000. This spreads the points over the load
            // instead of over time.
            if (std::fabs(load) > std::fabs(threshold) && points.size() < 15) {
                points.emplace_back(s.positions[0], load);
                threshold -= fullScale / 10.0;
            }
            Report(kUiLoadAxis0, LoadText(0, load));
            Report(kUiPositionAxis0, FormatInt(s.positions[0]));
            return end;
        });
    }
    HaltAxes(true, false);
    StopMotor(4);
    StopMoveTable();
    std::vector<ControllerSample> ring(100);
    int index = 0;
    int held = 0;
    QuerySamples(ring, index, held, false);
    // Zero stands for no result: a timeout, a failed query and a flat fit all end up in the same
    // failure branch.
    const double slope = loop == 0 ? FitLineSlope(points) : 0.0;
    if (slope != 0.0) {
        Log().Printf("System Stiffness Compensation\n\tum/N = %.3f\n", 1000.0 / slope);
        // The slope is load per um, so its inverse is um per unit of load; a slope of 500 gives
        // 0.002. The serial number stored with it ties the value to the cell it was measured with.
        m_SystemStiffnessCompensation = static_cast<float>(1.0 / slope);
        m_CompensationLoadCellSerial = m_LoadCells[0].serialNumber;
        Gen1ParameterBlock block;
        Gen1Word home{};
        // Word 0 is the home position: kept as the controller has it.
        if (ReadParameterWord(3, 0, home) == 0) {
            block.SetWord(0, home);
            block.SetInt(1, m_CompensationLoadCellSerial);
            block.SetFloat(2, m_SystemStiffnessCompensation);
            WriteParameterBlock(3, block);
        }
    } else {
        Log().Write("System stiffness compensation not measured: no usable compression\n");
    }
    // Restored before Initialize, so the settings of the test do not outlive it.
    m_MotionSettings = saved;
    ResetAll();
    Initialize();
    m_CalibrationState = slope != 0.0 ? 1 : kCalibrationError;
    return slope != 0.0 ? 0 : -1;
}

// Loads a spring of known constant five times in ten equal steps along one axis and returns the
// cell's calibration factor scaled by measured over nominal stiffness. A mean slope of 0.49 with a
// constant of 0.5 gives 0.98 times the present factor. It returns -1 on failure and does not store
// the factor itself.
double vtGen1::CalibrateSpring(int axis)
{
    const double k = m_SpringConstant;
    // Written as a negated comparison so that a NaN constant is refused too.
    if (!(k > 0.0))
        return -1.0;
    // The constant is used up by one call: another calibration needs it set again, whether this
    // one succeeds or not.
    m_SpringConstant = -1.0;
    const LoadCellRecord& cell = m_LoadCells[axis == 0 ? 0 : 1];
    // Half of full scale, converted to spring travel and held to 30000 um. A capacity of 500 and a
    // constant of 0.5 give 5000 um, so steps of 500 um.
    const double travel = std::min(cell.capacity * 10.0 / k * 0.5, 30000.0);
    const double step = travel / 10.0;
    for (int motor = kFirstMotor; motor < kFirstMotor + kMotors; ++motor)
        SendCommand(FormatC("%dv %d\r", motor, 10000));
    m_CalibrationValid = false;
    int32_t x0 = 0;
    int32_t y0 = 0;
    if (GetPositions(x0, y0) != 0)
        return -1.0;
    double slopes = 0.0;
    for (int run = 0; run < 5; ++run) {
        std::vector<std::pair<double, double>> points;
        for (int i = 0; i <= 10; ++i) {
            const double x = axis == 0 ? x0 + i * step : x0;
            const double y = axis == 0 ? y0 : y0 + i * step;
            double loadX = 0.0;
            double loadY = 0.0;
            if (MoveToSize(x, y, 0, 0, 0) != 0)
                return -1.0;
            Sleep(100);
            if (AverageForces(loadX, loadY, 20) != 0) {
                // The spring is not left compressed when the loads cannot be read.
                MoveToSize(x0, y0, 0, 0, 0);
                return -1.0;
            }
            points.emplace_back(i * step, axis == 0 ? loadX : loadY);
        }
        if (MoveToSize(x0, y0, 0, 0, 0) != 0)
            return -1.0;
        slopes += FitLineSlope(points);
    }
    return slopes / 5.0 * cell.calibrationFactor / k;
}

// Outside the Torvanel case this is true without a measured value. There, the stored value must be
// nonzero and belong to the X cell now fitted.
bool vtGen1::HasStiffnessCompensation()
{
    return !IsAnyTorvanel() || (m_CompensationLoadCellSerial == m_LoadCells[0].serialNumber &&
                                m_SystemStiffnessCompensation != 0.0f);
}

// A value of 0.002 and a load of -1000 give -2. The value is measured with the X cell, so a cell
// with another serial number gets no compensation.
double vtGen1::GetStiffnessCompensation(int axis, double load)
{
    const LoadCellRecord& cell = m_LoadCells[axis == 0 ? 0 : 1];
    return m_CompensationLoadCellSerial == cell.serialNumber ? m_SystemStiffnessCompensation * load : 0.0;
}

} // namespace orbisk
