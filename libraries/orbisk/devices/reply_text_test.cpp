/*
 * Runs a table of readable and unreadable replies through IsReadableText, including empty,
 * punctuation-only and control-character cases.
 */
#include "devices/reply_text.h"

#include <gtest/gtest.h>

namespace orbisk {
namespace {

TEST(ReplyTextTest, ReadsOnlyPrintableTextWithALetterOrDigit)
{
    struct Case
    {
        std::string_view text;
        bool readable;
    };
    // The explicit length 6 keeps the characters after the embedded NUL, where a plain literal
    // would end.
    const Case cases[] = {
        {"Radds Stage", true},
        {"Rev 2.1\tSerial 0001", true},
        {"7", true},
        {"", false},
        {"???????", false},
        {" -.:", false},
        {std::string_view("Rev\0 2", 6), false},
        {"Rev \x80 2", false},
        {"Rev 2\x7f", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsReadableText(c.text), c.readable) << '"' << c.text << '"';
}

} // namespace
} // namespace orbisk
