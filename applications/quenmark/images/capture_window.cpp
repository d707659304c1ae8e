#include "quenmark/images/capture_window.h"

#include "platform/checked_integer.h"

#include <QImage>
#include <QRegion>
#include <QWidget>

namespace quenmark {

cv::Mat CaptureWindowToMat(QWidget& window, int left, int top, int right, int bottom, double scale)
{
    const int width = right - left;
    const int height = bottom - top;
    const int rows = orbisk::CheckedInteger<int>(height * scale).value_or(0);
    const int cols = orbisk::CheckedInteger<int>(width * scale).value_or(0);
    // A scale that leaves no whole pixel, or more than an int counts, copies nothing.
    if (width <= 0 || height <= 0 || rows <= 0 || cols <= 0)
        return {};
    QImage shown(width, height, QImage::Format_ARGB32);
    shown.fill(Qt::black);
    window.render(&shown, QPoint(), QRegion(left, top, width, height));
    // ARGB32 lies in memory as B, G, R, A on every little-endian machine.
    const QImage scaled = shown.scaled(cols, rows, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_ARGB32);
    const cv::Mat view(rows, cols, CV_8UC4, const_cast<uchar*>(scaled.constBits()),
                       static_cast<size_t>(scaled.bytesPerLine()));
    return view.clone();
}

} // namespace quenmark
