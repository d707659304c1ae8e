/*
 * Checks the operations of Image that work on areas: filling shapes, cutting a window out of a raw
 * frame, summing profiles along rows or columns, and exchanging pixels with OpenCV matrices. The
 * shape tests fill a blank image and then scan it for the value drawn. The others use constant or
 * ramp images whose expected results can be worked out by hand. Ranges are given as start and
 * exclusive end for the fills, but as start and size for the profiles.
 */
#include "images/image_mono.h"
#include "images/image_rgb8.h"

#include <opencv2/core.hpp>

#include <gtest/gtest.h>

#include <array>

namespace orbisk {
namespace {

// How many pixels hold a value, and their bounding box.
struct Filled
{
    int32_t count;
    int32_t minX, maxX, minY, maxY;
};

Filled FilledPixels(const Image& image, uint16_t value)
{
    // The limits start beyond any real coordinate, so the first match sets all four. If nothing
    // matches they stay that way, and the box has meaning only when count is above 0.
    Filled f{0, INT32_MAX, -1, INT32_MAX, -1};
    for (int32_t y = 0; y < static_cast<int32_t>(image.m_Height); ++y) {
        for (int32_t x = 0; x < static_cast<int32_t>(image.m_Width); ++x) {
            if (image.GetValue(x, y) != value)
                continue;
            ++f.count;
            f.minX = std::min(f.minX, x);
            f.maxX = std::max(f.maxX, x);
            f.minY = std::min(f.minY, y);
            f.maxY = std::max(f.maxY, y);
        }
    }
    return f;
}

TEST(ImageRegion, FillRectClipping)
{
    struct Case
    {
        int32_t x1, x2, y1, y2;
        int32_t count, minX = 0, maxX = 0, minY = 0, maxY = 0;
    };
    // Ends are exclusive and limited to size - 1. So 90 to 200 fills columns 90 to 98, or 9 * 10 =
    // 90 pixels, and rows 95 to 100 stop at 98. A negative start, an empty range or a start beyond
    // the image draws nothing.
    for (const Case& c : {
             Case{0, 10, 0, 10, 100, 0, 9, 0, 9},
             Case{90, 200, 0, 10, 90, 90, 98, 0, 9}, // end clamps to width - 1
             Case{0, 10, 95, 100, 40, 0, 9, 95, 98},
             Case{-5, 10, 0, 10, 0},
             Case{10, 10, 0, 10, 0},
             Case{100, 110, 0, 10, 0},
         }) {
        ImageMono8 image;
        image.Allocate(100, 100);
        image.Fill(0);
        image.FillRect(c.x1, c.x2, c.y1, c.y2, 7);
        const Filled f = FilledPixels(image, 7);
        EXPECT_EQ(f.count, c.count) << c.x1 << " " << c.x2 << " " << c.y1 << " " << c.y2;
        if (c.count > 0) {
            const std::array<int32_t, 4> box{f.minX, f.maxX, f.minY, f.maxY};
            const std::array<int32_t, 4> expected{c.minX, c.maxX, c.minY, c.maxY};
            EXPECT_EQ(box, expected);
        }
    }
}

// The centre is at 5 and the radius is 5. Pixel (9, 5) lies 4 from the centre and is filled, while
// (0, 5) lies exactly on the outline and is not. As with rectangles, a negative start draws
// nothing.
TEST(ImageRegion, FillEllipseInsideStrictly)
{
    ImageMono8 image;
    image.Allocate(100, 100);
    image.Fill(0);
    image.FillEllipse(0, 10, 0, 10, 255);
    EXPECT_EQ(image.GetValue(5, 5), 255);
    EXPECT_EQ(image.GetValue(9, 5), 255);
    EXPECT_EQ(image.GetValue(0, 5), 0);
    EXPECT_EQ(image.GetValue(0, 0), 0);
    image.FillEllipse(-1, 10, 0, 10, 9);
    EXPECT_EQ(FilledPixels(image, 9).count, 0);
}

TEST(ImageRegion, CopyFromBufferChecksTheFrame)
{
    std::vector<uint8_t> frame(1920 * 1080);
    // Every row repeats its column number modulo 256, so a copied sample shows which column it
    // came from.
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<uint8_t>(i % 1920);
    ImageMono8 image;
    image.Allocate(1440, 1080);
    // The window takes columns 240 to 1679 of the 1920, so image column 10 is frame column 250 in
    // any row.
    EXPECT_EQ(image.CopyFromBuffer(frame.data(), 240, 0, 1920, 1080), 0);
    EXPECT_EQ(image.GetValue(0, 0), 240 % 256);
    EXPECT_EQ(image.GetValue(10, 500), 250);
    image.Fill(1);
    // 481 + 1440 = 1921 is one column more than the frame has. The window is rejected as a whole,
    // not clipped, and the image keeps its pixels.
    EXPECT_EQ(image.CopyFromBuffer(frame.data(), 481, 0, 1920, 1080), -1);
    EXPECT_EQ(image.CopyFromBuffer(frame.data(), -1, 0, 1920, 1080), -1);
    EXPECT_EQ(image.GetValue(0, 0), 1);

    ImageRGB8 colour;
    colour.Allocate(2, 1);
    const uint8_t raw[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(colour.CopyFromBuffer(raw, 1, 1, 2, 2), -1);
    // Row 1 of a frame two colour pixels wide starts at byte 6, whose value is 7.
    EXPECT_EQ(colour.CopyFromBuffer(raw, 0, 1, 2, 2), 0);
    EXPECT_EQ(colour.GetChannel(0, 0, 0), 7);
}

// For both profiles the first number is the row step and the second the column step. The sum is
// divided by the extent over the step, rounded down, so uneven extents read high: rows 0, 3, 6 and
// 9 give 4 * 60 / 3 = 80.
TEST(ImageRegion, Profiles)
{
    ImageMono8 uniform;
    uniform.Allocate(40, 30);
    uniform.Fill(60);
    std::vector<uint32_t> values;
    // 10 rows at step 3: 4 samples summed, divided by 3.
    uniform.ColumnProfile(values, 3, 1, 0, 0, 5, 10);
    EXPECT_EQ(values, std::vector<uint32_t>(5, 80));
    uniform.RowProfile(values, 1, 3, 0, 0, 10, 2);
    EXPECT_EQ(values, std::vector<uint32_t>(2, 80));

    ImageMono8 ramp;
    ramp.Allocate(40, 4);
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 40; ++x)
            ramp.SetValue(x, y, x);
    }
    // A height of -1 means all rows. Columns 5, 13 and 21 lie within the 20 columns from 5; the
    // next, 29, does not.
    ramp.ColumnProfile(values, 1, 8, 5, 0, 20, -1);
    EXPECT_EQ(values, (std::vector<uint32_t>{5, 13, 21}));
    ramp.ColumnProfile(values, 1, 1, 35, 0, 100, 4); // width clipped to the edge
    EXPECT_EQ(values, (std::vector<uint32_t>{35, 36, 37, 38, 39}));
    ramp.ColumnProfile(values, 8, 1, 0, 0, 2, 4); // shorter than one step
    EXPECT_EQ(values, (std::vector<uint32_t>{0, 0}));
    values = {1};
    // A step of 0 is refused, and the vector keeps its earlier contents.
    ramp.ColumnProfile(values, 0, 1, 0, 0, 2, 4);
    EXPECT_EQ(values, (std::vector<uint32_t>{1}));

    ImageMono16 bright;
    bright.Allocate(4, 4);
    bright.Fill(300);
    bright.RowProfile(values, 1, 1, 0, 0, -1, -1);
    // The average of 300 is capped at 255, so that the inversion, 255 minus the entry, ends at 0.
    EXPECT_EQ(values, std::vector<uint32_t>(4, 255));
    Image::InvertProfile(values);
    EXPECT_EQ(values, std::vector<uint32_t>(4, 0));
}

TEST(ImageRegion, MatrixExchangeAndReallocate)
{
    ImageRGB8 colour;
    colour.Allocate(640, 480);
    cv::Mat header;
    // The matrix gets no pixels of its own: it points into the image's buffer and must not be used
    // after that buffer is released.
    colour.ToMat(header);
    EXPECT_EQ(header.rows, 480);
    EXPECT_EQ(header.cols, 640);
    EXPECT_EQ(header.type(), CV_8UC3);
    EXPECT_EQ(header.data, colour.GetBuffer());

    ImageMono16 grey;
    grey.Allocate(3, 2);
    grey.Fill(5);
    grey.ToMat(header);
    EXPECT_EQ(header.type(), CV_16UC1);
    // OpenCV takes rows before columns, so this matrix matches the image that is 3 wide and 2
    // high.
    grey.CopyFromMat(cv::Mat(2, 3, CV_16UC1, cv::Scalar(9)));
    EXPECT_EQ(grey.GetValue(2, 1), 9);
    grey.CopyFromMat(cv::Mat(2, 2, CV_16UC1, cv::Scalar(1))); // other size: ignored
    EXPECT_EQ(grey.GetValue(2, 1), 9);

    // The same size keeps the buffer's contents. A new size changes the dimensions and the byte
    // count: 5 * 2 * 2 = 20.
    grey.Reallocate(3, 2);
    EXPECT_EQ(grey.GetValue(2, 1), 9);
    grey.Reallocate(5, 2);
    EXPECT_EQ(grey.m_Width, 5u);
    EXPECT_EQ(grey.ByteSize(), 20u);
}

} // namespace
} // namespace orbisk
