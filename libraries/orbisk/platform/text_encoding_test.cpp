#include "platform/text_encoding.h"

#include <gtest/gtest.h>

namespace orbisk {
namespace {

TEST(TextEncoding, Windows1252BecomesUtf8AndBack)
{
    const std::string windows = "Dehnung 37\xB0"
                                "C \xB5m \x80 \xE4";
    const std::string utf8 = "Dehnung 37°C µm € ä";
    EXPECT_EQ(ToUtf8(windows), utf8);
    EXPECT_EQ(ToUtf8(utf8), utf8); // already UTF-8
    EXPECT_EQ(ToWindows1252(utf8), windows);
    EXPECT_EQ(ToWindows1252("plain"), "plain");
    // A character without a Windows-1252 byte keeps the whole text in UTF-8.
    EXPECT_EQ(ToWindows1252("σ 37°C"), "σ 37°C");
    // Text that is no UTF-8 is left as it is.
    EXPECT_EQ(ToWindows1252(windows), windows);
}

TEST(TextEncoding, EveryByteComesBackUnchanged)
{
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const std::string text = std::string("a") + static_cast<char>(byte);
        ASSERT_FALSE(IsValidUtf8(text)) << byte;
        EXPECT_EQ(ToWindows1252(ToUtf8(text)), text) << byte;
    }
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
