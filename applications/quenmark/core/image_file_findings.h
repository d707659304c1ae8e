#pragma once

#include "review/image_record.h"

#include <filesystem>
#include <string>
#include <vector>

namespace quenmark {

// What is wrong with the listed image files of a test, for the warning that
// opening it shows: files that are gone since they were listed (a link to
// nothing), cannot be opened, are empty, or hold no picture of their kind
// (read as far as the header). Each fault once, with its count and the
// first file's name; empty when every image can be read.
std::vector<std::string> ImageFileFindings(const std::vector<review::ImageRecord>& images);

// The images the test's image capture log `log` lists and the folder lacks,
// and those the folder holds and the log does not list, by their time: each
// with its count and the first name. Empty without a log (an older or an
// imported test), whose images cannot be compared.
std::vector<std::string> CaptureLogFindings(const std::filesystem::path& log,
                                            const std::vector<review::ImageRecord>& images,
                                            const std::string& testName);

} // namespace quenmark
