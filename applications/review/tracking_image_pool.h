#pragma once

#include <memory>
#include <mutex>
#include <vector>

namespace orbisk {
class Image;
} // namespace orbisk

namespace review {

// Images a tracking run is done with, kept for its loader to fill again: a
// frame read into one lands in memory already faulted in instead of in fresh
// pages, which on a virtual machine cost about as much as the reading. A
// caller that runs set after set keeps one pool for all its runs; the runs
// may share it from several threads.
class TrackingImagePool
{
public:
    // As many as a run holds at once: reference, previous, current and next.
    static constexpr size_t kMostKept = 4;

    // An image to fill, or none.
    std::unique_ptr<orbisk::Image> Take();
    // Keeps the image (without pixels: dropped) unless the pool is full.
    void Give(std::unique_ptr<orbisk::Image> image);

private:
    std::mutex m_Mutex;
    std::vector<std::unique_ptr<orbisk::Image>> m_Images;
};

} // namespace review
