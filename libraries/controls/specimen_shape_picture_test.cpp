#include "controls/specimen_shape_picture.h"

#include <QImage>

#include <gtest/gtest.h>

namespace controls {
namespace {

QImage Drawn(SpecimenShapePicture& picture)
{
    return picture.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The picture has its size at the screen's dots per inch and draws the
// shape it is given: each shape its own picture, with a dimension arrow's
// blue where a length is asked for.
TEST(SpecimenShapePictureTest, DrawsEachShapeAtItsSize)
{
    SpecimenShapePicture picture;
    EXPECT_EQ(picture.width(), static_cast<int>(picture.logicalDpiX() / 96.0F * 188.0F));
    EXPECT_EQ(picture.height(), static_cast<int>(picture.logicalDpiY() / 96.0F * 178.0F));
    std::vector<QImage> images;
    for (int shape = 0; shape < 5; ++shape) {
        picture.SetShape(shape);
        EXPECT_EQ(picture.Shape(), shape);
        images.push_back(Drawn(picture));
    }
    for (size_t a = 0; a < images.size(); ++a)
        for (size_t b = a + 1; b < images.size(); ++b)
            EXPECT_NE(images[a], images[b]) << a << " " << b;
    const auto hasBlue = [](const QImage& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (qBlue(pixel) > 140 && qRed(pixel) < 60)
                    return true;
            }
        return false;
    };
    EXPECT_TRUE(hasBlue(images[0]));  // width and thickness
    EXPECT_FALSE(hasBlue(images[2])); // an area only
}

} // namespace
} // namespace controls
