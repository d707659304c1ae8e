#pragma once

#include <opencv2/core/mat.hpp>

namespace quenmark {

// A beside B, both at the top, on black: max(A rows, B rows) rows and
// A cols + B cols columns, 8-bit BGRA when `colour` is set, else 8-bit grey.
// Each part is converted to that type first (grey, BGR, BGRA; 16-bit scaled to 8).
cv::Mat CombineSideBySide(const cv::Mat& a, const cv::Mat& b, bool colour);

// The distance between (x1, y1) and (x2, y2).
double PointDistance(double x1, double y1, double x2, double y2);

} // namespace quenmark
