/*
 * Judges a reply by fixed ASCII ranges, so the result depends neither on the locale nor on whether
 * char is signed on the platform.
 */
#include "devices/reply_text.h"

#include <algorithm>

namespace orbisk {
namespace {

bool IsPrintable(char c)
{
    return (c >= ' ' && c <= '~') || c == '\t';
}

bool IsLetterOrDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

bool IsReadableText(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), IsPrintable) &&
           std::any_of(text.begin(), text.end(), IsLetterOrDigit);
}

} // namespace orbisk
