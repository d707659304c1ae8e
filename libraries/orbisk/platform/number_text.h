#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>

// Numbers in files and serial commands are written and read without the
// locale: a user's decimal comma must never reach a file or a controller.
namespace orbisk {

// printf-style formatting in the C locale, whatever the process locale is.
std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string VFormatC(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

std::string FormatInt(int64_t value);
// As "%.<decimals>f".
std::string FormatFixed(double value, int decimals);
// As "%.<precision>g" ("%g" is precision 6).
std::string FormatGeneral(double value, int precision = 6);

// Strict parsing: the whole text (blanks around it allowed, a leading '+' too)
// must be the number. Returns false and leaves `value` alone otherwise.
bool ParseInt(std::string_view text, int& value);
bool ParseInt64(std::string_view text, int64_t& value);
bool ParseDouble(std::string_view text, double& value);

// Lenient parsing in the manner of atoi/atof: leading blanks skipped, the
// longest number prefix taken, 0 when there is none.
int LeadingInt(std::string_view text);
double LeadingDouble(std::string_view text);

} // namespace orbisk
