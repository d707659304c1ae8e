/*
 * Scales force samples into the graph rectangle in image pixels. SetData drops the former points,
 * takes the time span from the first and last sample and the value range from the shown curves,
 * then places both forces of each sample. The points are computed once, so changed settings show
 * only after the next SetData. The marker index is left as it was.
 */
#include "review/simple_graph.h"

#include "display/image_view_settings.h"

#include <algorithm>

namespace review {

namespace {

struct Range
{
    double minimum = 0;
    double maximum = 0;
};

// Needs at least one sample, because the iterators are dereferenced; SetData returns early on an
// empty list.
template <class Value> Range RangeOf(const std::vector<GraphSample>& samples, Value value)
{
    const auto [low, high] = std::minmax_element(
        samples.begin(), samples.end(),
        [&value](const GraphSample& a, const GraphSample& b) { return value(a) < value(b); });
    return {value(*low), value(*high)};
}

} // namespace

void CSimpleGraph::SetData(const std::vector<GraphSample>& samples, int firstImageIndex)
{
    m_FirstImageIndex = firstImageIndex;
    m_Points.clear();
    if (samples.empty()) {
        m_FirstTime = m_LastTime = m_ValueMinimum = m_ValueMaximum = 0;
        return;
    }
    static const orbisk::CImageViewSettings kDefaults;
    const orbisk::CImageViewSettings& settings = m_Settings ? *m_Settings : kDefaults;
    m_FirstTime = samples.front().time;
    m_LastTime = samples.back().time;

    const Range first = RangeOf(samples, [](const GraphSample& s) { return s.force1; });
    const Range second = RangeOf(samples, [](const GraphSample& s) { return s.force2; });
    // With neither curve shown the range stays that of the second. Both forces are placed whatever
    // is shown, so a hidden curve may lie outside the rectangle.
    Range values = second;
    if (settings.m_GraphShowX && !settings.m_GraphShowY)
        values = first;
    else if (settings.m_GraphShowX)
        values = {std::min(first.minimum, second.minimum), std::max(first.maximum, second.maximum)};
    m_ValueMinimum = values.minimum;
    m_ValueMaximum = values.maximum;

    const double width = settings.m_GraphSizeX;
    const double height = settings.m_GraphSizeY;
    const double left = settings.m_GraphLocX;
    const double top = settings.m_GraphLocY;
    const double duration = m_LastTime - m_FirstTime;
    const double extent = m_ValueMaximum - m_ValueMinimum;
    // Larger values are drawn higher.
    const auto y = [&](double value) {
        // Pixel rows grow downward, hence the subtraction below. With range -5..10, height 100 and
        // top 400, value 0 has fraction 1/3 and lands at about 466.7.
        const double fraction = extent > 0 ? (value - m_ValueMinimum) / extent : 0.5;
        return height - fraction * height + top;
    };
    m_Points.reserve(samples.size());
    for (const GraphSample& sample : samples) {
        const double x = duration > 0 ? (sample.time - m_FirstTime) / duration * width + left : left;
        m_Points.push_back({x, y(sample.force1), y(sample.force2)});
    }
}

} // namespace review
