/*
 * Checks the numeric words of one settings entry and reports the ones it refuses. Each typed check
 * parses into a local variable and writes the caller's value only once the kind and range hold, so
 * a refused setting keeps its earlier value. Refusals meet in Refuse, which uses the stream
 * position taken by the constructor or the latest NextLine, so NextLine has to run before words of
 * a further line are checked.
 */
#include "platform/settings_numbers.h"

#include "platform/checked_integer.h"
#include "platform/message_log.h"
#include "platform/number_text.h"
#include "platform/read_report.h"
#include "platform/text_encoding.h"

#include <cmath>
#include <istream>
#include <optional>

namespace orbisk {

namespace {

std::streamoff PositionOf(std::istream& in)
{
    // tellg on a stream at its end would fail it.
    return in.rdstate() == std::ios::goodbit ? static_cast<std::streamoff>(in.tellg()) : -1;
}

std::string Quoted(const std::string& text)
{
    // Words may hold Windows-1252 bytes; converting here keeps the messages UTF-8.
    return "\"" + ToUtf8(text) + "\"";
}

} // namespace

bool ParseWholeNumber(const std::string& word, int64_t& value)
{
    if (ParseInt64(word, value))
        return true;
    double d = 0;
    // "3.0" equals its floor and passes, "2.5" does not. NaN differs from itself and is refused
    // here too.
    if (!ParseDouble(word, d) || d != std::floor(d))
        return false;
    const std::optional<int64_t> whole = CheckedInteger<int64_t>(d);
    if (!whole)
        return false;
    value = *whole;
    return true;
}

SettingsNumbers::SettingsNumbers(std::istream& in, ReadReport* findings)
    : m_In(in), m_Findings(findings), m_At(PositionOf(in))
{
}

void SettingsNumbers::NextLine()
{
    m_At = PositionOf(m_In);
}

bool SettingsNumbers::Int(const std::string& key, const std::string& word, int32_t& value, int32_t low,
                          int32_t high)
{
    int64_t read = 0;
    // The range is tested in 64 bits, before the cast: 3000000000 is refused instead of wrapping
    // to a negative int32_t.
    if (ParseWholeNumber(word, read) && read >= low && read <= high) {
        value = static_cast<int32_t>(read);
        return true;
    }
    Refuse(Quoted(key + " " + word) + ": " + Quoted(word) + " is not a whole number from " + FormatInt(low) +
           " to " + FormatInt(high));
    return false;
}

bool SettingsNumbers::Double(const std::string& key, const std::string& word, double& value, double low,
                             double high)
{
    double read = 0;
    if (ParseDouble(word, read) && std::isfinite(read) && read >= low && read <= high) {
        value = read;
        return true;
    }
    // With the default limits a range would print as two 309-digit magnitudes in exponent form, so
    // the message says only that the number is not finite.
    const bool unbounded =
        low == -std::numeric_limits<double>::max() && high == std::numeric_limits<double>::max();
    Refuse(Quoted(key + " " + word) + ": " + Quoted(word) +
           (unbounded
                ? std::string(" is not a finite number")
                : " is not a number from " + FormatGeneral(low, 17) + " to " + FormatGeneral(high, 17)));
    return false;
}

bool SettingsNumbers::Positive(const std::string& key, const std::string& word, double& value)
{
    double read = 0;
    // Infinity is above 0, so only the isfinite test keeps it out.
    if (ParseDouble(word, read) && std::isfinite(read) && read > 0) {
        value = read;
        return true;
    }
    Refuse(Quoted(key + " " + word) + ": " + Quoted(word) + " is not a number above 0");
    return false;
}

// Adds the closing full stop itself, so callers pass text without one. The position goes only to
// the findings; the log line carries the text alone.
void SettingsNumbers::Refuse(const std::string& text)
{
    if (m_Findings)
        m_Findings->Error(m_In, m_At, text + ".");
    else
        MessageLog::GetInstance()->Write("Refused: " + text + ".\n");
}

} // namespace orbisk
