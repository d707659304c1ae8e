#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace review {

// The file `name` in `folder`, matched without regard to case as the other
// platform's file system does: the exact name when it exists, else the first
// entry whose name differs only in case, else folder/name (which then does not exist).
std::filesystem::path FindFileNoCase(const std::filesystem::path& folder, std::string_view name);

// Whether two names are equal without regard to ASCII case.
bool EqualsNoCase(std::string_view a, std::string_view b);

// The names without extension of the tracking set files (".trk" in any
// case) directly in `folder`, sorted without regard to case; none when the
// folder is missing.
std::vector<std::string> ListTrackingTemplates(const std::filesystem::path& folder);

} // namespace review
