#pragma once

#include "controls/wrapping_layout.h"

namespace controls {

// Lays its widgets out in rows, left to right, starting a new row where the
// next one would pass the right edge: a tool bar of groups that fits a narrow
// window by wrapping instead of widening it. Its height follows its width.
class FlowLayout final : public WrappingLayout
{
public:
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 6) : WrappingLayout(parent, spacing) {}

    Qt::Orientations expandingDirections() const override { return {}; }

private:
    int ContentHeight(int width) const override { return Arrange(QRect(0, 0, width, 0), false); }
    void Place(const QRect& area) const override { Arrange(area, true); }
    // Places the items in `area` (only measures when `place` is false); returns the height used.
    int Arrange(const QRect& area, bool place) const;
};

} // namespace controls
