#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace review {

// The file `name` in `folder`, matched without regard to case as the other
// platform's file system does: the exact name when it exists, else the first
// entry whose name differs only in case, else folder/name (which then does not exist).
std::filesystem::path FindFileNoCase(const std::filesystem::path& folder, std::string_view name);

// Whether two names are equal without regard to ASCII case.
bool EqualsNoCase(std::string_view a, std::string_view b);

} // namespace review
