#pragma once

#include "collections/keyword_section.h"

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

    void ReadHeader(std::istream& in, std::string& token)
    {
        Clear();
        m_Columns = ReadColumnHeader(in, token, Fields::ParseKey);
    }

    void ReadRow(std::istream& in, std::string& token)
    {
        Row row;
        for (int32_t code : m_Columns) {
            Fields::Read(row, code, token);
            NextToken(in, token);
        }
        m_Rows.push_back(row);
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
