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

// Every magnitude a result may have keeps four significant digits; none but
// zero reads as zero.
TEST(TextHelpersTest, ResultNumbersKeepTheirDigitsAtEveryMagnitude)
{
    const struct
    {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0.00"},           {1e-7, "1.000e-07"},  {-3.2e-7, "-3.200e-07"}, {1e-6, "0.000001000"},
        {1.5e-5, "0.00001500"},  {0.0038, "0.003800"}, {-0.004, "-0.004000"},   {0.05, "0.05000"},
        {0.998348, "0.9983"},    {1.25, "1.250"},      {9.9996, "10.000"},      {12.5, "12.50"},
        {506.3, "506.30"},       {1234.5, "1234.50"},  {110000, "110000.00"},   {1e6, "1000000.00"},
        {-2.5e6, "-2500000.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResultNumberText(c.value), c.text) << c.value;
}

TEST(TextHelpersTest, UnitOfLabel)
{
    EXPECT_EQ(UnitOfLabel("X Stress (MPa)"), "MPa");
    EXPECT_EQ(UnitOfLabel("X Size (\u00b5m) "), "\u00b5m");
    EXPECT_EQ(UnitOfLabel("X Strain "), "");
    EXPECT_EQ(UnitOfLabel("(a) b"), "");
    EXPECT_EQ(UnitOfLabel(""), "");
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
