#pragma once

#include <string>
#include <string_view>

// Text inside the programs is UTF-8, and so is every file they write. Files
// written by the other platform carry Windows-1252 bytes ("°", "µ", "ä" as
// single bytes): readers convert them on the way in.
namespace orbisk {

bool IsValidUtf8(std::string_view text);

// Windows-1252 text as UTF-8; text that is already valid UTF-8 is returned unchanged.
std::string ToUtf8(std::string_view text);

} // namespace orbisk
