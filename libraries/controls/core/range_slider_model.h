#pragma once

#include "images/image_rect.h"

#include <functional>

namespace controls {

// The parts of a range slider; also the codes of its change notification.
enum RangeSliderPart
{
    kRangeLeft = 0,  // the left value changed
    kRangeRight = 1, // the right value changed
    kRangeBar = 2,   // the whole range moved
};

// The arithmetic of a two-thumb slider that picks [left, right] inside
// [min, max]: normalisation, value-to-pixel mapping, thumb geometry, dragging
// and arrow keys. The widget paints what this computes.
class RangeSliderModel
{
public:
    using Notify = std::function<void(int part)>;

    // Called with a RangeSliderPart for every change.
    void SetNotify(Notify notify) { m_Notify = std::move(notify); }

    // Swapped when given the wrong way round; left and right are pulled inside.
    void SetMinMax(double min, double max);
    void SetRange(double left, double right);
    double Min() const { return m_Min; }
    double Max() const { return m_Max; }
    double Left() const { return m_Left; }
    double Right() const { return m_Right; }

    // The geometry of the current values in a client area of this size;
    // the widget calls it before every paint. Until then the thumbs are
    // empty and the keys do nothing.
    void Layout(int width, int height);
    int ArrowWidth() const { return m_ArrowWidth; }
    int UsableWidth() const { return m_UsableWidth; }
    int Pixel(double value) const;
    // The whole thumbs and the bar between them, for painting.
    orbisk::ImageRect LeftThumbFrame() const;
    orbisk::ImageRect RightThumbFrame() const;
    orbisk::ImageRect BarFrame() const;
    // The thumbs as hit-tested (inside their outline).
    orbisk::ImageRect LeftThumbHit() const { return m_LeftHit; }
    orbisk::ImageRect RightThumbHit() const { return m_RightHit; }

    // Mouse: a press on a thumb or the bar starts dragging it (true).
    bool Press(int x, int y);
    void Move(int x);
    void Release() { m_Dragging = -1; }
    // The part being dragged, or -1.
    int Dragging() const { return m_Dragging; }

    // Left or Right arrow: both ends move one pixel, with Shift the right end only.
    void Key(bool increase, bool shift);

private:
    void Normalise();
    void Changed(int part);

    Notify m_Notify;
    double m_Min = 0.0;
    double m_Max = 1.0;
    double m_Left = 0.0;
    double m_Right = 1.0;
    int m_ArrowWidth = 10;
    int m_UsableWidth = 0;
    int m_Height = 0;
    orbisk::ImageRect m_LeftHit;
    orbisk::ImageRect m_RightHit;
    int m_Dragging = -1;
    int m_DragOffsetX = 0;
};

} // namespace controls
