/*
 * Checks the writing and the reading of separated fields against each other and against fixed
 * lines. Names go through CsvField and back through SplitCsvLine; other lines are split or counted
 * directly. The last test walks the same line with three cursors in step, so that the two
 * number-reading paths are held to the fields that plain Next gives.
 */
#include "platform/csv_fields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace orbisk {
namespace {

using Fields = std::vector<std::string>;

TEST(CsvFields, NamesThatWouldSplitAColumnAreQuotedAndReadBackWhole)
{
    struct Case
    {
        const char* name;
        char separator;
        const char* written;
    };
    // The separator decides what needs quotes: `Main, 37C` is quoted in a comma file and left bare
    // in a tab file. A lone quote becomes four: one opens, two stand for the quote, one closes.
    const Case cases[] = {
        {"Main", ',', "Main"},
        {"Main, 37C", ',', "\"Main, 37C\""},
        {"Main, 37C", '\t', "Main, 37C"},
        {"Main\t37C", '\t', "\"Main\t37C\""},
        {"5\" plate", ',', "\"5\"\" plate\""},
        {"\"", ',', "\"\"\"\""},
        {",", ',', "\",\""},
        {"", ',', ""},
        {" padded ", ',', " padded "},
    };
    for (const Case& c : cases) {
        const std::string field = CsvField(c.name, c.separator);
        EXPECT_EQ(field, c.written) << c.name;
        const std::string sep(1, c.separator);
        // The name stands between two other fields, so a wrong split would change the count or
        // shift its neighbours.
        EXPECT_EQ(SplitCsvLine("1" + sep + field + sep + "2.5", c.separator), (Fields{"1", c.name, "2.5"}))
            << c.name;
    }
}

TEST(CsvFields, ALineEndInANameBecomesABlankSoTheRowStaysOneLine)
{
    // Each line-end character is replaced by itself, so `\r\n` leaves two blanks.
    EXPECT_EQ(CsvField("a\r\nb"), "\"a  b\"");
    EXPECT_EQ(CsvField("a\nb", '\t'), "\"a b\"");
}

TEST(CsvFields, LinesOfTheOtherPlatformReadAsBefore)
{
    struct Case
    {
        const char* line;
        Fields fields;
    };
    // A line has one field more than its separators: an empty line has one empty field, and
    // `a,,b,` with three commas has four.
    const Case cases[] = {
        {"", {""}},
        {"a,,b,", {"a", "", "b", ""}},
        // A quote inside a field, or one never closed, is text.
        {"5\" plate,1", {"5\" plate", "1"}},
        {"\"open,1", {"\"open", "1"}},
        // Text after a closing quote stays in the field.
        {"\"a,b\"c,1", {"a,bc", "1"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitCsvLine(c.line), c.fields) << c.line;
}

TEST(CsvFields, TheFieldCountSkipsSeparatorsInQuotes)
{
    // Five commas, two of them inside quotes: three separators are left, hence four fields.
    const std::string line = "1,\"a,b\",\"c\"\"d,e\",4";
    CsvFieldCursor cursor(line, ',');
    EXPECT_EQ(cursor.FieldCount(), 4u);
    std::string_view field;
    ASSERT_TRUE(cursor.Next(field));
    // One field read and three still ahead; counting must not move the cursor, since the next call
    // still has to give `a,b`.
    EXPECT_EQ(cursor.FieldCount(), 4u);
    ASSERT_TRUE(cursor.Next(field));
    EXPECT_EQ(field, "a,b");
    ASSERT_TRUE(cursor.Next(field));
    EXPECT_EQ(field, "c\"d,e");
    ASSERT_TRUE(cursor.Next(field));
    EXPECT_EQ(field, "4");
    EXPECT_FALSE(cursor.Next(field));
    // At the end of the line the count is just the number of fields read.
    EXPECT_EQ(cursor.FieldCount(), 4u);
}

// Reading numbers on the way gives the fields the plain cursor gives, and a
// number only for a field that is one as it stands: any other field is left
// to the caller's own reading, which trims and takes a plus.
TEST(CsvFields, NumbersReadOnTheWayKeepTheFieldsAndTakeOnlyPlainNumbers)
{
    struct Field
    {
        const char* text;
        std::optional<double> number;
    };
    struct Case
    {
        const char* line;
        char separator;
        std::vector<Field> fields;
    };
    // std::from_chars skips no blanks and takes no plus, so ` 4` and `+6` are no numbers here. A
    // number must also run up to the separator: `2,5` in a tab file stops at the comma, and `0x1`
    // stops at the x after reading 0. `1e999` is out of range for a double, but `nan` and `inf`
    // are read as values.
    const Case cases[] = {
        {"1.5,-2e3,7", ',', {{"1.5", 1.5}, {"-2e3", -2000.0}, {"7", 7.0}}},
        {"1.5\t2", '\t', {{"1.5", 1.5}, {"2", 2.0}}},
        {"1.5\t2,5", '\t', {{"1.5", 1.5}, {"2,5", std::nullopt}}},
        {",3,", ',', {{"", std::nullopt}, {"3", 3.0}, {"", std::nullopt}}},
        {" 4,5 ,+6", ',', {{" 4", std::nullopt}, {"5 ", std::nullopt}, {"+6", std::nullopt}}},
        {"\"7\",8x,0x1", ',', {{"7", std::nullopt}, {"8x", std::nullopt}, {"0x1", std::nullopt}}},
        {"1e999,nan", ',', {{"1e999", std::nullopt}, {"nan", std::numeric_limits<double>::quiet_NaN()}}},
        {"-1e15,2e15,inf",
         ',',
         {{"-1e15", -1e15}, {"2e15", 2e15}, {"inf", std::numeric_limits<double>::infinity()}}},
    };
    constexpr double kLargest = 1e15;
    for (const Case& c : cases) {
        CsvFieldCursor cursor(c.line, c.separator);
        CsvFieldCursor plain(c.line, c.separator);
        // Takes a field as a number only when it is a plain finite one within the bound; else
        // it stays for Next.
        CsvFieldCursor fast(c.line, c.separator);
        for (const Field& expected : c.fields) {
            std::string_view field;
            std::string_view plainField;
            // Starts with a value, so a field that is no number passes only if Next empties it.
            std::optional<double> number = 0.0;
            ASSERT_TRUE(cursor.Next(field, number)) << c.line;
            ASSERT_TRUE(plain.Next(plainField)) << c.line;
            EXPECT_EQ(field, plainField) << c.line;
            // A value that no case holds, to show that a refused field leaves it untouched.
            double value = -7;
            // The bound itself is still within, so -1e15 is taken and 2e15 is not. Infinity and
            // NaN fail the comparison too.
            const bool within = expected.number && std::fabs(*expected.number) <= kLargest;
            ASSERT_EQ(fast.NextNumber(value, kLargest), within) << c.line << " " << expected.text;
            if (within) {
                EXPECT_EQ(value, *expected.number) << c.line;
            } else {
                EXPECT_EQ(value, -7) << c.line;
                // The refused field must come whole from Next, which shows that NextNumber had not
                // moved the cursor.
                std::string_view fastField;
                ASSERT_TRUE(fast.Next(fastField)) << c.line;
                EXPECT_EQ(fastField, expected.text) << c.line;
            }
            EXPECT_EQ(field, expected.text) << c.line;
            ASSERT_EQ(number.has_value(), expected.number.has_value()) << c.line << " " << expected.text;
            // NaN is unequal to itself and needs a test of its own.
            if (number && std::isnan(*expected.number)) {
                EXPECT_TRUE(std::isnan(*number)) << c.line;
            } else if (number) {
                EXPECT_EQ(*number, *expected.number) << c.line;
            }
        }
        std::string_view field;
        std::optional<double> number;
        EXPECT_FALSE(cursor.Next(field, number)) << c.line;
        EXPECT_FALSE(number) << c.line;
        EXPECT_EQ(cursor.FieldCount(), c.fields.size()) << c.line;
        double value = -7;
        // The cursor's rest still holds the last field once the line is done; only its done flag
        // keeps the 7 of the first case from being read twice.
        EXPECT_FALSE(fast.NextNumber(value, kLargest)) << c.line;
        EXPECT_EQ(fast.FieldCount(), c.fields.size()) << c.line;
    }
}

} // namespace
} // namespace orbisk
