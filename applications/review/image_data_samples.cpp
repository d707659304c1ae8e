/*
 * Loads a test's data table into a map keyed by tenths of a second and looks samples up by time.
 * The header line is first matched against the known column names, which fixes where each field is
 * read from. Every later line then becomes one sample. Loading and lookup share ImageDataTimeKey,
 * so an image's time and a line's time round alike and meet at the same key.
 */
#include "review/image_data_samples.h"

#include "platform/checked_integer.h"
#include "platform/csv_fields.h"
#include "platform/message_log.h"
#include "platform/number_text.h"
#include "review/text_file_lines.h"

#include <array>
#include <cmath>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace review {

namespace {

enum Field
{
    kTime,
    kForceX,
    kForceY,
    kSizeX,
    kSizeY,
    // Sizes the column array, so it has to stay last.
    kFieldCount
};

struct ColumnName
{
    std::string_view name;
    Field field;
    bool wholeNumber; // um columns are read to the whole micrometre
};

// Several names lead to one field because tables name their columns differently. Names must match
// exactly, including case.
constexpr ColumnName kColumns[] = {
    {"Time_S", kTime, false},
    {"XForce_mN", kForceX, false},
    {"X_Force_mN", kForceX, false},
    {"Force_N", kForceX, false},
    {"Primary_Force_N", kForceX, false},
    {"YForce_mN", kForceY, false},
    {"Y_Force_mN", kForceY, false},
    {"Rotate_Torque_Nm", kForceY, false},
    {"Shear_Force_N", kForceY, false},
    {"XSize_um", kSizeX, true},
    {"X_Size_um", kSizeX, true},
    {"Size_mm", kSizeX, false},
    {"Primary_Displacement_mm", kSizeX, false},
    {"YSize_um", kSizeY, true},
    {"Y_Size_um", kSizeY, true},
    {"Rotate_Rotation_deg", kSizeY, false},
    {"Shear_Size_mm", kSizeY, false},
};

struct Column
{
    // -1 marks a field whose column the header does not have; it reads as 0.
    int index = -1;
    bool wholeNumber = false;
};

} // namespace

std::optional<int> ImageDataTimeKey(double seconds)
{
    // The check covers the int range: 214748364.7 s gives 2147483647, the largest key, and
    // 214748364.8 s gives none.
    return orbisk::CheckedInteger<int>(seconds * 10.0, orbisk::Rounding::HalfUp);
}

bool ImageDataSamples::ReadDataTable(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    // Cleared only once the file is open, so a failed open keeps the earlier samples. A file
    // without a header line still succeeds and leaves none.
    m_Samples.clear();
    std::string line;
    if (!ReadTextLine(file, line))
        return true;
    // The rightmost column of a field wins.
    std::array<Column, kFieldCount> columns;
    const std::vector<std::string> names = orbisk::SplitCsvLine(line);
    for (size_t i = 0; i < names.size(); ++i) {
        for (const ColumnName& known : kColumns) {
            // Later columns overwrite earlier ones: with Force_N at index 1 and Primary_Force_N at
            // index 3, index 3 remains.
            if (names[i] == known.name)
                columns[known.field] = {static_cast<int>(i), known.wholeNumber};
        }
    }
    size_t refused = 0;
    while (ReadTextLine(file, line)) {
        if (line.empty())
            continue;
        const std::vector<std::string> fields = orbisk::SplitCsvLine(line);
        const auto value = [&](Field field) {
            const Column& column = columns[field];
            // Covers both an absent column and a line too short to reach it.
            if (column.index < 0 || static_cast<size_t>(column.index) >= fields.size())
                return 0.0;
            const std::string_view text = fields[static_cast<size_t>(column.index)];
            // A whole-number column drops the fraction: 10234.9 um becomes 10234.
            return column.wholeNumber ? static_cast<double>(orbisk::LeadingInt(text))
                                      : orbisk::LeadingDouble(text);
        };
        ImageDataSample sample;
        sample.time = value(kTime);
        sample.forceX = value(kForceX);
        sample.forceY = value(kForceY);
        sample.sizeX = value(kSizeX);
        sample.sizeY = value(kSizeY);
        const std::optional<int> key = ImageDataTimeKey(sample.time);
        if (!key) {
            ++refused;
            continue;
        }
        sample.timeKey = *key;
        // emplace leaves an existing key alone, whereas assigning through the key would keep the
        // last line.
        m_Samples.emplace(sample.timeKey, sample); // the first line of a tenth stays
    }
    if (refused > 0)
        orbisk::MessageLog::GetInstance()->Printf("%s: %zu lines left out, their time is no test time\n",
                                                  path.string().c_str(), refused);
    return true;
}

const ImageDataSample* ImageDataSamples::Find(double seconds) const
{
    const std::optional<int> key = ImageDataTimeKey(seconds);
    if (!key)
        return nullptr;
    const auto found = m_Samples.find(*key);
    return found == m_Samples.end() ? nullptr : &found->second;
}

double StretchRatio(const ImageDataSample* a, const ImageDataSample* b, bool second)
{
    if (a == nullptr || b == nullptr)
        return 0;
    const double from = second ? a->sizeY : a->sizeX;
    const double to = second ? b->sizeY : b->sizeX;
    // A first size of 0 would divide by zero, so it counts as unstretched.
    return from == 0 ? 1.0 : to / from;
}

} // namespace review
