/*
 * Checks the size, the colours and the empty results of a capture, using a plain window with one
 * child.
 */
#include "quenmark/images/capture_window.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>

namespace quenmark {
namespace {

void Paint(QWidget& widget, const QColor& colour)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, colour);
    widget.setPalette(palette);
    // Without this a child widget leaves its background unpainted, and the green would show
    // through the blue part.
    widget.setAutoFillBackground(true);
}

TEST(CaptureWindowToMat, CopiesTheRectangleScaled)
{
    // Green, with a blue part on the right; never shown on a screen.
    QWidget window;
    window.resize(300, 200);
    Paint(window, QColor(10, 200, 30));
    QWidget blue(&window);
    blue.setGeometry(121, 0, 179, 200);
    Paint(blue, QColor(0, 0, 250));

    // 201 by 101 pixels at half scale give 100.5 and 50.5, cut to 100 columns and 50 rows. Blue
    // starts at 121 - 20 = 101, so near column 50; columns 45 and 60 keep clear of the smoothed
    // edge.
    const cv::Mat copy = CaptureWindowToMat(window, 20, 30, 221, 131, 0.5);
    ASSERT_EQ(copy.type(), CV_8UC4);
    EXPECT_EQ(copy.rows, 50);
    EXPECT_EQ(copy.cols, 100);
    EXPECT_EQ(copy.at<cv::Vec4b>(0, 0), cv::Vec4b(30, 200, 10, 255));
    EXPECT_EQ(copy.at<cv::Vec4b>(49, 45), cv::Vec4b(30, 200, 10, 255));
    EXPECT_EQ(copy.at<cv::Vec4b>(25, 60), cv::Vec4b(250, 0, 0, 255));
    EXPECT_EQ(copy.at<cv::Vec4b>(49, 99), cv::Vec4b(250, 0, 0, 255));

    EXPECT_TRUE(CaptureWindowToMat(window, 20, 30, 20, 131, 1).empty());
    // One pixel at half scale is 0.5, cut to 0 columns.
    EXPECT_TRUE(CaptureWindowToMat(window, 20, 30, 21, 131, 0.5).empty());
    for (double scale : {1e10, -1e10, std::nan("")})
        EXPECT_TRUE(CaptureWindowToMat(window, 20, 30, 221, 131, scale).empty()) << scale;
}

} // namespace
} // namespace quenmark
