#pragma once

#include "collections/collected_series.h"
#include "platform/output_file.h"

#include <filesystem>
#include <string>
#include <vector>

namespace orbisk {
class StiffnessCompensationTable;
class vtGen2;
} // namespace orbisk

namespace brascot {

// The samples the factory stiffness compensation records: per data row the
// load of axis 0 (N), the actuator position (mm) and the contact sensor's
// reading (um).
using SscSamples = orbisk::CollectedSeries;

// The samples averaged into bins of 1/200 of the load range: load (mN),
// position (um) and the negated sensor reading (um) per bin.
struct SscBins
{
    std::vector<double> loads;
    std::vector<double> positions;
    std::vector<double> sensor;
};
// Sorts the samples by load (the others follow) and bins them; a sample on a
// bin's upper edge stays in that bin.
SscBins BinSscSamples(SscSamples samples);

// The machine's deflection against load from the binned samples: smoothed
// loads (mN) and deflections (um) with the zero-load point (0, 0) inserted
// at `zeroIndex`, the first bin whose load has the other sign of the first
// bin's; and the load cell's own deflection (um) at its full scale.
struct SscCurve
{
    std::vector<double> loads;
    std::vector<double> deflections;
    int zeroIndex = -1;
    double deflectionAtFullScale = 0.0;
};
// False, changing nothing, when the bins never cross zero load (no samples,
// fewer than two bins, or one sign throughout).
bool ProcessSscBins(const SscBins& bins, double capacityNewton, SscCurve& curve);

// The text a refused processing shows.
inline constexpr const char* kSscNoZeroCrossing = "Error: no zero-load crossing in the data";

// The three-point moving average, each end averaged with its one neighbour.
std::vector<double> SmoothThreePoints(const std::vector<double>& values);

// The load cell's deflection at full scale from the sensor readings at plus
// and minus full scale, to a tenth of a micrometre.
double LoadCellDeflectionAtFullScale(double atPlus, double atMinus);

// "SSCReport" + the serial number's letters, digits, '_' and '-' + ".csv" in
// the "Data" folder of `root`.
std::filesystem::path SscReportPath(const std::filesystem::path& root, const std::string& serial);
// The report of the fitted table against the reference curve for the
// capacity (N), its missing folders made. Written whole or not at all (an
// earlier report stays as it was): false when it could not be. `write` as
// orbisk::WriteWholeFile's.
bool WriteSscReport(const std::filesystem::path& path, const std::string& modelName,
                    const std::string& serial, const orbisk::StiffnessCompensationTable& table,
                    double capacityNewton, const orbisk::FileWriteFunction& write = {});

// The machine's serial number for the report: the controller's internal
// value 29, eight characters asked for on the link like any other command;
// empty when the controller did not give them.
std::string QuerySscDeviceSerial(orbisk::vtGen2& controller);

// Sends the packed table (header 1054, then deflection and load of each
// point) to the controller's memory; false when the controller did not take it.
bool SendSscTable(orbisk::vtGen2& controller, const orbisk::StiffnessCompensationTable& table);

} // namespace brascot
