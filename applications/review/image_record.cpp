#include "review/image_record.h"

#include "platform/checked_integer.h"
#include "platform/number_text.h"
#include "review/folder_files.h"

#include <algorithm>
#include <cmath>
#include <system_error>

namespace review {

namespace {

bool EndsWithNoCase(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && EqualsNoCase(text.substr(text.size() - end.size()), end);
}

} // namespace

std::string ImageDisplayName(std::string_view name)
{
    size_t third = std::string_view::npos;
    size_t searchEnd = name.size();
    for (int found = 0; found < 3 && searchEnd > 0; ++found) {
        const size_t dot = name.rfind('.', searchEnd - 1);
        if (dot == std::string_view::npos)
            break;
        if (found == 2)
            third = dot;
        searchEnd = dot;
    }
    return std::string(third == std::string_view::npos ? name : name.substr(third + 1));
}

ImageRecord ImageRecord::FromPath(const std::filesystem::path& path, std::string_view testName)
{
    return Named(path.string(), path.filename().string(), testName);
}

ImageRecord ImageRecord::Named(std::string path, std::string fileName, std::string_view testName)
{
    ImageRecord record;
    record.path = std::move(path);
    record.fileName = std::move(fileName);
    const std::string_view name = record.fileName;

    record.displayName = ImageDisplayName(name);

    // The stamp is what follows "<test>." up to the extension.
    const size_t last = name.rfind('.');
    if (name.size() <= testName.size() + 1 || last == std::string_view::npos || last <= testName.size())
        return record;
    const std::string_view stamp = name.substr(testName.size() + 1, last - testName.size() - 1);
    const size_t split = stamp.find('.');
    if (split == std::string_view::npos) {
        // Milliseconds as an integer: any number of digits, never negative.
        int64_t ms = 0;
        if (orbisk::ParseInt64(stamp, ms) && ms >= 0) {
            record.timeMs = ms;
            record.time = static_cast<double>(ms) / 1000.0;
        }
    } else {
        double seconds = 0;
        // Rounded, not truncated: 12.345 s is 12345 ms although 12.345 × 1000 is 12344.99….
        const std::optional<int64_t> ms =
            orbisk::ParseDouble(stamp, seconds) && seconds >= 0
                ? orbisk::CheckedInteger<int64_t>(seconds * 1000.0, orbisk::Rounding::HalfAway)
                : std::nullopt;
        if (ms) {
            record.time = seconds;
            record.timeMs = *ms;
        }
    }
    return record;
}

void ImageRecord::ParseFileName(std::string_view name)
{
    displayName = ImageDisplayName(name);
    const size_t last = name.rfind('.');
    const size_t second =
        last == std::string_view::npos || last == 0 ? std::string_view::npos : name.rfind('.', last - 1);
    time = 0;
    if (second != std::string_view::npos) {
        const size_t third = second == 0 ? std::string_view::npos : name.rfind('.', second - 1);
        // "<seconds>.<fraction>." reads as the number it starts with.
        time = third == std::string_view::npos ? orbisk::LeadingDouble(name)
                                               : orbisk::LeadingDouble(name.substr(third + 1));
    }
    // A negative time, or one beyond the milliseconds an int64 holds, is no time.
    const std::optional<int64_t> ms =
        time >= 0 ? orbisk::CheckedInteger<int64_t>(time * 1000.0, orbisk::Rounding::HalfAway) : std::nullopt;
    if (!ms)
        time = -1;
    timeMs = ms.value_or(-1);
}

std::vector<ImageRecord> BuildImageList(const std::filesystem::path& folder, std::string_view testName)
{
    // "Run1" must not take "Run10…": the name is followed by a dot.
    const std::string prefix = std::string(testName) + ".";
    // Paths as text: a path object takes itself apart into its components,
    // which for a long test's thousands of images cost more than their listing.
    struct Entry
    {
        std::string name;
        std::string path;
    };
    std::vector<Entry> jpg;
    std::vector<Entry> tif;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string& path = entry.path().native();
        const std::string_view name = std::string_view(path).substr(path.rfind('/') + 1);
        if (name.size() < prefix.size() || !EqualsNoCase(name.substr(0, prefix.size()), prefix))
            continue;
        if (EndsWithNoCase(name, "jpg"))
            jpg.push_back({std::string(name), path});
        else if (EndsWithNoCase(name, "tif"))
            tif.push_back({std::string(name), path});
    }
    std::vector<Entry>& chosen = jpg.empty() ? tif : jpg;
    // One folder's paths differ in their names alone, so they sort as their
    // names do; comparing the names skips taking every path apart into its
    // components, which a long test's thousands of images made a good part
    // of opening it.
    std::sort(chosen.begin(), chosen.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    std::vector<ImageRecord> images;
    images.reserve(chosen.size());
    for (Entry& entry : chosen)
        images.push_back(ImageRecord::Named(std::move(entry.path), std::move(entry.name), testName));
    return images;
}

int FindImageContaining(const std::vector<ImageRecord>& images, std::string_view text)
{
    for (size_t i = 0; i < images.size(); ++i)
        if (images[i].fileName.find(text) != std::string::npos)
            return static_cast<int>(i);
    return -1;
}

int FindImageAtTime(const std::vector<ImageRecord>& images, double time, bool timeInMilliseconds)
{
    for (size_t i = 0; i < images.size(); ++i) {
        const double imageTime = timeInMilliseconds ? static_cast<double>(images[i].timeMs) : images[i].time;
        if (imageTime >= time)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace review
