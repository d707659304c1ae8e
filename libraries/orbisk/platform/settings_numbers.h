#pragma once

#include <cstdint>
#include <iosfwd>
#include <limits>
#include <string>

// The numbers of one entry of a settings file (a device's or a camera's block
// in the hardware file): a word that is no number of its kind, or one outside
// the range its setting takes, is refused with the file, the line and the word
// as written, and the setting keeps the value it had.
namespace orbisk {

class ReadReport;

// A whole number written as such or as an integral decimal ("3", "3.0", "2e9").
bool ParseWholeNumber(const std::string& word, int64_t& value);

class SettingsNumbers
{
public:
    // The entry's line is the one `in` stands on; without findings a refusal
    // goes to the message log.
    SettingsNumbers(std::istream& in, ReadReport* findings);
    // The entry goes on on the line `in` stands on now.
    void NextLine();

    // `value` takes the word when it is a number of the kind within the range;
    // else false, the word refused and `value` as it was.
    bool Int(const std::string& key, const std::string& word, int32_t& value,
             int32_t low = std::numeric_limits<int32_t>::min(),
             int32_t high = std::numeric_limits<int32_t>::max());
    bool Double(const std::string& key, const std::string& word, double& value,
                double low = -std::numeric_limits<double>::max(),
                double high = std::numeric_limits<double>::max());
    // A number above 0 (a length, a step).
    bool Positive(const std::string& key, const std::string& word, double& value);
    // A refusal of the entry's line that is no single number's.
    void Refuse(const std::string& text);

private:
    std::istream& m_In;
    ReadReport* m_Findings;
    std::streamoff m_At;
};

} // namespace orbisk
