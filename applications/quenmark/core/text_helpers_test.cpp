#include "quenmark/core/text_helpers.h"

#include <gtest/gtest.h>

namespace quenmark {
namespace {

TEST(TextHelpersTest, IsNumber)
{
    const struct
    {
        const char* text;
        bool number;
    } cases[] = {{"12.5", true}, {" 12.5", true}, {"12.5 ", false}, {"12a", false}, {"", false},
                 {"1e3", true},  {"inf", true},   {"-0.5", true},   {"+2", true},   {"12,5", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsNumber(c.text), c.number) << '"' << c.text << '"';
}

TEST(TextHelpersTest, ExpOrFixedAtTheExponentBoundaries)
{
    EXPECT_EQ(StringFormatExpOrFixed(0.0123, "%3.2e", 4), "0.0123");
    EXPECT_EQ(StringFormatExpOrFixed(12345.6, "%3.2e", 4), "1.23e+04");
    EXPECT_EQ(StringFormatExpOrFixed(0.05, "%3.2e", 2), "0.05");      // e-02
    EXPECT_EQ(StringFormatExpOrFixed(0.005, "%3.2e", 2), "5.00e-03"); // e-03
    EXPECT_EQ(StringFormatExpOrFixed(500, "%3.2e", 2), "500.00");     // e+02
    EXPECT_EQ(StringFormatExpOrFixed(5000, "%3.2e", 2), "5.00e+03");  // e+03
    EXPECT_EQ(StringFromDoubleFixed(2.5, 3), "2.500");
    EXPECT_EQ(FormatDouble("%g", 0.5), "0.5");
}

TEST(TextHelpersTest, TestNameFromPath)
{
    EXPECT_EQ(TestNameFromPath("C:\\Tests\\A.tst.tst"), "A");
    EXPECT_EQ(TestNameFromPath("name.tst"), "name");
    EXPECT_EQ(TestNameFromPath("/data/tests/Run1/Run1.tst"), "Run1");
}

TEST(TextHelpersTest, ChannelNameToLabel)
{
    const struct
    {
        const char* name;
        const char* label;
    } cases[] = {
        {"Force_N", "Force (N)"},
        {"Displacement_um", "Displacement (µm)"},
        {"Tip_Displacement_um", "Tip Displacement (µm)"},
        {"X_Force_um", "X Force (µm)"},
        {"XForce_mN", "XForce (mN)"},
        {"Primary_Force_N", "Primary Force (N)"},
        {"Time", "Time"},
        {"Set Name", "Set Name"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChannelNameToLabel(c.name), c.label) << c.name;
}

TEST(TextHelpersTest, ReplaceAllAndSplit)
{
    EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(ReplaceAll("a.tst.tst", ".tst", ""), "a");
    EXPECT_EQ(ReplaceAll("abc", "", "x"), "");
    EXPECT_EQ(SplitString("a,b,", ','), (std::vector<std::string>{"a", "b", ""}));
    EXPECT_EQ(SplitString(",,", ','), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(SplitString("", ','), (std::vector<std::string>{""}));
    EXPECT_EQ(ToLower("Time (mS)"), "time (ms)");
    EXPECT_EQ(BoolToText(true), "True");
}

} // namespace
} // namespace quenmark
