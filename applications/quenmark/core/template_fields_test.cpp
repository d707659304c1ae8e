/*
 * Joins texts written by TemplateField into one line and splits it again, then pins the exact
 * written form and the way unquoted lines are read.
 */
#include "quenmark/core/template_fields.h"

#include <gtest/gtest.h>

namespace quenmark {
namespace {

TEST(TemplateFieldsTest, EveryTextReadsBackAsItWasWritten)
{
    const std::vector<std::string> texts = {
        "",      "Plain",  "a,b",          "say \"hi\"",  "\"",   "\"\"", ",",         "tab\there",
        " lead", "trail ", "Dehnung 37°C", "µm, \"x\"\t", ",,\"", "a;b",  "\"quoted\""};
    // The key in front gives every text, even the empty first one, a comma before it, so the line
    // starts "KEY,,Plain".
    std::string line = "KEY";
    for (const std::string& text : texts)
        line += "," + TemplateField(text);
    std::vector<std::string> expected = {"KEY"};
    expected.insert(expected.end(), texts.begin(), texts.end());
    EXPECT_EQ(SplitTemplateLine(line), expected) << line;
}

TEST(TemplateFieldsTest, PlainTextsAreWrittenAsTheyAre)
{
    for (const char* text : {"Pre", "X Force (mN)", "Dehnung 37°C", "a;b", "in between"})
        EXPECT_EQ(TemplateField(text), text);
    EXPECT_EQ(TemplateField("a,b"), "\"a,b\"");
    EXPECT_EQ(TemplateField("say \"hi\""), "\"say \"\"hi\"\"\"");
    // CR and LF become one blank each, hence the two blanks. Such a text does not read back
    // unchanged, which is why the round trip above holds none.
    EXPECT_EQ(TemplateField("two\r\nlines"), "\"two  lines\"");
}

// Lines written before fields were quoted, and by the other platform, read as they always did.
TEST(TemplateFieldsTest, UnquotedLinesSplitAtEveryComma)
{
    const struct
    {
        const char* line;
        std::vector<std::string> fields;
    } cases[] = {
        {"AXIS,Time (S),X Force (mN)", {"AXIS", "Time (S)", "X Force (mN)"}},
        {"AXIS,a,", {"AXIS", "a", ""}},
        {"", {""}},
        {",,", {"", "", ""}},
        {"A,say \"hi\",b", {"A", "say \"hi\"", "b"}},
        {"A,\"never closed,b", {"A", "\"never closed", "b"}},
        {"A,\"closed\" after,b", {"A", "closed after", "b"}},
    };
    // A closed quote loses its marks and keeps the text after it; after an unclosed one the commas
    // still separate.
    for (const auto& c : cases)
        EXPECT_EQ(SplitTemplateLine(c.line), c.fields) << c.line;
}

} // namespace
} // namespace quenmark
