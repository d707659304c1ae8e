#pragma once

#include "review/image_record.h"

#include <string>
#include <vector>

namespace quenmark {

// What is wrong with the listed image files of a test, for the warning that
// opening it shows: files that are gone since they were listed (a link to
// nothing), cannot be opened, are empty, or hold no picture of their kind
// (read as far as the header). Each fault once, with its count and the
// first file's name; empty when every image can be read.
std::vector<std::string> ImageFileFindings(const std::vector<review::ImageRecord>& images);

} // namespace quenmark
