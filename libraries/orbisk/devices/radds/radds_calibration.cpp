/*
 * Turns the stage board's hardware line and its calibration files into values, and writes two of
 * the files back. Reads go through Find, which picks the user's copy or the shipped one, and then
 * through Items, which takes one word per value. A value that is missing or unreadable mostly
 * keeps what the caller put there, so callers fill in defaults before reading. Writes format the
 * numbers with Lines and go to the user's folder, where the next read finds them first.
 */
#include "devices/radds/radds_calibration.h"

#include "platform/number_text.h"
#include "platform/output_file.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <system_error>

namespace orbisk {

namespace {

constexpr const char* kHardwareInfo = "HardwareInfo.ini";
constexpr const char* kOpticsScale = "OpticsPixPerUm.ini";
constexpr const char* kTemperaturePid = "TemperaturePID.ini";
constexpr const char* kPiezoCalibration = "PiezoCalibration.ini";

// Items of a file: words separated by blanks, tabs or line ends. Numbers are
// read without the locale; an item that is no number leaves its value alone,
// and so does "nan" or "inf": the values go to the board as numbers.
class Items
{
public:
    explicit Items(std::istream& in) : m_In(in) {}
    bool Word(std::string& word) { return static_cast<bool>(m_In >> word); }
    void Real(double& value)
    {
        std::string word;
        double parsed = 0.0;
        // The word is consumed even when it is no number, so the values after it keep their
        // places.
        if (Word(word) && ParseDouble(word, parsed) && std::isfinite(parsed))
            value = parsed;
    }
    void Int(int32_t& value)
    {
        std::string word;
        int parsed = 0;
        if (Word(word) && ParseInt(word, parsed))
            value = parsed;
    }

private:
    // Held by reference: the stream must outlive this reader.
    std::istream& m_In;
};

// Puts tabs between the values of a line. With 16 values and 2 per line this gives eight lines;
// lastLineEnd decides whether the eighth ends in a line feed.
template <size_t N> std::string Lines(const std::array<double, N>& values, size_t perLine, bool lastLineEnd)
{
    std::string text;
    for (size_t i = 0; i < N; ++i) {
        text += FormatGeneral(values[i]);
        const bool lineEnd = (i + 1) % perLine == 0;
        if (!lineEnd)
            text += "\t";
        else if (i + 1 < N || lastLineEnd)
            text += "\n";
    }
    return text;
}

// Gives -1 for an unknown name, which callers read as "keep the old value" or "none".
int32_t Lookup(const std::map<std::string, int32_t>& map, const std::string& name)
{
    const auto found = map.find(name);
    return found != map.end() ? found->second : -1;
}

int CameraCode(char c)
{
    switch (c) {
    case '1':
        return 5;
    case '2':
        return 6;
    case '3':
        return 9;
    default:
        return -1;
    }
}

} // namespace

bool ParseRaddsHardwareLine(const std::string& line, RaddsHardwareInfo& info)
{
    std::istringstream in(line);
    // Extraction skips blanks, so the six characters may stand together or apart. Nothing is
    // stored in info until all six are there.
    char c[6] = {};
    for (char& each : c)
        if (!(in >> each))
            return false;
    info.flagA = c[0] != '0';
    info.firstCamera = CameraCode(c[1]);
    info.secondCamera = CameraCode(c[2]);
    info.flagB = c[3] != '0';
    // The digits 1 to 4 become 0 to 3; others give -1. The device digit indexes its table the same
    // way, so '2' gives 39.
    info.optics = c[4] >= '1' && c[4] <= '4' ? c[4] - '1' : -1;
    static constexpr int32_t kDevices[] = {36, 39, 40, 63};
    info.deviceType = c[5] >= '1' && c[5] <= '4' ? kDevices[c[5] - '1'] : -1;
    // The numbers are cleared further down, but all four must be present for the line to count as
    // complete.
    for (int32_t& number : info.numbers) {
        unsigned value = 0;
        if (!(in >> value))
            return false;
        number = static_cast<int32_t>(value);
    }
    // Only the machines that exist: their flag A and numbers are always clear.
    info.flagA = false;
    info.numbers.fill(0);
    // A first camera other than 5 or 9 replaces the whole set: the digit '2' gives 6, which ends
    // as camera 5, no second camera, optics 3 and device 39.
    if (info.firstCamera != 5 && info.firstCamera != 9) {
        info.firstCamera = 5;
        info.secondCamera = -1;
        info.flagB = false;
        info.optics = 3;
        info.deviceType = 39;
    }
    return true;
}

std::filesystem::path RaddsCalibrationFiles::Find(const char* name) const
{
    // With the error code the check does not throw on an unreadable path; it just falls through to
    // the shipped file, whose existence shows when the caller opens it.
    std::error_code error;
    if (!m_User.empty() && std::filesystem::is_regular_file(m_User / name, error))
        return m_User / name;
    return m_Shipped / name;
}

int RaddsCalibrationFiles::ReadHardwareInfo(RaddsHardwareInfo& info) const
{
    std::ifstream in(Find(kHardwareInfo));
    if (!in)
        return -1;
    Items items(in);
    int32_t flag = 0;
    items.Int(flag);
    info.flagA = flag != 0;
    std::string name;
    items.Word(name);
    // An unknown name keeps the first camera already in info; optics and device behave the same.
    if (const int32_t code = Lookup(m_Names.cameras, name); code >= 0)
        info.firstCamera = code;
    items.Word(name);
    // Here -1 is stored as it comes, because a second camera may be absent.
    info.secondCamera = Lookup(m_Names.cameras, name);
    flag = 0;
    items.Int(flag);
    info.flagB = flag != 0;
    items.Word(name);
    if (const int32_t code = Lookup(m_Names.optics, name); code >= 0)
        info.optics = code;
    items.Word(name);
    if (const int32_t code = Lookup(m_Names.devices, name); code >= 0)
        info.deviceType = code;
    for (int32_t& number : info.numbers)
        items.Int(number);
    return 1;
}

int RaddsCalibrationFiles::ReadOpticsScale(double& scale) const
{
    std::ifstream in(Find(kOpticsScale));
    if (!in)
        return -1;
    Items(in).Real(scale);
    return 1;
}

// Defined here because only the two readers below use it, with 6 and 16 values. A short file fills
// the front of the array and leaves the rest alone.
template <size_t N>
int RaddsCalibrationFiles::ReadValues(const char* name, std::array<double, N>& values) const
{
    std::ifstream in(Find(name));
    if (!in)
        return -1;
    Items items(in);
    for (double& value : values)
        items.Real(value);
    return 1;
}

int RaddsCalibrationFiles::ReadTemperaturePid(std::array<double, 6>& values) const
{
    return ReadValues(kTemperaturePid, values);
}

int RaddsCalibrationFiles::ReadPiezoCalibration(std::array<double, 16>& values) const
{
    return ReadValues(kPiezoCalibration, values);
}

int RaddsCalibrationFiles::Write(const char* name, const std::string& text) const
{
    std::error_code error;
    // The error is not examined: if the folder could not be made, the write after it fails and
    // gives the -1.
    std::filesystem::create_directories(m_User, error);
    return WriteWholeFile(m_User / name, text) ? 1 : -1;
}

int RaddsCalibrationFiles::WriteTemperaturePid(const std::array<double, 6>& values) const
{
    return Write(kTemperaturePid, Lines(values, 1, true));
}

int RaddsCalibrationFiles::WritePiezoCalibration(const std::array<double, 16>& values) const
{
    // One a and b pair per line. Reading splits at any blank, so the layout serves people and not
    // the reader.
    return Write(kPiezoCalibration, Lines(values, 2, false));
}

} // namespace orbisk
