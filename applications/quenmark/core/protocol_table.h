#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace controls {
class ReportListModel;
}
namespace orbisk {
class MultiSetProtocol;
}

namespace quenmark {

class StoredTest;

// "hh:mm:ss" of whole seconds (the fraction dropped, a negative or unknown
// time as 0); the hours may take more than two digits.
std::string ShowTotalTime(double seconds);
// The table's width scale: 1, 1.35 with large fonts, or the display's scale
// x 1.08 above a scale of 1.4.
double ProtocolColumnScale(double displayScale, bool largeFonts);

// "Review Test Protocol": the test's sets as a read-only table, a row per set,
// with the repeat count and the total time. The axes are the controller's
// (names and load-unit masks of its axis table) or, without a controller, the
// test's own names, whose preloads are shown undivided. One to three axes
// have columns; any other count none.
class ProtocolTable
{
public:
    ProtocolTable(const orbisk::MultiSetProtocol& protocol, std::vector<std::string> axisNames,
                  std::vector<uint16_t> loadUnitMasks);

    // The list's columns ("Set Name, 105;Action, 125;..."), each width times
    // `scale`; empty for an axis count other than 1 to 3.
    std::string GetColumnSpec(double scale) const;
    // The list as the dialog shows it: its columns, grid lines, no check
    // boxes, no editing or sorting, and a row per set.
    void FillList(controls::ReportListModel& list, double scale) const;
    // Row `set` of the list from the set's texts, durations and repetitions.
    void FillRow(controls::ReportListModel& list, int set) const;
    // The unit scale of the axis's load unit; 1 for an axis the controller does not list.
    double PreloadDivisor(int axis) const;
    int GetRepeatCount() const;
    std::string GetTotalTimeText() const;

private:
    int ShownAxes() const;

    const orbisk::MultiSetProtocol& m_Protocol;
    std::vector<std::string> m_AxisNames;
    std::vector<uint16_t> m_LoadUnitMasks;
};

// The table of a stored test's protocol: the axes of the controller's table
// when the test names a controller, else the test's own axes with undivided
// preloads. None without the test's collection.
std::optional<ProtocolTable> ProtocolTableOfTest(const StoredTest& test);

} // namespace quenmark
