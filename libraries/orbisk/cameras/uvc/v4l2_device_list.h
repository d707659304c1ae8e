#pragma once

#include <string>
#include <vector>

namespace orbisk {

// A video capture node of the V4L2 drivers (a USB camera has one; its
// metadata node is left out).
struct VideoDeviceNode
{
    std::string path; // "/dev/videoN"
    std::string card; // the driver's name of the device (VIDIOC_QUERYCAP)
};

// The machine's capture nodes in the order of their numbers; empty when
// there are none or /dev cannot be read.
std::vector<VideoDeviceNode> ListVideoCaptureDevices();

} // namespace orbisk
