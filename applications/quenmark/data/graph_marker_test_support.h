#pragma once

#include "quenmark/controls/chart_ctrl.h"
#include "quenmark/core/data_table.h"
#include "quenmark/data/data_view.h"
#include "quenmark/data/test_data_graph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace quenmark::test {

// Whether the graph draws its current-point marker on the point (x, y) of its
// channels: the pixel it is drawn at, read back in the values of the axes as
// they stand, lies within a pixel of the point on each axis.
inline ::testing::AssertionResult MarkerStandsOn(const TestDataGraph& graph, double x, double y)
{
    const CChartCtrlV2& chart = *graph.Chart();
    const std::optional<ChartPoint> pixel = chart.MarkerPixel();
    if (!pixel)
        return ::testing::AssertionFailure() << "no marker is drawn";
    const auto near = [](const CChartAxisV2& axis, int at, double value, std::string& why) {
        const double perPixel = std::abs(axis.GetMax() - axis.GetMin()) /
                                std::max(1, std::abs(axis.GetEndPos() - axis.GetStartPos()));
        const double drawn = axis.ScreenToValue(at);
        if (std::abs(drawn - value) <= 1.5 * perPixel)
            return true;
        std::ostringstream text;
        text << "drawn at " << drawn << " for " << value << " (a pixel is " << perPixel << ")";
        why = text.str();
        return false;
    };
    std::string why;
    if (!near(*chart.GetBottomAxis(), pixel->x, x, why))
        return ::testing::AssertionFailure() << "X: " << why;
    if (!near(*chart.GetLeftAxis(), pixel->y, y, why))
        return ::testing::AssertionFailure() << "Y: " << why;
    return ::testing::AssertionSuccess();
}

// Whether every graph the Data tab shows marks the row of the table at `time`
// (the first at or after it) on its own two channels.
inline ::testing::AssertionResult MarkersStandOnTheRowAt(const CDataView& view, const DataTable& table,
                                                         double time)
{
    const int row = table.FindRowAtValue(time, table.FindChannelByKind(ChannelTime).column);
    if (row < 0)
        return ::testing::AssertionFailure() << "no row at " << time << " s";
    const std::span<const double> values = table.GetRow(static_cast<size_t>(row));
    for (int i = 0; i < view.GetGraphCount(); ++i) {
        const TestDataGraph& graph = *view.Graph(i);
        const auto x = table.GetChannels().find(graph.GetXAxisName());
        const auto y = table.GetChannels().find(graph.GetYAxisName());
        if (x == table.GetChannels().end() || y == table.GetChannels().end())
            return ::testing::AssertionFailure() << "graph " << i + 1 << " names no channel";
        const ::testing::AssertionResult on =
            MarkerStandsOn(graph, values[static_cast<size_t>(x->second.column)],
                           values[static_cast<size_t>(y->second.column)]);
        if (!on)
            return ::testing::AssertionFailure() << "graph " << i + 1 << " (" << graph.GetYAxisName()
                                                 << " vs " << graph.GetXAxisName() << "): " << on.message();
    }
    return ::testing::AssertionSuccess();
}

} // namespace quenmark::test
