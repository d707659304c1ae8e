/*
 * Compares formatted text with exact expected strings and checks which inputs the strict and
 * lenient parsers accept. The first test reports whether printf really uses a decimal comma in
 * this run, the condition under which the others show independence from the locale.
 */
#include "platform/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>

namespace orbisk {
namespace {

TEST(NumberText, TestsRunUnderADecimalCommaLocale)
{
    // The test main switches to a decimal-comma locale where one is installed;
    // the rest of this file only proves something when it did.
    char printed[16];
    std::snprintf(printed, sizeof printed, "%.1f", 1.5);
    // Skips instead of failing, since the locale depends on the machine.
    if (std::string(printed) != "1,5")
        GTEST_SKIP() << "no decimal-comma locale installed";
    EXPECT_EQ(FormatC("%.1f", 1.5), "1.5");
}

TEST(NumberText, FormatsLikePrintfInTheCLocale)
{
    struct Case
    {
        std::string got;
        const char* expected;
    };
    const Case cases[] = {
        {FormatC("%d\t%.3f\t%g", 42, 2.5, 0.0001), "42\t2.500\t0.0001"},
        {FormatC("%f", -3.25), "-3.250000"},
        {FormatInt(-1234567890123), "-1234567890123"},
        {FormatFixed(12.5, 1), "12.5"},
        {FormatFixed(0.05, 3), "0.050"},
        {FormatFixed(-3.0, 3), "-3.000"},
        {FormatGeneral(2.5), "2.5"},
        {FormatGeneral(1e-7), "1e-07"},
        {FormatGeneral(123456789.0), "1.23457e+08"},
        {FormatGeneral(60.0), "60"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected);
}

TEST(NumberText, LongFormatsAreNotCut)
{
    // The 1001 characters of the result exceed the 256-byte buffer VFormatC tries first, so this
    // exercises its second pass.
    const std::string long_text(1000, 'x');
    EXPECT_EQ(FormatC("%s%d", long_text.c_str(), 7), long_text + "7");
}

TEST(NumberText, RoundTripsDoublesExactly)
{
    // 17 significant digits are enough to identify any double, so parsing the text must give back
    // the same value.
    for (double value : {0.1, -2.5e-300, 1.0 / 3.0, 5000.0, 123456.789, -0.0}) {
        double back = 0;
        ASSERT_TRUE(ParseDouble(FormatGeneral(value, 17), back));
        EXPECT_EQ(back, value);
    }
}

TEST(NumberText, StrictParsing)
{
    int i = -5;
    EXPECT_TRUE(ParseInt(" +12 ", i));
    EXPECT_EQ(i, 12);
    EXPECT_FALSE(ParseInt("12x", i));
    EXPECT_FALSE(ParseInt("", i));
    EXPECT_FALSE(ParseInt("1,5", i));
    // Still 12 from the first parse: the three failures in between must not write to `i`.
    EXPECT_EQ(i, 12);
    double d = 0;
    // A trailing carriage return, as left on lines ending in "\r\n", counts as a blank.
    EXPECT_TRUE(ParseDouble("2.5\r", d));
    EXPECT_EQ(d, 2.5);
    EXPECT_FALSE(ParseDouble("2,5", d));
    EXPECT_FALSE(ParseDouble("--1", d));
    int64_t big = 0;
    EXPECT_TRUE(ParseInt64("123456789012", big));
    EXPECT_EQ(big, 123456789012);
}

TEST(NumberText, LenientParsingTakesTheLeadingNumber)
{
    EXPECT_EQ(LeadingInt("  42abc"), 42);
    // Stops at the point, as an int has no fraction; nothing is rounded.
    EXPECT_EQ(LeadingInt("12.9"), 12);
    EXPECT_EQ(LeadingInt("abc"), 0);
    EXPECT_EQ(LeadingInt("+7"), 7);
    EXPECT_DOUBLE_EQ(LeadingDouble("\t-2.75mm"), -2.75);
    EXPECT_DOUBLE_EQ(LeadingDouble("1e3"), 1000.0);
    EXPECT_DOUBLE_EQ(LeadingDouble(""), 0.0);
}

} // namespace
} // namespace orbisk
