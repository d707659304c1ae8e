/*
 * Writes text as a field that a later split keeps whole, and reads what the header's inline path
 * leaves over: quoted fields, the end of a line and the field count. CsvField quotes only when it
 * must; SplitCsvLine drives a cursor to its end and copies each view before the next call can
 * overwrite it.
 */
#include "platform/csv_fields.h"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace orbisk {

std::string CsvField(std::string_view text, char separator)
{
    // The closing '\0' ends the set for find_first_of and is not itself searched for.
    const char special[] = {separator, '"', '\r', '\n', '\0'};
    return text.find_first_of(special) == std::string_view::npos ? std::string(text) : QuotedCsvField(text);
}

std::string QuotedCsvField(std::string_view text)
{
    std::string field = "\"";
    for (char c : text) {
        if (c == '"')
            field += '"';
        field += c == '\r' || c == '\n' ? ' ' : c;
    }
    return field + '"';
}

bool CsvFieldCursor::NextQuoted(std::string_view& field)
{
    if (m_Done) {
        field = {};
        return false;
    }
    ++m_Read;
    m_Unquoted.clear();
    size_t from = 0;
    bool closed = false;
    for (size_t at = 1; at < m_Rest.size(); ++at) {
        if (m_Rest[at] != '"') {
            m_Unquoted += m_Rest[at];
        } else if (at + 1 < m_Rest.size() && m_Rest[at + 1] == '"') {
            m_Unquoted += '"';
            ++at;
        } else {
            from = at + 1;
            closed = true;
            break;
        }
    }
    // With no closing quote `from` is still 0, so the field ends at its first separator: `"open,1`
    // gives `"open`.
    const size_t end = FieldEnd(from);
    if (!closed) {
        field = Take(end); // a quote never closed is text
        return true;
    }
    // Text after the closing quote belongs to the field as well.
    m_Unquoted.append(m_Rest.substr(from, end - from));
    Take(end);
    field = m_Unquoted;
    return true;
}

size_t CsvFieldCursor::FieldCount() const
{
    if (m_Done)
        return m_Read;
    if (m_Rest.find('"') == std::string_view::npos)
        return m_Read + 1 + static_cast<size_t>(std::count(m_Rest.begin(), m_Rest.end(), m_Separator));
    // Counts on a copy, so this cursor and the view it last gave stay as they were.
    CsvFieldCursor rest(m_Rest, m_Separator);
    std::string_view field;
    while (rest.Next(field)) {
    }
    return m_Read + rest.m_Read;
}

std::vector<std::string> SplitCsvLine(std::string_view line, char separator)
{
    std::vector<std::string> fields;
    CsvFieldCursor cursor(line, separator);
    for (std::string_view field; cursor.Next(field);)
        fields.emplace_back(field);
    return fields;
}

} // namespace orbisk
