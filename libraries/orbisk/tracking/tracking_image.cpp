#include "tracking/tracking_image.h"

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
    image.m_Shift = std::max(0, significantBits - kBits);
    image.m_Width = width;
    image.m_Height = height;
    image.m_Mapping = mapping;
    return image;
}

TrackingImage TrackingImage::Own(std::vector<uint16_t> samples, int width, int height, const LinearMapping& mapping)
{
    TrackingImage image;
    image.m_Owned = std::move(samples);
    image.m_Data16 = image.m_Owned.data();
    image.m_Width = width;
    image.m_Height = height;
    image.m_Mapping = mapping;
    return image;
}

} // namespace orbisk
