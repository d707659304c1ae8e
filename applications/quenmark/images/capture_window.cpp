#include "quenmark/images/capture_window.h"

#include <QImage>
#include <QRegion>
#include <QWidget>

namespace quenmark {

cv::Mat CaptureWindowToMat(QWidget& window, int left, int top, int right, int bottom, double scale)
{
    const int width = right - left;
    const int height = bottom - top;
    const int rows = static_cast<int>(height * scale);
    const int cols = static_cast<int>(width * scale);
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
