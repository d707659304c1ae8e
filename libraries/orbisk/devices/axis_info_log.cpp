/*
 * Saves the machine's type codes and axis table as text and restores them. The writer builds the
 * whole text in memory before handing it to WriteWholeFile; the reader takes it back word by word,
 * so line ends count only as blanks and CR LF files read the same. Axis names are written
 * unchecked, so a caller has to pass them through AxisNameBreakingTheLog first.
 */
#include "devices/axis_info_log.h"

#include "devices/controller_system.h"
#include "platform/number_text.h"

#include <algorithm>
#include <fstream>

namespace orbisk {

namespace {

constexpr int kMaxAxisLines = 255;

// Whitespace-separated decimal integers, read without the locale.
bool NextInt(std::istream& in, int& value)
{
    std::string word;
    return static_cast<bool>(in >> word) && ParseInt(word, value);
}

} // namespace

std::string AxisNameBreakingTheLog(std::string_view name)
{
    if (name.empty())
        return "is empty";
    // The characters refused are the ones at which the reader's >> ends a word; a name such as
    // "Left X" would leave "X" to be read as the next axis' first number.
    for (const char c : name) {
        if (c == ' ')
            return "holds a blank";
        if (c == '\n' || c == '\r')
            return "holds a line break";
        if (c == '\t' || c == '\v' || c == '\f')
            return "holds a tab";
    }
    return {};
}

bool WriteAxisInfoLog(const std::filesystem::path& path, const std::vector<ControllerAxis>& axes,
                      const FileWriteFunction& write)
{
    std::string text =
        FormatInt(ControllerSystemType.load()) + "\t" + FormatInt(ControllerSubType.load()) + "\n";
    text += FormatInt(static_cast<int64_t>(axes.size())) + "\n";
    for (const ControllerAxis& axis : axes) {
        text += FormatInt(axis.axisIndex) + " " + FormatInt(axis.sourceKind) + " " +
                FormatInt(axis.motorIndex) + " " + FormatInt(axis.channelMask) + " " +
                FormatInt(axis.axisFlag) + " " + FormatInt(axis.positionUnitMask) + " " +
                FormatInt(axis.loadUnitMask) + " " + axis.name + "\n";
    }
    return WriteWholeFile(path, text, write);
}

bool ReadAxisInfoLog(const std::filesystem::path& path, std::vector<ControllerAxis>& axes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    int systemType = 0;
    int subType = 0;
    int count = 0;
    if (!NextInt(in, systemType) || !NextInt(in, subType) || !NextInt(in, count)) {
        return false;
    }
    // Stored before the table is read, so a log with a good header and a broken table still
    // changes both codes.
    ControllerSystemType.store(systemType);
    ControllerSubType.store(static_cast<uint8_t>(subType));

    axes.clear();
    // A count of zero or less skips the loop and gives an empty table with true; lines past the
    // limit are ignored without an error.
    for (int line = 0; line < std::min(count, kMaxAxisLines); ++line) {
        int numbers[7];
        std::string name;
        for (int& number : numbers) {
            if (!NextInt(in, number)) {
                return false;
            }
        }
        if (!(in >> name)) {
            return false;
        }
        ControllerAxis axis;
        axis.axisIndex = static_cast<uint8_t>(numbers[0]);
        axis.sourceKind = numbers[1];
        axis.motorIndex = static_cast<uint8_t>(numbers[2]);
        axis.channelMask = static_cast<uint8_t>(numbers[3]);
        axis.axisFlag = static_cast<uint8_t>(numbers[4]);
        axis.positionUnitMask = static_cast<uint16_t>(numbers[5]);
        axis.loadUnitMask = static_cast<uint16_t>(numbers[6]);
        axis.SetName(name);
        axes.push_back(std::move(axis));
    }
    return true;
}

} // namespace orbisk
