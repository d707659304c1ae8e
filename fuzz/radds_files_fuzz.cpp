// The micro tester's stage board: its hardware line ("0I 4" reply) and its four
// calibration files. Packed input: "=== HardwareLine" and the files
// "=== HardwareInfo.ini", "=== OpticsPixPerUm.ini", "=== TemperaturePID.ini",
// "=== PiezoCalibration.ini"; names are looked up in the collection file's tables.

#include "collections/collection_file.h"
#include "devices/radds/radds_calibration.h"
#include "fuzz/fuzz_input.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace orbisk;
    fuzz::ClearScratchFolder();
    const std::filesystem::path shipped = fuzz::ScratchFolder() / "FlashMemory";
    fuzz::UnpackFiles(fuzz::AsText(data, size), shipped);

    RaddsHardwareInfo info;
    std::ifstream lineFile(shipped / "HardwareLine", std::ios::binary);
    std::stringstream line;
    line << lineFile.rdbuf();
    ParseRaddsHardwareLine(line.str(), info);

    static const CollectionFile names;
    RaddsCalibrationFiles files(shipped, fuzz::ScratchFolder() / "User");
    files.SetNameMaps({names.m_CameraTypes, names.m_Optics, names.m_DeviceTypes});
    files.ReadHardwareInfo(info);
    double scale = 0;
    files.ReadOpticsScale(scale);
    std::array<double, 6> pid = kDefaultTemperaturePid;
    files.ReadTemperaturePid(pid);
    std::array<double, 16> piezo = kDefaultPiezoCalibration;
    files.ReadPiezoCalibration(piezo);
    // The values go to the board: whatever the files hold, each is a number.
    const auto finite = [](double value) { return std::isfinite(value); };
    if (!std::isfinite(scale) || !std::ranges::all_of(pid, finite) || !std::ranges::all_of(piezo, finite))
        std::abort();
    return 0;
}
