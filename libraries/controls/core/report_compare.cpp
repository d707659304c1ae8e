#include "controls/core/report_compare.h"

#include "platform/number_text.h"

#include <cctype>
#include <cstdint>

namespace controls {
namespace {

bool IsBlank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The whole text as an unsigned base-16 number of 32 bits: blanks, then an
// optional sign and "0x", then at least one digit; a minus negates modulo 2^32
// and a value too large saturates, as the C library does with 32-bit longs.
std::optional<uint32_t> ParseHex(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2])))
        i += 2;
    const size_t first = i;
    uint64_t value = 0;
    bool saturated = false;
    for (; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        value = value * 16 + static_cast<uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
        if (value > UINT32_MAX) {
            saturated = true;
            value = UINT32_MAX;
        }
    }
    if (i == first || i != text.size())
        return std::nullopt;
    if (saturated)
        return UINT32_MAX;
    const auto result = static_cast<uint32_t>(value);
    return negative ? static_cast<uint32_t>(0u - result) : result;
}

// A real number as the C library reads one, followed by nothing or one '%'.
std::optional<double> ParseReal(const std::string& text)
{
    std::string number = text;
    if (!number.empty() && number.back() == '%')
        number.pop_back();
    // The library parse allows trailing blanks; a number followed by a blank is no number here.
    if (number.empty() || IsBlank(number.back()))
        return std::nullopt;
    double value = 0;
    if (!orbisk::ParseDouble(number, value))
        return std::nullopt;
    return value;
}

template <typename T> int Order(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

int CompareReportTexts(const std::string& a, const std::string& b, const DateParser& dates)
{
    if (!a.empty() && !b.empty()) {
        const std::optional<uint32_t> hexA = ParseHex(a);
        const std::optional<uint32_t> hexB = hexA ? ParseHex(b) : std::nullopt;
        if (hexA && hexB)
            return Order(*hexA, *hexB);
        const std::optional<double> realA = ParseReal(a);
        const std::optional<double> realB = realA ? ParseReal(b) : std::nullopt;
        if (realA && realB)
            return Order(*realA, *realB);
    }
    if (dates) {
        const std::optional<double> dateA = dates(a);
        const std::optional<double> dateB = dateA ? dates(b) : std::nullopt;
        if (dateA && dateB)
            return Order(*dateA, *dateB);
    }
    return Order(a, b);
}

} // namespace controls
