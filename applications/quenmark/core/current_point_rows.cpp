/*
 * Keeps two parallel lists, channel names and value texts; BuildRows extends them and ShowRow
 * fills them from one data row. ShowRow adds no rows, so BuildRows has to run first. Both test the
 * kind, so a channel that turns into a hidden kind keeps its row and its last text.
 */
#include "quenmark/core/current_point_rows.h"

#include "quenmark/core/text_helpers.h"

#include <algorithm>
#include <cmath>

namespace quenmark {

bool CurrentPointRows::IsShownKind(int kind)
{
    return kind != ChannelRepeat && kind != ChannelSetName && kind != ChannelCycle && kind != -1;
}

void CurrentPointRows::BuildRows(const std::map<std::string, DataColumnInfo>& channels)
{
    for (const auto& [name, channel] : channels) {
        if (!IsShownKind(channel.kind) || std::find(m_Names.begin(), m_Names.end(), name) != m_Names.end())
            continue;
        m_Names.push_back(name);
        // Grows in step with m_Names, since ShowRow uses one index for both lists.
        m_Values.emplace_back();
    }
}

void CurrentPointRows::ShowRow(const std::map<std::string, DataColumnInfo>& channels,
                               std::span<const double> values)
{
    if (values.empty())
        return;
    for (size_t i = 0; i < m_Names.size(); ++i) {
        const auto channel = channels.find(m_Names[i]);
        if (channel == channels.end() || !IsShownKind(channel->second.kind))
            continue;
        const int column = channel->second.column;
        // A column outside this row leaves the previous text standing, whereas a NaN below clears
        // it.
        if (column < 0 || static_cast<size_t>(column) >= values.size())
            continue;
        const double value = values[static_cast<size_t>(column)];
        // A value the row lacks shows empty rather than "nan".
        m_Values[i] = std::isnan(value) ? std::string() : NumberText(value);
    }
}

} // namespace quenmark
