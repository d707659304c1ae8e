/*
 * Paints small images with known samples into an off-screen target and compares the pixels with
 * values worked out by hand. Paint wraps one DrawImage call, Ramp supplies the grey picture and
 * Expected builds the image to compare with, so the frame tests vary size, bit depth, tint and
 * overlay around the same steps. The last test calls the static primitives directly on a QPainter
 * of its own. Each test builds its own objects, so their order does not matter.
 */
#include "orbisk-qt/image_painter.h"

#include "display/display_settings_store.h"
#include "images/image_mono.h"
#include "images/image_rgb8.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

#include <memory>

namespace orbisk {
namespace {

// Paints into a fresh target of the given size; the overlay may be null.
QImage Paint(ImagePainter& painter, const Image* image, int width, int height,
             const DisplayOverlay* overlay = nullptr, int tint = 0, bool copy = true, int* rows = nullptr)
{
    // A size below 1 asks DrawImage for the image's own size, so the target takes that size too.
    // Without an image it is at least 1 x 1.
    const int targetWidth = width < 1 && image ? static_cast<int>(image->m_Width) : std::max(width, 1);
    const int targetHeight = height < 1 && image ? static_cast<int>(image->m_Height) : std::max(height, 1);
    QImage target(targetWidth, targetHeight, QImage::Format_RGB32);
    // White marks pixels that were never painted: the ramp's greys end at 150 and a frame without
    // its picture is black.
    target.fill(Qt::white);
    QPainter device(&target);
    const int drawn = painter.DrawImage(image, device, copy, width, height, tint, overlay);
    if (rows)
        *rows = drawn;
    return target;
}

QImage Expected(int width, int height, const std::vector<QRgb>& pixels)
{
    // The format has to match the target in Paint, because comparing QImages also compares
    // formats. Pixel (x, y) comes from index y * width + x, so the vector needs width * height
    // entries.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, pixels[y * width + x]);
    return image;
}

QRgb Grey(int v)
{
    return qRgb(v, v, v);
}

// A 4 x 4 grey ramp: sample (x, y) = 10 * (x + 4 * y).
template <class ImageType> std::unique_ptr<ImageType> Ramp(int scale = 1)
{
    // With scale 1 the samples run from 0 to 150 and fit 8 bits; scale 16 raises them to at most
    // 2400, which fits 12 bits.
    auto image = std::make_unique<ImageType>();
    image->Allocate(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            image->SetValue(x, y, 10 * (x + 4 * y) * scale);
    return image;
}

TEST(ImagePainter, GreyFramesReduceByNearestNeighbourAndStretch)
{
    ImagePainter painter;
    const auto mono8 = Ramp<ImageMono8>();
    int rows = 0;
    // Half size: image pixels 0 and 2 of each axis.
    EXPECT_EQ(Paint(painter, mono8.get(), 2, 2, nullptr, 0, true, &rows),
              Expected(2, 2, {Grey(0), Grey(20), Grey(80), Grey(100)}));
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(painter.Frame().size(), QSize(2, 2));
    // Larger than the image: the frame keeps the image size and is stretched.
    const QImage doubled = Paint(painter, mono8.get(), 8, 8, nullptr, 0, true, &rows);
    EXPECT_EQ(rows, 4);
    EXPECT_EQ(painter.Frame().size(), QSize(4, 4));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(doubled.pixel(x, y), Grey(10 * (x / 2 + 4 * (y / 2)))) << x << "," << y;
    // A size of 0 paints at the image's own size.
    EXPECT_EQ(Paint(painter, mono8.get(), 0, 0).pixel(3, 3), Grey(150));

    // 16-bit samples are shifted down from their significant bits, too few bits up.
    const auto mono16 = Ramp<ImageMono16>(16);
    // Twelve significant bits mean a shift down by four: the sample at (2, 2) is 100 * 16 = 1600,
    // and 1600 >> 4 is 100 again.
    mono16->m_SignificantBits = 12;
    EXPECT_EQ(Paint(painter, mono16.get(), 2, 2), Expected(2, 2, {Grey(0), Grey(20), Grey(80), Grey(100)}));
    const auto sixBits = Ramp<ImageMono8>();
    // Six significant bits are shifted up by two, so 63 becomes 252 and 20 becomes 80. The samples
    // 80 and 100 need more than six bits: of 320 and 400 only the low eight bits remain, 64 and
    // 144.
    sixBits->m_SignificantBits = 6;
    sixBits->SetValue(0, 0, 63);
    EXPECT_EQ(Paint(painter, sixBits.get(), 2, 2),
              Expected(2, 2, {Grey(252), Grey(80), Grey(64), Grey(144)}));
}

TEST(ImagePainter, TintTurnsTheBlueOfTheGreyRampDown)
{
    ImagePainter painter;
    const auto image = Ramp<ImageMono8>();
    // A tint of 30 takes 30 off the blue and stops at 0, so 20 gives 0 and 80 gives 50.
    EXPECT_EQ(Paint(painter, image.get(), 2, 2, nullptr, 30),
              Expected(2, 2, {qRgb(0, 0, 0), qRgb(20, 20, 0), qRgb(80, 80, 50), qRgb(100, 100, 70)}));
    // Row 3 holds 120 to 150; a tint beyond 255 must still end at blue 0 instead of wrapping
    // round.
    const QImage full = Paint(painter, image.get(), 4, 4, nullptr, 999);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(qBlue(full.pixel(x, 3)), 0);
}

TEST(ImagePainter, ColourFramesLookTheSameInEitherByteOrder)
{
    ImagePainter painter;
    ImageRGB8 rgb;
    ImageRGB8 bgr;
    bgr.m_BGR = true;
    rgb.Allocate(2, 1);
    bgr.Allocate(2, 1);
    // Both arrays describe the same two pixels with red and blue swapped. A single row keeps row
    // padding out of the plain byte copy.
    const uint8_t rgbBytes[] = {200, 100, 50, 1, 2, 3};
    const uint8_t bgrBytes[] = {50, 100, 200, 3, 2, 1};
    std::copy(std::begin(rgbBytes), std::end(rgbBytes), rgb.GetBuffer());
    std::copy(std::begin(bgrBytes), std::end(bgrBytes), bgr.GetBuffer());
    const QImage expected = Expected(2, 1, {qRgb(200, 100, 50), qRgb(1, 2, 3)});
    EXPECT_EQ(Paint(painter, &rgb, 2, 1), expected);
    EXPECT_EQ(Paint(painter, &bgr, 2, 1), expected);
}

TEST(ImagePainter, NothingToPaintAndBlackWithoutCopy)
{
    ImagePainter painter;
    ImageMono8 empty;
    int rows = -1;
    EXPECT_EQ(Paint(painter, &empty, 2, 2, nullptr, 0, true, &rows).pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(Paint(painter, nullptr, 2, 2, nullptr, 0, true, &rows).pixel(1, 1), qRgb(255, 255, 255));
    EXPECT_EQ(rows, 0);

    const auto image = Ramp<ImageMono8>();
    DisplayOverlay overlay(DisplaySettingsStore(std::make_shared<InMemorySettingsStore>()));
    overlay.m_ShowBox = true;
    overlay.m_BoxCenterX = 2;
    overlay.m_BoxCenterY = 2;
    overlay.m_BoxHalfWidth = 1;
    overlay.m_BoxHalfHeight = 1;
    overlay.m_BoxPenWidth = 1;
    // At 4 x 4, view and image pixels coincide. A box with centre 2 and half size 1 runs from 1 to
    // 3 on both axes and leaves (2, 2) black, which shows that the overlay is drawn even without
    // the picture.
    const QImage black = Paint(painter, image.get(), 4, 4, &overlay, 0, false);
    const QRgb box = ToQColor(overlay.m_BoxColor).rgb();
    EXPECT_EQ(black, Expected(4, 4,
                              {Grey(0), Grey(0), Grey(0), Grey(0), // row 0
                               Grey(0), box, box, box,             // row 1
                               Grey(0), box, Grey(0), box,         // row 2
                               Grey(0), box, box, box}));          // row 3
}

TEST(ImagePainter, GridLinesFollowTheSpacingInDevicePixels)
{
    ImagePainter painter;
    ImageMono8 image;
    image.Allocate(2000, 2000);
    image.Fill(0);
    DisplayOverlay overlay(DisplaySettingsStore(std::make_shared<InMemorySettingsStore>()));
    overlay.m_ShowGrid = true;
    const QImage painted = Paint(painter, &image, 500, 500, &overlay);
    const QRgb line = ToQColor(overlay.m_LineColor).rgb();
    std::vector<int> columns;
    for (int x = 0; x < 500; ++x) {
        if (painted.pixel(x, 10) == line)
            columns.push_back(x);
    }
    std::vector<int> expected;
    for (int x = 25; x < 500; x += 25)
        expected.push_back(x);
    EXPECT_EQ(columns, expected);
}

TEST(ImagePainter, SelectionRectangleHandlesAndArrowsFollowItsMode)
{
    ImageMono8 image;
    image.Allocate(400, 400);
    image.Fill(0);
    DisplayOverlay overlay(DisplaySettingsStore(std::make_shared<InMemorySettingsStore>()));
    overlay.m_ShowResizeRect = true;
    ResizeRect& rect = overlay.m_ResizeRect;
    // The rectangle spans 100 to 300 across and 140 to 260 down, which gives the handle places
    // named in Case.
    rect.SetCenter(200, 200, 100, 60);
    rect.m_HandleSize = 6;
    rect.m_LineWidth = 1;
    rect.m_HandleLineWidth = 1;
    const QRgb colour = ToQColor(rect.m_Color).rgb();
    struct Case
    {
        int mode;
        bool topHandle;  // square around handle 4 at (200, 140)
        bool quarter;    // square around handle 9 at (250, 140)
        bool rightArrow; // arrow right of handle 5 at (300, 200)
        int cornerHalf;  // corner square half size
    };
    for (const Case& c :
         {Case{0, true, true, false, 3}, Case{1, false, false, true, 6}, Case{2, true, false, false, 6}}) {
        rect.m_Mode = c.mode;
        ImagePainter painter;
        const QImage painted = Paint(painter, &image, 400, 400, &overlay);
        // Row 143 is three below the top edge, so the rectangle's own line does not colour it;
        // column 206 is the right side of a square reaching six pixels from 200.
        EXPECT_EQ(painted.pixel(200 + 6, 143) == colour, c.topHandle) << c.mode;
        EXPECT_EQ(painted.pixel(250 + 6, 143) == colour, c.quarter) << c.mode;
        // Row 198 is two above the arrow's axis at 200, so a thin shaft alone would not colour
        // this pixel.
        EXPECT_EQ(painted.pixel(400 - 1 - 30, 198) == colour, c.rightArrow) << c.mode;
        EXPECT_EQ(painted.pixel(100 + c.cornerHalf, 140 - c.cornerHalf + 1), colour) << c.mode;
    }
}

TEST(ImagePainter, PrimitivesWithoutPenDrawNothingAndLongHeadsAreLeftOff)
{
    QImage target(40, 40, QImage::Format_RGB32);
    target.fill(Qt::black);
    QPainter device(&target);
    EXPECT_FALSE(ImagePainter::DrawLine(device, 0, 0, 39, 39, 0xFFFFFF, 0));
    EXPECT_FALSE(ImagePainter::DrawRectangle(device, 20, 20, 5, 5, 0xFFFFFF, 0));
    EXPECT_FALSE(ImagePainter::DrawCircle(device, 20, 20, 5, 0xFFFFFF, 0));
    // Nor those a coordinate no int holds would wrap across the view: a radius
    // or place from the settings of 1e10, a value of NaN.
    const double nan = std::nan("");
    EXPECT_FALSE(ImagePainter::DrawLine(device, 0, 20, 1e10, 20, 0xFFFFFF, 1));
    EXPECT_FALSE(ImagePainter::DrawLine(device, nan, 20, 39, 20, 0xFFFFFF, 1));
    EXPECT_FALSE(ImagePainter::DrawRectangle(device, 20, 20, 1e10, 5, 0xFFFFFF, 1));
    EXPECT_FALSE(ImagePainter::DrawCircle(device, 20, 20, 1e10, 0xFFFFFF, 1));
    ImagePainter::DrawCrossHairCircle(device, 20, nan, 5, 0xFFFFFF, 1);
    device.end();
    QImage black(40, 40, QImage::Format_RGB32);
    black.fill(Qt::black);
    EXPECT_EQ(target, black);

    device.begin(&target);
    // ColorRef keeps red in its low byte, so 0x0000FF paints red. This line is 10 long and its
    // head 20, so only the shaft appears; the next is 30 long and has room for a head of 10, which
    // covers (28, 28), two rows off its shaft.
    ImagePainter::DrawArrow(device, 5, 20, 15, 20, 20, 20, 0x0000FF, 1);
    ImagePainter::DrawArrow(device, 5, 30, 35, 30, 10, 10, 0x0000FF, 1);
    device.end();
    EXPECT_EQ(target.pixel(10, 20), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(15, 17), qRgb(0, 0, 0));   // no head on the short line
    EXPECT_EQ(target.pixel(28, 28), qRgb(255, 0, 0)); // head of the long one
}

} // namespace
} // namespace orbisk
