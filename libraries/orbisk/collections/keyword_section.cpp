/*
 * Splits section text into words for readers that share one look-ahead token, and turns words into
 * numbers. A read past the end leaves the token as it was and puts the stream in its fail state,
 * which is what ends a section loop. An entry that is not interpreted passes through as a list of
 * words and is written back with tabs between them.
 */
#include "collections/keyword_section.h"

#include "platform/message_log.h"
#include "platform/number_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <istream>
#include <ostream>

namespace orbisk {

bool NextToken(std::istream& in, std::string& token)
{
    std::string word;
    if (!(in >> word))
        return false;
    token = std::move(word);
    return true;
}

bool IsSectionStart(const std::string& token)
{
    return token.compare(0, 5, "BEGIN") == 0;
}

bool InSection(std::istream& in, const std::string& token)
{
    // The last word of a file without a final line break sets the end-of-file state but not the
    // fail state, so that word still counts as part of the section; the read after it fails and
    // ends the loop.
    return !IsSectionStart(token) && !in.fail();
}

std::vector<std::string> RestOfLineWords(std::istream& in)
{
    std::string line;
    std::getline(in, line);
    std::vector<std::string> words;
    std::string word;
    for (char c : line) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f') {
            if (!word.empty())
                words.push_back(std::move(word));
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    if (!word.empty())
        words.push_back(std::move(word));
    return words;
}

void KeptEntry::Read(std::istream& in, std::string& token)
{
    words = RestOfLineWords(in);
    const auto keyword = std::find_if(words.begin(), words.end(), IsSectionStart);
    if (keyword != words.end()) {
        // Logged before the erase, which invalidates the iterator the text is taken from.
        MessageLog::GetInstance()->Printf("Entry settings from \"%s\" on are not kept\n", keyword->c_str());
        words.erase(keyword, words.end());
    }
    NextToken(in, token);
}

void KeptEntry::Write(std::ostream& out, int32_t id, const std::string& name) const
{
    out << id << '\t' << name;
    for (const std::string& word : words)
        out << '\t' << word;
    out << '\n';
}

int TokenInt(const std::string& token)
{
    return LeadingInt(token);
}

double TokenDouble(const std::string& token)
{
    const double value = LeadingDouble(token);
    return std::isfinite(value) ? value : 0.0;
}

unsigned TokenUnsigned(const std::string& token)
{
    const int value = LeadingInt(token);
    // A plain cast would wrap -3 round to a value near the top of the unsigned range.
    return value < 0 ? 0u : static_cast<unsigned>(value);
}

std::string ReadWord(std::istream& in)
{
    std::string word;
    NextToken(in, word);
    return word;
}

int ReadIntWord(std::istream& in)
{
    return TokenInt(ReadWord(in));
}

double ReadDoubleWord(std::istream& in)
{
    return TokenDouble(ReadWord(in));
}

bool ReadFlagWord(std::istream& in)
{
    return TokenInt(ReadWord(in)) != 0;
}

std::string NumberText(double value)
{
    return FormatGeneral(value, 6);
}

} // namespace orbisk
