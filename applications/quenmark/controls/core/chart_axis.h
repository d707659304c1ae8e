#pragma once

#include "quenmark/controls/core/chart_scroll_bar.h"
#include "quenmark/controls/core/chart_types.h"
#include "quenmark/controls/core/colour.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quenmark {

class ChartModelV2;
class CChartSerieV2;

// Axis positions of a chart.
constexpr int kLeftAxis = 0;
constexpr int kBottomAxis = 1;
constexpr int kRightAxis = 2;
constexpr int kTopAxis = 3;

// The grid lines an axis draws across the plotting rectangle at its ticks.
struct CChartGridV2
{
    ColorRef colour = Rgb(128, 128, 128);
    bool visible = true;
    bool horizontal = true; // the axis is horizontal: the lines run vertically
};

// The text beside an axis.
struct CChartAxisLabelV2
{
    bool visible = true;
    ColorRef textColour = Rgb(0, 0, 0);
    ChartFontV2 font;
    std::string text;
};

// One tick of an axis as it is drawn: its mark (when it lies on the axis) and its label.
struct AxisTickDrawing
{
    double value = 0;
    int pixel = 0;
    bool markVisible = false;
    ChartPoint markFrom;
    ChartPoint markTo;
    std::string label;
    bool labelVisible = false;
    ChartRect labelRect;
};

// Everything an axis draws, in pixels: its line, ticks, grid lines and label.
struct AxisDrawing
{
    bool visible = false;
    ChartPoint lineFrom;
    ChartPoint lineTo;
    std::vector<AxisTickDrawing> ticks;
    std::vector<int> gridPositions;
    ChartRect labelRect;
    std::string labelText;
    bool labelVertical = false;
};

// The range an automatic axis shows over the extremes of its points: the
// extremes themselves, except that points which all hold one value would leave
// an axis of no span, one tick and no scale to read by: that value gets a tenth
// of itself on either side (one either side of zero) and stays in the middle.
std::pair<double, double> AutomaticRange(double minimum, double maximum);

// A numeric axis along one edge of the plotting rectangle: its range (fixed, or
// fitted to the points of its series), the mapping between values and pixels,
// the ticks and their labels, zooming and panning, and the room it takes.
class CChartAxisV2
{
public:
    CChartAxisV2();
    virtual ~CChartAxisV2();
    CChartAxisV2(const CChartAxisV2&) = delete;
    CChartAxisV2& operator=(const CChartAxisV2&) = delete;

    // The chart places an axis at one of its positions.
    void Attach(ChartModelV2* parent, int position);
    bool IsHorizontal() const { return m_Horizontal; }
    bool IsSecondary() const { return m_Secondary; }

    // ---- range ----------------------------------------------------------
    // Sets the range and the range an undone zoom returns to (taken as given).
    void SetMinMax(double minimum, double maximum);
    double GetMin() const { return m_Min; }
    double GetMax() const { return m_Max; }
    // 0 a fixed range, 1 fitted to all points of the axis's series, 2 to the
    // points visible along the other axis.
    void SetAutomaticMode(int mode);
    int GetAutomaticMode() const { return m_AutoMode; }
    void SetDiscrete(bool discrete);
    bool IsDiscrete() const { return m_Discrete; }
    void SetInverted(bool inverted);
    bool IsInverted() const { return m_Inverted; }
    void SetVisible(bool visible);
    bool IsVisible() const { return m_Visible; }

    // ---- zoom and pan -----------------------------------------------------
    // A zoom or pan range; never narrower than the minimal zoom range, and
    // nothing while zooming is off or the range is empty.
    virtual void SetZoomMinMax(double minimum, double maximum);
    // Moves the range by the values between two pixels: the curves follow the mouse.
    virtual void PanByPixels(int from, int to);
    // Back to the range the last SetMinMax or automatic fit gave; redraws.
    void UndoZoom();

    // ---- scroll bar ----------------------------------------------------------
    // One step is a tenth of the visible span; the data of the axis's series
    // is the whole range: the number of steps and the step the range starts
    // at. One step at position 1 when either span is empty.
    virtual void GetScrollbarSteps(int& steps, int& position) const;
    // Moves the range by the steps from `from` to `to` (down when `reverse`),
    // then brings every axis's bar up to date and refits the axes that follow
    // the visible points.
    virtual void ScrollBySteps(int from, int to, bool reverse);
    void SetScrollBar(std::unique_ptr<ChartAxisScrollBar> bar);
    ChartAxisScrollBar* GetScrollBar() const { return m_ScrollBar.get(); }
    // The bar's range of steps, a page of ten; vertical bars run downwards.
    void UpdateScrollBar();
    // Along the axis's edge inside the chart's plotting rectangle.
    void PositionScrollBar();
    bool m_ZoomEnabled = true;
    double m_ZoomLimit = 0.001;

    // ---- mapping -------------------------------------------------------------
    int ValueToScreen(double value) const;
    int ValueToScreenStandard(double value) const;
    virtual int ValueToScreenDiscrete(double value) const = 0;
    virtual double ScreenToValue(int pixel) const;
    // Whether the value lies on the axis; its pixel in `pixel`.
    bool IsValueOnAxis(double value, int* pixel = nullptr) const;

    // ---- ticks --------------------------------------------------------------
    virtual double GetFirstTickValue() const = 0;
    // False when there is no next tick (or it would not move on).
    virtual bool GetNextTickValue(double current, double& next) const = 0;
    virtual int GetTickPos(double value) const = 0;
    virtual std::string GetTickLabel(double value) const = 0;
    virtual void RefreshTickIncrement() = 0;
    virtual void RefreshFirstTick() = 0;
    // Automatic ticks far enough apart for their labels, as `measure` sizes
    // them, never to run into each other: a longer step where they would.
    virtual void SpaceTicksForLabels(const ChartTextMeasure& /*measure*/) {}
    bool HasAutomaticTicks() const { return m_AutoTicks; }
    // Every tick value from the first to the maximum (bounded in number).
    std::vector<double> TickValues() const;

    // ---- series --------------------------------------------------------------
    void AddSeries(CChartSerieV2* series);
    void RemoveSeries(CChartSerieV2* series);
    // False when no series reported a range (0 to 0 then).
    bool GetSeriesMinMax(double& minimum, double& maximum) const;
    void RefreshAutoAxis();

    // ---- layout and drawing ----------------------------------------------------
    // Placed by the chart against the drawing and plotting rectangles.
    void Place(const ChartRect& drawing, const ChartRect& plotting, int position);
    int GetStartPos() const { return m_StartPos; }
    int GetEndPos() const { return m_EndPos; }
    void SetAxisPixels(int start, int end)
    {
        m_StartPos = start;
        m_EndPos = end;
    }
    const ChartRect& GetAxisRect() const { return m_AxisRect; }
    // Shrinks the plotting rectangle by the room the axis needs; that room.
    int ReserveSpace(const ChartRect& drawing, ChartRect& plotting, const ChartTextMeasure& measure);
    AxisDrawing Plan(const ChartTextMeasure& measure) const;
    ChartSize GetLargestTickLabelSize(const ChartTextMeasure& measure) const;
    ChartSize GetLabelSize(const ChartTextMeasure& measure) const;
    ChartFontV2 TickFont() const;

    CChartGridV2& GetGrid() { return m_Grid; }
    const CChartGridV2& GetGrid() const { return m_Grid; }
    CChartAxisLabelV2& GetLabel() { return m_Label; }
    const CChartAxisLabelV2& GetLabel() const { return m_Label; }
    // Sets the label text and redraws.
    void SetLabelText(const std::string& text);
    ColorRef m_TextColour = Rgb(0, 0, 0);
    ColorRef m_AxisColour = Rgb(0, 0, 0);
    int m_FontSize = 80; // tenths of a point
    std::string m_FontName = "Segoe UI";

protected:
    void Refresh() const;
    // The range over the series' points (all, or those visible along the other
    // axis); false when no series reported one.
    bool WidenOverSeries(bool visibleOnly, double& minimum, double& maximum) const;

    ChartModelV2* m_Parent = nullptr;
    bool m_Horizontal = true;
    bool m_Inverted = false;
    int m_AutoMode = 0;
    bool m_Visible = true;
    bool m_Secondary = false;
    double m_Max = 0;
    double m_Min = 0;
    double m_UnzoomMin = 0;
    double m_UnzoomMax = 0;
    bool m_AutoTicks = true;
    bool m_Discrete = false;
    int m_StartPos = 0;
    int m_EndPos = 0;
    ChartRect m_AxisRect;
    bool m_AutoSize = true;
    int m_StoredSize = 0;
    CChartGridV2 m_Grid;
    CChartAxisLabelV2 m_Label;
    std::vector<CChartSerieV2*> m_Series;
    std::unique_ptr<ChartAxisScrollBar> m_ScrollBar;
};

// The numeric axis with evenly spaced ticks: steps of 1, 2 or 5 times a power
// of ten chosen for the axis's length, or a fixed step.
class CChartStandardAxisV2 final : public CChartAxisV2
{
public:
    int ValueToScreenDiscrete(double value) const override;
    double GetFirstTickValue() const override;
    bool GetNextTickValue(double current, double& next) const override;
    int GetTickPos(double value) const override;
    std::string GetTickLabel(double value) const override;
    void RefreshTickIncrement() override;
    void RefreshFirstTick() override;
    void SpaceTicksForLabels(const ChartTextMeasure& measure) override;

    // Automatic ticks, or a fixed step (which must be positive: any other step
    // is refused and the previous one kept). False when refused.
    bool SetTickIncrement(bool automatic, double step);
    double GetTickIncrement() const { return m_TickIncrement; }
    int GetDecimals() const { return m_DecCount; }
    double GetFirstTick() const { return m_FirstTickVal; }

private:
    // The step and the decimals its labels need.
    void SetStep(double step);

    double m_FirstTickVal = 0;
    double m_TickIncrement = 1.0;
    int m_DecCount = 0;
};

} // namespace quenmark
