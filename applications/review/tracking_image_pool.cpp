/*
 * A mutex-guarded stack of spare images: Take hands out the one given back last, or null when none
 * is kept; Give drops null, pixelless and surplus images.
 */
#include "review/tracking_image_pool.h"

#include "images/image.h"

namespace review {

std::unique_ptr<orbisk::Image> TrackingImagePool::Take()
{
    std::lock_guard lock(m_Mutex);
    if (m_Images.empty())
        return nullptr;
    std::unique_ptr<orbisk::Image> image = std::move(m_Images.back());
    m_Images.pop_back();
    return image;
}

void TrackingImagePool::Give(std::unique_ptr<orbisk::Image> image)
{
    if (!image || !image->GetBuffer())
        return;
    std::lock_guard lock(m_Mutex);
    if (m_Images.size() < kMostKept)
        m_Images.push_back(std::move(image));
}

} // namespace review
