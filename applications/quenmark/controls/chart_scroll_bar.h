#pragma once

#include "quenmark/controls/core/chart_scroll_bar.h"

#include <QScrollBar>

namespace quenmark {

// The scroll bar of a chart axis: a child of the chart window, hidden until
// something shows it. It keeps the range as the axis counts it (the last
// page starting nine steps before the maximum) and gives Qt's bar the
// positions a page can start at.
class CChartScrollBarV2 final : public QScrollBar, public ChartAxisScrollBar
{
public:
    CChartScrollBarV2(Qt::Orientation orientation, QWidget* chart);

    void SetScrollInfo(int minimum, int maximum, int page, int position) override;
    void SetScrollPos(int position) override;
    int GetScrollPos() const override { return value(); }
    void GetScrollRange(int& minimum, int& maximum) const override;
    ChartSize GetWindowSize() const override;
    void Show(bool show) override { setVisible(show); }

    // The chart's scroll code of a Qt slider action; -1 for none.
    static int ScrollCodeOf(int action);

protected:
    void MoveWindow(const ChartRect& rect) override;

private:
    int m_Minimum = 1;
    int m_Maximum = 1;
};

} // namespace quenmark
