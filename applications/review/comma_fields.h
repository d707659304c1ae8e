#pragma once

#include <string_view>
#include <vector>

namespace review {

// The fields of one line of a comma-separated file, empty ones included: a
// line without commas is one field.
std::vector<std::string_view> SplitAtCommas(std::string_view line);

} // namespace review
