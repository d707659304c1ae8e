/*
 * Turns numbers into text and back independently of the process locale. Formatting by printf
 * pattern switches the calling thread to a C locale for the duration of the call, while the other
 * conversions use to_chars and from_chars, which ignore locales. The strict parsers share
 * ParseWhole and the lenient ones ParseLeading, differing in whether text left over after the
 * number is an error.
 */
#include "platform/number_text.h"

#include <charconv>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <locale.h>
#include <vector>

namespace orbisk {

namespace {

locale_t CLocale()
{
    // Created once on first use and kept for the life of the process.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// from_chars takes no leading '+'; atof and the file formats do.
std::string_view DropPlus(std::string_view text)
{
    // A second sign keeps the plus in place, so that "+-1" is refused instead of being read as -1.
    // A lone "+" is left too and fails to parse.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+')
        text.remove_prefix(1);
    return text;
}

template <typename T> bool ParseWhole(std::string_view text, T& value)
{
    text = DropPlus(Trim(text));
    if (text.empty())
        return false;
    // Parsed into a local, so that a failure leaves the caller's value untouched.
    T parsed{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // For "12x" the parse succeeds but stops at the x, short of the end, so the text is refused.
    // Numbers out of range for T fail through `ec`.
    if (ec != std::errc() || end != text.data() + text.size())
        return false;
    value = parsed;
    return true;
}

template <typename T> T ParseLeading(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    text = DropPlus(text);
    T parsed{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    (void)end;
    // A number too large for T also gives 0, not the nearest limit: "99999999999" read as an int
    // is 0.
    return ec == std::errc() ? parsed : T{};
}

} // namespace

std::string VFormatC(const char* format, va_list args)
{
    // uselocale affects the calling thread alone; the previous locale is put back before
    // returning.
    const locale_t previous = uselocale(CLocale());
    va_list copy;
    // The first vsnprintf uses up `args`, so a second pass needs its own copy.
    va_copy(copy, args);
    char small[256];
    const int needed = std::vsnprintf(small, sizeof small, format, args);
    std::string result;
    // vsnprintf returns the full length even when it cut the text. Up to 255 characters fit beside
    // the terminating null; 256 or more take the second pass. A negative result, a formatting
    // error, gives an empty string.
    if (needed >= 0 && static_cast<size_t>(needed) < sizeof small) {
        result.assign(small, static_cast<size_t>(needed));
    } else if (needed >= 0) {
        std::vector<char> large(static_cast<size_t>(needed) + 1);
        std::vsnprintf(large.data(), large.size(), format, copy);
        result.assign(large.data(), static_cast<size_t>(needed));
    }
    va_end(copy);
    uselocale(previous);
    return result;
}

std::string FormatC(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string result = VFormatC(format, args);
    va_end(args);
    return result;
}

std::string FormatInt(int64_t value)
{
    // The longest int64_t text, -9223372036854775808, has 20 characters, so the conversion cannot
    // run out of room.
    char buffer[24];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;
    return std::string(buffer, end);
}

std::string FormatFixed(double value, int decimals)
{
    // The largest double has 309 digits before the point, which leaves room for a sign, the point
    // and 89 decimals. Longer results fall back to FormatC, which sizes its buffer to fit.
    char buffer[400];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (ec != std::errc())
        return FormatC("%.*f", decimals, value);
    return std::string(buffer, end);
}

std::string FormatGeneral(double value, int precision)
{
    char buffer[64];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
    if (ec != std::errc())
        return FormatC("%.*g", precision, value);
    return std::string(buffer, end);
}

bool ParseInt(std::string_view text, int& value)
{
    return ParseWhole(text, value);
}

bool ParseInt64(std::string_view text, int64_t& value)
{
    return ParseWhole(text, value);
}

bool ParseDouble(std::string_view text, double& value)
{
    return ParseWhole(text, value);
}

int LeadingInt(std::string_view text)
{
    return ParseLeading<int>(text);
}

double LeadingDouble(std::string_view text)
{
    return ParseLeading<double>(text);
}

} // namespace orbisk
