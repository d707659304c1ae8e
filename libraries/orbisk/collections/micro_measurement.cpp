// What the micro-compression collection measures: the beam's stiffness, the
// tip from image tracking, the base from motors or sensors, the force, the
// piezo calibration and the advice on the beam after a run.
#include "collections/collect_veltrane_tamplor.h"

#include "devices/accessories/keyence_gt.h"
#include "devices/accessories/piezo_xyz.h"
#include "devices/gen2/nubrenta.h"
#include "devices/radds/radds_controller.h"
#include "platform/message_log.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>

namespace orbisk {

namespace {

void Wait(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Axis code 1 is X; every other code counts as Z, for which this file passes 3.
bool IsXAxis(int32_t axisCode)
{
    return axisCode == 1;
}

} // namespace

// Stiffness of a beam fixed at one end and loaded at the other, 3EI/L³. Shape 1 is round with
// m_BeamWidth as its diameter, so twice the width gives 16 times the stiffness; any other shape is
// rectangular, where twice the thickness gives 8 times. The units of the parameters have to come
// out in N per µm, because UpdateForces multiplies the result by µm and treats the product as N.
double CollectVeltraneTamplor::BeamStiffnessOf(const CollectionParameters& p)
{
    const double inertia = p.m_BeamShape == 1 ? std::numbers::pi * std::pow(p.m_BeamWidth, 4) / 64.0
                                              : p.m_BeamWidth * std::pow(p.m_BeamThickness, 3) / 12.0;
    return 3.0 * p.m_BeamModulus * inertia / std::pow(p.m_BeamLength, 3);
}

// Computed on first use and kept, as each sample asks for it. A later change to m_Parameters has
// no effect here until m_BeamStiffnessComputed is cleared.
double CollectVeltraneTamplor::BeamStiffness()
{
    if (!m_BeamStiffnessComputed) {
        m_BeamStiffness = BeamStiffnessOf(m_Parameters);
        m_BeamStiffnessComputed = true;
    }
    return m_BeamStiffness;
}

// Turns the tracked point into µm of travel from m_StartPoint: 50 px at 2 px per µm is 25 µm.
// Without an X sensor m_XTip keeps its old value.
void CollectVeltraneTamplor::UpdateTipDisplacements()
{
    m_ZTip = (m_TrackedPoint.y - m_StartPoint.y) / m_PixelsPerMicron;
    if (m_XSensor)
        m_XTip = (m_TrackedPoint.x - m_StartPoint.x) / m_PixelsPerMicron;
}

double CollectVeltraneTamplor::Reading(KeyenceGT& sensor)
{
    return sensor.GetDisplacement();
}

// Takes the base position from the tester's motor counter, the stage or the displacement sensors,
// in that order of choice. Z is the zero less the reading, so it grows as the reading falls; a
// sensor's X is the reading less the zero.
void CollectVeltraneTamplor::ReadBaseDisplacements()
{
    if (m_HardwareSubKind == 1) {
        if (auto* tester = dynamic_cast<CNubrenta*>(m_MotionDevice); tester && m_HardwareKind == 0) {
            double position = 0.0;
            if (tester->GetAxisPosition(3, position) == 0)
                m_ZBase = m_ZSensorZero - position;
            // Returns even when the counter could not be read: m_ZBase then keeps the value of the
            // sample before.
            return;
        }
        if (auto* stage = dynamic_cast<CRaddsController*>(m_MotionDevice); stage && m_HardwareKind == 1) {
            m_ZBase = m_ZSensorZero - stage->GetAxisPosition(3);
            m_XBase = m_XSensorZero - stage->GetAxisPosition(1);
            return;
        }
    }
    // The two sensors are read at the same time, X on its worker (on this
    // thread when the worker cannot start).
    const auto readX = [this] { m_XBase = Reading(*m_XSensor) - m_XSensorZero; };
    const bool xApart = m_XSensor && m_XSensorWorker.Start(readX, m_StartThread);
    if (m_XSensor && !xApart)
        readX();
    // With no Z sensor the base reads as a fixed -1; BaseDisplacement then uses the commanded
    // position instead.
    m_ZBase = m_ZSensor ? m_ZSensorZero - Reading(*m_ZSensor) : -1.0;
    // The worker writes m_XBase, so it has to finish before the caller goes on to compute forces
    // from it.
    m_XSensorWorker.Join();
}

// Needs the tip and base displacements of the same sample to be updated first, since it only
// combines what those members hold.
void CollectVeltraneTamplor::UpdateForces()
{
    // The beam bends by what the base moved since the zero less what the tip
    // moved, both as this sample saw them: a base reading from before the
    // last move would turn a move toward the specimen into less force.
    const double k = BeamStiffness();
    // With k = 0.00002 N/µm, a base at 120 µm and a tip at 70 µm, the beam is bent by 50 µm and
    // the force is 0.001 N.
    m_ZForce = k * (BaseDisplacement(3) - m_ZTip);
    if (m_XSensor)
        m_XForce = k * (m_XBase - m_XTip);
}

double CollectVeltraneTamplor::BaseDisplacement(int32_t axisCode) const
{
    // Measured where a sensor or the stage tells it, else what was commanded.
    const bool measured = m_HardwareSubKind == 1 || (IsXAxis(axisCode) ? m_XSensor : m_ZSensor);
    if (IsXAxis(axisCode))
        return measured ? m_XBase : m_XCommandedBase;
    return measured ? m_ZBase : m_ZCommandedBase;
}

// The positions read are dropped here; ReadBaseZeros calls this just before it takes
// GetAxisPosition as the zero.
void CollectVeltraneTamplor::RefreshStagePositions()
{
    if (auto* stage = dynamic_cast<CRaddsController*>(m_MotionDevice); stage && StageDrivesAllAxes()) {
        double micrometres = 0.0;
        for (int axis : {1, 3})
            stage->ReadAxisPosition(axis, micrometres);
    }
}

void CollectVeltraneTamplor::ReadBaseZeros()
{
    // The stage counts its positions from wherever it was switched on: the
    // base is measured from where it stands as the zero is taken, which its
    // jogs since may have changed.
    if (auto* stage = dynamic_cast<CRaddsController*>(m_MotionDevice); stage && StageDrivesAllAxes()) {
        RefreshStagePositions();
        m_ZSensorZero = stage->GetAxisPosition(3);
        m_XSensorZero = stage->GetAxisPosition(1);
    }
    for (auto [sensor, zero] : {std::pair{m_ZSensor, &m_ZSensorZero}, std::pair{m_XSensor, &m_XSensorZero}}) {
        if (!sensor)
            continue;
        // The first reading is thrown away and the zero is taken from a second one, 20 ms later.
        Reading(*sensor);
        Wait(20);
        *zero = Reading(*sensor);
    }
}

void CollectVeltraneTamplor::CaptureSensorZeros()
{
    ReadBaseZeros();
    MessageLog::GetInstance()->Write("Starting Data Collection\n");
}

void CollectVeltraneTamplor::ZeroTesterBase(CNubrenta& tester)
{
    // The motor's counter need not read 0 after it is cleared (the operator
    // may have jogged the base since it was switched on): the force of the
    // run counts from where the base and the tip stand as it starts. A
    // counter that cannot be read leaves the zero at 0, and the run's first
    // step finds the link at fault.
    tester.ClearMotorSetting(tester.GetMotorIndex(3));
    double position = 0.0;
    // With the counter at 35 the zero is 35 and the run starts at a base of 0; when the counter
    // falls to 15, ReadBaseDisplacements gives 20.
    m_ZSensorZero = tester.GetAxisPosition(3, position) == 0 ? position : 0.0;
}

void CollectVeltraneTamplor::SetUpTracking()
{
    const CollectionParameters& p = m_Parameters;
    // The template's half axes lie along the image's x and y, with no rotation, so the box shown
    // to the operator can match it exactly.
    m_SearchParams.templ.axis1 = {p.m_TrackingHalfAxes[0], 0.0};
    m_SearchParams.templ.axis2 = {0.0, p.m_TrackingHalfAxes[1]};
    m_SearchParams.transform = Eigen::Matrix2d::Identity();
    m_SearchParams.minStep = 0.125;
    m_SearchParams.templateStep = 1;
    m_SearchParams.searchStep = 1;
    // Without a window m_TrackedPoint is left as it is, and tracking starts from there.
    if (m_VideoWindow) {
        // The operator places the box on the beam's tip: tracking starts there.
        const DisplayOverlay overlay = m_VideoWindow->Overlay();
        m_TrackedPoint.x = overlay.m_BoxCenterX;
        m_TrackedPoint.y = overlay.m_BoxCenterY;
        // Only the size of the box changes, to that of the template; its centre stays where the
        // operator put it.
        m_VideoWindow->ChangeOverlay([&](DisplayOverlay& o) {
            o.m_BoxHalfWidth = p.m_TrackingHalfAxes[0];
            o.m_BoxHalfHeight = p.m_TrackingHalfAxes[1];
        });
    }
}

// Holds the predicted shift of the tip to the largest the search allows, in either direction.
double CollectVeltraneTamplor::LimitSearchShift(double shift)
{
    // The finite test has to come first, as std::clamp would hand a NaN straight back. An infinite
    // shift also becomes 0, so the search stays at the last point rather than jumping to the
    // limit.
    return std::isfinite(shift) ? std::clamp(shift, -kMaxSearchShiftPx, kMaxSearchShiftPx) : 0.0;
}

// The same rule for a move of the base: a value that is not finite, as a division by a zero ratio
// can give, becomes no move at all.
double CollectVeltraneTamplor::LimitStepMove(double micrometres)
{
    return std::isfinite(micrometres) ? std::clamp(micrometres, -kMaxStepMoveUm, kMaxStepMoveUm) : 0.0;
}

// Looks for the tip around its last position moved by the expected shift along the driven axis.
// Returns 1 when a match was taken and -1 when not; a failed match adds nothing to m_PointHistory.
int32_t CollectVeltraneTamplor::TrackPoint(int32_t axisCode, const orbisk::Point& start, double shift,
                                           const Image& reference, const Image& current)
{
    const double s = LimitSearchShift(shift);
    const bool alongX = IsXAxis(axisCode);
    const CollectionParameters& p = m_Parameters;
    // The reach along the axis grows with the shift: for 40 px it is at least 48, so a tip that
    // did not move, 40 px back, is still inside. For a shift of 10 px the 12 px give way to a
    // configured reach of 20.
    const double along = std::max<double>(p.m_TrackingSearch[1], static_cast<int>(1.2 * std::fabs(s)));
    const double across = p.m_TrackingSearch[0];
    if (!TakeTipMatch(MatchTipNear(reference, current, start, m_TrackedPoint.x + (alongX ? s : 0.0),
                                   m_TrackedPoint.y + (alongX ? 0.0 : s), alongX ? along : across,
                                   alongX ? across : along)))
        return -1;
    m_PointHistory.push_back(m_TrackedPoint);
    return 1;
}

void CollectVeltraneTamplor::ShowTrackedPoint()
{
    if (!m_VideoWindow)
        return;
    // Only the overlay gets whole pixels; m_TrackedPoint keeps its fraction for the next match and
    // the displacements.
    const auto x = static_cast<int32_t>(m_TrackedPoint.x);
    const auto y = static_cast<int32_t>(m_TrackedPoint.y);
    m_VideoWindow->ChangeOverlay([x, y](DisplayOverlay& overlay) {
        overlay.m_BoxCenterX = x;
        overlay.m_BoxCenterY = y;
    });
}

void CollectVeltraneTamplor::ReadTemperatureEverySecond()
{
    if (!m_MotionDevice || m_HardwareSubKind == 0 || m_Clock.NowMs() <= m_NextTemperatureRead)
        return;
    m_Temperature = ReadTemperature(true);
    // The clock is read again after the reading, so a slow one is still followed by a full
    // second's pause.
    m_NextTemperatureRead = m_Clock.NowMs() + 1000;
}

// Adds one point to each series of each chart, then asks for the redraws. Times come in as ms,
// forces as N and displacements as µm; valueOf converts them to the unit of each chart axis.
int32_t CollectVeltraneTamplor::SendChartValues(double timeMs, double zForce, double zDisplacement,
                                                double zAbsolute, double xForce, double xDisplacement,
                                                double xAbsolute, double temperature)
{
    // Picks Z or X values by the flag; time and temperature are the same for both. A force of
    // 0.002 N gives 2 in mN and 2000 in µN.
    const auto valueOf = [&](int32_t unit, bool z) {
        const double force = z ? zForce : xForce;
        switch (unit) {
        case DataUnitForce_N:
            return force;
        case DataUnitForce_mN:
            return force * 1000.0;
        case DataUnitTime_S:
            return timeMs / 1000.0;
        case DataUnitDisplacement_um:
            return z ? zDisplacement : xDisplacement;
        case DataUnitDisplacement_mm:
            return (z ? zDisplacement : xDisplacement) / 1000.0;
        case DataUnitAbsoluteDisplacement_um:
            return z ? zAbsolute : xAbsolute;
        case DataUnitForce_uN:
            return force * 1000000.0;
        case DataUnitTemperature_C:
            return temperature;
        // A unit not listed is plotted as 0.
        default:
            return 0.0;
        }
    };
    if (m_ChartPointCallback) {
        for (const auto& [id, chart] : m_Charts) {
            for (size_t j = 0; j < chart->m_Series.size(); ++j) {
                // Series number 1 shows Z, any other number X. The callback gets the index j, not
                // this number.
                const bool z = chart->m_Series[j].number == 1;
                m_ChartPointCallback(chart->m_ViewLinks[2], static_cast<int32_t>(j),
                                     valueOf(chart->m_HorizontalUnit, z), valueOf(chart->m_VerticalUnit, z),
                                     m_ChartPointUserData);
            }
        }
    }
    if (m_ChartRedrawCallback) {
        for (int32_t view : {1, 2, 3})
            m_ChartRedrawCallback(view, 0, m_ChartRedrawUserData);
        if (m_XSensor)
            for (int32_t view : {1, 2, 3})
                m_ChartRedrawCallback(view, 1, m_ChartRedrawUserData);
    }
    return 1;
}

double CollectVeltraneTamplor::TipDisplacement(int32_t axisCode) const
{
    return IsXAxis(axisCode) ? m_XTip : m_ZTip;
}

// Gives the value in the unit of the set points: µm of tip travel in mode 0, mN otherwise.
double CollectVeltraneTamplor::MeasuredValue(int32_t zMode, int32_t axisCode)
{
    if (zMode == 0)
        return TipDisplacement(axisCode);
    return (IsXAxis(axisCode) ? m_XForce : m_ZForce) * 1000.0;
}

// How far the axis is past its set point, in µm in both modes, positive when above it.
double CollectVeltraneTamplor::SetPointError(int32_t zMode, int32_t axisCode, double setPoint)
{
    if (zMode == 0)
        return TipDisplacement(axisCode) - setPoint;
    const double force = IsXAxis(axisCode) ? m_XForce : m_ZForce;
    // The set point is in mN. Dividing by the stiffness gives the beam bend that the force error
    // stands for: 0.003 N against 2 mN at 0.00002 N/µm is 50 µm.
    return (force - setPoint / 1000.0) / BeamStiffness();
}

// Scales the error up to a base move, as the tip takes only the share deformationRatio of it and
// the beam's bend takes the rest. At a ratio of 0.6, a tip at 10 µm with a target of 40 gives -50;
// a force error worth 20 µm of bend gives 20 / 0.4 = 50. A negative result means the target is not
// reached yet. Ratios of 0 in mode 0 and 1 in the force modes divide by zero.
double CollectVeltraneTamplor::BaseMoveToTarget(int32_t zMode, int32_t axisCode, double target,
                                                double deformationRatio)
{
    if (zMode == 0)
        return (TipDisplacement(axisCode) - target) / deformationRatio;
    return SetPointError(zMode, axisCode, target) / (1.0 - deformationRatio);
}

// Times a jog commanded at 100 over a fixed travel in each direction and corrects the motor's
// calibration by the ratio of commanded to measured speed. Each pass measures with the corrections
// of the passes before it, so only the last factor is logged. A failure returns -1 and leaves the
// corrections already made in place.
int32_t CollectVeltraneTamplor::CalibrateMicroTesterAxis(CNubrenta& tester, int axisCode, KeyenceGT& sensor,
                                                         const char* upWord, const char* downWord)
{
    MessageLog* log = MessageLog::GetInstance();
    constexpr int kPasses = 5;
    for (int pass = 1; pass <= kPasses; ++pass) {
        for (uint8_t direction : {uint8_t{1}, uint8_t{0}}) {
            const double x0 = Reading(sensor);
            if (!std::isfinite(x0)) {
                log->Write("Piezo calibration stopped: the displacement sensor gave no reading.\n");
                return -1;
            }
            if (tester.Jog(axisCode, direction, 100.0f) != 0) {
                // Stopped even though the jog was refused, in case the axis moves all the same.
                tester.StopJog(axisCode);
                log->Write("Piezo calibration stopped: the jog was not accepted.\n");
                return -1;
            }
            const int64_t start = m_Clock.NowMs();
            double x1 = x0;
            int64_t elapsed = 0;
            // Bounded in time: a jammed or disconnected axis must not run on.
            while (!(std::fabs(x1 - x0) >= kCalibrationTravelUm)) {
                elapsed = m_Clock.NowMs() - start;
                if (elapsed > kCalibrationTimeoutMs || m_AbortRequested) {
                    tester.StopJog(axisCode);
                    log->Printf("Piezo calibration stopped: the sensor did not move %.0f um within %d s.\n",
                                kCalibrationTravelUm, kCalibrationTimeoutMs / 1000);
                    return -1;
                }
                Wait(2);
                const double reading = Reading(sensor);
                // A bad reading is skipped and the last good one stands, while the time limit
                // keeps running.
                if (std::isfinite(reading))
                    x1 = reading;
            }
            // Taken before the stop, so the time the stop command needs does not lower the speed.
            elapsed = m_Clock.NowMs() - start;
            tester.StopJog(axisCode);
            // µm per ms times 1000 is µm per second: 500 µm in 6250 ms is 80, which makes the
            // factor 1.25. The floor of 1 ms avoids a division by zero.
            const double speed =
                std::fabs((x1 - x0) * 1000.0 / static_cast<double>(std::max<int64_t>(elapsed, 1)));
            const double factor = 100.0 / speed;
            tester.ScaleEepromCalibration(axisCode, direction, static_cast<float>(factor));
            if (pass == kPasses)
                log->Printf("\t%s Factor = %.3f\n", direction == 1 ? upWord : downWord, factor);
        }
        tester.MarkMotorCalibrated(axisCode);
    }
    return 1;
}

// Corrects the step length of each level and direction, Z first and then X if it has a sensor.
// m_ZSensor must be set, as it is used without a test. The first failed move ends the calibration,
// and levels done before it keep their new lengths.
int32_t CollectVeltraneTamplor::CalibratePiezoChannels(PiezoXYZ& piezo)
{
    MessageLog* log = MessageLog::GetInstance();
    const auto fail = [log] {
        log->Write("Piezo calibration stopped: a move did not complete.\n");
        return -1;
    };
    // One measured move: the new step length from the distance the sensor saw.
    const auto calibrate = [&](KeyenceGT& sensor, int channel, bool positive, int level, double distance,
                               int moveLevel, double sign, const char* format) {
        piezo.SetStepAmplitude(piezo.GetLevelAmplitude(channel, positive, level));
        const double before = Reading(sensor);
        const std::optional<double> moved = piezo.MoveAndWait(channel, distance, moveLevel);
        // A move of 0 counts as failed too, since the new length is divided by it.
        if (!moved || *moved == 0.0)
            return false;
        // Lets the stage settle before the second reading.
        Wait(200);
        const double after = Reading(sensor);
        const double old = piezo.GetStepLength(channel, positive, level);
        // A step length of 0.5 with 900 µm seen for 1000 µm moved becomes 0.45. The sign is -1 for
        // X, whose sensor reading falls on a positive move.
        const double updated = old * sign * (after - before) / *moved;
        log->Printf(format, updated, old);
        piezo.SetStepLength(channel, positive, level, updated);
        return true;
    };
    piezo.SetChannel(3);
    for (int level = 0; level < 4; ++level) {
        // The travel shrinks with the level: 1000, 800, 600 and 400 µm.
        const double distance = 1000.0 - 200.0 * level;
        if (!calibrate(*m_ZSensor, 3, true, level, distance, level, 1.0,
                       "U StepSize = %.3f   (Previous %.3f)\n") ||
            !calibrate(*m_ZSensor, 3, false, level, -distance, level, 1.0,
                       "D StepSize = %.3f   (Previous %.3f)\n"))
            return fail();
    }
    if (!m_XSensor)
        return 1;
    log->Write("\nCalibrating Piezo X\n");
    piezo.SetChannel(1);
    piezo.KeepXStepTable();
    for (int level = 0; level < 4; ++level) {
        if (!calibrate(*m_XSensor, 1, true, level, 1000.0, -1, -1.0,
                       "L StepSize = %.3f   (Previous %.3f)\n") ||
            !calibrate(*m_XSensor, 1, false, level, -1000.0, -1, -1.0,
                       "R StepSize = %.3f   (Previous %.3f)\n"))
            return fail();
    }
    return 1;
}

// Chooses the method by the type of the motion device: timed jogs for the tester, measured moves
// for the piezo. Returns 1 when done, and -1 when calibration is not possible, a step fails or the
// device is neither.
int32_t CollectVeltraneTamplor::CalibratePiezo()
{
    if (!CanCalibratePiezo())
        return -1;
    MessageLog* log = MessageLog::GetInstance();
    log->Write("\nCalibrating Piezo Up/Down\n");
    if (auto* tester = dynamic_cast<CNubrenta*>(m_MotionDevice)) {
        if (CalibrateMicroTesterAxis(*tester, 3, *m_ZSensor, "Up", "Down") < 0)
            return -1;
        if (m_XSensor) {
            log->Write("\nCalibrating Piezo LeftRight\n");
            if (CalibrateMicroTesterAxis(*tester, 1, *m_XSensor, "Left", "Right") < 0)
                return -1;
        }
        return 1;
    }
    if (auto* piezo = dynamic_cast<PiezoXYZ*>(m_MotionDevice))
        return CalibratePiezoChannels(*piezo);
    return -1;
}

// Kinds 1 and 2 are judged by the average deformation ratio of the run, kind 0 by the largest bend
// of the beam; other kinds get no advice.
void CollectVeltraneTamplor::AdviseOnBeam()
{
    MessageLog* log = MessageLog::GetInstance();
    if (m_HardwareKind == 1 || m_HardwareKind == 2) {
        const int32_t count = m_TdrCount;
        const double average = count > 0 ? m_TdrSum / count : 0.0;
        // Cleared once the average is taken and before any return, so the next run starts its own
        // average.
        m_TdrSum = 0;
        m_TdrCount = 0;
        // Without a ratio update there is nothing to average or advise on.
        if (count <= 0)
            return;
        log->Printf("\nAvg. Tissue Def Ratio = %f\n", average);
        // A low ratio means the tip follows little of the base's move and the beam bends by most
        // of it, so a stiffer one is advised; above 0.75 the beam bends too little.
        if (average < 0.25)
            log->Write("\nWARNING\nRecommended Min Def Ratio = 0.25\nA Stiffer Beam is Recommended\n\n");
        if (average > 0.75)
            log->Write("Recommended Max def Ratio = 0.75\nA Less Stiff Beam is Recommended\n\n");
        return;
    }
    if (m_HardwareKind != 0)
        return;
    const char* stiffer = "\nFor this protocol and specimen\nWe recommend using a stiffer \nforce transducer "
                          "wire\nSee user manual for more \ninformation on wire selection\n\n";
    const char* lessStiff = "\nFor this protocol and specimen\nWe recommend using a less stiff \nforce "
                            "transducer wire\nSee user manual for more \ninformation on wire selection\n\n";
    if (m_MaxBeamDeflection > 1500)
        log->Write(stiffer);
    // The bend is judged in image pixels here, since the tip is tracked in them: 30 µm at 2 px per
    // µm is 60 px, below the 100 wanted.
    if (m_MaxBeamDeflection * m_PixelsPerMicron < 100)
        log->Write(lessStiff);
}

} // namespace orbisk
