/*
 * Collects the video nodes under /dev, sorts them by number and asks each driver what its node can
 * do. Nodes that cannot be opened, do not answer or cannot capture are dropped without a message.
 */
#include "cameras/uvc/v4l2_device_list.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace orbisk {

namespace {

// The number after "video", or -1 for any other name.
int NodeNumber(const std::string& name)
{
    constexpr std::string_view prefix = "video";
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return -1;
    int number = 0;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        // The bound is tested before the next digit is added, so the number stays near a million
        // at most and cannot overflow an int.
        if (name[i] < '0' || name[i] > '9' || number > 100000)
            return -1;
        number = number * 10 + (name[i] - '0');
    }
    return number;
}

} // namespace

std::vector<VideoDeviceNode> ListVideoCaptureDevices()
{
    std::vector<std::pair<int, std::string>> nodes;
    std::error_code error;
    // With the error code, a /dev that cannot be opened gives an empty range instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator("/dev", error)) {
        const int number = NodeNumber(entry.path().filename().string());
        if (number >= 0)
            nodes.emplace_back(number, entry.path().string());
    }
    // Sorting by the number puts video2 before video10, which sorting by path would not.
    std::sort(nodes.begin(), nodes.end());
    std::vector<VideoDeviceNode> devices;
    for (const auto& [number, path] : nodes) {
        const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        v4l2_capability caps{};
        const bool queried = ::ioctl(fd, VIDIOC_QUERYCAP, &caps) == 0;
        ::close(fd);
        if (!queried)
            continue;
        // The capabilities field covers the whole device, device_caps just this node. Without the
        // choice a metadata node could pass as a capture node.
        const uint32_t nodeCaps =
            (caps.capabilities & V4L2_CAP_DEVICE_CAPS) != 0 ? caps.device_caps : caps.capabilities;
        if ((nodeCaps & V4L2_CAP_VIDEO_CAPTURE) == 0)
            continue;
        const auto* card = reinterpret_cast<const char*>(caps.card);
        // strnlen keeps the read inside the fixed array even if no terminator is found.
        devices.push_back({path, std::string(card, strnlen(card, sizeof(caps.card)))});
    }
    return devices;
}

} // namespace orbisk
