#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace orbisk {

// The hardware information block of the micro tester's stage board.
struct RaddsHardwareInfo
{
    bool flagA = false;
    int32_t firstCamera = -1;
    int32_t secondCamera = -1;
    bool flagB = false;
    int32_t optics = 0;
    int32_t deviceType = 39;
    std::array<int32_t, 4> numbers{};

    bool operator==(const RaddsHardwareInfo&) const = default;
};

// The board's own hardware line ("0I 4"): six characters, four integers,
// then the adjustment to the machines that exist. False when the line is short.
bool ParseRaddsHardwareLine(const std::string& line, RaddsHardwareInfo& info);

constexpr std::array<double, 6> kDefaultTemperaturePid{37.0, 0.85, 0.035, 0.0, -0.092, 90.249};
// a1 b1, a2 b2, ... c4 d4, in file order.
constexpr std::array<double, 16> kDefaultPiezoCalibration{0.3,  0.7,  0.2,  0.44, 0.12, 0.28, 0.08, 0.11,
                                                          0.57, 0.71, 0.37, 0.38, 0.16, 0.28, 0.09, 0.1};

// The collection file's name maps, by which the hardware information names
// its cameras, optics and device.
struct RaddsNameMaps
{
    std::map<std::string, int32_t> cameras;
    std::map<std::string, int32_t> optics;
    std::map<std::string, int32_t> devices;
};

// The four calibration files of the stage board in the "FlashMemory" folder.
// They are read from the folder the user may write first, then from the one
// shipped beside the program; they are written to the user's folder.
class RaddsCalibrationFiles
{
public:
    RaddsCalibrationFiles() = default;
    RaddsCalibrationFiles(std::filesystem::path shipped, std::filesystem::path user)
        : m_Shipped(std::move(shipped)), m_User(std::move(user))
    {
    }
    void SetNameMaps(RaddsNameMaps maps) { m_Names = std::move(maps); }
    const RaddsNameMaps& NameMaps() const { return m_Names; }

    // 1 when a file could be opened, -1 when not (the value is then unchanged).
    int ReadHardwareInfo(RaddsHardwareInfo& info) const;
    int ReadOpticsScale(double& scale) const;
    int ReadTemperaturePid(std::array<double, 6>& values) const;
    int ReadPiezoCalibration(std::array<double, 16>& values) const;
    // 1, or -1 when the file cannot be written (the folder is made first); a
    // file is replaced only by a whole new one.
    int WriteTemperaturePid(const std::array<double, 6>& values) const;
    int WritePiezoCalibration(const std::array<double, 16>& values) const;

    const std::filesystem::path& UserFolder() const { return m_User; }

private:
    std::filesystem::path Find(const char* name) const;
    int Write(const char* name, const std::string& text) const;
    template <size_t N> int ReadValues(const char* name, std::array<double, N>& values) const;

    std::filesystem::path m_Shipped;
    std::filesystem::path m_User;
    RaddsNameMaps m_Names;
};

} // namespace orbisk
