/*
 * Holds the rules that the set editors share: translating between stored codes and list texts,
 * filling the choice lists from what the axis, controller and camera allow, and checking the
 * entered values against the machine. The checks append their messages to a string passed by the
 * caller and return true when they found something, so several failures can be shown in one box.
 * Lengths are in micrometres and velocities in um/s until a message is formatted. The machine type
 * comes from process-wide codes, while the camera's values are cached and have to be refreshed
 * after its settings change.
 */
#include "brascot/core/set_param_edit_base.h"

#include "cameras/camera.h"
#include "collections/collect_veltrane_biaxial.h"
#include "collections/multi_set_protocol.h"
#include "devices/axis_unit_code.h"
#include "devices/controller_system.h"
#include "devices/device_type.h"
#include "devices/vt_controller.h"
#include "platform/checked_integer.h"
#include "platform/number_text.h"
#include "platform/ui_service.h"

#include <cmath>
#include <utility>

namespace brascot {
namespace {

using orbisk::ControllerAxis;
using orbisk::vtController;

// The text is both what the lists show and the key by which a choice is parsed back, so a text
// offered in a list must match its table entry exactly.
struct Frequency
{
    const char* text;
    double hz;
};

// By the index stored in a set.
constexpr std::array<Frequency, 16> kDataFrequencies{{{"1000", 1000},
                                                      {"500", 500},
                                                      {"400", 400},
                                                      {"100", 100},
                                                      {"60", 60},
                                                      {"50", 50},
                                                      {"30", 30},
                                                      {"25", 25},
                                                      {"15", 15},
                                                      {"10", 10},
                                                      {"5", 5},
                                                      {"1", 1},
                                                      {"0.1", 0.1},
                                                      {"0.01", 0.01},
                                                      {"0.001", 0.001},
                                                      {"None", 0}}};
// This table ascends with "None" first, while the data table descends with "None" last, so an
// index means different rates in the two: 8 is 15 Hz for data and 25 Hz for images. Sets store
// these indices, so reordering or inserting entries would change the meaning of existing sets.
constexpr std::array<Frequency, 12> kImageFrequencies{{{"None", 0},
                                                       {"0.001", 0.001},
                                                       {"0.01", 0.01},
                                                       {"0.1", 0.1},
                                                       {"1", 1},
                                                       {"5", 5},
                                                       {"10", 10},
                                                       {"15", 15},
                                                       {"25", 25},
                                                       {"30", 30},
                                                       {"50", 50},
                                                       {"60", 60}}};
// Indexed by the mode codes, so the order must follow them.
constexpr std::array<const char*, 4> kModeTexts{"Displacement", "Force", "Strain From Image",
                                                "Force From Image"};
// Indexed by the function codes. The table can name five functions, but FillFunctionList offers
// just Ramp and Sinusoid.
constexpr std::array<const char*, 5> kFunctionTexts{"Ramp", "True Strain", "Custom", "Step", "Sinusoid"};

// Positions of "25" and "50" in kImageFrequencies; they have to move with the table.
constexpr int32_t kImage25HzIndex = 8;
constexpr int32_t kImage50HzIndex = 10;
constexpr double kFastCameraFrameRate = 150.0;
constexpr int32_t kPressureRegulatorKind = 5;

// Guards the table lookups against -1 and other indices outside the table, since codes may come
// from a set that holds an unknown value.
template <typename Table> bool InTable(const Table& table, int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < table.size();
}

// Compares whole texts, case included, and returns the caller's `none` when nothing matches.
template <typename Table> int32_t IndexOf(const Table& table, const std::string& text, int32_t none)
{
    for (size_t i = 0; i < table.size(); ++i)
        if (text == table[i])
            return static_cast<int32_t>(i);
    return none;
}

template <typename Table> int32_t FrequencyIndexOf(const Table& table, const std::string& text, int32_t none)
{
    for (size_t i = 0; i < table.size(); ++i)
        if (text == table[i].text)
            return static_cast<int32_t>(i);
    return none;
}

bool HasMm(const ControllerAxis& axis)
{
    return orbisk::HasAxisUnit(axis.positionUnitMask, orbisk::kUnitMillimetre);
}

// Appends the texts of the units of `mask` in the given order.
void AddUnits(std::vector<std::string>& list, uint16_t mask, std::initializer_list<int> order)
{
    for (int code : order)
        if (orbisk::HasAxisUnit(mask, code))
            list.emplace_back(orbisk::AxisUnitText(code));
}

// Relies on the codes of the pressure units lying together between psi and megapascal.
bool IsPressureUnit(int32_t unit)
{
    return unit >= orbisk::kUnitPsi && unit <= orbisk::kUnitMegaPascal;
}

// The factors between two pressure units, each pair as the instruments give it.
double PressureFactor(int32_t from, int32_t to)
{
    using namespace orbisk;
    struct Pair
    {
        int32_t from;
        int32_t to;
        double factor;
    };
    // The four pressure units form six pairs, and each is listed in one direction only. The loop
    // below takes the reciprocal for the other, so kPa to psi is 1 / 6.89476, about 0.145.
    static constexpr std::array<Pair, 6> kPairs{{{kUnitPsi, kUnitMmHg, 51.7149},
                                                 {kUnitPsi, kUnitKiloPascal, 6.89476},
                                                 {kUnitMegaPascal, kUnitPsi, 145.038},
                                                 {kUnitMegaPascal, kUnitMmHg, 7500.62},
                                                 {kUnitMegaPascal, kUnitKiloPascal, 1000.0},
                                                 {kUnitKiloPascal, kUnitMmHg, 7.50062}}};
    for (const Pair& pair : kPairs) {
        if (pair.from == from && pair.to == to)
            return pair.factor;
        if (pair.from == to && pair.to == from)
            return 1.0 / pair.factor;
    }
    // Reached for equal units or a pair that is not in the table; the value then stays as it is.
    return 1.0;
}

// Takes the velocity in um/s and divides it by 1000 for an axis shown in millimetres, so 20000
// appears as 20 mm/S.
std::string VelocityError(const char* phase, char letter, int32_t velocity, bool millimetres)
{
    return millimetres
               ? orbisk::FormatC("Error:  Maximum %c %s Velocity = %d mm/S\n", letter, phase, velocity / 1000)
               : orbisk::FormatC("Error:  Maximum %c %s Velocity = %d um/S\n", letter, phase, velocity);
}

std::string CannotAchieveError(const char* phase, const char* duration, char letter)
{
    return orbisk::FormatC("Error:  Cannot achieve %c %s Phase\n\tIncrease Acceleration (Settings->Motion "
                           "Control)\n\tOr Reduce Magnitude\n\tOr Increase %s Duration\n\n",
                           letter, phase, duration);
}

} // namespace

// The first capacity slot is not read here. The other values count only while `apply` is set, so
// code that uses a limit has to test that flag first.
ControllerLimits ControllerLimits::Of(const vtController& controller)
{
    ControllerLimits limits;
    limits.apply = controller.m_CapacityLimitFlag != 0;
    limits.maxDataHz = controller.m_CapacityLimits[1];
    limits.maxImageHz = controller.m_CapacityLimits[2];
    limits.forceControl = controller.m_CapacityLimits[3] != 0;
    limits.imageCapture = controller.m_CapacityLimits[4] != 0;
    return limits;
}

CSetParamEditBase::CSetParamEditBase(const std::vector<ControllerAxis>& axes, vtController& controller,
                                     orbisk::Camera* camera, std::array<double, 3> specimenSizes,
                                     orbisk::UiService& ui, std::function<void()> openHardwareSettings)
    : m_Axes(axes), m_Controller(controller), m_Camera(camera), m_SpecimenSizes(specimenSizes), m_Ui(ui),
      m_OpenHardwareSettings(std::move(openHardwareSettings))
{
    // Must come after m_Camera is set, so that the lists and the camera question start from real
    // values.
    RefreshCameraValues();
}

// ---------------------------------------------------------------- texts and codes

std::string CSetParamEditBase::ModeText(int32_t code)
{
    return InTable(kModeTexts, code) ? kModeTexts[static_cast<size_t>(code)] : "InvalidMode";
}

int32_t CSetParamEditBase::ParseMode(const std::string& text)
{
    return IndexOf(kModeTexts, text, kInvalidCode);
}

std::string CSetParamEditBase::FunctionText(int32_t code)
{
    return InTable(kFunctionTexts, code) ? kFunctionTexts[static_cast<size_t>(code)] : "InvalidFunction";
}

int32_t CSetParamEditBase::ParseFunction(const std::string& text)
{
    return IndexOf(kFunctionTexts, text, kInvalidCode);
}

std::string CSetParamEditBase::DataFrequencyText(int32_t index)
{
    return InTable(kDataFrequencies, index) ? kDataFrequencies[static_cast<size_t>(index)].text
                                            : "InvalidDataFreq";
}

int32_t CSetParamEditBase::ParseDataFrequency(const std::string& text)
{
    return FrequencyIndexOf(kDataFrequencies, text, kInvalidCode);
}

// An unknown index gives 0 Hz, the same as "None".
double CSetParamEditBase::DataFrequencyHz(int32_t index)
{
    return InTable(kDataFrequencies, index) ? kDataFrequencies[static_cast<size_t>(index)].hz : 0.0;
}

std::string CSetParamEditBase::ImageFrequencyText(int32_t index)
{
    return InTable(kImageFrequencies, index) ? kImageFrequencies[static_cast<size_t>(index)].text
                                             : "InvalidImageFreq";
}

int32_t CSetParamEditBase::ParseImageFrequency(const std::string& text)
{
    return FrequencyIndexOf(kImageFrequencies, text, kInvalidImageIndex);
}

double CSetParamEditBase::ImageFrequencyHz(int32_t index)
{
    return InTable(kImageFrequencies, index) ? kImageFrequencies[static_cast<size_t>(index)].hz : 0.0;
}

std::string CSetParamEditBase::UnitsText(int32_t code)
{
    return orbisk::MultiSetProtocol::UnitsToString(code);
}

// Folds any negative result into the single invalid code that callers compare with.
int32_t CSetParamEditBase::ParseUnitsText(const std::string& text)
{
    const int32_t code = orbisk::MultiSetProtocol::ParseUnits(text);
    return code < 0 ? kInvalidCode : code;
}

double CSetParamEditBase::UnitsScale(int32_t code)
{
    return orbisk::MultiSetProtocol::UnitScaleFactor(code);
}

// The factor turns the stored preload into the shown one by division: for an axis in newtons it is
// 1000, so a stored 1500 appears as 1.5. Label and factor come from the same unit and must be used
// together.
std::string CSetParamEditBase::PreloadLabelForAxis(const ControllerAxis& axis, double& factor)
{
    const int unit = orbisk::ControllerAxisLoadUnitOrDefault(axis);
    factor = UnitsScale(unit);
    return "Preload Magnitude (" + UnitsText(unit) + ")";
}

// Values pass through unchanged when either unit is not a pressure, so callers need not test for
// that. For example, 1 psi becomes 6.89476 kPa.
float CSetParamEditBase::ConvertPressureUnits(int32_t from, int32_t to, float value)
{
    if (from == to || !IsPressureUnit(from) || !IsPressureUnit(to))
        return value;
    return static_cast<float>(static_cast<double>(value) * PressureFactor(from, to));
}

// Torvanel machines of subtype 0 or 3 allow 0.05 s; other machines need at least 0.25 s.
double CSetParamEditBase::MinNonZeroDuration(int32_t systemType, int32_t subType)
{
    return systemType == orbisk::kSystemTorvanel && (subType == 0 || subType == 3) ? 0.05 : 0.25;
}

double CSetParamEditBase::MinNonZeroDuration()
{
    return MinNonZeroDuration(orbisk::ControllerSystemType.load(), orbisk::ControllerSubType.load());
}

// ---------------------------------------------------------------- lists

std::vector<std::string> CSetParamEditBase::FillModeList(const ControllerLimits& limits,
                                                         const ControllerAxis& axis)
{
    std::vector<std::string> list;
    const uint8_t mask = axis.channelMask;
    // An axis that reports no channels still gets displacement, which keeps its list from being
    // empty.
    if ((mask & orbisk::kAxisPositionChannel) != 0 || mask == 0)
        list.emplace_back(kModeTexts[orbisk::ModeDisp]);
    // Force control is withheld only when the controller's limits apply and exclude it.
    if ((mask & orbisk::kAxisLoadChannel) != 0 && (!limits.apply || limits.forceControl))
        list.emplace_back(kModeTexts[orbisk::ModeForce]);
    if ((mask & orbisk::kAxisStrainFromImage) != 0)
        list.emplace_back(kModeTexts[orbisk::ModeDispFromImage]);
    if ((mask & orbisk::kAxisForceFromImage) != 0)
        list.emplace_back(kModeTexts[orbisk::ModeForceFromImage]);
    return list;
}

std::vector<std::string> CSetParamEditBase::FillFunctionList(int32_t mode, int& defaultIndex)
{
    // Position 1 is Sinusoid, the default for displacement and strain from image; the force modes
    // start with Ramp at position 0. The index refers to the list returned below, so the two have
    // to change together.
    defaultIndex = mode == orbisk::ModeDisp || mode == orbisk::ModeDispFromImage ? 1 : 0;
    return {kFunctionTexts[orbisk::FunctionRamp], kFunctionTexts[orbisk::FunctionSinusoid]};
}

std::vector<std::string> CSetParamEditBase::FillUnitsList(int32_t mode, const ControllerAxis& axis)
{
    using namespace orbisk;
    std::vector<std::string> list;
    const uint16_t position = axis.positionUnitMask;
    switch (mode) {
    case ModeDisp:
        AddUnits(list, position,
                 {kUnitPercent, kUnitMillimetre, kUnitMicrometre, kUnitDegree, kUnitMillilitre});
        break;
    case ModeDispFromImage:
        AddUnits(list, position, {kUnitPercent});
        // On Torvanel and Pryllox machines strain from image is offered in percent alone, whatever
        // other units the axis has.
        if (!vtController::IsAnyTorvanel() && !vtController::IsPryllox())
            AddUnits(list, position, {kUnitMillimetre, kUnitMicrometre, kUnitDegree});
        break;
    case ModeForce:
    case ModeForceFromImage:
        // The force modes read the load mask, which also carries the pressure units of an axis
        // driven by a regulator.
        AddUnits(list, axis.loadUnitMask,
                 {kUnitMicronewton, kUnitMillinewton, kUnitNewton, kUnitNewtonMillimetre, kUnitNewtonMetre,
                  kUnitPsi, kUnitMmHg, kUnitKiloPascal, kUnitMegaPascal});
        break;
    // An unknown mode, such as one from a list without selection, gives an empty unit list.
    default:
        break;
    }
    return list;
}

std::vector<std::string> CSetParamEditBase::FillDataFrequencyList(const ControllerLimits& limits,
                                                                  int32_t deviceType, int sampleRate)
{
    std::vector<std::string> list;
    // The three fast rates need a second-generation controller that samples at least that often:
    // at 500 samples/s the list starts with "500" and "400", at 100 with "100".
    if (deviceType == orbisk::kDeviceVtGen2) {
        if (sampleRate >= 1000)
            list = {"1000", "500", "400"};
        else if (sampleRate >= 500)
            list = {"500", "400"};
        else if (sampleRate >= 400)
            list = {"400"};
    }
    // 60 and 30 Hz have table entries but are not offered, so a set that stores one of them opens
    // without a selection and the operator must choose.
    for (const Frequency& rate :
         {Frequency{"100", 100}, Frequency{"50", 50}, Frequency{"25", 25}, Frequency{"15", 15},
          Frequency{"10", 10}, Frequency{"5", 5}, Frequency{"1", 1}})
        if (!limits.apply || limits.maxDataHz >= rate.hz)
            list.emplace_back(rate.text);
    for (const char* text : {"0.1", "0.01", "0.001", "None"})
        list.emplace_back(text);
    return list;
}

std::vector<std::string> CSetParamEditBase::FillImageFrequencyList(const ControllerLimits& limits,
                                                                   double frameRate)
{
    std::vector<std::string> list;
    // A controller whose limits apply and exclude image capture leaves "None" as the only choice.
    if (!limits.apply || limits.imageCapture) {
        struct CameraRate
        {
            const char* text;
            double minimumFrameRate;
            int32_t hz;
        };
        // The camera threshold can be lower than the rate itself: 50 Hz is offered from 40 frames
        // per second. A camera at 30 frames gets 25, 15 and 10 but not 50, as far as the
        // controller's own limit allows them.
        for (const CameraRate& rate : {CameraRate{"50", 40, 50}, CameraRate{"25", 25, 25},
                                       CameraRate{"15", 15, 15}, CameraRate{"10", 10, 10}})
            if (frameRate >= rate.minimumFrameRate && (!limits.apply || limits.maxImageHz >= rate.hz))
                list.emplace_back(rate.text);
        if (!limits.apply || limits.maxImageHz >= 5)
            list.emplace_back("5");
        for (const char* text : {"1", "0.1", "0.01", "0.001"})
            list.emplace_back(text);
    }
    list.emplace_back("None");
    return list;
}

// ---------------------------------------------------------------- checks

int32_t CSetParamEditBase::MaxVelocity(const vtController& controller, int axis, int32_t function)
{
    // The result is in um/s. Functions other than Ramp get 60 percent of the ramp limit, in the
    // fixed values as well as in the one from the motor scale.
    const bool ramp = function == orbisk::FunctionRamp;
    // The first axis of a Torvanel has fixed limits by subtype; its other axes use the motor
    // scale.
    if (axis == 0 && vtController::IsAnyTorvanel()) {
        if (orbisk::ControllerSubType.load() == 3)
            return ramp ? 100000 : 60000;
        return ramp ? 20000 : 12000;
    }
    // The motor scale is checked at connection; a velocity no int holds allows none.
    const double scale = static_cast<float>(controller.GetMotorRecordScale(axis));
    // A scale of 2.5 gives 2500 um/s for a ramp and 1500 otherwise. When the product does not fit,
    // the limit of 0 makes CheckVelocity refuse any movement.
    return orbisk::CheckedInteger<int32_t>(scale * (ramp ? 1000.0 : 600.0)).value_or(0);
}

// The farthest travel that starts and ends at rest: the axis accelerates for half the duration and
// brakes for the other half, which covers acceleration * (duration / 2)^2. At 1000 um/s^2 and 10 s
// that is 25000 um.
double CSetParamEditBase::MaxRampDistance(int axis, double duration, const vtController& controller)
{
    const int code =
        controller.m_MotionSettings.acceleration[static_cast<size_t>(axis) % vtController::kMaxAxes];
    const double acceleration = controller.GetMotorRecordRate(axis, code);
    const double half = duration / 2.0;
    return acceleration * half * half;
}

// Returns true when the set must be refused. The velocity is tested first, and the acceleration
// only once the velocity passes, so one movement is not reported for both.
bool CSetParamEditBase::CheckVelocity(int axis, int32_t mode, const vtController& controller,
                                      int32_t function, double size, double magnitude, char letter,
                                      int32_t units, bool skipStretch, bool skipRecovery,
                                      double stretchDuration, double recoveryDuration, std::string& errors)
{
    // Without motor records there is no limit to compare with, so the check is left out.
    if (!controller.HasMotorRecords())
        return false;
    const bool millimetres =
        axis >= 0 && axis < controller.GetAxisCount() && HasMm(controller.m_Axes[static_cast<size_t>(axis)]);
    double displacement = 0.0;
    double strain = 0.0;
    if (units > 0) {
        displacement = magnitude * (millimetres ? 1000.0 : 1.0);
        strain = displacement / size;
    } else {
        // A code of 0 means percent of the specimen size: 10 percent of 5000 um is 500 um.
        strain = magnitude / 100.0;
        displacement = strain * size;
    }
    // True strain grows with the specimen, so the travel is scaled by e^strain: 500 um at a strain
    // of 0.1 becomes about 553 um.
    if (function == orbisk::FunctionStrain)
        displacement *= std::exp(strain);
    // In force mode the magnitude is a load, not a distance, so there is no travel to check.
    if (mode == orbisk::ModeForce)
        return false;
    // A compression moves as fast as a stretch of the same size.
    displacement = std::fabs(displacement);

    const int32_t velocity = MaxVelocity(controller, axis, function);
    bool failed = false;
    // The skip flag is tested before the division, so a phase that is left out does not bring its
    // duration into the result. As an example, 9000 um in 1 s exceeds a limit of 2500 um/s.
    if (!skipStretch && displacement / stretchDuration > velocity) {
        errors += VelocityError("Stretch", letter, velocity, millimetres);
        failed = true;
    }
    if (!skipRecovery && displacement / recoveryDuration > velocity) {
        errors += VelocityError("Recovery", letter, velocity, millimetres);
        failed = true;
    }
    if (failed)
        return true;

    // Subtype 3 does not use the distance formula below; its peak velocity with acceleration
    // included is computed and compared with the same limit.
    if (vtController::IsAnyTorvanel() && orbisk::ControllerSubType.load() == 3) {
        const double peak = orbisk::CollectVeltraneBiaxial::ComputeRampPeakVelocity(
            controller, axis, size, magnitude, units, skipStretch, skipRecovery, stretchDuration,
            recoveryDuration);
        if (!(peak > velocity) && !(peak < -0.9))
            return false;
        // Names the faster phase: with a stretch of 2 s and a recovery of 5 s it is the stretch.
        // When the stretch is skipped it is always the recovery.
        const char* phase = !skipStretch && recoveryDuration >= stretchDuration ? "Stretch" : "Recovery";
        errors +=
            orbisk::FormatC("Error:  Cannot achieve %s Phase\n\tIncrease Stretch Duration\n\tOr Reduce "
                            "Stretch Magnitude\n\tOr Increase Acceleration (Settings->Motion "
                            "Control)\n\tBecause Of Accelerations\n\tPeak Velocity (%.1f mm/S) Exceeds %d "
                            "mm/S\n\n",
                            phase, peak / 1000.0, velocity / 1000);
        return true;
    }
    // A move can pass the velocity limit and still fail here: 500 um in 1 s averages only 500
    // um/s, but at 1000 um/s^2 the axis gets no farther than 250 um in that time.
    if (!skipStretch && displacement > MaxRampDistance(axis, stretchDuration, controller)) {
        errors += CannotAchieveError("Stretch", "Stretch", letter);
        failed = true;
    }
    if (!skipRecovery && displacement > MaxRampDistance(axis, recoveryDuration, controller)) {
        errors += CannotAchieveError("Recovery", "Recovery", letter);
        failed = true;
    }
    return failed;
}

bool CSetParamEditBase::CheckPreloadCapacity(const vtController& controller, double preload, int axis,
                                             std::string& errors)
{
    const double capacity =
        controller.m_LoadCells[static_cast<size_t>(axis) % vtController::kMaxAxes].capacity;
    // The factors 10 here and 1/100 in the message express the same capacity in two units: 250
    // allows a preload of 2500 mN and is shown as 2.50N. The sign of the preload does not matter,
    // and a preload equal to the capacity passes.
    if (!(std::fabs(preload) > 10.0 * capacity))
        return false;
    errors += orbisk::FormatC("Error:  Specified Preload\nIs Greater than Load Cell capacity of %0.2fN\n",
                              capacity / 100.0);
    return true;
}

bool CSetParamEditBase::CheckPressureRegulator(const ControllerAxis& axis, double magnitude,
                                               vtController& controller, int32_t units, std::string& errors)
{
    // Axes driven by anything else are not limited by a regulator.
    if (axis.sourceKind != kPressureRegulatorKind)
        return false;
    // A regulator that cannot be read counts as one of no capacity, so that
    // nothing is let past unchecked.
    int32_t regulatorUnits = 0;
    double capacity = 0.0;
    if (controller.GetAuxiliarySettings(axis.motorIndex, regulatorUnits, capacity) != 0 ||
        !std::isfinite(capacity))
        capacity = 0.0;
    // The limit is converted to the set's unit before the comparison, so the message can quote it
    // in the unit the operator chose. With a capacity of 0, any magnitude above zero is refused.
    const float limit = ConvertPressureUnits(regulatorUnits, units, static_cast<float>(capacity));
    if (magnitude > limit) {
        errors += orbisk::FormatC(
                      "Error:  Specified Magnitude is Greater than Pressure Regulator \nCapacity of %0.2f ",
                      static_cast<double>(limit)) +
                  UnitsText(units) + "\n";
        return true;
    }
    if (magnitude < 0.0) {
        errors += "Error:  Specified Magnitude is Negative Which is Not Accepted by a Pressure Regulator";
        return true;
    }
    return false;
}

// Adds advice rather than an error, so the caller keeps it apart from the failures that stop the
// set. It applies when the set has a preload, strain from image is the mode, and the velocity
// setting is above 4.
bool CSetParamEditBase::CheckStrainFromImagePreload(int32_t mode, const vtController& controller,
                                                    int32_t preloadType, int axis, std::string& warnings)
{
    if (mode != orbisk::ModeDispFromImage || preloadType == orbisk::PreloadNone ||
        controller.m_MotionSettings.velocity[static_cast<size_t>(axis) % vtController::kMaxAxes] <= 4)
        return false;
    warnings +=
        "Warning:  Using Preloads with Strain from Image\n\tRequires Force Control Max. Velocity\n\tTo be "
        "set to 4 or less.\n\t(see: Motion Control from Settings menu)\n";
    return true;
}

// ---------------------------------------------------------------- camera

double CSetParamEditBase::SpecimenSize(int axis) const
{
    // An axis outside the three gets a size of 0 instead of reading past the array.
    return axis >= 0 && axis < 3 ? m_SpecimenSizes[static_cast<size_t>(axis)] : 0.0;
}

// Copies the camera's values into members, which the question texts and the rate test use until
// the next refresh. Without a camera the members keep what they had.
void CSetParamEditBase::RefreshCameraValues()
{
    if (m_Camera == nullptr)
        return;
    m_CameraFrameRate = m_Camera->GetFrameRate();
    m_CameraWidth = m_Camera->GetWidth();
    m_CameraHeight = m_Camera->GetHeight();
}

// Call this only after CanOpenHardwareSettings, because calling an empty std::function throws. The
// refresh afterwards picks up a resolution or rate changed in the sheet.
void CSetParamEditBase::OpenHardwareSettings()
{
    m_OpenHardwareSettings();
    RefreshCameraValues();
}

// Returns 0 when the editor may go on and 1 when it must stay open for another choice.
int CSetParamEditBase::AskCameraRate(int32_t imageIndex)
{
    // Only the two fast rates on a camera under 150 frames per second raise a question. The image
    // index alone decides which one: 25 Hz can be applied anyway, 50 Hz cannot.
    if (!(m_CameraFrameRate < kFastCameraFrameRate) ||
        (imageIndex != kImage25HzIndex && imageIndex != kImage50HzIndex))
        return 0;
    // Button-text slots of the message box.
    constexpr size_t kCancelSlot = 1;
    constexpr size_t kNoSlot = 9;
    constexpr size_t kOkSlot = 11;
    constexpr size_t kYesSlot = 17;
    constexpr const char* kApplyAnyway = "Apply Anyway";
    constexpr const char* kReduceResolution = "Reduce Camera Resolution";
    constexpr const char* kReduceFrequency = "Reduce Image Output Frequency";
    const bool sheet = CanOpenHardwareSettings();
    orbisk::MessageBoxRequest request;
    // Slots are addressed by number, so the list has to reach up to the highest one, 17; those
    // left empty get no replacement text.
    request.replacementTexts.resize(kYesSlot + 1);
    if (imageIndex == kImage25HzIndex) {
        request.text = orbisk::FormatC(
            "Warning:\nAt this camera resolution (%dx%d)\nand %s Hz Image Output Frequency\nyour system may "
            "not "
            "be able to capture or save all images.\n\nVeltrane recommends:\nLowering Camera Resolution "
            "(Settings->Hardware)\nOr reducing image output frequency to 10Hz or lower.",
            m_CameraWidth, m_CameraHeight, "25");
        // Without the hardware settings sheet the resolution cannot be changed
        // from here, so that answer is not offered.
        if (sheet) {
            // The default button is the third, Cancel, so confirming without reading leads to a
            // lower image frequency and not to "Apply Anyway".
            request.flags = orbisk::MB_YESNOCANCEL | orbisk::MB_DEFBUTTON3 | orbisk::MB_ICONEXCLAMATION;
            request.replacementTexts[kYesSlot] = kApplyAnyway;
            request.replacementTexts[kNoSlot] = kReduceResolution;
            request.replacementTexts[kCancelSlot] = kReduceFrequency;
        } else {
            request.flags = orbisk::MB_OKCANCEL | orbisk::MB_DEFBUTTON2 | orbisk::MB_ICONEXCLAMATION;
            request.replacementTexts[kOkSlot] = kApplyAnyway;
            request.replacementTexts[kCancelSlot] = kReduceFrequency;
        }
        const int answer = m_Ui.MessageBox(request);
        // The box has Yes in one layout and OK in the other for the same answer, so both are
        // accepted.
        if (answer == orbisk::IDYES || answer == orbisk::IDOK)
            return 0;
        if (answer == orbisk::IDNO && sheet)
            OpenHardwareSettings();
        // Returned even after the sheet was shown: the operator has to confirm the set again, and
        // the question is then judged by the refreshed camera values.
        return 1;
    }
    request.text = orbisk::FormatC(
        "Error:\n50 Hz Image Output Frequency is not supported at this camera resolution (%dx%d)",
        m_CameraWidth, m_CameraHeight);
    if (sheet) {
        // Yes means reducing the resolution here, unlike in the 25 Hz box, where it applies the
        // rate. The second button, No, is the default and leads back to the frequency choice.
        request.flags = orbisk::MB_YESNOCANCEL | orbisk::MB_DEFBUTTON2 | orbisk::MB_ICONSTOP;
        request.replacementTexts[kYesSlot] = kReduceResolution;
        request.replacementTexts[kNoSlot] = kReduceFrequency;
    } else {
        // Without the sheet both buttons lead back to the editor; only OK gets a text of its own.
        request.flags = orbisk::MB_OKCANCEL | orbisk::MB_ICONSTOP;
        request.replacementTexts[kOkSlot] = kReduceFrequency;
    }
    if (m_Ui.MessageBox(request) == orbisk::IDYES && sheet)
        OpenHardwareSettings();
    return 1;
}

} // namespace brascot
