/*
 * Keeps the chart-filter rows in step with two things outside them: the data table, which supplies
 * the option lists, and the colour pool, which lends the swatches. New rows start with copies of
 * the full lists, and choosing a set replaces a row's Cycle and Phase lists with narrower ones. A
 * row's swatch records the pool colour it holds, so adding, recolouring and deleting rows must
 * tell the pool as well. Methods that take a row number use the grid's numbering and check it
 * before touching the stored rows.
 */
#include "quenmark/core/chart_filter_rows.h"

#include "platform/number_text.h"
#include "quenmark/core/data_table.h"
#include "quenmark/core/series_color_pool.h"

#include <algorithm>

namespace quenmark {

std::vector<std::string> NumberOptions(int count)
{
    // "All" takes index 0, so number n stands at index n. A count of 0 leaves just "All".
    std::vector<std::string> options{"All"};
    for (int i = 1; i <= count; ++i)
        options.push_back(orbisk::FormatInt(i));
    return options;
}

const std::vector<std::string>& ChartFilterRows::Headings()
{
    static const std::vector<std::string> headings{"Visible", "Set", "Cycle",  "Phase",
                                                   "Repeat",  "Key", "Options"};
    return headings;
}

ChartFilterRows::ChartFilterRows(const DataTable& table, SeriesColorPool& pool, PhaseNameFunction phaseName)
    : m_Table(table), m_Pool(pool), m_PhaseName(std::move(phaseName))
{
    // Has to run after the initialisers, since it reads the table and calls the phase name
    // function.
    BuildOptionLists();
}

std::vector<std::string> ChartFilterRows::PhaseOptions(const std::set<int>& codes) const
{
    std::vector<std::string> options{"All"};
    // The set yields the codes in ascending order. Without a name function a code still gets an
    // entry, though a blank one.
    for (int code : codes)
        options.push_back(m_PhaseName ? m_PhaseName(code) : std::string());
    return options;
}

void ChartFilterRows::BuildOptionLists()
{
    m_SetOptions = {"All"};
    int cycles = 0;
    std::set<int> phases;
    for (const SetSummary& set : m_Table.GetSetSummaries()) {
        m_SetOptions.push_back(set.setName);
        // The longest set decides the general list: sets with 1 and 3 cycles give "All", "1", "2",
        // "3".
        cycles = std::max(cycles, set.lastCycle);
        phases.insert(set.phases.begin(), set.phases.end());
    }
    m_CycleOptions = NumberOptions(cycles);
    m_PhaseOptions = PhaseOptions(phases);
    m_RepeatOptions = NumberOptions(m_Table.GetMaxRepeat());
}

const std::vector<std::string>& ChartFilterRows::GetOptions(int column) const
{
    // Static because the caller receives a reference that must outlive the call.
    static const std::vector<std::string> none;
    switch (column) {
    case kSetColumn:
        return m_SetOptions;
    case kCycleColumn:
        return m_CycleOptions;
    case kPhaseColumn:
        return m_PhaseOptions;
    case kRepeatColumn:
        return m_RepeatOptions;
    default:
        return none;
    }
}

const std::vector<std::string>& ChartFilterRows::GetRowOptions(int row, int column) const
{
    // The reference points into the stored row, so it must not be kept across adding or deleting
    // rows.
    if (IsDataRow(row) && column == kCycleColumn)
        return At(row).cycleOptions;
    if (IsDataRow(row) && column == kPhaseColumn)
        return At(row).phaseOptions;
    return GetOptions(column);
}

bool ChartFilterRows::IsRepeatHidden() const
{
    return m_Table.GetMaxRepeat() == 1;
}

void ChartFilterRows::AddRow()
{
    Row row;
    // Swatch and line start with the same colour, so a later RefreshRowColors leaves an untouched
    // row looking as it did.
    row.swatch = m_Pool.TakeColor();
    row.filter.visible = true;
    // ChartFilter leaves the set name empty by default, unlike its other choices, so "All" is set
    // here.
    row.filter.setName = "All";
    row.filter.line = LineSettings{3, row.swatch, 0};
    row.cycleOptions = m_CycleOptions;
    row.phaseOptions = m_PhaseOptions;
    m_Rows.push_back(std::move(row));
}

void ChartFilterRows::AddFilter(const ChartFilter& filter)
{
    // The colour taken here is provisional: SetRow hands it back while recolouring and marks the
    // filter's own line colour as used.
    AddRow();
    SetRow(filter, GetRowCount() - 1);
}

void ChartFilterRows::SetRow(const ChartFilter& filter, int row)
{
    if (!IsDataRow(row))
        return;
    At(row).filter = filter;
    RefreshRowColors();
}

void ChartFilterRows::RefreshRowColors()
{
    for (Row& row : m_Rows) {
        // The old swatch is freed before it is overwritten, as it is the row's record of the
        // colour it holds.
        m_Pool.SetColorInUse(row.swatch, false);
        row.swatch = row.filter.line.colour;
        m_Pool.SetColorInUse(row.swatch, true);
    }
}

void ChartFilterRows::SetFilters(const std::vector<ChartFilter>& filters)
{
    std::set<int> all;
    for (int row = 1; row < GetRowCount(); ++row)
        all.insert(row);
    // The old rows go first so that their colours are back in the pool before the new rows take
    // any.
    DeleteRows(all);
    for (const ChartFilter& filter : filters)
        AddFilter(filter);
}

void ChartFilterRows::DeleteRows(const std::set<int>& rows)
{
    // Going from the highest number down keeps the remaining numbers valid. For {1, 2}, erasing
    // row 1 first would turn row 2 into row 1.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (!IsDataRow(*it))
            continue;
        m_Pool.SetColorInUse(At(*it).swatch, false);
        m_Rows.erase(m_Rows.begin() + (*it - 1));
    }
}

ChartFilter ChartFilterRows::GetFilter(int row) const
{
    // For a row that does not exist the caller gets a default filter, which is hidden and matches
    // any set.
    return IsDataRow(row) ? At(row).filter : ChartFilter();
}

std::vector<ChartFilter> ChartFilterRows::GetVisibleFilters() const
{
    std::vector<ChartFilter> visible;
    for (const Row& row : m_Rows)
        if (row.filter.visible)
            visible.push_back(row.filter);
    return visible;
}

int ChartFilterRows::FindFilter(const ChartFilter& filter) const
{
    for (int row = 1; row < GetRowCount(); ++row)
        if (At(row).filter.Matches(filter))
            return row;
    return -1;
}

void ChartFilterRows::SetVisible(int row, bool visible)
{
    if (IsDataRow(row))
        At(row).filter.visible = visible;
}

ColorRef ChartFilterRows::GetSwatch(int row) const
{
    return IsDataRow(row) ? At(row).swatch : 0;
}

LineSettings ChartFilterRows::GetLineSettings(int row) const
{
    return IsDataRow(row) ? At(row).filter.line : LineSettings();
}

void ChartFilterRows::SetLineSettings(int row, const LineSettings& settings)
{
    // The swatch and the pool keep the old colour until RefreshRowColors runs.
    if (IsDataRow(row))
        At(row).filter.line = settings;
}

void ChartFilterRows::SetText(int row, int column, const std::string& text)
{
    if (!IsDataRow(row))
        return;
    ChartFilter& filter = At(row).filter;
    switch (column) {
    case kSetColumn: {
        filter.setName = text;
        const auto& options = m_SetOptions;
        const auto found = std::find(options.begin(), options.end(), text);
        // The position in the list is the set number, since "All" at index 0 means any set: with
        // "All", "Pull", "Relax", the text "Relax" gives 2. Where sets share a name the first is
        // found; OnSetChosen works from the index and tells them apart.
        if (found != options.end())
            filter.setNumber = static_cast<int>(found - options.begin());
        break;
    }
    case kCycleColumn:
        filter.cycle = text;
        break;
    case kPhaseColumn:
        filter.phase = text;
        break;
    case kRepeatColumn:
        filter.repeat = text;
        break;
    default:
        break;
    }
}

std::string ChartFilterRows::GetText(int row, int column) const
{
    if (!IsDataRow(row))
        return {};
    const ChartFilter& filter = At(row).filter;
    switch (column) {
    case kSetColumn:
        return filter.setName;
    case kCycleColumn:
        return filter.cycle;
    case kPhaseColumn:
        return filter.phase;
    case kRepeatColumn:
        return filter.repeat;
    default:
        return {};
    }
}

int ChartFilterRows::OnSetChosen(int index, int row)
{
    if (!IsDataRow(row))
        return -1;
    Row& entry = At(row);
    if (index == 0) {
        entry.cycleOptions = m_CycleOptions;
        entry.phaseOptions = m_PhaseOptions;
        entry.filter.setNumber = 0;
        // Going back to "All" resets Repeat too, whereas choosing a particular set below leaves
        // Repeat as it is.
        entry.filter.setName = entry.filter.cycle = entry.filter.phase = entry.filter.repeat = "All";
        return 0;
    }
    const auto& sets = m_Table.GetSetSummaries();
    // Checked before anything is written, so a refused index leaves the row unchanged. Testing for
    // less than 1 first keeps a negative index out of the unsigned cast.
    if (index < 1 || static_cast<size_t>(index) > sets.size())
        return -1;
    const SetSummary& set = sets[static_cast<size_t>(index - 1)];
    entry.cycleOptions = NumberOptions(set.lastCycle);
    entry.phaseOptions = PhaseOptions(set.phases);
    entry.filter.setNumber = index;
    entry.filter.setName = set.setName;
    // The earlier choices may not exist in the new set, such as cycle "3" after moving to a set
    // with one cycle, so both return to "All".
    entry.filter.cycle = entry.filter.phase = "All";
    return 0;
}

std::string ChartFilterRows::ToFilterLines() const
{
    std::string lines;
    // Hidden rows are written as well, with 0 as their visible flag.
    for (const Row& row : m_Rows)
        lines += FormatFilterLine(row.filter);
    return lines;
}

} // namespace quenmark
