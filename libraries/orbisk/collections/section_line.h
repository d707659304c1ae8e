#pragma once

#include "platform/read_report.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

// Reading a test definition line by line: a key's values and a table's row are
// taken from their own line only, so a line that holds fewer values than it
// announces cannot take the words of the lines after it. What the reading
// finds is kept for the operator, each finding naming its line.
namespace orbisk {

// One line of a section, read on from its first word (already read from the
// stream). Its words never come from the next line: a missing value is an
// error naming the line, not the next line's first word.
class SectionLine
{
public:
    SectionLine(std::istream& in, std::string first, ReadReport& report);

    // The next word of the line; false at its end (the line end stays unread,
    // so that words after a key's values are read as keys, as they always were).
    bool Next(std::string& word);
    // Every word left on the line; the line end is read.
    std::vector<std::string> Rest();

    // The next word, which the line must have.
    std::string Word();
    // The next word as a number. A word that is no number of that kind, or
    // none, is an error naming the line; the value is then as the word's
    // leading number. A value that is not finite reads as 0 with a notice.
    int32_t Int();
    uint32_t Unsigned();
    double Double();
    // 0 or 1; another whole number reads as 1 with a notice.
    bool Flag();

    // The same conversions of a word of this line; `what` names the value.
    int32_t ToInt(const std::string& word, const std::string& what);
    uint32_t ToUnsigned(const std::string& word, const std::string& what);
    double ToDouble(const std::string& word, const std::string& what, bool finiteOnly = false);
    bool ToFlag(const std::string& word, const std::string& what);

    // A counted line: a count, then `perGroup` words for each of `count`
    // groups, all on this line. A count that does not match the words is an
    // error (no groups are returned); groups beyond `kept` are read past with a
    // notice.
    std::vector<std::vector<std::string>> CountedGroups(size_t perGroup, size_t kept);

    void Error(const std::string& problem);
    void Notice(const std::string& problem);
    const std::string& Text() const { return m_Text; }

private:
    std::istream& m_In;
    ReadReport& m_Report;
    std::streamoff m_At;
    std::string m_Text;
    bool m_Short = false;
};

// The text of a number as a refusal quotes it: every digit the value holds
// ("6000.5", "1e+300"), so that it reads as the file wrote it.
std::string ExactNumberText(double value);

} // namespace orbisk
