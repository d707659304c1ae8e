#pragma once

#include <string>
#include <string_view>

// Text inside the programs is UTF-8. Files written by the other platform carry
// Windows-1252 bytes ("°", "µ", "ä" as single bytes), and some formats fix those
// bytes: readers convert on the way in, such writers convert back on the way out.
namespace orbisk {

bool IsValidUtf8(std::string_view text);

// Windows-1252 text as UTF-8; text that is already valid UTF-8 is returned unchanged.
std::string ToUtf8(std::string_view text);

// UTF-8 text as Windows-1252 bytes when every character has one; otherwise (or
// when the text is no UTF-8) unchanged, so nothing is ever lost. ToUtf8 of the
// result gives the text back.
std::string ToWindows1252(std::string_view text);

} // namespace orbisk
