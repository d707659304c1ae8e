/*
 * Converts a load cell's calibration between its two written forms and picks the words, labels and
 * layout a settings form shows for a channel, result or sensor type. No state is kept besides the
 * constant name lists, so the calls need no order. The two factor conversions undo each other and
 * share their constants, so a change to one formula needs the same change in the other. Calculated
 * results pass through one helper that turns an infinity into NaN, and the number text shows
 * either as "-".
 */
#include "brascot/core/srom_settings.h"

#include "platform/number_text.h"

#include <cmath>
#include <limits>

namespace brascot {
namespace {

constexpr double kGravity = 9.80665;
constexpr double kAmplifierRatio = 0.3182;
constexpr int kThermistor = 5;

double Finite(double value)
{
    return std::isfinite(value) ? value : std::numeric_limits<double>::quiet_NaN();
}

} // namespace

const std::vector<std::string>& SromChannelNames()
{
    // The position in the list is the code, so entries must not be reordered. The list lives until
    // the program ends, which keeps the returned reference valid.
    static const std::vector<std::string> kNames = {"LC1", "LC2", "LC3", "LC4", "LC5", "LC6", "AN1", "AN2"};
    return kNames;
}

const std::vector<std::string>& SromSensorTypeNames()
{
    static const std::vector<std::string> kNames = {"Undefined",      "Tension/Compr.",   "Shear (Nema23)",
                                                    "Torsion",        "Pressure",         "Thermistor",
                                                    "Shear (Nema11)", "Pressure-Compound"};
    return kNames;
}

std::string SromResultWord(int result)
{
    return result == 1 ? "success" : result == -1 ? "not detected" : "ERROR";
}

std::string EepromResultWord(int result)
{
    return result == 1 ? "success" : result == -1 ? "not detected" : "not programmed";
}

double SromGaugeFactor(double loadCellFactor, double systemFactor, double excitation)
{
    // These zeros need a test of their own: as factors in the product they would give a finite 0,
    // which Finite lets through.
    if (systemFactor == 0.0 || excitation == 0.0)
        return std::numeric_limits<double>::quiet_NaN();
    return Finite(loadCellFactor / kGravity * kAmplifierRatio * systemFactor * excitation);
}

double SromLoadCellFactor(double gaugeFactor, double systemFactor, double excitation)
{
    // No test for zero here: dividing by it gives infinity or NaN, and Finite makes both NaN.
    return Finite(gaugeFactor * kGravity / kAmplifierRatio / systemFactor / excitation);
}

double SromForceResolution(double sign, double fullScale, double loadCellFactor, double systemFactor,
                           double excitation)
{
    return Finite(sign * fullScale * kGravity / (loadCellFactor * systemFactor * excitation));
}

std::string SromNumberText(double value)
{
    return std::isfinite(value) ? orbisk::FormatC("%f", value) : "-";
}

SromTypeLayout SromLayoutOfType(int sensorType)
{
    SromTypeLayout layout;
    layout.factorLabels = {"Full Scale Load (g)", "Legacy Gauge Factor",
                           "Load Cell Factor (mV/V excitation FullScale)", "No Load (mV/V)"};
    switch (sensorType) {
    case 1:
        layout.typicalNotesShown = true;
        layout.directions = {"Tension Pos", "Tension Neg"};
        break;
    case 2:
    case 6:
        layout.directions = {"Tension Pos", "Tension Neg"};
        break;
    case 3:
        layout.directions = {"CCW Pos", "CCW Neg"};
        break;
    case 4:
    case 7:
        layout.directions = {"Increase Pos", "Incerase Neg"};
        break;
    case kThermistor:
        layout.directionShown = false;
        layout.gaugeFactorEditable = true;
        layout.factorLabels = {"constant (d)", "linear (c)", "quadratic (b)", "cubic (a)"};
        break;
    // Code 0 and unknown codes keep the load-cell labels, no directions and the default flags.
    default:
        break;
    }
    return layout;
}

} // namespace brascot
