#pragma once

#include <vector>

namespace orbisk {
class CImageViewSettings;
}

namespace review {

// The part of a data sample the graph reads.
struct GraphSample
{
    double force1 = 0;
    double force2 = 0;
    double time = 0; // seconds
};

// A sample placed on the graph, in image pixels.
struct GraphPoint
{
    double x = 0;
    double y1 = 0; // first force
    double y2 = 0; // second force
};

// The small force graph drawn over a reviewed image: one or two force curves
// of a set or cycle and a marker on the sample of the image shown. Position,
// size and colours are the settings' graph fields.
class CSimpleGraph
{
public:
    CSimpleGraph() = default;
    virtual ~CSimpleGraph() = default;

    // Not owned; set by the owner before SetData and drawing.
    orbisk::CImageViewSettings* m_Settings = nullptr;

    // Places the samples (in time order) across the graph and the value range
    // of the shown curves over its height; no samples empty the graph. Samples
    // that share one time lie at the left edge, a range without extent at mid height.
    void SetData(const std::vector<GraphSample>& samples, int firstImageIndex);

    const std::vector<GraphPoint>& Points() const { return m_Points; }
    double FirstTime() const { return m_FirstTime; }
    double LastTime() const { return m_LastTime; }
    double ValueMinimum() const { return m_ValueMinimum; }
    double ValueMaximum() const { return m_ValueMaximum; }
    int FirstImageIndex() const { return m_FirstImageIndex; }
    // The point to mark; -1 or any index outside the points marks none.
    int GetMarkerIndex() const { return m_MarkerIndex; }
    void SetMarkerIndex(int index) { m_MarkerIndex = index; }

private:
    double m_FirstTime = 0;
    double m_LastTime = 0;
    double m_ValueMinimum = 0;
    double m_ValueMaximum = 0;
    std::vector<GraphPoint> m_Points;
    int m_FirstImageIndex = 0;
    int m_MarkerIndex = -1;
};

} // namespace review
