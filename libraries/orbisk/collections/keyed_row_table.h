#pragma once

#include "collections/keyword_section.h"
#include "collections/section_line.h"

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace orbisk {

// A table section whose header line names the columns by key and whose rows
// hold one value per column (the round table, the stretch instruction tables).
// `Fields` knows the keys and reads and writes one field of a row.
template <typename Row, typename Fields> class KeyedRowTable
{
public:
    static int32_t ParseKey(const std::string& key) { return Fields::ParseKey(key); }
    static std::string KeyToString(int32_t code) { return Fields::KeyToString(code); }

    // A column with a key this program does not know is read past, told in `report`.
    void ReadHeader(std::istream& in, std::string& token, ReadReport* report = nullptr)
    {
        Clear();
        ReadReport unheard;
        SectionLine line(in, token, report ? *report : unheard);
        std::vector<std::string> keys{token};
        for (std::string& word : line.Rest())
            keys.push_back(std::move(word));
        std::string unknown;
        for (const std::string& key : keys) {
            m_Columns.push_back(Fields::ParseKey(key));
            if (m_Columns.back() < 0)
                unknown += (unknown.empty() ? "" : ", ") + key;
        }
        if (!unknown.empty())
            line.Notice("the columns " + unknown + " are none this program knows; ignored");
        NextToken(in, token);
    }

    // A row is one line with a value for each column; another count is an
    // error in `report` naming the line.
    void ReadRow(std::istream& in, std::string& token, ReadReport* report = nullptr)
    {
        ReadReport unheard;
        SectionLine line(in, token, report ? *report : unheard);
        std::vector<std::string> words{token};
        for (std::string& word : line.Rest())
            words.push_back(std::move(word));
        if (words.size() != m_Columns.size())
            line.Error("the row has " + std::to_string(words.size()) + " values for the " +
                       std::to_string(m_Columns.size()) + " columns of the header");
        Row row;
        for (size_t i = 0; i < m_Columns.size() && i < words.size(); ++i)
            if (Fields::IsKnown(m_Columns[i]))
                Fields::Read(row, m_Columns[i], words[i], line);
        m_Rows.push_back(row);
        NextToken(in, token);
    }

    // Columns with an unknown key are read past and not written, so the rows
    // stay in line with the header.
    void Write(std::ostream& out) const
    {
        for (int32_t code : m_Columns)
            if (Fields::IsKnown(code))
                out << Fields::KeyToString(code) << '\t';
        out << '\n';
        for (const Row& row : m_Rows) {
            for (int32_t code : m_Columns) {
                if (!Fields::IsKnown(code))
                    continue;
                Fields::Write(out, row, code);
                out << '\t';
            }
            out << '\n';
        }
    }

    size_t GetRowCount() const { return m_Rows.size(); }

    void Clear()
    {
        m_Columns.clear();
        m_Rows.clear();
    }

    std::vector<int32_t> m_Columns;
    std::vector<Row> m_Rows;
};

} // namespace orbisk
