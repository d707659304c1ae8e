#pragma once

#include "controls/core/window_scroll_helper.h"

#include <QObject>

#include <array>

class QAbstractScrollArea;
class QScrollBar;

namespace controls {

// A QAbstractScrollArea as the window of a WindowScrollHelper: the helper
// sets the area's bars, and the area's bar actions, wheel turns and resizes
// go to the helper. The area paints its content shifted by the helper's
// scroll position (its scrollContentsBy only repaints, as by default). Attaches the helper on construction,
// detaches it when gone.
class ScrollAreaWindow final : public QObject, public ScrollWindow
{
    Q_OBJECT
public:
    ScrollAreaWindow(QAbstractScrollArea& area, WindowScrollHelper& helper);
    ~ScrollAreaWindow() override;

    ScrollSize Extent() const override;
    int BarPosition(ScrollAxis axis) const override;
    int BarTrackPosition(ScrollAxis axis) const override;
    ScrollBarState Bar(ScrollAxis axis) const override;
    void SetBar(ScrollAxis axis, const ScrollBarState& state) override;
    void ScrollContent(int dx, int dy) override;
    int WheelScrollLines() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QScrollBar* BarOf(ScrollAxis axis) const;
    void OnAction(ScrollAxis axis, int action);

    QAbstractScrollArea& m_Area;
    WindowScrollHelper& m_Helper;
    // The states last set, in the helper's terms (the range covers the content).
    std::array<ScrollBarState, 2> m_Bars{};
};

} // namespace controls
