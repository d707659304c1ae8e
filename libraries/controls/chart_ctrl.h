#pragma once

#include "controls/core/chart_model.h"

#include <QImage>
#include <QWidget>

#include <atomic>

namespace controls {

// The chart window of the control program: it keeps the background (title,
// legend strip, axes, grid and plot frame) in an image that a full redraw
// (RefreshCtrl) rebuilds, and every paint draws that image and every series
// over it in full. The chart's rules are ChartModel's.
//
// Points arrive on other threads (see ChartModel); they ask for a repaint
// with RequestRepaint, which queues at most one until the chart has painted.
// A full redraw that a series asked for runs before the next paint. The
// caller keeps the chart alive while other threads may call it.
class CChartCtrl : public QWidget
{
    Q_OBJECT
public:
    explicit CChartCtrl(QWidget* parent = nullptr);

    ChartModel& Model() { return m_Model; }
    CChartSerie* AddSerie(int kind) { return m_Model.AddSerie(kind); }
    CChartAxis* GetBottomAxis() { return m_Model.GetBottomAxis(); }
    CChartAxis* GetLeftAxis() { return m_Model.GetLeftAxis(); }
    CChartTitle& Title() { return m_Model.m_Title; }
    CChartLegend& Legend() { return m_Model.m_Legend; }

    // The default is the palette's button colour.
    void SetBackgroundColor(ChartColor color) { m_BackgroundColor = color; }
    ChartColor BackgroundColor() const { return m_BackgroundColor; }
    // The scale s of every size; 0 (the default) takes the screen's logical
    // dots per inch / 96.
    void SetScale(double s) { m_Scale = s; }
    double Scale() const;

    // GUI thread: lays the chart out and redraws the background, with a new
    // image when `recreate` or when the size changed; then repaints.
    void RefreshCtrl(bool recreate);
    // Any thread.
    void RequestRepaint();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void DrawBackground(bool recreate);

    ChartModel m_Model;
    QImage m_Background;
    ChartColor m_BackgroundColor;
    double m_Scale = 0.0;
    bool m_PaintedOnce = false;
    std::atomic<bool> m_RepaintQueued{false};
};

} // namespace controls
