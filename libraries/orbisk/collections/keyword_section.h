#pragma once

#include "images/numeric_helpers.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

// The text sections of hardware files, templates and test files are read as
// whitespace-separated words passed from reader to reader in one look-ahead
// token: every reader is entered with its current word in the token and leaves
// the first word it did not consume there. These helpers are the only place
// that splits the text, so every section reads alike (CR-tolerant, whole lines,
// numbers without the locale).
namespace orbisk {

// Reads the next word into `token`. At the end of the stream the token keeps
// the last word read and false is returned.
bool NextToken(std::istream& in, std::string& token);

// A word that starts a section ("BEGIN_...").
bool IsSectionStart(const std::string& token);

// True while a section body goes on: the token is no section start and the
// stream has not ended.
bool InSection(std::istream& in, const std::string& token);

// The rest of the current line (without its line end, CR dropped), split at blanks.
std::vector<std::string> RestOfLineWords(std::istream& in);

// The settings of an entry this program does not interpret (a device, camera or
// window it has no class for): the words of the rest of its line, kept as read
// and written back unchanged.
struct KeptEntry
{
    // Reads the rest of the line and leaves the next word in `token`. Words
    // from the first section keyword on are dropped (and logged): written
    // back, such a word would open a section wherever the file is read word by word.
    void Read(std::istream& in, std::string& token);
    // One line: identifier, tab, name and the kept words, each after a tab.
    void Write(std::ostream& out, int32_t id, const std::string& name) const;

    std::vector<std::string> words;
};

// Numbers of a word in the manner of the stream's own conversion: the leading
// numeric part, 0 when there is none. Non-finite values read as 0.
int TokenInt(const std::string& token);
double TokenDouble(const std::string& token);
unsigned TokenUnsigned(const std::string& token);

// The next word converted.
int ReadIntWord(std::istream& in);
double ReadDoubleWord(std::istream& in);
bool ReadFlagWord(std::istream& in);
std::string ReadWord(std::istream& in);

// Numbers as the files carry them: general format, six significant digits.
std::string NumberText(double value);

} // namespace orbisk
