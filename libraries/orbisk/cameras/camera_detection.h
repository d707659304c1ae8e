#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orbisk {

// Where the names of the machine's video inputs come from: the V4L2 capture
// devices' card names and the GenICam devices' names.
struct VideoInputSources
{
    std::function<std::vector<std::string>()> v4l2;
    std::function<std::vector<std::string>()> genicam;
};

VideoInputSources SystemVideoInputs();

// Appends the names of every video input: V4L2 cards first, then GenICam
// devices. 1.
int32_t VideoInputDevicesEnumerate(std::vector<std::string>& names,
                                   const VideoInputSources& sources = SystemVideoInputs());

// Camera kinds judged by name: 1 an industrial camera of the DMK33UX kind, 2 a
// web camera, 3 one of the DMK27AU kind, -1 none of them. An industrial camera
// wins over a web camera, which wins over the colour kind.
int32_t CameraDetectKind(const std::vector<std::string>& names);
int32_t CameraDetectKind(const VideoInputSources& sources = SystemVideoInputs());

} // namespace orbisk
