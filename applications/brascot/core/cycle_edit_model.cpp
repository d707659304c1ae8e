/*
 * Fills the lists and fields for one cycle from a protocol set, checks them on OK and writes them
 * back. The work is done on m_Set; the caller's set is assigned as the last step of an accepted
 * OK, so a refusal leaves it as it was. An axis' mode decides its function and unit lists, so the
 * mode is settled first, then the lists are refilled, then positions are chosen. The motion checks
 * turn both axes into um and um/s and gather their errors and warnings as text, which OK shows
 * together.
 */
#include "brascot/core/cycle_edit_model.h"

#include "brascot/core/set_editor_launcher.h"
#include "brascot/core/set_param_edit_base.h"
#include "collections/collect_veltrane_biaxial.h"
#include "collections/collection.h"
#include "devices/controller_system.h"
#include "devices/device_type.h"
#include "devices/gen1/vt_gen1.h"
#include "devices/vt_controller.h"
#include "platform/checked_integer.h"
#include "platform/number_text.h"
#include "platform/ui_service.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace brascot {
namespace {

using orbisk::vtController;
using Base = CSetParamEditBase;

constexpr std::array<char, 2> kLetters{'X', 'Y'};
constexpr double kSinusoidPeakFactor = 1.6;
constexpr double kAccelerationShare = 0.075;
constexpr double kOtherMinimumDuration = 0.25; // s, controllers but the second generation

// Force from an image counts as force as well: it gets the same lists and labels, and the velocity
// checks leave it out.
bool ForceLike(int32_t mode)
{
    return mode == orbisk::ModeForce || mode == orbisk::ModeForceFromImage;
}

// The system codes belong to the process, not to the controller at hand, and are read again at
// each call.
bool IsSystem(int32_t systemType)
{
    return orbisk::ControllerSystemType.load() == systemType;
}

int SubType()
{
    return orbisk::ControllerSubType.load();
}

// The text is appended rather than used as a format, so a percent sign in it would stay as it is.
std::string PhaseError(const char* text, char letter, const char* phase)
{
    return orbisk::FormatC("Error:  Cannot achieve %c %s Phase\n", letter, phase) + text;
}

} // namespace

CycleEditModel::Machine CycleEditModel::MachineOf(const SetEditorRequest& request)
{
    Machine machine;
    // Must not be null when a model is built from this: the constructor dereferences it.
    machine.controller = request.controller;
    machine.sizes = {request.sizeXUm, request.sizeYUm};
    machine.trueStrainSegments = request.trueStrainSegments;
    machine.frameRate = request.frameRateBound;
    // Without a collection there is no data link, and OK then leaves the text to send unchecked.
    machine.hasDataLink =
        request.collection != nullptr &&
        request.collection->FindDevice(orbisk::kDeviceLabviewDevice, false) != orbisk::kNotPresentId;
    return machine;
}

// Limits are in um/s. On the second generation a function other than a ramp gets 0.6 of the ramp's
// limit, for example 12000 instead of 20000; on the other controllers the function makes no
// difference.
CycleVelocityLimits CycleEditModel::VelocityLimits(const vtController& controller, int32_t xFunction,
                                                   int32_t yFunction)
{
    const bool rampX = xFunction == orbisk::FunctionRamp;
    const bool rampY = yFunction == orbisk::FunctionRamp;
    CycleVelocityLimits limits;
    if (controller.GetDeviceType() != orbisk::kDeviceVtGen2) {
        limits.x = vtController::IsAnyTorvanel() ? 20000 : 10000;
        limits.y = limits.x;
    } else if (IsSystem(orbisk::kSystemTorvanel) && (SubType() == 1 || SubType() == 2)) {
        limits.x = rampX ? 20000 : 12000;
    } else if (IsSystem(orbisk::kSystemTorvanel) && SubType() == 3) {
        limits.x = rampX ? 100000 : 60000;
    } else {
        // The record of motor 0 serves both axes. A scale of 10 allows 10000 um/s for a ramp and
        // 6000 for the other functions.
        const double scale = controller.GetMotorRecordScale(0);
        // The motor scale is checked at connection; a velocity no int holds allows none.
        limits.x = orbisk::CheckedInteger<int32_t>(scale * (rampX ? 1000.0 : 600.0)).value_or(0);
        limits.y = orbisk::CheckedInteger<int32_t>(scale * (rampY ? 1000.0 : 600.0)).value_or(0);
        if (IsSystem(orbisk::kSystemPryllox)) {
            // These thresholds do not follow the motor scale. Passing them leads to a question the
            // operator can accept, while passing the limits above is an error.
            limits.xWarning = rampX ? 2000 : 1200;
            limits.yWarning = rampY ? 2000 : 1200;
        }
    }
    return limits;
}

CycleEditModel::CycleEditModel(orbisk::ProtocolSet& set, const Machine& machine, orbisk::UiService& ui)
    : m_Controller(*machine.controller), m_Ui(ui), m_Caller(set), m_Set(set), m_Sizes(machine.sizes),
      m_Segments(machine.trueStrainSegments), m_Uniaxial(vtController::IsAnyTorvanel()),
      m_HasDataLink(machine.hasDataLink),
      m_Gen2(machine.controller->GetDeviceType() == orbisk::kDeviceVtGen2),
      m_Gen1(machine.controller->GetDeviceType() == orbisk::kDeviceVtGen1)
{
    // Both axes are filled on a uniaxial machine too, because OK writes both back.
    for (int axis = 0; axis < 2; ++axis) {
        const auto a = static_cast<size_t>(axis);
        CycleEditAxis& fields = m_Axes[a];
        fields.modes = ModeList();
        const int32_t stored = m_Set.mode[a];
        // The stored code can be used as a list position because the list holds the modes in the
        // order of their codes.
        if (stored >= 0 && static_cast<size_t>(stored) < fields.modes.size()) {
            fields.mode = stored;
        } else {
            // A code the list does not offer becomes its only entry. Mode() then returns keptMode,
            // so OK stores the old code and not the 0 of its position.
            fields.modeKept = true;
            fields.keptMode = stored;
            fields.modes = {Base::ModeText(stored)};
            fields.mode = 0;
        }
        // Must come after the mode, which it reads, and before the function and unit, which it
        // resets to defaults.
        Refill(axis);
        fields.function = FindText(fields.functions, Base::FunctionText(m_Set.function[a]));
        fields.unit = FindText(fields.units, orbisk::MultiSetProtocol::UnitsToString(m_Set.units[a]));
        fields.magnitude = static_cast<float>(m_Set.magnitude[a]);
        fields.preloadType = m_Set.preloadType[a];
        // The set keeps preloads in mN, while a uniaxial X is shown in N: 2500 is shown as 2.5.
        // CheckPreloads turns it back.
        const double shownPreload =
            axis == 0 && m_Uniaxial ? m_Set.preloadMagnitude[a] / 1000.0 : m_Set.preloadMagnitude[a];
        fields.preload = static_cast<float>(shownPreload);
    }

    const ControllerLimits limits = ControllerLimits::Of(m_Controller);
    // Without image capture "None" is the only choice left.
    const bool images = !limits.apply || limits.imageCapture;
    const auto imageAllowed = [&](int32_t hz) { return !limits.apply || limits.maxImageHz >= hz; };
    if (images) {
        // The two fastest rates need both the frame rate and the controller's limit; 5 needs the
        // limit alone, and the slower ones neither. A frame rate of 12 starts the list at "10".
        if (machine.frameRate >= 15 && imageAllowed(15))
            m_ImageFrequencies.emplace_back("15");
        if (machine.frameRate >= 10 && imageAllowed(10))
            m_ImageFrequencies.emplace_back("10");
        if (imageAllowed(5))
            m_ImageFrequencies.emplace_back("5");
        for (const char* text : {"1", "0.1", "0.01", "0.001"})
            m_ImageFrequencies.emplace_back(text);
    }
    m_ImageFrequencies.emplace_back("None");
    if (m_Gen2) {
        // Rates above 100 Hz are offered up to the sample rate: with 500 the list starts "500",
        // "400", "100", as far as the data limit lets the last one in.
        const int sampleRate = m_Controller.GetSampleRate();
        for (int hz : {1000, 500, 400})
            if (sampleRate >= hz)
                m_DataFrequencies.push_back(std::to_string(hz));
    }
    for (int hz : {100, 30, 15, 10, 5, 1})
        if (!limits.apply || limits.maxDataHz >= hz)
            m_DataFrequencies.push_back(std::to_string(hz));
    for (const char* text : {"0.1", "0.01", "0.001", "None"})
        m_DataFrequencies.emplace_back(text);
    ReadTiming(m_Set);
}

// Serves as the shortest phase and as the shortest true strain segment, so a change here moves
// both the duration errors and the segment warnings.
double CycleEditModel::MinimumDuration() const
{
    return m_Gen2 ? Base::MinNonZeroDuration() : kOtherMinimumDuration;
}

std::string CycleEditModel::XPreloadLabel() const
{
    return m_Uniaxial ? "Preload Magnitude (N)" : "Preload Magnitude (mN)";
}

// Mode() returns the position as the mode's code, so an entry may be left out only at the end; a
// gap would shift the codes after it.
std::vector<std::string> CycleEditModel::ModeList() const
{
    const ControllerLimits limits = ControllerLimits::Of(m_Controller);
    std::vector<std::string> list{Base::ModeText(orbisk::ModeDisp)};
    if (!limits.apply || limits.forceControl)
        list.push_back(Base::ModeText(orbisk::ModeForce));
    return list;
}

// Refill chooses by position: "Ramp" must stay second in the displacement list, and the first
// entry is the default for a force.
std::vector<std::string> CycleEditModel::FunctionList(int32_t mode) const
{
    if (!ForceLike(mode))
        return {"True Strain", "Ramp", "Sinusoid", "Custom"};
    if (m_Gen2)
        return {"Ramp", "Sinusoid"};
    return {"Step"};
}

// "%" must stay first for a displacement: Displacement() takes position 0 as a percentage and
// higher ones as a length.
std::vector<std::string> CycleEditModel::UnitList(int axis, int32_t mode) const
{
    const bool uniaxialX = axis == 0 && m_Uniaxial;
    if (ForceLike(mode))
        return {uniaxialX ? "N" : "mN"};
    return {"%", uniaxialX ? "mm" : "um"};
}

int32_t CycleEditModel::Mode(int axis) const
{
    const CycleEditAxis& fields = m_Axes[static_cast<size_t>(axis)];
    if (fields.modeKept)
        return fields.keptMode;
    // The list holds the modes by their codes.
    return fields.mode < 0 ? m_Set.mode[static_cast<size_t>(axis)] : fields.mode;
}

// A negative position means that nothing is chosen, and the stored code is returned. MissingChoice
// refuses that for the axes it looks at; Y of a uniaxial machine is not among them and so keeps
// its stored function.
int32_t CycleEditModel::Function(int axis) const
{
    const CycleEditAxis& fields = m_Axes[static_cast<size_t>(axis)];
    return fields.function < 0 ? m_Set.function[static_cast<size_t>(axis)]
                               : Base::ParseFunction(Selected(fields.functions, fields.function));
}

int32_t CycleEditModel::Units(int axis) const
{
    const CycleEditAxis& fields = m_Axes[static_cast<size_t>(axis)];
    return fields.unit < 0 ? m_Set.units[static_cast<size_t>(axis)]
                           : orbisk::MultiSetProtocol::ParseUnits(Selected(fields.units, fields.unit));
}

// Throws away the function and unit chosen before, so a caller that wants to keep one must save it
// first and set it again afterwards.
void CycleEditModel::Refill(int axis)
{
    CycleEditAxis& fields = m_Axes[static_cast<size_t>(axis)];
    const int32_t mode = Mode(axis);
    fields.magnitudeLabel = ForceLike(mode) ? "Load Magnitude" : "Stretch Magnitude";
    fields.functions = FunctionList(mode);
    fields.function = ForceLike(mode) ? 0 : 1; // "Ramp" for a displacement
    fields.units = UnitList(axis, mode);
    fields.unit = 0;
}

void CycleEditModel::OnModeChanged(int axis)
{
    if (axis < 0 || axis > 1)
        return;
    CycleEditAxis& fields = m_Axes[static_cast<size_t>(axis)];
    // Saved because Refill sets it to 0. It is then fitted to the new list, as a force has one
    // unit and a displacement two. The function is not saved and goes to the new mode's default.
    const int unit = fields.unit;
    Refill(axis);
    fields.unit = PositionIn(fields.units, unit);
}

void CycleEditModel::OnSameAsX()
{
    if (m_Uniaxial)
        return;
    const CycleEditAxis& x = m_Axes[0];
    CycleEditAxis& y = m_Axes[1];
    y.modeKept = x.modeKept;
    y.keptMode = x.keptMode;
    y.modes = x.modeKept ? x.modes : ModeList();
    y.mode = PositionIn(y.modes, x.mode);
    // Builds Y's lists from the mode just copied. The function and unit are copied after it, since
    // it would overwrite them.
    Refill(1);
    y.preloadType = x.preloadType;
    y.function = PositionIn(y.functions, x.function);
    y.magnitude = x.magnitude;
    y.preload = x.preload;
    y.unit = PositionIn(y.units, x.unit);
}

// Gives the distance in um that the checks divide by a phase's duration. For 10 % of a 5000 um
// specimen the strain is 0.1 and the distance 500 um; as a true strain it counts as 500 *
// exp(0.1), about 553 um.
double CycleEditModel::Displacement(int axis) const
{
    const CycleEditAxis& fields = m_Axes[static_cast<size_t>(axis)];
    const double size = m_Sizes[static_cast<size_t>(axis)];
    const double magnitude = fields.magnitude;
    double displacement = 0.0;
    double strain = 0.0;
    // No choice (-1) would be read as a percentage here, but OK has refused it by then for the
    // axes that are checked.
    if (fields.unit > 0) {
        // Only X can be in mm: an entry of 2 is then 2000 um. The strain is needed as well, for
        // the exponential below.
        const bool mm = axis == 0 && m_Controller.GetAxisPositionScale(0) != 1.0;
        displacement = magnitude * (mm ? 1000.0 : 1.0);
        strain = displacement / size;
    } else {
        strain = magnitude / 100.0;
        displacement = strain * size;
    }
    // The factors enlarge the distance in place of the velocity, since the callers know the
    // duration. A 100 um sinusoid in 1 s counts as 160 um/s on controllers other than the second
    // generation.
    const int32_t function = Function(axis);
    if (function == orbisk::FunctionStrain)
        displacement *= std::exp(strain);
    else if (function == orbisk::FunctionSinusoid && !m_Gen2)
        displacement *= kSinusoidPeakFactor;
    // A compression moves as fast as a stretch of the same size.
    return std::fabs(displacement);
}

// Stops at the first gap and names it, for example "Y Units". Y is skipped on a uniaxial machine,
// and the frequencies come last.
bool CycleEditModel::MissingChoice(std::string& caption) const
{
    for (int axis = 0; axis < (m_Uniaxial ? 1 : 2); ++axis) {
        const CycleEditAxis& fields = m_Axes[static_cast<size_t>(axis)];
        const std::pair<int, const char*> lists[] = {
            {fields.mode, "Control Mode"}, {fields.function, "Control Function"}, {fields.unit, "Units"}};
        for (const auto& [position, name] : lists)
            if (position < 0) {
                caption = orbisk::FormatC("%c %s", kLetters[static_cast<size_t>(axis)], name);
                return true;
            }
    }
    return FindMissingFrequency(caption);
}

void CycleEditModel::CheckX(std::string& errors, std::string& warnings) const
{
    // Under force control the magnitude is a load, from which no velocity can be worked out.
    if (ForceLike(Mode(0)))
        return;
    const CycleVelocityLimits limits = VelocityLimits(m_Controller, Function(0), Function(1));
    const double d = Displacement(0);
    const bool mm = m_Controller.GetAxisPositionScale(0) != 1.0;
    // The limit is kept in um/s and only its text changes: 20000 is shown as 20mm/S where the axis
    // is in mm.
    const auto velocityError = [&](const char* phase) {
        return mm ? orbisk::FormatC("Error:  Maximum X %s Velocity = %dmm/S\n", phase, limits.x / 1000)
                  : orbisk::FormatC("Error:  Maximum X %s Velocity = %dum/S\n", phase, limits.x);
    };
    const bool stretch = !m_DoNotStretch;
    const bool recovery = !m_DoNotRecover;
    // With a duration of 0 the rate is not a finite number. This does no harm for a skipped phase,
    // because the tests below ask for the phase's flag before they use its rate; a new test must
    // do the same.
    const double stretchRate = d / m_Stretch;
    const double recoveryRate = d / m_Recovery;
    if (stretch && stretchRate > limits.x)
        errors += velocityError("Stretch");
    if (recovery && recoveryRate > limits.x)
        errors += velocityError("Recovery");

    // At most one branch runs, chosen by generation, machine and subtype. It adds to the velocity
    // limit tested above and does not replace it.
    if (m_Gen2 && IsSystem(orbisk::kSystemPryllox)) {
        if ((stretch && stretchRate > limits.xWarning) || (recovery && recoveryRate > limits.xWarning))
            warnings +=
                "Warning: The specified protocol requires peak X specimen deformation rates in excess "
                "of 2mm/s. At these velocities the use of a plastic gooseneck bracket is recommended "
                "as a substitute for the standard stainless steel gooseneck bracket in order to "
                "minimize the inertia-induced and/or vibration-induced load errors. Please see the "
                "user manual for more information.";
    } else if (m_Gen2 && IsSystem(orbisk::kSystemTorvanel) && SubType() == 0) {
        // A mean rate within the limit is not enough: the distance must also fit into the duration
        // with the acceleration that is set.
        if (stretch && d > Base::MaxRampDistance(0, m_Stretch, m_Controller))
            errors += PhaseError("\tIncrease Stretch Duration\n\tOr Reduce Stretch Magnitude\n\tOr Increase "
                                 "Acceleration (Settings->Advanced)\n\n",
                                 'X', "Stretch");
        if (recovery && d > Base::MaxRampDistance(0, m_Recovery, m_Controller))
            errors +=
                PhaseError("\tIncrease Recovery Duration\n\tOr Reduce Recovery Magnitude\n\tOr Increase "
                           "Acceleration (Settings->Advanced)\n\n",
                           'X', "Recovery");
    } else if (m_Gen2 && IsSystem(orbisk::kSystemTorvanel) && SubType() == 3) {
        const std::string reasons = orbisk::FormatC(
            "\tIncrease Stretch Duration\n\tOr Reduce Stretch Magnitude\n\tOr Increase Acceleration "
            "(Settings->Advanced)\n\tBecause Of Accelerations\n\tPeak Velocity Exceeds %dmm/S\n\n",
            limits.x / 1000);
        const CycleEditAxis& x = m_Axes[0];
        // Skips the other phase in each call, so that the peak belongs to the phase being tested.
        // A negative peak counts as unreachable too.
        const auto unreachable = [&](bool skipStretch, bool skipRecovery) {
            const double peak = orbisk::CollectVeltraneBiaxial::ComputeRampPeakVelocity(
                m_Controller, 0, m_Sizes[0], x.magnitude, Units(0), skipStretch, skipRecovery, m_Stretch,
                m_Recovery);
            return peak > limits.x || peak < 0.0;
        };
        if (stretch && unreachable(false, true))
            errors += PhaseError(reasons.c_str(), 'X', "Stretch");
        if (recovery && unreachable(true, false))
            errors += PhaseError(reasons.c_str(), 'X', "Recovery");
    } else if (const auto* gen1 = dynamic_cast<const orbisk::vtGen1*>(&m_Controller); gen1 != nullptr) {
        // Used as an acceleration in the test below, in spite of its name.
        const double acceleration = gen1->GetMaximumSpeed();
        const auto tooFast = [&](double rate) {
            // Compares the distance needed to reach the rate, v * v / 2a, with 7.5 % of the move.
            // At 1000 um/s and an acceleration of 10000 that is 50 um, so a move shorter than
            // about 667 um is refused.
            return rate * rate * 0.5 / acceleration > kAccelerationShare * d;
        };
        const char* reasons = "\tIncrease Accleration (Settings->Advanced)\n\tOr Reduce Velocity\n";
        if (stretch && tooFast(stretchRate))
            errors += PhaseError(reasons, 'X', "Stretch");
        if (recovery && tooFast(recoveryRate))
            errors += PhaseError(reasons, 'X', "Recovery");
    }
}

void CycleEditModel::CheckY(std::string& errors, std::string& warnings) const
{
    // Y is checked only on a machine with a driven second axis under displacement control;
    // otherwise its fields add neither errors nor warnings here.
    if (!vtController::IsPryllox() || ForceLike(Mode(1)))
        return;
    const CycleVelocityLimits limits = VelocityLimits(m_Controller, Function(0), Function(1));
    const double d = Displacement(1);
    const bool stretch = !m_DoNotStretch;
    const bool recovery = !m_DoNotRecover;
    const double stretchRate = d / m_Stretch;
    const double recoveryRate = d / m_Recovery;
    if (stretch && stretchRate > limits.y)
        errors += orbisk::FormatC("Error:  Maximum Y Stretch Velocity = %dum/S\n", limits.y);
    if (recovery && recoveryRate > limits.y)
        errors += orbisk::FormatC("Error:  Maximum Y Recovery Velocity = %dum/S\n", limits.y);
    if (m_Gen2) {
        if ((stretch && stretchRate > limits.yWarning) || (recovery && recoveryRate > limits.yWarning))
            warnings +=
                "Warning: The specified protocol requires peak Y specimen deformation rates in excess "
                "of 2mm/s. At these velocities the use of a plastic gooseneck bracket is recommended "
                "as a substitute for the standard stainless steel gooseneck bracket in order to "
                "minimize the inertia-induced and/or vibration-induced load errors. Please see the "
                "user manual for more information.\n";
        // Asked beside the velocity limit, so one phase can add two errors: one for its mean rate
        // and one for a distance that does not fit its duration.
        if (stretch && d > Base::MaxRampDistance(1, m_Stretch, m_Controller))
            errors += PhaseError("\tIncrease Stretch Duration\n\tOr Reduce Stretch Magnitude\n\tOr Increase "
                                 "Acceleration (Settings->Advanced)\n\n",
                                 'Y', "Stretch");
        if (recovery && d > Base::MaxRampDistance(1, m_Recovery, m_Controller))
            errors +=
                PhaseError("\tIncrease Recovery Duration\n\tOr Reduce Recovery Magnitude\n\tOr Increase "
                           "Acceleration (Settings->Advanced)\n\n",
                           'Y', "Recovery");
    } else if (const auto* gen1 = dynamic_cast<const orbisk::vtGen1*>(&m_Controller); gen1 != nullptr) {
        const double acceleration = gen1->GetMaximumSpeed();
        const auto tooFast = [&](double rate) {
            // The same share as for X: a 2000 um move has 150 um to get up to speed.
            return rate * rate * 0.5 / acceleration > kAccelerationShare * d;
        };
        const char* reasons = "\tIncrease System Accleration (Settings->Advanced)\n\tOr Reduce Velocity\n";
        if (stretch && tooFast(stretchRate))
            errors += PhaseError(reasons, 'Y', "Stretch");
        if (recovery && tooFast(recoveryRate))
            errors += PhaseError(reasons, 'Y', "Recovery");
    }
}

// Stores as well as checks: the preloads reach m_Set here and nowhere else in OK. A refusal
// afterwards does no harm, since the caller's set is still untouched and the next OK writes them
// again from the fields.
void CycleEditModel::CheckPreloads(std::string& errors)
{
    for (size_t a = 0; a < 2; ++a) {
        m_Set.preloadType[a] = m_Axes[a].preloadType;
        // From N back to mN for a uniaxial X, so 2.5 is stored as 2500.
        const double factor = a == 0 && m_Uniaxial ? 1000.0 : 1.0;
        m_Set.preloadMagnitude[a] = static_cast<double>(m_Axes[a].preload) * factor;
    }
    // Ten times the capacity is the limit in mN, and a hundredth of it the same limit in N: 500
    // allows 5000 mN, shown as 5.00N.
    const double c0 = m_Controller.m_LoadCells[0].capacity;
    const double c1 = m_Controller.m_LoadCells[1].capacity;
    // The sign is dropped, so a negative preload is held to the same limit.
    if (std::fabs(m_Set.preloadMagnitude[0]) > 10.0 * c0)
        errors += orbisk::FormatC("Error:  Specified Preload\nIs Greater than Load Cell capacity of %0.2fN\n",
                                  c0 / 100.0);
    if (std::fabs(m_Set.preloadMagnitude[1]) > 10.0 * c1)
        errors += orbisk::FormatC(
            "Error:  Specified Y Preload\nIs Greater than Load Cell capacity of %.0fmN\n", 10.0 * c1);
}

std::string CycleEditModel::SegmentWarnings() const
{
    // The time the segments need at their shortest: 20 segments of 0.25 s take 5 s, so a true
    // strain phase of 4 s gets the warning.
    const double segmentsTime = m_Segments * MinimumDuration();
    const int axes = m_Uniaxial ? 1 : 2;
    std::string text;
    const struct
    {
        bool skipped;
        float duration;
        const char* phase;
    } phases[] = {{m_DoNotStretch, m_Stretch, "Stretch"}, {m_DoNotRecover, m_Recovery, "Recovery"}};
    for (const auto& phase : phases)
        for (int axis = 0; axis < axes; ++axis)
            if (Function(axis) == orbisk::FunctionStrain && !phase.skipped && segmentsTime > phase.duration)
                text += orbisk::FormatC("Warning:  Number of %c %s True Strain segments Will be reduced\n",
                                        kLetters[static_cast<size_t>(axis)], phase.phase);
    return text;
}

bool CycleEditModel::Ok()
{
    const auto refuse = [this](const std::string& message) {
        m_Ui.MessageBox(message, "", orbisk::MB_OK | orbisk::MB_ICONEXCLAMATION);
        return false;
    };
    // Comes first because the checks below work with the chosen function and units; without a
    // choice they would silently judge the stored ones.
    std::string missing;
    if (MissingChoice(missing))
        return refuse("Please choose a value for " + missing + ".");
    // Texts the test file could not store.
    if (!orbisk::MultiSetProtocol::IsValidSetName(m_Name))
        return refuse("Please enter a name without tabs or line breaks.");
    if (m_HasDataLink && !orbisk::MultiSetProtocol::IsValidSendComText(m_SendComText))
        return refuse("Please enter the text to send as one word of at most 79 characters.");

    std::string errors;
    std::string warnings;
    if (Function(0) == orbisk::FunctionCustom || Function(1) == orbisk::FunctionCustom)
        errors += "Error:  Custom Control Functions Not yet supported\n";
    const double minimum = MinimumDuration();
    // Collects the error and goes on, so the operator sees it together with the others. A skipped
    // phase may have any duration.
    if (!m_DoNotStretch && m_Stretch < minimum)
        errors += orbisk::FormatC("Error:  Minimum non-zero Stretch duration = %.2f S\n", minimum);
    if (!m_DoNotRecover && m_Recovery < minimum)
        errors += orbisk::FormatC("Error:  Minimum non-zero Recovery duration = %.2f S\n", minimum);
    CheckX(errors, warnings);
    CheckY(errors, warnings);
    // Must run even where errors are ignored, because it also writes the preloads that are stored
    // at the end.
    CheckPreloads(errors);
    const int32_t image = ChosenImageFrequency();
    const int32_t data = ChosenDataFrequency();
    // The choices are codes, so they are turned into Hz before they are compared.
    if (Base::ImageFrequencyHz(image) > Base::DataFrequencyHz(data))
        errors += "Error:  Image Output Frequency Must not exceed Data Output Frequency\n";

    // With m_NoErrors set, neither box is shown and the settings are stored whatever the checks
    // found.
    if (!m_Controller.m_NoErrors) {
        if (!errors.empty()) {
            m_Ui.MessageBox(errors, "", orbisk::MB_OK);
            return false;
        }
        // "No" is the default button, and an answer other than "Yes" keeps the dialog's settings
        // from being stored.
        if (!warnings.empty() &&
            m_Ui.MessageBox(warnings + "\n\nWould you like to apply these settings anyway and continue?", "",
                            orbisk::MB_YESNO | orbisk::MB_ICONEXCLAMATION | orbisk::MB_DEFBUTTON2) !=
                orbisk::IDYES)
            return false;
    }
    // A notice that does not stop the store. `errors` can hold text here only when m_NoErrors let
    // it through.
    if (m_Gen1) {
        const std::string segments = SegmentWarnings();
        if (!segments.empty())
            m_Ui.MessageBox(errors + segments, "", orbisk::MB_OK);
    }

    // Each getter falls back on the entry it is about to fill, so an axis without a choice keeps
    // its stored code.
    for (int axis = 0; axis < 2; ++axis) {
        const auto a = static_cast<size_t>(axis);
        m_Set.mode[a] = Mode(axis);
        m_Set.function[a] = Function(axis);
        m_Set.units[a] = Units(axis);
        m_Set.magnitude[a] = m_Axes[a].magnitude;
    }
    WriteTiming(m_Set);
    m_Set.sendCom = m_SendCom;
    m_Set.sendComText = m_SendComText;
    // Comes after the last possible refusal, so the caller gets the whole cycle or no change at
    // all.
    m_Caller = m_Set;
    return true;
}

} // namespace brascot
