/*
 * Reads the values of one settings line word by word and reports what is wrong with them, quoting
 * the line as far as it was read. Next is the base: it stops at the line's end, so a short line
 * never takes values from the following one. Word, Int, Double and the others build on it and
 * convert through the To methods, which return a value even after reporting an error. Rest and
 * CountedGroups take everything left on the line and its newline as well.
 */
#include "collections/section_line.h"

#include "collections/keyword_section.h"
#include "platform/number_text.h"
#include "platform/settings_numbers.h"
#include "platform/text_encoding.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <istream>

namespace orbisk {

namespace {

// Leaves out the newline on purpose, since skipping it would carry Next into the following line.
bool IsLineBlank(int c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The other platform's older runtime writes infinities and NaNs so.
bool IsOldNonFiniteText(const std::string& word)
{
    // The mark is searched anywhere in the word because a sign and digits come before it, as in
    // -1.#IND.
    for (const char* mark : {"#INF", "#IND", "#QNAN", "#SNAN"})
        if (word.find(mark) != std::string::npos)
            return true;
    return false;
}

// A line as a finding quotes it: readable, and short even for a line of junk.
std::string Shown(const std::string& text)
{
    // The limit counts bytes, not characters.
    constexpr size_t kLongest = 80;
    std::string shown = ToUtf8(text);
    if (shown.size() > kLongest) {
        shown.resize(kLongest);
        while (!shown.empty() && (static_cast<unsigned char>(shown.back()) & 0xC0) == 0x80)
            shown.pop_back(); // no half character
        // The loop above removed the continuation bytes, so a lead byte left at the end has lost
        // its character. A whole multibyte character that ends exactly at the cut goes too.
        if (!shown.empty() && static_cast<unsigned char>(shown.back()) >= 0xC0)
            shown.pop_back();
        shown += "...";
    }
    return "\"" + shown + "\"";
}

std::streamoff PositionOf(std::istream& in)
{
    // tellg on a stream at its end would fail it.
    return in.rdstate() == std::ios::goodbit ? static_cast<std::streamoff>(in.tellg()) : -1;
}

} // namespace

// ---------------------------------------------------------------- line

SectionLine::SectionLine(std::istream& in, std::string first, ReadReport& report)
    : m_In(in), m_Report(report), m_At(PositionOf(in)), m_Text(std::move(first))
{
}

// Returns false at the newline without consuming it, and at the end of the stream.
bool SectionLine::Next(std::string& word)
{
    while (IsLineBlank(m_In.peek()))
        m_In.get();
    const int next = m_In.peek();
    // The newline must be checked before the extraction, because >> skips it as white space and
    // would return a word of the next line.
    if (next == '\n' || next == std::char_traits<char>::eof() || !(m_In >> word))
        return false;
    // Collects the line for later messages, with any run of blanks reduced to one space.
    m_Text += ' ';
    m_Text += word;
    return true;
}

// Also consumes the newline, so the next read starts on the following line.
std::vector<std::string> SectionLine::Rest()
{
    std::vector<std::string> words;
    for (std::string word; Next(word);)
        words.push_back(word);
    if (m_In.peek() == '\n')
        m_In.get();
    return words;
}

// A missing value is reported once per line; m_Short keeps further calls quiet, and they return an
// empty word.
std::string SectionLine::Word()
{
    std::string word;
    if (!Next(word) && !m_Short) {
        m_Short = true;
        Error("the line ends before all its values");
    }
    return word;
}

int32_t SectionLine::Int()
{
    const std::string word = Word();
    // The missing word is already reported, so it becomes 0 here rather than causing a second
    // error in ToInt.
    return m_Short && word.empty() ? 0 : ToInt(word, {});
}

uint32_t SectionLine::Unsigned()
{
    const std::string word = Word();
    return m_Short && word.empty() ? 0 : ToUnsigned(word, {});
}

double SectionLine::Double()
{
    const std::string word = Word();
    return m_Short && word.empty() ? 0.0 : ToDouble(word, {});
}

bool SectionLine::Flag()
{
    const std::string word = Word();
    if (m_Short && word.empty())
        return false;
    return ToFlag(word, {});
}

// Any value but 0 is on: 2 gives true along with a notice.
bool SectionLine::ToFlag(const std::string& word, const std::string& what)
{
    const int32_t value = ToInt(word, what);
    if (value != 0 && value != 1)
        Notice((what.empty() ? "" : what + " ") + Shown(word) + " is read as 1 (on)");
    return value != 0;
}

// Parsing into 64 bits lets the range check see values beyond int32_t: 3000000000 parses, fails
// the check and is reported. The result then comes from TokenInt.
int32_t SectionLine::ToInt(const std::string& word, const std::string& what)
{
    int64_t value = 0;
    if (ParseWholeNumber(word, value) && value >= INT32_MIN && value <= INT32_MAX)
        return static_cast<int32_t>(value);
    Error((what.empty() ? "" : what + " ") + Shown(word) + " is not a whole number from " +
          FormatInt(INT32_MIN) + " to " + FormatInt(INT32_MAX));
    return TokenInt(word);
}

// A negative number such as -1 is refused instead of wrapping to a large value.
uint32_t SectionLine::ToUnsigned(const std::string& word, const std::string& what)
{
    int64_t value = 0;
    if (ParseWholeNumber(word, value) && value >= 0 && value <= UINT32_MAX)
        return static_cast<uint32_t>(value);
    Error((what.empty() ? "" : what + " ") + Shown(word) + " is not a whole number from 0 to " +
          FormatInt(UINT32_MAX));
    return TokenUnsigned(word);
}

// A finite number is returned as it is. An infinity or NaN, also in the older spelling, is a
// notice and reads as 0, unless finiteOnly makes it an error. Other text is an error, with the
// result left to TokenDouble.
double SectionLine::ToDouble(const std::string& word, const std::string& what, bool finiteOnly)
{
    const std::string named = (what.empty() ? "" : what + " ") + Shown(word);
    double value = 0;
    const bool parsed = ParseDouble(word, value);
    if (parsed && std::isfinite(value))
        return value;
    if ((parsed || IsOldNonFiniteText(word)) && !finiteOnly) {
        Notice(named + " is not a finite number and is read as 0");
        return 0.0;
    }
    Error(named + (parsed ? " is not a finite number" : " is not a number this program can read"));
    return parsed ? value : TokenDouble(word);
}

// Expects a count followed by that many groups of perGroup values, which must not be 0. With
// perGroup 2, the words 2 a b c d hold 4 values, and 4 / 2 matches the count; with kept 1 only a
// and b are returned, with a notice. A count of 0 and a reported error both give an empty result.
std::vector<std::vector<std::string>> SectionLine::CountedGroups(size_t perGroup, size_t kept)
{
    const std::vector<std::string> words = Rest();
    if (words.empty()) {
        Error("the count is missing");
        return {};
    }
    int64_t count = 0;
    if (!ParseWholeNumber(words[0], count)) {
        Error("the count " + Shown(words[0]) + " is not a whole number");
        return {};
    }
    const size_t values = words.size() - 1;
    // The sign is tested first, since the cast to unsigned would turn a negative count into a huge
    // one. The remainder test catches an incomplete last group, which the division would hide.
    if (count < 0 || values % perGroup != 0 || static_cast<uint64_t>(count) != values / perGroup) {
        Error("the count " + words[0] + " does not match the " + FormatInt(static_cast<int64_t>(values)) +
              (values == 1 ? " value" : " values") + " after it" +
              (perGroup > 1 ? " (" + FormatInt(static_cast<int64_t>(perGroup)) + " for each)" : ""));
        return {};
    }
    if (static_cast<uint64_t>(count) > kept)
        Notice("the values beyond the first " + FormatInt(static_cast<int64_t>(kept)) +
               " are ignored (this program keeps " + FormatInt(static_cast<int64_t>(kept)) + ")");
    std::vector<std::vector<std::string>> groups;
    // The 1 skips the count word: with perGroup 2, group 1 takes words 3 and 4.
    for (size_t g = 0; g < static_cast<size_t>(count) && g < kept; ++g)
        groups.emplace_back(words.begin() + 1 + static_cast<std::ptrdiff_t>(g * perGroup),
                            words.begin() + 1 + static_cast<std::ptrdiff_t>((g + 1) * perGroup));
    return groups;
}

// The position is the one taken when the line object was made, so all findings of a line share it.
void SectionLine::Error(const std::string& problem)
{
    m_Report.Error(m_In, m_At, Shown(m_Text) + ": " + problem + ".");
}

void SectionLine::Notice(const std::string& problem)
{
    m_Report.Notice(m_In, m_At, Shown(m_Text) + ": " + problem + ".");
}

// Without a given precision, to_chars writes the shortest text that reads back as the same double,
// so 0.1 stays 0.1. The fallback's 17 digits are also enough to restore any finite double.
std::string ExactNumberText(double value)
{
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : FormatGeneral(value, 17);
}

} // namespace orbisk
