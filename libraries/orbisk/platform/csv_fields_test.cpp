#include "platform/csv_fields.h"

#include <gtest/gtest.h>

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
        EXPECT_EQ(SplitCsvLine("1" + sep + field + sep + "2.5", c.separator), (Fields{"1", c.name, "2.5"}))
            << c.name;
    }
}

TEST(CsvFields, ALineEndInANameBecomesABlankSoTheRowStaysOneLine)
{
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
    const std::string line = "1,\"a,b\",\"c\"\"d,e\",4";
    CsvFieldCursor cursor(line, ',');
    EXPECT_EQ(cursor.FieldCount(), 4u);
    std::string_view field;
    ASSERT_TRUE(cursor.Next(field));
    EXPECT_EQ(cursor.FieldCount(), 4u);
    ASSERT_TRUE(cursor.Next(field));
    EXPECT_EQ(field, "a,b");
    ASSERT_TRUE(cursor.Next(field));
    EXPECT_EQ(field, "c\"d,e");
    ASSERT_TRUE(cursor.Next(field));
    EXPECT_EQ(field, "4");
    EXPECT_FALSE(cursor.Next(field));
    EXPECT_EQ(cursor.FieldCount(), 4u);
}

} // namespace
} // namespace orbisk
