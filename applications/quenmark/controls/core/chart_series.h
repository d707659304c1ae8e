#pragma once

#include "quenmark/controls/core/chart_mouse_listener.h"
#include "quenmark/controls/core/chart_types.h"
#include "quenmark/controls/core/colour.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quenmark {

class ChartModelV2;
class CChartAxisV2;

// One point of a series; `data` has no use here and stays 0.
struct SChartXYPointV2
{
    double x = 0;
    double y = 0;
    int32_t data = 0;
};

// Point orderings of a series.
constexpr int kNoOrdering = 0;
constexpr int kOrderByX = 1;
constexpr int kOrderByY = 2;

// A series of a chart: its name, colour and axes, and what the axes ask of it
// (its extremes, the extremes of its visible points). Only the chart creates
// and destroys series; a series leaves its axes' lists when it goes.
class CChartSerieV2
{
public:
    explicit CChartSerieV2(ChartModelV2* parent);
    virtual ~CChartSerieV2();
    CChartSerieV2(const CChartSerieV2&) = delete;
    CChartSerieV2& operator=(const CChartSerieV2&) = delete;

    unsigned GetSerieId() const { return m_Id; }
    void SetName(const std::string& name);
    const std::string& GetName() const { return m_Name; }
    void SetColor(ColorRef colour);
    ColorRef GetColor() const { return m_Colour; }
    void SetVisible(bool visible);
    bool IsVisible() const { return m_Visible; }
    // A shadow: the line drawn once more first, `depth` pixels right and down.
    void SetShadow(bool shadow);
    bool GetShadow() const { return m_Shadow; }
    void SetShadowColor(ColorRef colour);
    ColorRef GetShadowColor() const { return m_ShadowColour; }
    void SetShadowDepth(int depth);
    int GetShadowDepth() const { return m_ShadowDepth; }

    // The chart gives every series its axes and plotting rectangle.
    void SetAxes(CChartAxisV2* horizontal, CChartAxisV2* vertical);
    CChartAxisV2* GetHorizontalAxis() const { return m_HorizontalAxis; }
    CChartAxisV2* GetVerticalAxis() const { return m_VerticalAxis; }
    void SetPlottingRect(const ChartRect& rect) { m_PlottingRect = rect; }
    const ChartRect& GetPlottingRect() const { return m_PlottingRect; }

    virtual size_t GetPointsCount() const = 0;
    virtual ChartPoint GetPointScreenCoord(size_t index) const = 0;
    // False for a hidden or empty series.
    virtual bool GetSerieXMinMax(double& minimum, double& maximum) const = 0;
    virtual bool GetSerieYMinMax(double& minimum, double& maximum) const = 0;
    // The extremes of the points visible along the other axis.
    virtual bool GetVisibleXMinMax(double& minimum, double& maximum) const = 0;
    virtual bool GetVisibleYMinMax(double& minimum, double& maximum) const = 0;
    // Recomputes the automatic ranges of both axes; redraws when `refresh`.
    void RefreshAutoAxes(bool refresh);
    ChartPoint ValueToScreen(double x, double y) const;

    // Whether a screen point lies on the drawn series; the index of the point
    // hit, -1 between points.
    virtual bool IsPointOnSerie(ChartPoint point, int& index) const = 0;
    // Passes a mouse event (ChartMouseEvent) that hits the series to its
    // listener; true when it did, which ends the chart's offering.
    bool OnMouseEvent(int event, ChartPoint point);

    // Not owned: the owner of the chart keeps it alive.
    CChartSeriesMouseListenerV2* m_MouseListener = nullptr;
    bool m_NotifyClicks = true;
    bool m_NotifyMoves = false;

protected:
    void Refresh() const;

    ChartModelV2* m_Parent;
    CChartAxisV2* m_HorizontalAxis = nullptr;
    CChartAxisV2* m_VerticalAxis = nullptr;
    std::string m_Name;
    bool m_Visible = true;
    bool m_Shadow = false;
    ColorRef m_Colour = 0;
    ColorRef m_ShadowColour = Rgb(150, 150, 150);
    int m_ShadowDepth = 2;
    ChartRect m_PlottingRect;
    unsigned m_Id;
};

// A series of x/y points kept in order along one coordinate, so the part that is
// visible is found by binary search.
class CChartXYSerieV2 : public CChartSerieV2
{
public:
    explicit CChartXYSerieV2(ChartModelV2* parent) : CChartSerieV2(parent) {}

    // Replaces every point and fits the automatic axes.
    void SetPoints(const double* x, const double* y, size_t count);
    void SetPoints(const std::vector<double>& x, const std::vector<double>& y);
    const std::vector<SChartXYPointV2>& GetPoints() const { return m_Points; }
    void SetSeriesOrdering(int ordering);
    int GetSeriesOrdering() const { return m_Ordering; }

    size_t GetPointsCount() const override { return m_Points.size(); }
    ChartPoint GetPointScreenCoord(size_t index) const override;
    bool GetSerieXMinMax(double& minimum, double& maximum) const override;
    bool GetSerieYMinMax(double& minimum, double& maximum) const override;
    bool GetVisibleXMinMax(double& minimum, double& maximum) const override;
    bool GetVisibleYMinMax(double& minimum, double& maximum) const override;
    // The points within the ordered axis's range; false without points.
    bool GetVisiblePoints(size_t& first, size_t& last) const;
    // An index next to `value` on the ordered coordinate.
    size_t BinarySearch(double value, size_t low, size_t high) const;
    // The point a drawing ended with: an incremental drawing goes on from it.
    size_t GetLastDrawnIndex() const { return m_LastDrawn; }
    // The control points of the cubic Bezier curves through the knots, one
    // pair per segment, for one coordinate.
    static void GetBezierControlPoints(const std::vector<double>& knots, std::vector<double>& first,
                                       std::vector<double>& second);

protected:
    // The visible points widened by one on each side, so a line reaches the
    // edge of the plotting rectangle; false when that leaves fewer than two.
    bool GetDrawRange(size_t& first, size_t& last) const;

    size_t m_LastDrawn = 0;

private:
    double Key(size_t index) const;
    // Where the visible points start along the ordered coordinate.
    size_t FirstVisible(double minimum) const;
    void Sort();

    std::vector<SChartXYPointV2> m_Points;
    int m_Ordering = kOrderByX;
    double m_XMin = 0;
    double m_XMax = 0;
    double m_YMin = 0;
    double m_YMax = 0;
};

// What one drawing of a line series draws, in screen pixels: the shadow
// (empty without one) before the line. A smooth line is a chain of cubic
// Bezier curves (a knot, its two control points, the next knot ... the last
// knot), a straight one a polyline.
struct LineSeriesDrawing
{
    std::vector<ChartPoint> shadow;
    std::vector<ChartPoint> line;
    bool bezier = false;
};

// A solid polyline with each run of consecutive points in one pixel column
// cut to at most five that stroke the same pixels: the run's first point, its
// extreme in the direction the line first moves, the other extreme where the
// line goes beyond its first point that way, the first extreme again where
// the line's last move in the column must go back, and the run's last point.
// Within a column every segment is vertical, so the run's strokes cover its
// span and nothing more; the kept points keep the span and the directions the
// line enters and leaves the column with, on which the joins and caps of a
// wide pen depend. A long test's line over time has hundreds of points a
// column. Consecutive points must differ.
std::vector<ChartPoint> ThinToPixelColumns(const std::vector<ChartPoint>& line);

// A series drawn as a line through its points.
class CChartLineSerieV2 final : public CChartXYSerieV2
{
public:
    explicit CChartLineSerieV2(ChartModelV2* parent) : CChartXYSerieV2(parent) {}

    void SetWidth(int width);
    int GetWidth() const { return m_PenWidth; }
    // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot.
    void SetPenStyle(int style);
    int GetPenStyle() const { return m_PenStyle; }

    // A smooth line is a Bezier curve through every point.
    void SetSmooth(bool smooth);
    bool GetSmooth() const { return m_Smooth; }

    // The screen points the line is drawn through (consecutive points on the
    // same pixel once).
    std::vector<ChartPoint> GetPolyline() const;
    // Everything a whole drawing draws: the visible points and one more each
    // side, as a polyline (a solid one thinned to its pixel columns), or the
    // whole series as a smooth curve. It ends with the last point drawn.
    LineSeriesDrawing PlanDrawAll();
    // An incremental drawing: the segments from the last point drawn to the
    // last point, then that point is the last drawn; with a shadow or a
    // smooth line a whole drawing. Nothing for a hidden series.
    LineSeriesDrawing PlanDraw();
    // The legend sample in `rect`: a line across its middle; false (nothing
    // drawn) without a name.
    bool GetLegendLine(const ChartRect& rect, ChartPoint& from, ChartPoint& to) const;
    // Whether a screen point lies within 3 pixels of the line; the index of a
    // point within 5 pixels (the later one of a segment), else -1.
    bool IsPointOnSerie(ChartPoint point, int& index) const override;
    // The indexes of the first and last point drawn.
    bool GetDrawnPoints(size_t& first, size_t& last) const { return GetDrawRange(first, last); }

private:
    LineSeriesDrawing PlanSmooth() const;
    // The screen points of the points `first` to `last`, as GetPolyline.
    std::vector<ChartPoint> Polyline(size_t first, size_t last) const;

    int m_PenWidth = 1;
    int m_PenStyle = 0;
    bool m_Smooth = false;
};

} // namespace quenmark
