/*
 * Builds the views through which the tracker reads an image. Grey buffers are borrowed, while
 * other pixel formats are first converted into samples the view owns. Either way the mapping is
 * copied, so later changes to the image's mapping do not reach the view.
 */
#include "tracking/tracking_image.h"

#include "images/image.h"

#include <algorithm>
#include <utility>

namespace orbisk {

TrackingImage TrackingImage::Wrap8(const uint8_t* data, int width, int height, const LinearMapping& mapping)
{
    TrackingImage image;
    image.m_Data8 = data;
    image.m_Width = width;
    image.m_Height = height;
    image.m_Mapping = mapping;
    return image;
}

TrackingImage TrackingImage::Wrap16(const uint16_t* data, int width, int height, int significantBits,
                                    const LinearMapping& mapping)
{
    TrackingImage image;
    image.m_Data16 = data;
    // 16 significant bits shift by 6; at 10 bits or fewer the samples stay as they are and are not
    // scaled up.
    image.m_Shift = std::max(0, significantBits - kBits);
    image.m_Width = width;
    image.m_Height = height;
    image.m_Mapping = mapping;
    return image;
}

TrackingImage TrackingImage::FromImage(const Image& image)
{
    LinearMapping mapping;
    if (const CImageDistort* distort = image.GetDistortion()) {
        mapping.scaleX = distort->GetScaleX();
        mapping.scaleY = distort->GetScaleY();
        // With pixel = units / scale + offset, the pixel position of unit 0 is the offset itself.
        mapping.offsetX = distort->PhysicalToPixelX(0.0);
        mapping.offsetY = distort->PhysicalToPixelY(0.0);
    }
    const int width = static_cast<int>(image.m_Width);
    const int height = static_cast<int>(image.m_Height);
    if (image.m_PixelType == IMAGE_MONO8)
        return Wrap8(image.GetBuffer(), width, height, mapping);
    if (image.m_PixelType == IMAGE_MONO16)
        return Wrap16(reinterpret_cast<const uint16_t*>(image.GetBuffer()), width, height,
                      image.m_SignificantBits, mapping);
    // The samples are reduced to 10 bits here, so the owning view keeps a shift of 0.
    std::vector<uint16_t> samples(image.PixelCount());
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = image.GetValueAtBits(i, kBits);
    return Own(std::move(samples), width, height, mapping);
}

TrackingImage TrackingImage::Own(std::vector<uint16_t> samples, int width, int height,
                                 const LinearMapping& mapping)
{
    TrackingImage image;
    image.m_Owned = std::move(samples);
    // Taken after the move, so it points into the view's own buffer. Moving the view keeps that
    // buffer, and with it this pointer.
    image.m_Data16 = image.m_Owned.data();
    image.m_Width = width;
    image.m_Height = height;
    image.m_Mapping = mapping;
    return image;
}

} // namespace orbisk
