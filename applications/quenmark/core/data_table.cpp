#include "quenmark/core/data_table.h"

#include "platform/csv_fields.h"
#include "platform/file_bytes.h"
#include "platform/kept_memory.h"
#include "platform/number_text.h"
#include "platform/text_encoding.h"
#include "platform/worker_pool.h"
#include "quenmark/core/text_helpers.h"
#include "review/folder_files.h"
#include "review/phase_timing_record.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <deque>
#include <limits>
#include <numeric>
#include <optional>
#include <span>

namespace quenmark {

namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();
// A piece of the file read on one thread: a few thousand lines.
constexpr size_t kPieceBytes = 256 * 1024;

bool IsBookkeeping(int kind)
{
    return kind == ChannelRepeat || kind == ChannelSetName || kind == ChannelCycle;
}

// What one header column is: its label and, for numeric columns, its index in a row.
struct HeaderColumn
{
    std::string label;
    int kind = -1;
    int rowIndex = -1;
    bool text = false;     // a column of words (the system time), never a fault of its own
    int slot = -1;         // of a repeat or cycle column: its place among the row's fields of that kind
    bool measured = false; // a numeric column of numbers, read into the row
};

// Lines of one kind of fault: how many, and the first of them.
struct LineFault
{
    size_t count = 0;
    std::string_view firstLine; // a view into the file's text
    std::string firstField;     // unquoted

    void Add(std::string_view line, std::string_view field = {})
    {
        if (count++ == 0) {
            firstLine = line;
            firstField.assign(field);
        }
    }
    void Merge(const LineFault& later)
    {
        if (count == 0) {
            firstLine = later.firstLine;
            firstField = later.firstField;
        }
        count += later.count;
    }
};

struct LineFaults
{
    LineFault tooLong, ragged, notNumber, absurd;
};

// The lines of a text as either platform ends them (LF or CRLF; the last line
// may lack its end), without copying.
class LineCursor
{
public:
    explicit LineCursor(std::string_view text) : m_Rest(text) {}

    bool Next(std::string_view& line)
    {
        if (m_Rest.empty())
            return false;
        const size_t end = m_Rest.find('\n');
        line = m_Rest.substr(0, end);
        m_Rest.remove_prefix(end == std::string_view::npos ? m_Rest.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        return true;
    }
    // The lines not read yet.
    std::string_view Rest() const { return m_Rest; }

private:
    std::string_view m_Rest;
};

// Rows of a piece whose bookkeeping fields (repeat, set name, cycle) all
// repeat those of the run's first row, and their set name.
struct RowRun
{
    size_t firstRow = 0; // in the piece
    // A view into the file's text, or into the piece's convertedNames for a
    // name that was not UTF-8: no string is made per row.
    std::string_view setName;
};

// What the lines of a piece of the file hold, as the header reads them:
// per row its numeric values and the fields of its repeat and cycle columns
// in column order, and the runs of rows with equal bookkeeping fields. The
// row lists are room for a row per line in the table, written by the thread
// reading the piece: the rows come first, and nothing is copied as a piece grows.
struct LineValues
{
    std::span<double> values;
    std::span<int> repeats; // repeat columns x rows
    std::span<int> cycles;  // cycle columns x rows
    std::span<int> phases;  // cycle columns x rows
    std::vector<RowRun> runs;
    size_t rows = 0;
    std::deque<std::string> convertedNames;
    LineFaults faults;

    // Empty again, its names' room kept for the next read.
    void Clear()
    {
        values = {};
        repeats = {};
        cycles = {};
        phases = {};
        runs.clear();
        rows = 0;
        convertedNames.clear();
        faults = {};
    }
};

// What a row holds: how many fields it may have (a header field that is
// empty, as the widths columns end in a separator, need not have one in a
// row), and how many numeric values, repeats and cycles it is read into.
struct RowShape
{
    size_t leastFields = 0;
    size_t mostFields = 0;
    size_t numeric = 0;
    size_t repeats = 0;
    size_t cycles = 0;
};

// A bookkeeping field of the row before, as read: a long test's rows of one
// cycle, phase and set come in runs, and a field read once serves its run.
struct RunField
{
    std::string_view text; // a view into the file's text; empty when none is kept
    int number = 0;
    int phase = review::kPhaseUnknown;
    std::string_view setName;

    // Whether `field`, a view into `line`, is the one kept. A field unquoted
    // apart from the line is never kept: its text does not outlive the row.
    bool Holds(std::string_view field) const { return !text.empty() && field == text; }
    void Keep(std::string_view field, std::string_view line)
    {
        const bool inLine = field.data() >= line.data() && field.data() < line.data() + line.size();
        text = inLine ? field : std::string_view();
    }
};

void ReadLines(std::string_view text, char separator, const std::vector<HeaderColumn>& header, RowShape shape,
               LineValues& values)
{
    std::vector<RunField> runs(header.size());
    LineCursor lines(text);
    std::string_view line;
    while (lines.Next(line)) {
        if (line.empty())
            continue;
        if (line.size() > DataTable::kLongestLine) {
            values.faults.tooLong.Add(line);
            continue;
        }
        // Every numeric column of the row is written below, a value or none.
        const size_t r = values.rows;
        double* const row = values.values.data() + r * shape.numeric;
        std::string_view setName;
        // The piece's first row starts a run, as does any whose bookkeeping fields differ from the row
        // before.
        bool startsRun = r == 0;
        orbisk::CsvFieldCursor fields(line, separator);
        for (size_t c = 0; c < header.size(); ++c) {
            const HeaderColumn& column = header[c];
            // Most are plain numbers of a measurement's size, read as their field is found.
            if (column.measured && fields.NextNumber(row[column.rowIndex], DataTable::kLargestValue))
                continue;
            std::string_view field;
            if (IsBookkeeping(column.kind)) {
                fields.Next(field);
                RunField& run = runs[c];
                if (!run.Holds(field)) {
                    startsRun = true;
                    run.Keep(field, line);
                    if (column.kind == ChannelSetName) {
                        // A name quoted or not in UTF-8 is kept apart from the file's text.
                        if (!orbisk::IsValidUtf8(field))
                            run.setName = values.convertedNames.emplace_back(orbisk::ToUtf8(field));
                        else if (!run.text.empty() || field.empty())
                            run.setName = field;
                        else
                            run.setName = values.convertedNames.emplace_back(field);
                    } else {
                        run.number = orbisk::LeadingInt(field);
                        const size_t dash =
                            column.kind == ChannelCycle ? field.find('-') : std::string_view::npos;
                        run.phase = dash == std::string_view::npos
                                        ? review::kPhaseUnknown
                                        : review::PhaseCodeFromWord(field.substr(dash + 1));
                    }
                }
                if (column.kind == ChannelRepeat) {
                    values.repeats[r * shape.repeats + static_cast<size_t>(column.slot)] = run.number;
                } else if (column.kind == ChannelCycle) {
                    values.cycles[r * shape.cycles + static_cast<size_t>(column.slot)] = run.number;
                    values.phases[r * shape.cycles + static_cast<size_t>(column.slot)] = run.phase;
                } else {
                    setName = run.setName;
                }
                // A numeric column whose label a bookkeeping column took first holds no value.
                if (column.rowIndex >= 0)
                    row[column.rowIndex] = kNoValue;
                continue;
            }
            std::optional<double> number;
            const bool present =
                column.rowIndex >= 0 && !column.text ? fields.Next(field, number) : fields.Next(field);
            if (column.rowIndex < 0)
                continue;
            // Most are plain numbers of a measurement's size: one test lets them through.
            if (number && std::fabs(*number) <= DataTable::kLargestValue) {
                row[column.rowIndex] = *number;
                continue;
            }
            double value = kNoValue;
            if (present && !field.empty()) {
                // An empty cell is a value not measured; anything else must be a number.
                value = number.value_or(kNoValue);
                if (column.text) {
                    value = orbisk::LeadingDouble(field);
                } else if ((!number && !orbisk::ParseDouble(field, value)) || !std::isfinite(value)) {
                    values.faults.notNumber.Add(line, field);
                    value = kNoValue;
                } else if (std::fabs(value) > DataTable::kLargestValue) {
                    // Kept as written, but no measurement is this large: said at open.
                    values.faults.absurd.Add(line, field);
                }
            }
            row[column.rowIndex] = value;
        }
        const size_t fieldCount = fields.FieldCount();
        if (fieldCount < shape.leastFields || fieldCount > shape.mostFields)
            values.faults.ragged.Add(line);
        if (startsRun)
            values.runs.push_back({r, setName});
        ++values.rows;
    }
}

// The text cut after line ends into pieces of about `size` bytes.
void SplitAtLines(std::string_view text, size_t size, std::vector<std::string_view>& pieces)
{
    pieces.clear();
    while (!text.empty()) {
        const size_t end = size >= text.size() ? std::string_view::npos : text.find('\n', size);
        const size_t length = end == std::string_view::npos ? text.size() : end + 1;
        pieces.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
}

// How many lines a text has: one per line end, and a last one without its end.
size_t LineCount(std::string_view text)
{
    size_t count = 0;
    for (size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n', end + 1))
        ++count;
    return count + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

// A column name as this platform writes it: the other platform's older files
// spell the system time with an underscore, which would read as a unit.
std::string ThisPlatformColumnName(std::string name)
{
    return name == "System_Time" ? "System-Time" : name;
}

// A part of a line as a finding quotes it: readable, and short even for junk.
std::string Quoted(std::string_view text)
{
    constexpr size_t kLongest = 60;
    size_t cut = std::min(text.size(), kLongest);
    // No half character at the cut.
    while (cut > 0 && cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return "\"" + orbisk::ToUtf8(text.substr(0, cut)) + (cut < text.size() ? "...\"" : "\"");
}

// The line number (from 1) of a line of `text`, a view into it.
size_t LineNumberOf(std::string_view text, std::string_view line)
{
    const size_t offset = static_cast<size_t>(line.data() - text.data());
    return static_cast<size_t>(
               std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n')) +
           1;
}

std::string Count(size_t count, const char* one, const char* many)
{
    return orbisk::FormatInt(static_cast<int64_t>(count)) + " " + (count == 1 ? one : many);
}

std::vector<std::string> FindingsOf(std::string_view text, const LineFaults& faults, size_t rows)
{
    std::vector<std::string> findings;
    const auto at = [&](const LineFault& fault) {
        return "line " + orbisk::FormatInt(static_cast<int64_t>(LineNumberOf(text, fault.firstLine)));
    };
    if (faults.tooLong.count > 0)
        findings.push_back(Count(faults.tooLong.count, "line is", "lines are") + " longer than " +
                           orbisk::FormatInt(DataTable::kLongestLine / (1024 * 1024)) +
                           " MiB and not read (the first is " + at(faults.tooLong) + ").");
    if (faults.ragged.count > 0)
        findings.push_back(Count(faults.ragged.count, "row does", "rows do") +
                           " not hold one value per column (the first is " + at(faults.ragged) + ": " +
                           Quoted(faults.ragged.firstLine) + ").");
    if (faults.notNumber.count > 0)
        findings.push_back(Count(faults.notNumber.count, "value is", "values are") +
                           " no number and read as no value (the first is " +
                           Quoted(faults.notNumber.firstField) + " in " + at(faults.notNumber) + ").");
    if (faults.absurd.count > 0)
        findings.push_back(Count(faults.absurd.count, "value is", "values are") +
                           " beyond \u00b11e15, which no " + "measurement reaches (the first is " +
                           Quoted(faults.absurd.firstField) + " in " + at(faults.absurd) + ").");
    if (rows == 0)
        findings.push_back("The table holds no data rows.");
    return findings;
}

// Numbers the rows' sets as they come. A phase that goes back within the
// same or an earlier cycle, or a new set name, starts a set; a rise of the
// repeat starts the numbering again. Summaries describe the first repeat,
// each ended set by its own number.
class SetNumbering
{
public:
    // The rows' cycles and phases, `cycleColumns` per row, and their repeats, `repeatColumns` per row.
    SetNumbering(std::span<const int> cycles, std::span<const int> phases, size_t cycleColumns,
                 std::span<const int> repeats, size_t repeatColumns, std::vector<SetSummary>& summaries)
        : m_Cycles(cycles), m_Phases(phases), m_CycleColumns(cycleColumns), m_Repeats(repeats),
          m_RepeatColumns(repeatColumns), m_Summaries(summaries)
    {
    }

    // The sets of a run of rows [first, end) whose cycles, phases, repeats
    // and name all repeat those of its first row, asked of each run in turn.
    void NumberRun(size_t first, size_t end, std::string_view setName, bool hasCycle, std::span<int> rowSets)
    {
        for (size_t row = first; row < end; ++row) {
            rowSets[row] = Next(row, setName, hasCycle);
            // Once a row leaves the numbering as it was, so do the run's rows after it.
            if (!hasCycle || KeepsTheSet(setName)) {
                std::fill(rowSets.begin() + static_cast<std::ptrdiff_t>(row + 1),
                          rowSets.begin() + static_cast<std::ptrdiff_t>(end), m_Set);
                return;
            }
        }
    }

    // The last set's summary, unless a later repeat came.
    void Finish(bool anyRow)
    {
        if (!anyRow || m_LaterRepeat)
            return;
        const int lastCycle = m_Cycles.empty() ? 0 : m_Cycles.back();
        m_Summaries.push_back(SetSummary{lastCycle, m_SetPhases, NameOf(m_Set), m_Set});
    }

private:
    // The set of a row, asked of each row in turn.
    int Next(size_t row, std::string_view setName, bool hasCycle)
    {
        if (hasCycle && !RepeatsTheRowBefore(row, setName))
            FollowPhases(row, setName);
        if (!m_CurrentName) {
            m_CurrentName = &m_Names.emplace(m_Set, setName).first->second;
            m_SeenCurrentName = {};
        }
        m_LastSet = m_Set;
        return m_Set;
    }

    // As the row's cycles and repeats, and those of the rows before, were read
    // one after another: n cycles and r repeats so far.
    void FollowPhases(size_t row, std::string_view setName)
    {
        const size_t n = (row + 1) * m_CycleColumns;
        const size_t r = (row + 1) * m_RepeatColumns;
        if (n == 0)
            return; // a cycle column whose label another kind of column took first
        bool setChange = false;
        if (n > 1) {
            if (m_Phases[n - 1] < m_Phases[n - 2] && m_Cycles[n - 1] <= m_Cycles[n - 2]) {
                ++m_Set;
                setChange = true;
            } else if (!IsCurrentName(setName)) {
                ++m_Set;
                setChange = true;
            }
            if (r > 1 && m_Repeats[r - 1] > m_Repeats[r - 2]) {
                m_Set = 1;
                setChange = true;
                m_LaterRepeat = true;
            }
        }
        if (setChange) {
            const int previousRepeat = r > 1 ? m_Repeats[r - 2] : 1;
            if (previousRepeat == 1)
                m_Summaries.push_back(SetSummary{m_Cycles[n - 2], m_SetPhases, NameOf(m_LastSet), m_LastSet});
            m_SetPhases.clear();
            m_CurrentName = nullptr;
        }
        // Rows of one phase come in runs: the set is asked once per run.
        if (m_SetPhases.empty() || *m_SetPhases.rbegin() != m_Phases[n - 1])
            m_SetPhases.insert(m_Phases[n - 1]);
    }

    // Whether the row's cycle, phase, repeat and name are those of the row
    // before, which changes nothing: most of a long test's rows are.
    bool RepeatsTheRowBefore(size_t row, std::string_view setName) const
    {
        return row > 0 && m_Cycles[row] == m_Cycles[row - 1] && m_Phases[row] == m_Phases[row - 1] &&
               (m_RepeatColumns == 0 || m_Repeats[row] == m_Repeats[row - 1]) && KeepsTheSet(setName);
    }
    // Whether a row named so whose cycle, phase and repeat are those of the row before changes nothing.
    bool KeepsTheSet(std::string_view setName) const
    {
        return m_CycleColumns == 1 && m_RepeatColumns <= 1 && IsSeenCurrentName(setName);
    }
    bool IsSeenCurrentName(std::string_view setName) const
    {
        return setName.data() != nullptr && setName.data() == m_SeenCurrentName.data() &&
               setName.size() == m_SeenCurrentName.size();
    }

    // Rows of a run share their name's text: the name is compared once per
    // run, not on each row, whose text has long left the cache by now.
    bool IsCurrentName(std::string_view setName)
    {
        if (IsSeenCurrentName(setName))
            return true;
        if ((m_CurrentName ? *m_CurrentName : NoName()) != setName)
            return false;
        m_SeenCurrentName = setName;
        return true;
    }

    static const std::string& NoName()
    {
        static const std::string none;
        return none;
    }
    const std::string& NameOf(int set) const
    {
        const auto it = m_Names.find(set);
        return it == m_Names.end() ? NoName() : it->second;
    }

    std::span<const int> m_Cycles;
    std::span<const int> m_Phases;
    size_t m_CycleColumns;
    std::span<const int> m_Repeats;
    size_t m_RepeatColumns;
    std::vector<SetSummary>& m_Summaries;
    int m_Set = 1;
    int m_LastSet = 1;
    std::map<int, std::string> m_Names;
    std::set<int> m_SetPhases;
    bool m_LaterRepeat = false;
    // The name of the set the rows are in, kept from row to row rather than
    // looked up twice on each of a long test's rows.
    const std::string* m_CurrentName = nullptr;
    // A text found equal to the current name.
    std::string_view m_SeenCurrentName;
};

} // namespace

// What reading a table works in, kept by each thread from read to read: the
// file's text, and per piece of it the room its rows' bookkeeping is read into.
struct ReadMemory
{
    // Left unset as it grows: the file's bytes are read straight into it.
    std::vector<char, orbisk::UninitializedAllocator<char>> text;
    std::vector<std::string_view> pieces;
    std::vector<size_t> firstRow;
    std::vector<LineValues> read;
};

char DataTable::SeparatorOf(const std::filesystem::path& path)
{
    return review::EqualsNoCase(path.extension().string(), ".xls") ? '\t' : ',';
}

bool DataTable::Read(const std::filesystem::path& path, const std::vector<std::string>& axisNames)
{
    const orbisk::KeptMemory<ReadMemory> memory;
    auto& text = memory->text;
    const std::optional<size_t> read = orbisk::ReadWholeFile(
        path,
        [&text](size_t size) {
            text.resize(size);
            return std::as_writable_bytes(std::span(text));
        },
        orbisk::WorkerPool::Shared(), orbisk::WorkerPool::Processors());
    if (!read)
        return false;
    text.resize(*read);
    ReadText(std::string_view(text.data(), text.size()), SeparatorOf(path), axisNames, *memory);
    return true;
}

void DataTable::ReadText(std::string_view text, char separator, const std::vector<std::string>& axisNames)
{
    ReadText(text, separator, axisNames, *orbisk::KeptMemory<ReadMemory>());
}

void DataTable::ReadText(std::string_view text, char separator, const std::vector<std::string>& axisNames,
                         ReadMemory& memory)
{
    DataTable table;
    LineCursor lines(text);
    std::string_view line;
    lines.Next(line);
    if (line.size() > kLongestLine) {
        // No column can be told from such a header: no row either.
        table.m_ReadFindings.push_back("The header line is longer than " +
                                       orbisk::FormatInt(kLongestLine / (1024 * 1024)) +
                                       " MiB: the table is not read.");
        *this = std::move(table);
        return;
    }

    std::vector<HeaderColumn> header;
    int numericCount = 0;
    bool hasCycle = false;
    RowShape shape;
    for (const std::string& written : orbisk::SplitCsvLine(orbisk::ToUtf8(line), separator)) {
        const std::string name = ThisPlatformColumnName(written);
        ++shape.mostFields;
        if (!name.empty())
            ++shape.leastFields;
        DataColumnInfo info;
        info.ParseColumnName(name, axisNames);
        HeaderColumn column{ChannelNameToLabel(name), info.kind, -1, name == "System-Time"};
        info.name = column.label;
        if (!IsBookkeeping(info.kind))
            column.rowIndex = numericCount++;
        hasCycle = hasCycle || info.kind == ChannelCycle;
        // A label seen twice keeps its first descriptor, with the later numeric column.
        const auto it = table.m_Channels.emplace(column.label, info).first;
        if (column.rowIndex >= 0)
            it->second.column = column.rowIndex;
        // The kind that rules a column is that of its label's channel.
        column.kind = it->second.kind;
        column.measured = column.rowIndex >= 0 && !column.text && !IsBookkeeping(column.kind);
        if (column.kind == ChannelRepeat)
            column.slot = static_cast<int>(shape.repeats++);
        else if (column.kind == ChannelCycle)
            column.slot = static_cast<int>(shape.cycles++);
        table.m_ColumnLabels.push_back(column.label);
        header.push_back(column);
    }

    // The lines are read side by side, a piece of the file each, and their
    // rows then taken in file order: the sets depend on the rows before.
    // What they hold goes straight to the table: each piece has room there
    // for a row per line, and the rows are closed up where lines held none.
    std::vector<std::string_view>& pieces = memory.pieces;
    SplitAtLines(lines.Rest(), kPieceBytes, pieces);
    shape.numeric = static_cast<size_t>(numericCount);
    // Counted side by side too: on one thread, counting a long test's lines
    // took half as long as reading them on all of them.
    orbisk::WorkerPool& pool = orbisk::WorkerPool::Shared();
    const int threads = orbisk::WorkerPool::Processors();
    std::vector<size_t>& firstRow = memory.firstRow;
    firstRow.assign(pieces.size() + 1, 0);
    pool.ParallelFor(pieces.size(), threads, [&](size_t i) { firstRow[i + 1] = LineCount(pieces[i]); });
    std::partial_sum(firstRow.begin(), firstRow.end(), firstRow.begin());
    const size_t lineCount = firstRow.back();
    // Left unset here: each row is set as it is read, on the thread reading it.
    table.m_Values.resize(lineCount * shape.numeric);
    table.m_RowRepeat.resize(lineCount * shape.repeats);
    table.m_RowCycle.resize(lineCount * shape.cycles);
    table.m_RowPhase.resize(lineCount * shape.cycles);
    // A piece's room in one of the row lists, `width` per row.
    const auto room = [&](auto& list, size_t i, size_t width) {
        return std::span(list).subspan(firstRow[i] * width, (firstRow[i + 1] - firstRow[i]) * width);
    };
    std::vector<LineValues>& read = memory.read;
    if (read.size() < pieces.size())
        read.resize(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        read[i].Clear();
        read[i].values = room(table.m_Values, i, shape.numeric);
        read[i].repeats = room(table.m_RowRepeat, i, shape.repeats);
        read[i].cycles = room(table.m_RowCycle, i, shape.cycles);
        read[i].phases = room(table.m_RowPhase, i, shape.cycles);
    }
    pool.ParallelFor(pieces.size(), threads,
                     [&](size_t i) { ReadLines(pieces[i], separator, header, shape, read[i]); });
    size_t rowCount = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (rowCount != firstRow[i]) {
            const auto closeUp = [&](auto& list, auto piece, size_t width) {
                const auto rows = piece.first(read[i].rows * width);
                std::copy(rows.begin(), rows.end(),
                          list.begin() + static_cast<std::ptrdiff_t>(rowCount * width));
            };
            closeUp(table.m_Values, read[i].values, shape.numeric);
            closeUp(table.m_RowRepeat, read[i].repeats, shape.repeats);
            closeUp(table.m_RowCycle, read[i].cycles, shape.cycles);
            closeUp(table.m_RowPhase, read[i].phases, shape.cycles);
        }
        rowCount += read[i].rows;
    }
    table.m_Values.resize(rowCount * shape.numeric);
    table.m_RowRepeat.resize(rowCount * shape.repeats);
    table.m_RowCycle.resize(rowCount * shape.cycles);
    table.m_RowPhase.resize(rowCount * shape.cycles);
    table.m_RowWidth = shape.numeric;
    table.m_RowCount = rowCount;
    if (!table.m_RowRepeat.empty())
        table.m_MaxRepeat = std::max(table.m_MaxRepeat,
                                     *std::max_element(table.m_RowRepeat.begin(), table.m_RowRepeat.end()));

    SetNumbering sets(table.m_RowCycle, table.m_RowPhase, shape.cycles, table.m_RowRepeat, shape.repeats,
                      table.m_SetSummaries);
    table.m_RowSet.resize(rowCount);
    size_t pieceRow = 0; // the table's row of the piece's first
    for (const LineValues& values : std::span(read).first(pieces.size())) {
        for (size_t k = 0; k < values.runs.size(); ++k) {
            const size_t end = k + 1 < values.runs.size() ? values.runs[k + 1].firstRow : values.rows;
            sets.NumberRun(pieceRow + values.runs[k].firstRow, pieceRow + end, values.runs[k].setName,
                           hasCycle, table.m_RowSet);
        }
        pieceRow += values.rows;
    }
    LineFaults faults;
    for (LineValues& values : std::span(read).first(pieces.size())) {
        faults.tooLong.Merge(values.faults.tooLong);
        faults.ragged.Merge(values.faults.ragged);
        faults.notNumber.Merge(values.faults.notNumber);
        faults.absurd.Merge(values.faults.absurd);
        values.Clear();
    }
    sets.Finish(table.m_RowCount != 0);
    table.m_ReadFindings = FindingsOf(text, faults, table.m_RowCount);
    *this = std::move(table);
}

DataColumnInfo DataTable::FindChannelByKind(int kind) const
{
    for (const auto& [label, info] : m_Channels) {
        if (info.kind == kind)
            return info;
    }
    return {};
}

DataColumnInfo DataTable::FindChannelByAxisKind(int axis, int kind) const
{
    for (const auto& [label, info] : m_Channels) {
        if (info.axis == axis && info.kind == kind)
            return info;
    }
    return {};
}

DataColumnInfo DataTable::FindChannelByAxisKindUnit(int axis, int kind, int unit) const
{
    for (const auto& [label, info] : m_Channels) {
        if (info.axis == axis && info.kind == kind && info.unit == unit)
            return info;
    }
    return {};
}

int DataTable::GetChannelAxisCount() const
{
    int highest = -1;
    for (const auto& [label, info] : m_Channels)
        highest = std::max(highest, info.axis);
    return highest + 1;
}

int DataTable::FindRowAtValue(double x, int column) const
{
    if (column < 0)
        return -1;
    if (static_cast<size_t>(column) >= m_RowWidth)
        return -1;
    for (size_t i = 0; i < m_RowCount; ++i) {
        if (GetRow(i)[static_cast<size_t>(column)] >= x)
            return static_cast<int>(i);
    }
    return -1;
}

int DataTable::RowCycle(size_t row) const
{
    return row < m_RowCycle.size() ? m_RowCycle[row] : 0;
}

int DataTable::RowPhase(size_t row) const
{
    return row < m_RowPhase.size() ? m_RowPhase[row] : review::kPhaseUnknown;
}

int DataTable::RowRepeat(size_t row) const
{
    return row < m_RowRepeat.size() ? m_RowRepeat[row] : 1;
}

DataTable::RowSelection::RowSelection(const ChartFilter& filter)
    : visible(filter.visible), setNumber(filter.setNumber)
{
    if (filter.phase != "All")
        phase = review::PhaseCodeFromWord(filter.phase);
    if (filter.cycle != "All")
        cycle = orbisk::LeadingInt(filter.cycle);
    if (filter.repeat != "All")
        repeat = orbisk::LeadingInt(filter.repeat);
}

bool DataTable::RowPassesFilter(size_t row, const ChartFilter& filter) const
{
    return RowPassesFilter(row, RowSelection(filter));
}

bool DataTable::RowPassesFilter(size_t row, const RowSelection& selection) const
{
    if (!selection.visible || row >= m_RowCount)
        return false;
    if (selection.setNumber != 0 && selection.setNumber != m_RowSet[row])
        return false;
    if (selection.phase && *selection.phase != RowPhase(row))
        return false;
    if (selection.cycle && *selection.cycle != RowCycle(row))
        return false;
    return !selection.repeat || *selection.repeat == RowRepeat(row);
}

std::optional<double> DataTable::GetChannelMaximum(int axis, int kind) const
{
    const DataColumnInfo channel = FindChannelByAxisKind(axis, kind);
    if (channel.column < 0)
        return std::nullopt;
    std::optional<double> maximum;
    for (size_t i = 0; i < m_RowCount; ++i) {
        const double value = GetRow(i)[static_cast<size_t>(channel.column)];
        if (std::isfinite(value) && (!maximum || value > *maximum))
            maximum = value;
    }
    return maximum;
}

bool DataTable::FilterFitsProtocol(const ChartFilter& filter) const
{
    const SetSummary* summary = nullptr;
    for (const SetSummary& s : m_SetSummaries) {
        if (filter.setNumber == 0 || s.setNumber == filter.setNumber) {
            summary = &s;
            break;
        }
    }
    if (filter.repeat != "All" && orbisk::LeadingInt(filter.repeat) > m_MaxRepeat)
        return false;
    if (summary == nullptr)
        return false;
    const bool cycleFits = filter.cycle == "All" || summary->lastCycle >= orbisk::LeadingInt(filter.cycle);
    const bool phaseFits =
        filter.phase == "All" || summary->phases.count(review::PhaseCodeFromWord(filter.phase)) > 0;
    return cycleFits && phaseFits;
}

int DataTable::DerivedColumn(int axis, int kind, int unit, const std::vector<std::string>& axisNames)
{
    const DataColumnInfo existing = FindChannelByAxisKindUnit(axis, kind, unit);
    if (existing.column >= 0)
        return existing.column;
    DataColumnInfo info;
    info.axis = axis;
    info.kind = kind;
    info.unit = unit;
    int width = 0;
    for (const auto& [label, channel] : m_Channels)
        width = std::max(width, channel.column + 1);
    if (m_RowCount != 0)
        width = std::max(width, static_cast<int>(m_RowWidth));
    info.column = width;
    info.name = info.GetLabel(axisNames);
    m_Channels[info.name] = info;
    // Every row gets the new column (and any before it that it lacks), empty.
    const size_t newWidth = static_cast<size_t>(width) + 1;
    decltype(m_Values) widened(m_RowCount * newWidth, kNoValue);
    for (size_t i = 0; i < m_RowCount; ++i)
        std::copy_n(m_Values.begin() + static_cast<std::ptrdiff_t>(i * m_RowWidth), m_RowWidth,
                    widened.begin() + static_cast<std::ptrdiff_t>(i * newWidth));
    m_Values = std::move(widened);
    m_RowWidth = newWidth;
    return info.column;
}

void DataTable::UpdateDerivedChannels(const SpecimenDimensions& dimensions,
                                      const std::vector<std::string>& axisNames)
{
    // Copies: adding a channel changes the map.
    std::vector<DataColumnInfo> sources;
    for (const auto& [label, info] : m_Channels) {
        const bool percentStrain = info.kind == ChannelMeasuredStrain && info.unit == UnitPercent;
        if (info.axis >= 0 && info.column >= 0 &&
            (info.kind == ChannelForce || info.kind == ChannelDisplacement || percentStrain))
            sources.push_back(info);
    }
    for (const DataColumnInfo& source : sources) {
        const size_t from = static_cast<size_t>(source.column);
        if (source.kind == ChannelForce) {
            const size_t to =
                static_cast<size_t>(DerivedColumn(source.axis, ChannelStress, UnitMPa, axisNames));
            const double area = dimensions.GetCrossSectionArea(source.axis);
            for (size_t i = 0; i < m_RowCount; ++i) {
                const std::span<double> row = Row(i);
                const double newtons = ForceToNewtons(row[from], source.unit);
                // No stress without an area or a known force unit: empty, never a wrong number.
                row[to] = area > 0 && source.unit >= 6 && source.unit <= 9 ? newtons / area : kNoValue;
            }
        } else if (source.kind == ChannelDisplacement) {
            const size_t to = static_cast<size_t>(DerivedColumn(source.axis, ChannelStrain, -1, axisNames));
            const double gauge =
                LengthToMillimetres(dimensions.GetGaugeLength(source.axis), dimensions.m_LengthUnit);
            const bool knownUnit = source.unit == UnitMicrometres || source.unit == UnitMillimetres;
            for (size_t i = 0; i < m_RowCount; ++i)
                Row(i)[to] = gauge > 0 && knownUnit ? LengthToMillimetres(Row(i)[from], source.unit) / gauge
                                                    : kNoValue;
        } else {
            const size_t to =
                static_cast<size_t>(DerivedColumn(source.axis, ChannelMeasuredStrain, -1, axisNames));
            for (size_t i = 0; i < m_RowCount; ++i)
                Row(i)[to] = Row(i)[from] / 100.0;
        }
    }
}

FitData DataTable::CollectFitData(const std::string& xName, const std::string& yName, double startX,
                                  double endX, const std::vector<ChartFilter>& filters) const
{
    FitData data;
    const auto xChannel = m_Channels.find(xName);
    if (xChannel == m_Channels.end()) {
        data.error = "Error X Axis can't be found";
        return data;
    }
    const auto yChannel = m_Channels.find(yName);
    if (yChannel == m_Channels.end()) {
        data.error = "Error Y Axis can't be found";
        return data;
    }
    const int xColumn = xChannel->second.column;
    const int yColumn = yChannel->second.column;
    if (xColumn < 0 || yColumn < 0)
        return data;
    const std::vector<RowSelection> selections(filters.begin(), filters.end());
    for (size_t i = 0; i < m_RowCount; ++i) {
        const double x = GetRow(i)[static_cast<size_t>(xColumn)];
        const double y = GetRow(i)[static_cast<size_t>(yColumn)];
        // Empty values (NaN) never reach a fit.
        if (!(x >= startX && x <= endX) || std::isnan(y))
            continue;
        for (const RowSelection& selection : selections) {
            if (RowPassesFilter(i, selection)) {
                data.x.push_back(x);
                data.y.push_back(y);
                break;
            }
        }
    }
    if (data.x.size() < 2) {
        data.x.clear();
        data.y.clear();
    }
    return data;
}

NearestPoint DataTable::FindNearestPoint(const std::string& xName, const std::string& yName, double x,
                                         double y, const std::vector<ChartFilter>& filters) const
{
    const auto xChannel = m_Channels.find(xName);
    const auto yChannel = m_Channels.find(yName);
    if (xChannel == m_Channels.end() || yChannel == m_Channels.end())
        return {};
    const int xColumn = xChannel->second.column;
    const int yColumn = yChannel->second.column;
    // A channel without a positive value starts the band at the smallest
    // positive width, which then widens until a row falls in it.
    const std::optional<double> largest = GetChannelMaximum(xChannel->second.axis, xChannel->second.kind);
    const double extent = largest ? std::max(*largest, DBL_MIN) : 0.0;
    NearestPoint nearest{0, 0, -1};
    if (xColumn < 0 || yColumn < 0 || !(extent > 0))
        return nearest;
    // The rows that take part, and how far the nearest of them lies from x:
    // the band only has to widen that far.
    std::vector<size_t> rows;
    double closest = std::numeric_limits<double>::infinity();
    const std::vector<RowSelection> selections(filters.begin(), filters.end());
    for (size_t i = 0; i < m_RowCount; ++i) {
        const double rowX = GetRow(i)[static_cast<size_t>(xColumn)];
        const double rowY = GetRow(i)[static_cast<size_t>(yColumn)];
        if (!std::isfinite(rowX) || !std::isfinite(rowY))
            continue;
        if (std::none_of(selections.begin(), selections.end(),
                         [this, i](const RowSelection& selection) { return RowPassesFilter(i, selection); }))
            continue;
        rows.push_back(i);
        closest = std::min(closest, std::fabs(rowX - x));
    }
    if (rows.empty())
        return nearest;
    double band = 0.01 * extent;
    while (band < closest && std::isfinite(band))
        band *= 2;
    double best = std::numeric_limits<double>::max();
    for (size_t i : rows) {
        const double rowX = GetRow(i)[static_cast<size_t>(xColumn)];
        const double rowY = GetRow(i)[static_cast<size_t>(yColumn)];
        if (rowX < x - band || rowX > x + band)
            continue;
        const double distance = std::hypot(x - rowX, y - rowY);
        if (distance < best) {
            best = distance;
            nearest = {rowX, rowY, static_cast<int32_t>(i)};
        }
    }
    return nearest;
}

int DataTable::FindBreakRow(int axis) const
{
    const int forceColumn = FindChannelByAxisKind(axis, ChannelForce).column;
    if (forceColumn < 0 || FindChannelByAxisKind(axis, ChannelDisplacement).column < 0 || m_RowCount == 0)
        return -1;
    const auto force = [this, forceColumn](size_t row) {
        return GetRow(row)[static_cast<size_t>(forceColumn)];
    };
    // The real peak: a whole-number peak is 0 below 1 in the channel's unit.
    double peak = 0;
    for (size_t i = 0; i < m_RowCount; ++i)
        peak = std::max(peak, std::fabs(force(i)));
    if (!(peak > 0))
        return -1;
    double previous = force(0);
    for (size_t i = 1; i < m_RowCount; ++i) {
        const double current = force(i);
        if (std::fabs(current) <= 0.05 * peak && std::fabs(previous) - std::fabs(current) > 0.2 * peak)
            return static_cast<int>(i) - 1;
        previous = current;
    }
    return -1;
}

} // namespace quenmark
