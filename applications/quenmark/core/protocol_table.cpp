/*
 * Presents a multi-set protocol as a read-only list with one row per set, plus its repeat count
 * and total time. The number of axis names decides the layout: GetColumnSpec builds titles and
 * widths for one to three axes, and FillRow writes the cells in the same order, so the two must
 * change together. ProtocolTableOfTest gathers the protocol, names and load unit masks from a
 * stored test.
 */
#include "quenmark/core/protocol_table.h"

#include "collections/collection.h"
#include "collections/multi_set_protocol.h"
#include "controls/core/report_list_model.h"
#include "platform/checked_integer.h"
#include "platform/number_text.h"
#include "quenmark/core/stored_test.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace quenmark {

namespace {

// Pads to at least two digits; longer values are not cut, so 100 stays "100".
std::string TwoDigits(long long value)
{
    return value > 9 ? std::to_string(value) : "0" + std::to_string(value);
}

// Column widths at scale 1, by the number of axes shown.
const std::vector<int>& BaseWidths(int axes)
{
    static const std::array<std::vector<int>, 3> widths = {
        std::vector<int>{105, 125, 70, 65, 70, 65, 65, 90, 65, 65},
        std::vector<int>{92, 87, 87, 59, 50, 64, 50, 49, 82, 82, 49, 49},
        std::vector<int>{90, 87, 87, 87, 55, 45, 58, 45, 45, 80, 80, 80, 49, 49},
    };
    return widths[static_cast<size_t>(axes - 1)];
}

} // namespace

// Fractions are dropped, so 3725.9 seconds show as "01:02:05". Zero and negative totals show
// "00:00:00", and hours may pass 99.
std::string ShowTotalTime(double seconds)
{
    // A total no whole number of seconds holds (a step of NaN or 1e300 seconds
    // in the stored protocol) shows no time rather than a wrong one.
    const std::optional<long long> t =
        seconds <= 0 ? 0LL : orbisk::CheckedInteger<long long>(seconds, orbisk::Rounding::Down);
    if (!t)
        return "";
    return TwoDigits(*t / 3600) + ":" + TwoDigits((*t / 60) % 60) + ":" + TwoDigits(*t % 60);
}

// Above 1.4 the display scale counts and the font flag is ignored: 1.5 gives 1.62. Up to 1.4 the
// flag alone decides, so 1.25 with normal fonts gives 1.0.
double ProtocolColumnScale(double displayScale, bool largeFonts)
{
    if (displayScale > 1.4)
        return displayScale * 1.08;
    return largeFonts ? 1.35 : 1.0;
}

ProtocolTable::ProtocolTable(const orbisk::MultiSetProtocol& protocol, std::vector<std::string> axisNames,
                             std::vector<uint16_t> loadUnitMasks)
    : m_Protocol(protocol), m_AxisNames(std::move(axisNames)), m_LoadUnitMasks(std::move(loadUnitMasks))
{
}

// Any count outside 1 to 3 becomes 0, which callers treat as nothing to lay out; this also keeps
// the index in BaseWidths valid.
int ProtocolTable::ShownAxes() const
{
    const int axes = static_cast<int>(m_AxisNames.size());
    return axes >= 1 && axes <= 3 ? axes : 0;
}

std::string ProtocolTable::GetColumnSpec(double scale) const
{
    const int axes = ShownAxes();
    if (axes == 0)
        return {};
    std::vector<std::string> titles{"Set Name"};
    // A single axis needs no prefix; names A and B give "A-Action" and "B-Action".
    const auto perAxis = [&](const std::string& what) {
        for (int a = 0; a < axes; ++a)
            titles.push_back(axes == 1 ? what : m_AxisNames[static_cast<size_t>(a)] + "-" + what);
    };
    perAxis("Action");
    for (const char* title : {"Stretch(S)", "Hold(S)", "Recover(S)", "Rest(S)", "Reps"})
        titles.emplace_back(title);
    perAxis("Preload");
    titles.emplace_back("Data(Hz)");
    titles.emplace_back("Image(Hz)");

    const std::vector<int>& widths = BaseWidths(axes);
    std::string spec;
    // Entries read "Title, width" and are joined by semicolons. Widths are truncated: 105 at scale
    // 1.35 is 141.75 and becomes 141.
    for (size_t i = 0; i < titles.size(); ++i)
        spec += (i ? ";" : "") + titles[i] + ", " + std::to_string(static_cast<int>(scale * widths[i]));
    return spec;
}

void ProtocolTable::FillList(controls::ReportListModel& list, double scale) const
{
    list.SetColumnsFromSpec(GetColumnSpec(scale));
    list.SetGridLines(true);
    list.SetCheckboxes(controls::kCheckNone);
    list.SetEditable(false);
    list.SetSortable(false);
    // The row must exist before FillRow sets its cells. Without a valid axis count rows are still
    // inserted, but stay blank.
    for (int set = 0; set < m_Protocol.GetSetCount(); ++set) {
        list.InsertRow(set, "");
        FillRow(list, set);
    }
}

void ProtocolTable::FillRow(controls::ReportListModel& list, int set) const
{
    const int axes = ShownAxes();
    if (axes == 0)
        return;
    // A running index keeps the cells aligned with the titles whatever the number of axes.
    int column = 0;
    list.SetCellText(set, column++, m_Protocol.GetSetName(set));
    for (int a = 0; a < axes; ++a)
        list.SetCellText(set, column++, m_Protocol.GetMagnitudeText(set, a));
    // Durations without trailing zeros.
    for (const double seconds : {m_Protocol.GetStretchDuration(set), m_Protocol.GetHoldTime(set),
                                 m_Protocol.GetRecoveryDuration(set), m_Protocol.GetRestTime(set)})
        list.SetCellDouble(set, column++, seconds, -1);
    list.SetCellInt(set, column++, m_Protocol.GetRepetitions(set));
    for (int a = 0; a < axes; ++a)
        list.SetCellText(set, column++, m_Protocol.GetPreloadText(set, a, PreloadDivisor(a)));
    list.SetCellText(set, column++, m_Protocol.GetDataFrequencyText(set));
    list.SetCellText(set, column, m_Protocol.GetImageFrequencyText(set));
}

// An axis without a mask leaves the preload undivided. Otherwise the first listed code whose bit
// is set wins, not the lowest: a mask with bits 3 and 5 uses code 5.
double ProtocolTable::PreloadDivisor(int axis) const
{
    if (axis < 0 || axis >= static_cast<int>(m_LoadUnitMasks.size()))
        return 1.0;
    const uint16_t mask = m_LoadUnitMasks[static_cast<size_t>(axis)];
    // The load units in the order the controller prefers them; mN without one.
    for (const int code : {2, 5, 3, 6, 7, 8, 9, 11, 12})
        if (mask & (1u << code))
            return orbisk::MultiSetProtocol::UnitScaleFactor(code);
    return orbisk::MultiSetProtocol::UnitScaleFactor(2);
}

int ProtocolTable::GetRepeatCount() const
{
    return static_cast<int>(m_Protocol.m_RepeatAll);
}

std::string ProtocolTable::GetTotalTimeText() const
{
    return ShowTotalTime(m_Protocol.GetTotalDuration());
}

std::optional<ProtocolTable> ProtocolTableOfTest(const StoredTest& test)
{
    const orbisk::Collection* collection = test.GetCollection();
    if (!collection)
        return std::nullopt;
    std::vector<std::string> names = test.GetAxisNames();
    // The axis count sets the length: missing names become empty and surplus ones are dropped. The
    // lower bound of 0 stops a negative count from turning into a huge size.
    names.resize(static_cast<size_t>(std::max(0, test.GetAxisCount())));
    std::vector<uint16_t> masks;
    // With controller type -1 the masks stay empty, so PreloadDivisor returns 1 for each axis.
    if (test.GetLocation().controllerType != -1)
        for (const orbisk::ControllerAxis& axis : test.GetLocation().axes)
            masks.push_back(axis.loadUnitMask);
    return ProtocolTable(collection->m_Protocol, std::move(names), std::move(masks));
}

} // namespace quenmark
