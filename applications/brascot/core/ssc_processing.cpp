/*
 * Turns recorded load, position and sensor samples into a deflection curve, and carries a
 * stiffness table to a report file and to the controller. Samples go through BinSscSamples, which
 * sorts and averages them, and its bins go to ProcessSscBins, which finds zero load, refers the
 * readings to it and smooths the result. Bins and curve are in mN and um, while the capacity comes
 * in N. The functions share no state, and failures come back as an empty result or false.
 */
#include "brascot/core/ssc_processing.h"

#include "devices/gen2/vt_gen2.h"
#include "devices/stiffness_compensation_table.h"
#include "images/numeric_helpers.h"
#include "platform/csv_fields.h"
#include "review/stored_file.h"

#include <cmath>
#include <locale>
#include <sstream>

namespace brascot {
namespace {

constexpr int kBinCount = 200;

} // namespace

SscBins BinSscSamples(SscSamples samples)
{
    SscBins bins;
    const size_t n = samples.loads.size();
    // Series of unequal length cannot be paired row by row. They give empty bins, which
    // ProcessSscBins then refuses.
    if (n == 0 || samples.positions.size() != n || samples.sensor.size() != n)
        return bins;
    std::vector<double> keys = samples.loads;
    std::vector<double> positions = samples.positions;
    std::vector<double> sensor = samples.sensor;
    orbisk::SortPointPairsByKey(positions, sensor, keys.data(), true);
    // With all loads equal the width is 0 and no load lies above the edge, so everything lands in
    // one bin.
    const double width = (keys.back() - keys.front()) / kBinCount;
    double edge = keys.front() + width;
    double load = 0.0, position = 0.0, reading = 0.0;
    int count = 0;
    auto close = [&] {
        bins.loads.push_back(load / count * 1000.0);
        bins.positions.push_back(position / count * 1000.0);
        bins.sensor.push_back(-(reading / count));
        load = position = reading = 0.0;
        count = 0;
    };
    for (size_t i = 0; i < n; ++i) {
        // At most one bin closes per sample, and the sample is then added to the new one. No bin
        // is ever empty, so close() never divides by 0.
        if (keys[i] > edge && count > 0) {
            close();
            edge += width;
        }
        load += keys[i];
        position += positions[i];
        reading += sensor[i];
        ++count;
    }
    // The loop closes a bin only when a later sample passes its edge, so the last bin is still
    // open here.
    close();
    return bins;
}

std::vector<double> SmoothThreePoints(const std::vector<double>& values)
{
    const size_t n = values.size();
    if (n < 2)
        return values;
    std::vector<double> smooth(n);
    smooth[0] = (values[0] + values[1]) / 2.0;
    for (size_t k = 1; k + 1 < n; ++k)
        smooth[k] = (values[k - 1] + values[k] + values[k + 1]) / 3.0;
    smooth[n - 1] = (values[n - 1] + values[n - 2]) / 2.0;
    return smooth;
}

bool ProcessSscBins(const SscBins& bins, double capacityNewton, SscCurve& curve)
{
    const std::vector<double>& f = bins.loads;
    const size_t n = f.size();
    if (n < 2 || bins.positions.size() != n || bins.sensor.size() != n)
        return false;
    size_t zero = 0;
    // The product must be negative, so a bin at exactly 0 is no crossing by itself. Loads -100,
    // -50, 50 stop at index 2.
    for (size_t i = 1; i < n && zero == 0; ++i)
        if (f[0] * f[i] < 0.0)
            zero = i;
    if (zero == 0)
        return false;
    const double k0 =
        orbisk::InterpolateLinear(0.0, f[zero - 1], f[zero], bins.sensor[zero - 1], bins.sensor[zero]);
    const double p0 =
        orbisk::InterpolateLinear(0.0, f[zero - 1], f[zero], bins.positions[zero - 1], bins.positions[zero]);
    std::vector<double> travel(n);
    std::vector<double> deflection(n);
    for (size_t j = 0; j < n; ++j) {
        travel[j] = k0 - bins.sensor[j];
        // The share of p0 taken off shrinks with the load: at 100000 mN it is 0.9 * p0.
        deflection[j] = bins.positions[j] - p0 * (1000000.0 - std::fabs(f[j])) / 1000000.0 - travel[j];
    }
    SscCurve result;
    // The line is fitted to the unsmoothed values; the factor 1000 brings the capacity to the mN
    // of the loads.
    result.deflectionAtFullScale =
        orbisk::StiffnessCompensationFitLine(f, travel, 0, static_cast<int>(n), capacityNewton * 1000.0);
    result.loads = SmoothThreePoints(f);
    result.deflections = SmoothThreePoints(deflection);
    // Inserted after the smoothing, which would otherwise average the exact (0, 0) point with its
    // neighbours.
    result.loads.insert(result.loads.begin() + static_cast<std::ptrdiff_t>(zero), 0.0);
    result.deflections.insert(result.deflections.begin() + static_cast<std::ptrdiff_t>(zero), 0.0);
    result.zeroIndex = static_cast<int>(zero);
    curve = std::move(result);
    return true;
}

double LoadCellDeflectionAtFullScale(double atPlus, double atMinus)
{
    // For 12.3 and -11.9 the span is 24.2 and its half 12.1; times 10 that rounds to 121, giving
    // 12.1.
    return std::round(std::fabs(atPlus - atMinus) * 0.5 * 10.0) / 10.0;
}

std::filesystem::path SscReportPath(const std::filesystem::path& root, const std::string& serial)
{
    // Dropping separators and dots keeps the serial number from leading the path to another
    // folder.
    std::string kept;
    for (char c : serial)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
            c == '-')
            kept.push_back(c);
    return root / "Data" / ("SSCReport" + kept + ".csv");
}

bool WriteSscReport(const std::filesystem::path& path, const std::string& modelName,
                    const std::string& serial, const orbisk::StiffnessCompensationTable& table,
                    double capacityNewton, const orbisk::FileWriteFunction& write)
{
    std::ostringstream text;
    // A global locale with a decimal comma would split the numbers into extra fields.
    text.imbue(std::locale::classic());
    text << "System Stiffness Calibration\n"
         // The serial number is the device's own text: a comma or a line end in it
         // must not add a field or a line.
         << orbisk::CsvField(modelName) << ',' << orbisk::CsvField("Device SerNo " + serial) << "\n"
         << "Force_N,Pos_um,Typical_N,Typical_um,%difference\n";
    for (int i = 0; i < orbisk::StiffnessCompensationTable::kPointCount; ++i)
        text << table.GetLoad(i) << ',' << table.GetDeflection(i) << ','
             << table.GetPointLoad(i, capacityNewton) << ',' << table.GetPointDeflection(i, capacityNewton)
             << ',' << table.GetPointErrorPercent(i, capacityNewton) << '\n';
    return review::WriteStoredFile(path, text.str(), review::MissingFolders::All, write);
}

std::string QuerySscDeviceSerial(orbisk::vtGen2& controller)
{
    static constexpr char kQuery[] = "QueryInternalValue(29)";
    char serial[8] = {};
    if (controller.Link().QueryRawBinary(kQuery, sizeof kQuery - 1, serial, sizeof serial, sizeof serial) !=
        0)
        return {};
    // The length is passed because the eight characters fill the buffer and leave no room for a
    // terminating zero.
    return std::string(serial, sizeof serial);
}

bool SendSscTable(orbisk::vtGen2& controller, const orbisk::StiffnessCompensationTable& table)
{
    const auto block = table.Pack();
    return controller.Link().SendRawBytes(block.data(), block.size()) == 0;
}

} // namespace brascot
