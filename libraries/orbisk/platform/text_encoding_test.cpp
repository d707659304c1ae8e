/*
 * Checks the conversion to UTF-8 and the validity test it relies on, with byte escapes so that the
 * expected bytes are explicit.
 */
#include "platform/text_encoding.h"

#include <gtest/gtest.h>

#include <set>

namespace orbisk {
namespace {

TEST(TextEncoding, Windows1252BecomesUtf8AndUtf8StaysAsItIs)
{
    // The literal is split after \xB0 because a hex escape takes every hex digit that follows, and
    // "C" is one.
    const std::string windows = "Dehnung 37\xB0"
                                "C \xB5m \x80 \xE4";
    const std::string utf8 = "Dehnung 37\xC2\xB0"
                             "C \xC2\xB5m \xE2\x82\xAC \xC3\xA4";
    EXPECT_EQ(ToUtf8(windows), utf8);
    EXPECT_EQ(ToUtf8(utf8), utf8);
    EXPECT_EQ(ToUtf8("Set \xCE\xB1"), "Set \xCE\xB1");
}

TEST(TextEncoding, EveryWindows1252ByteReadsAsACharacterOfItsOwn)
{
    std::set<std::string> read;
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const std::string text = std::string("a") + static_cast<char>(byte);
        // A lone high byte after "a" is never valid UTF-8, so each pass takes the converting path.
        ASSERT_FALSE(IsValidUtf8(text)) << byte;
        const std::string utf8 = ToUtf8(text);
        EXPECT_TRUE(IsValidUtf8(utf8)) << byte;
        EXPECT_EQ(utf8.rfind('a', 0), 0u) << byte;
        read.insert(utf8);
    }
    // 0x80 to 0xFF are 128 bytes; two that converted alike would leave the set smaller.
    EXPECT_EQ(read.size(), 128u);
}

TEST(TextEncoding, OnlyWellFormedUtf8IsValid)
{
    EXPECT_TRUE(IsValidUtf8("µ € \xF0\x9F\x98\x80"));
    EXPECT_FALSE(IsValidUtf8("\xC0\xB5"));         // overlong
    EXPECT_FALSE(IsValidUtf8("\xE0\x80\xB5"));     // overlong
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));     // surrogate
    EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80")); // beyond Unicode
    EXPECT_FALSE(IsValidUtf8("\xC2"));             // cut short
}

} // namespace
} // namespace orbisk
