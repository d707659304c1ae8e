#pragma once

#include <functional>
#include <optional>
#include <string>

namespace controls {

// Reads a date and time in the user's formats; a value that orders
// chronologically, or nothing when the text is no date.
using DateParser = std::function<std::optional<double>(const std::string& text)>;

// How a report list orders two cell texts when it sorts by a column, by the
// first rule that applies to both: unsigned 32-bit base-16 integers (leading
// blanks, a sign and "0x" allowed; "-5" wraps), real numbers followed by
// nothing or one '%', dates (when a parser is given), else the texts byte by
// byte. Negative, 0 or positive as a < b, a == b, a > b.
int CompareReportTexts(const std::string& a, const std::string& b, const DateParser& dates);

} // namespace controls
