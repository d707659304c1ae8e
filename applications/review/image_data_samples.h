#pragma once

#include <filesystem>
#include <map>
#include <optional>

namespace review {

// One line of a test's data table as the review reads it.
struct ImageDataSample
{
    double forceX = 0; // first force column
    double forceY = 0; // second force column
    double time = 0;   // s
    double sizeX = 0;  // first size column
    double sizeY = 0;  // second size column
    int timeKey = 0;   // tenths of a second
};

// The key of a time: floor(t × 10 + 0.5), so 12.34 s is 123 and 12.35 s is 124;
// none for a time that is not a number or whose key an int cannot hold.
std::optional<int> ImageDataTimeKey(double seconds);

// The samples of a test's data table ("<test>Data.csv"), at most one per
// tenth of a second (the first line of it), for the forces and sizes at an
// image's time. The columns are found by name in the header; "Time_S" gives
// the time (without it every line is key 0). Each line is read on its own:
// missing fields read 0 and surplus fields are ignored. Sizes in um are read
// as whole numbers, sizes in mm and angles in degrees as decimals. A line
// whose time has no key is left out, and the log says how many were.
class ImageDataSamples
{
public:
    // Replaces the samples; false (samples unchanged) when the file cannot be opened.
    bool ReadDataTable(const std::filesystem::path& path);
    // The sample of that time's key; null when none (or the time has no key).
    const ImageDataSample* Find(double seconds) const;
    const std::map<int, ImageDataSample>& GetSamples() const { return m_Samples; }
    bool IsEmpty() const { return m_Samples.empty(); }

private:
    std::map<int, ImageDataSample> m_Samples;
};

// The size of sample b over that of sample a (`second` for the second size
// column): 1 when a's size is 0, 0 when either sample is missing.
double StretchRatio(const ImageDataSample* a, const ImageDataSample* b, bool second);

} // namespace review
