#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace review {

// One image file of a stored test, as both programs list them. Names are "<test>.<seconds>.<fraction>.<ext>"
// ("Run1.000012.345.jpg") or, from the micro-compression tester,
// "<test>.<milliseconds>.<ext>" ("Spec1.00001533.jpg").
struct ImageRecord
{
    double time = -1;    // s; -1 when the name holds no time (none, negative, or beyond int64 ms)
    int64_t timeMs = -1; // ms, exact for either name form
    std::string path;
    std::string fileName;
    std::string displayName; // after the third dot from the end; the whole name with fewer dots

    static ImageRecord FromPath(const std::filesystem::path& path, std::string_view testName);
    // The same for a path given as text, with its file name.
    static ImageRecord Named(std::string path, std::string fileName, std::string_view testName);
    // A file name without its test's name (an imported image): the time is the
    // number between the third dot from the end and the last ("x.000012.500.jpg"
    // gives 12.5); with two dots the name's leading number, with fewer 0. The
    // display name is ImageDisplayName's.
    void ParseFileName(std::string_view name);
};

// The display name of an image file: the text after the third dot from the
// end ("Run1.000012.345.jpg" gives "000012.345.jpg"); the whole name with fewer dots.
std::string ImageDisplayName(std::string_view fileName);

// The test's images in `folder`: names "<test>." followed by anything, ending in
// "jpg", else (none) in "tif", without regard to case; sorted by name.
std::vector<ImageRecord> BuildImageList(const std::filesystem::path& folder, std::string_view testName);

// Index of the first image whose file name contains `text`; -1 when none.
int FindImageContaining(const std::vector<ImageRecord>& images, std::string_view text);

// Index of the first image at or after `time` (ms when `timeInMilliseconds`,
// else s); -1 when none.
int FindImageAtTime(const std::vector<ImageRecord>& images, double time, bool timeInMilliseconds);

} // namespace review
