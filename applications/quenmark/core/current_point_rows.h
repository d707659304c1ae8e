#pragma once

#include "quenmark/core/data_column_info.h"

#include <map>
#include <span>
#include <string>
#include <vector>

namespace quenmark {

// The current-point table without its grid: one row per data channel (not the
// repeat, set name and cycle columns, nor unknown ones) with the channel's value
// at the current data point. Rows only grow: channels added later (derived
// stress and strain) get rows, none is ever removed.
class CurrentPointRows
{
public:
    // Appends a row for every channel that has none yet, in label order.
    void BuildRows(const std::map<std::string, DataColumnInfo>& channels);
    // The values of a data row by the number rule (NumberText); an empty row changes nothing.
    void ShowRow(const std::map<std::string, DataColumnInfo>& channels, std::span<const double> values);

    const std::vector<std::string>& GetNames() const { return m_Names; }
    const std::vector<std::string>& GetValues() const { return m_Values; }

    // Whether a channel of that kind has a row.
    static bool IsShownKind(int kind);

private:
    std::vector<std::string> m_Names;
    std::vector<std::string> m_Values;
};

} // namespace quenmark
