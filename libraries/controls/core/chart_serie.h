#pragma once

#include "controls/core/chart_object.h"

#include <string>
#include <vector>

namespace controls {

class ChartModel;

struct ChartValue
{
    double x = 0.0;
    double y = 0.0;

    friend bool operator==(const ChartValue&, const ChartValue&) = default;
};

struct ChartValueRange
{
    double low = 0.0;
    double high = 0.0;
};

// One series of a chart: the newest 3600 points in a ring, thinned as they
// come, and the axis ranges they drive (automatic axes grow to the data,
// scrolling axes follow the newest value).
//
// Points arrive on the collection's timer tick while the GUI thread paints:
// AddPoint, Clear, ClearToLastPoint, RefreshNewPoints and the readers below
// take the chart's lock (ChartModel::Lock) for as long as they touch the ring.
// Name, colour and pen belong to the GUI thread.
class CChartSerie : public CChartObject
{
public:
    static constexpr int kRingSize = 3600;
    enum Kind
    {
        kLine = 0,
        kPoints = 1,
    };

    virtual ~CChartSerie() = default;
    CChartSerie(const CChartSerie&) = delete;
    CChartSerie& operator=(const CChartSerie&) = delete;

    int GetKind() const { return m_Kind; }

    // Stores the point, or drops it when it lies within 1/500 of the
    // horizontal and 1/300 of the vertical range of the last one stored;
    // moves scrolling and automatic axes. Points that are not finite are
    // dropped.
    void AddPoint(double x, double y);
    void Clear();
    // Keeps only the newest point and asks the chart for a full redraw.
    void ClearToLastPoint();
    // Counts the points added since the last call as shown (the draw
    // position). True when they need a repaint: new segments (or points), or
    // a full redraw that the chart still owes.
    bool RefreshNewPoints();

    // false when the chosen axis does not exist (all four always do).
    bool SetHorizontalAxis(bool secondary);
    bool SetVerticalAxis(bool secondary);

    // The stored points, oldest first.
    std::vector<ChartValue> GetPoints() const;
    int GetCount() const;
    bool IsWrapped() const;
    int GetDrawPosition() const;

    // GUI thread: the legend sample and entry (its height; 0 without a name),
    // and every stored point as `points` gives them on the screen.
    virtual ChartSize GetLegendSize() const = 0;
    virtual int DrawLegend(ChartCanvas& canvas, const ChartFont& font, int x, int y, int width) const = 0;
    virtual void DrawAll(ChartCanvas& canvas, const std::vector<ChartPoint>& points) const = 0;

    std::string m_Name;

protected:
    CChartSerie(ChartModel& owner, int kind);

    // The points an incremental draw would add since the draw position, which
    // moves past them; under the lock.
    virtual int AdvanceDrawPosition() = 0;
    // Points after the draw position, wrapping round the ring.
    int PointsSinceDrawPosition() const;

    int m_Count = 0; // where the next point goes
    bool m_Wrapped = false;
    int m_DrawPosition = 0;

private:
    friend class ChartModel;

    // Under the chart's lock.
    int StoredCount() const { return m_Wrapped ? kRingSize : m_Count; }
    const ChartValue& Stored(int k) const; // k-th oldest
    void UpdateAutoAxes();
    std::vector<ChartPoint> ScreenPoints() const;

    ChartModel& m_Owner;
    int m_Kind;
    std::vector<ChartValue> m_Ring;
    double m_LastX = 0.0;
    double m_LastY = 0.0;
    int m_HorizontalAxis; // index of the chart's axes
    int m_VerticalAxis;
    // The data range seen while the axis was automatic; never reset, so it
    // always holds 0.
    double m_YMin = 0.0;
    double m_YMax = 0.0;
    double m_XMin = 0.0;
    double m_XMax = 0.0;
    // The range of the series' points on each automatic axis since its first
    // point, which the axis keeps inside its edges.
    ChartValueRange m_XSeen;
    ChartValueRange m_YSeen;
};

} // namespace controls
