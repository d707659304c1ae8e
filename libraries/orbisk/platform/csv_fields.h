#pragma once

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace orbisk {

// One field of a line of a separated text file (data table, phase timing,
// exports). A text that holds the separator, a quote or a line end is written
// in quotes with its quotes doubled; any other text is written as it is, so
// that files without such names read the same on either platform. Line ends
// inside a quoted text become blanks: no row of these files spans two lines.
std::string CsvField(std::string_view text, char separator = ',');
// `text` in quotes whatever it holds, written as CsvField writes it.
std::string QuotedCsvField(std::string_view text);

// The fields of one line, left to right, one more than the separators outside
// quotes. A field that opens with a quote is read up to its closing quote
// with doubled quotes as one; a quote that is never closed is taken as text,
// as the other platform's files have them.
class CsvFieldCursor
{
public:
    CsvFieldCursor(std::string_view line, char separator) : m_Rest(line), m_Separator(separator) {}

    // False (and an empty field) once the line has no more fields. The field
    // stays valid until the next call.
    bool Next(std::string_view& field)
    {
        if (m_Done || (!m_Rest.empty() && m_Rest.front() == '"'))
            return NextQuoted(field);
        ++m_Read;
        field = Take(FieldEnd(0));
        return true;
    }
    // The same, and a field written as a plain number (no quotes, blanks or
    // sign of plus) read as one on the way, in one pass over it: `number`
    // holds it then, and is empty for any other field, which the caller
    // reads as it reads the plain Next's.
    // Both here rather than out of line: a long data table reads millions of
    // fields this way, and a call for each showed in the time it took.
    bool Next(std::string_view& field, std::optional<double>& number)
    {
        number.reset();
        if (m_Done || m_Rest.empty() || m_Rest.front() == '"')
            return Next(field);
        double value = 0;
        const char* const end = m_Rest.data() + m_Rest.size();
        const auto [stop, error] = std::from_chars(m_Rest.data(), end, value);
        if (error != std::errc() || (stop != end && *stop != m_Separator))
            return Next(field);
        ++m_Read;
        const size_t length = static_cast<size_t>(stop - m_Rest.data());
        field = m_Rest.substr(0, length);
        if (stop == end)
            m_Done = true;
        else
            m_Rest.remove_prefix(length + 1);
        number = value;
        return true;
    }
    // A field written as a plain number within ±`largest` read straight into
    // `value`, the cursor moved past it: the common field of a data table,
    // with none of a field's bookkeeping. Any other field, or none, answers
    // false and leaves the cursor (and `value`) as they were.
    bool NextNumber(double& value, double largest)
    {
        const char* const end = m_Rest.data() + m_Rest.size();
        double number = 0;
        const auto [stop, error] = std::from_chars(m_Rest.data(), end, number);
        if (m_Done || error != std::errc() || (stop != end && *stop != m_Separator) ||
            !(std::fabs(number) <= largest))
            return false;
        ++m_Read;
        if (stop == end)
            m_Done = true;
        else
            m_Rest = std::string_view(stop + 1, static_cast<size_t>(end - stop - 1));
        value = number;
        return true;
    }
    // How many fields the line has: those read and those after them.
    size_t FieldCount() const;

private:
    // Next for a quoted field, or once the line has no more.
    bool NextQuoted(std::string_view& field);
    // Where a field of the rest that goes on at `from` ends: at the next
    // separator, or at the line's end. Fields are short: a plain loop beats
    // a library search here.
    size_t FieldEnd(size_t from) const
    {
        while (from < m_Rest.size() && m_Rest[from] != m_Separator)
            ++from;
        return from;
    }
    // The rest's first `length` characters, the cursor moved past them and their separator.
    std::string_view Take(size_t length)
    {
        const std::string_view taken = m_Rest.substr(0, length);
        if (length == m_Rest.size())
            m_Done = true;
        else
            m_Rest.remove_prefix(length + 1);
        return taken;
    }

    std::string_view m_Rest;
    char m_Separator;
    bool m_Done = false;
    size_t m_Read = 0;
    std::string m_Unquoted;
};

std::vector<std::string> SplitCsvLine(std::string_view line, char separator = ',');

} // namespace orbisk
