/*
 * Turns numbers, channel names and paths into the texts the program shows, and takes text apart
 * again. Number texts pass through the platform's formatting functions; where the form depends on
 * magnitude, the value is first written with an exponent, that exponent is read back, and it
 * decides between fixed and exponent notation. The text functions work on bytes and hold no state.
 * Except for the micro sign put into channel labels, they deal in ASCII characters and pass other
 * bytes through.
 */
#include "quenmark/core/text_helpers.h"

#include "platform/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace quenmark {

namespace {

// The blanks strtod skips in the C locale. Comparing them directly also avoids isspace, which is
// undefined for negative char values.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

std::string BoolToText(bool value)
{
    return value ? "True" : "False";
}

bool IsNumber(std::string_view text)
{
    size_t start = 0;
    while (start < text.size() && IsBlank(text[start]))
        ++start;
    text.remove_prefix(start);
    // from_chars takes no leading '+', strtod does.
    if (text.size() > 1 && text.front() == '+' && text[1] != '+' && text[1] != '-')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    double value = 0.0;
    // The end pointer has to reach the end of the text, so "12a", "12,5" and "12.5 " are refused
    // although each begins with a number.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Out of range still consumed the whole number, as strtod does.
    return (ec == std::errc() || ec == std::errc::result_out_of_range) && end == text.data() + text.size();
}

std::string ToLower(std::string_view text)
{
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

std::string FormatDouble(const char* format, double value)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::string text = orbisk::FormatC(format, value);
#pragma GCC diagnostic pop
    // The limit counts bytes and cuts the end off silently.
    if (text.size() > 99)
        text.resize(99);
    return text;
}

std::string StringFromDoubleFixed(double value, int decimals)
{
    return orbisk::FormatFixed(value, decimals);
}

std::string NumberText(double value, int significant)
{
    const double magnitude = std::abs(value);
    // At least one digit keeps the precision below from going negative; 17 are enough to tell any
    // two doubles apart.
    significant = std::clamp(significant, 1, 17);
    // Infinity and NaN have no exponent to read, and zero would get three decimals instead of two
    // by the rule below at four digits.
    if (magnitude == 0.0 || !std::isfinite(value))
        return StringFromDoubleFixed(value, 2);
    // The exponent of the value as rounded to its digits: 0.99999 counts as 1.
    const std::string scientific = orbisk::FormatC("%.*e", significant - 1, value);
    const int exponent = orbisk::LeadingInt(std::string_view(scientific).substr(scientific.find('e') + 1));
    if (exponent < -6)
        return scientific;
    // With four digits, 0.0038 is 3.800e-03, so 3 + 3 = 6 decimals give 0.003800. For 506.3 the
    // exponent is 2 and 3 - 2 = 1 is raised to two decimals: 506.30.
    return StringFromDoubleFixed(value, std::max(2, significant - 1 - exponent));
}

std::string UnitOfLabel(std::string_view label)
{
    while (!label.empty() && label.back() == ' ')
        label.remove_suffix(1);
    const size_t open = label.rfind('(');
    if (label.empty() || label.back() != ')' || open == std::string_view::npos)
        return {};
    // Leaves out both brackets: in "X Stress (MPa)" the bracket opens at 9 of 14 characters, so 14
    // - 9 - 2 = 3 remain.
    return std::string(label.substr(open + 1, label.size() - open - 2));
}

std::string StringFormatExpOrFixed(double value, const char* format, int decimals)
{
    const std::string text = FormatDouble(format, value);
    const size_t e = text.find('e');
    const int exponent = orbisk::LeadingInt(e == std::string::npos ? std::string_view(text)
                                                                   : std::string_view(text).substr(e + 1));
    // The exponent is that of the rounded text: 999.9 with "%3.2e" is 1.00e+03 and keeps the
    // exponent form.
    if (exponent >= -2 && exponent <= 2)
        return StringFromDoubleFixed(value, decimals);
    return text;
}

std::string TestNameFromPath(std::string_view path)
{
    const size_t slash = path.find_last_of("\\/");
    if (slash != std::string_view::npos)
        path.remove_prefix(slash + 1);
    // Removes the ending wherever it occurs in the name, so a doubled one goes too.
    return ReplaceAll(path, ".tst", "");
}

std::string ChannelNameToLabel(std::string_view name)
{
    std::string label(name);
    const size_t underscore = label.rfind('_');
    if (underscore == std::string::npos)
        return label;
    // The last underscore separates name and unit. "Tip_Displacement_um" becomes
    // "Tip_Displacement(um)", then "(µm)" with a blank before it, and last the remaining
    // underscore turns into a blank.
    label[underscore] = '(';
    label += ')';
    // Searching from the bracket on leaves a 'u' in the name itself alone.
    const size_t u = label.find('u', underscore);
    if (u != std::string::npos)
        label.replace(u, 1, "µ");
    if (underscore > 0 && label[underscore - 1] != ' ')
        label.insert(underscore, 1, ' ');
    const size_t last = label.rfind('_');
    if (last != std::string::npos)
        label[last] = ' ';
    return label;
}

std::string ReplaceAll(std::string_view text, std::string_view pattern, std::string_view replacement)
{
    // An empty pattern would be found again at the same place each time and the loop would never
    // end.
    if (pattern.empty())
        return {};
    std::string result;
    size_t from = 0;
    for (size_t at = text.find(pattern); at != std::string_view::npos; at = text.find(pattern, from)) {
        result.append(text.substr(from, at - from));
        result.append(replacement);
        // Continues behind the match in the source text, which is why a replacement that holds the
        // pattern cannot loop.
        from = at + pattern.size();
    }
    result.append(text.substr(from));
    return result;
}

std::vector<std::string> SplitString(std::string_view text, char separator)
{
    std::vector<std::string> pieces;
    size_t from = 0;
    for (size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, from)) {
        pieces.emplace_back(text.substr(from, at - from));
        from = at + 1;
    }
    // The rest is added even when empty, so an empty text gives one empty piece.
    pieces.emplace_back(text.substr(from));
    return pieces;
}

} // namespace quenmark
