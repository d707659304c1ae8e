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
// A value wherever the program shows, prints or exports one (results, the
// current point, graph scaling, fit equations, graph points): at least
// `significant` significant digits and never fewer than two decimals, so that
// no value but zero reads as 0 or 0.00 (a soft specimen's stress of 0.0013
// MPa, a strain of 0.003); the exponent form below a millionth, where a fixed
// text would run long.
std::string NumberText(double value, int significant = 4);
// The unit a label ends with in brackets ("X Stress (MPa)" -> "MPa"); empty without one.
std::string UnitOfLabel(std::string_view label);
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
