#pragma once

#include <string>
#include <string_view>
#include <vector>

// Text helpers of the analysis program: display texts of numbers and channel
// names, and taking record lines apart. Numbers are written without the locale.
namespace quenmark {

std::string BoolToText(bool value);
// The whole text (after leading blanks) is one number, as strtod reads it in the C locale.
bool IsNumber(std::string_view text);
// A to Z only, whatever the locale.
std::string ToLower(std::string_view text);
// printf in the C locale; at most 99 characters. `format` is one of the program's own formats.
std::string FormatDouble(const char* format, double value);
std::string StringFromDoubleFixed(double value, int decimals);
// The exponent form of `format`, unless its decimal exponent lies within -2..2:
// then fixed notation with `decimals` decimals.
std::string StringFormatExpOrFixed(double value, const char* format, int decimals);
// The last path component (either separator) without any ".tst".
std::string TestNameFromPath(std::string_view path);
// "Tip_Displacement_um" -> "Tip Displacement (µm)"; a name without '_' is unchanged.
std::string ChannelNameToLabel(std::string_view name);
// Every occurrence, left to right; inserted text is never searched again.
// An empty pattern gives an empty text.
std::string ReplaceAll(std::string_view text, std::string_view pattern, std::string_view replacement);
// One more piece than separators, empty pieces included.
std::vector<std::string> SplitString(std::string_view text, char separator);

} // namespace quenmark
