#pragma once

#include <filesystem>

namespace quenmark {

// Gives a recorded test what the analysis program's every window needs to
// open: the images of a second camera, kept as a test recorded with two keeps
// them (a folder of their own beside the first camera's, under the same
// names), and a tracking set with results, made by the program's own tracking
// runner from four points placed around the middle of the first image. False
// when either could not be made.
bool PrepareTestForTour(const std::filesystem::path& test);

} // namespace quenmark
