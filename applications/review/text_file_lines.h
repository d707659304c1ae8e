#pragma once

#include <istream>
#include <string>

namespace review {

// Reads one line of a text file that either platform may have written: a
// trailing CR is dropped, and a line that is not UTF-8 is taken as Windows-1252
// (the other platform's "°", "µ", "²") and returned as UTF-8. False at the end
// of the stream or when it fails, so a loop on it always ends.
bool ReadTextLine(std::istream& stream, std::string& line);

} // namespace review
