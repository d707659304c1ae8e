#pragma once

#include <opencv2/core/mat.hpp>

class QWidget;

namespace quenmark {

// What `window` shows in the rectangle (its client coordinates, right and
// bottom exclusive), scaled by `scale` with smoothing: 8-bit BGRA,
// int((bottom - top) * scale) rows and int((right - left) * scale) columns;
// empty when either is 0 or beyond an int. The widget is rendered, not the
// screen, so windows above it never appear in the copy and it works without
// a display.
cv::Mat CaptureWindowToMat(QWidget& window, int left, int top, int right, int bottom, double scale);

} // namespace quenmark
