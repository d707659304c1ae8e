/*
 * Lists the names of the machine's video inputs and judges from fixed substrings in them which
 * kind of camera is attached. The two listings are held as functions, so devices are asked only
 * when VideoInputDevicesEnumerate calls them, and a caller can supply its own. The
 * CameraDetectKind overload that takes sources enumerates first, then hands the names to the one
 * that judges them.
 */
#include "cameras/camera_detection.h"

#include "cameras/industrial/industrial_device.h"
#include "cameras/uvc/v4l2_device_list.h"
#include "images/numeric_helpers.h"

namespace orbisk {

VideoInputSources SystemVideoInputs()
{
    VideoInputSources sources;
    sources.v4l2 = [] {
        std::vector<std::string> names;
        for (const VideoDeviceNode& node : ListVideoCaptureDevices())
            names.push_back(node.card);
        return names;
    };
    sources.genicam = [] {
        std::vector<std::string> names;
        for (const IndustrialDeviceInfo& device : AravisDeviceLibrary()->ListDevices())
            names.push_back(device.UniqueName());
        return names;
    };
    return sources;
}

int32_t VideoInputDevicesEnumerate(std::vector<std::string>& names, const VideoInputSources& sources)
{
    for (const auto& source : {sources.v4l2, sources.genicam}) {
        // Calling an empty std::function throws, so an unset source is skipped and adds nothing.
        if (source) {
            const std::vector<std::string> found = source();
            names.insert(names.end(), found.begin(), found.end());
        }
    }
    return 1;
}

int32_t CameraDetectKind(const std::vector<std::string>& names)
{
    bool webCamera = false;
    bool greyKind = false;
    bool colourKind = false;
    const auto holds = [](const std::string& text, const char* part) {
        return text.find(part) != std::string::npos;
    };
    for (const std::string& name : names) {
        const std::string upper = UpperAscii(name);
        // INTEGRATED rules out only the WEBCAM match; a name with 2.0 CAMERA counts either way.
        webCamera |= (holds(upper, "WEBCAM") && !holds(upper, "INTEGRATED")) || holds(upper, "2.0 CAMERA");
        greyKind |= holds(upper, "TIS UVC") || holds(upper, "DFK") || holds(upper, "33U") ||
                    holds(upper, "QX-OPT512");
        colourKind |= holds(upper, "27AU") || holds(upper, "QX-OPT047");
    }
    // Decided after all names are read, so their order does not matter.
    if (greyKind)
        return 1;
    if (webCamera)
        return 2;
    if (colourKind)
        return 3;
    return -1;
}

int32_t CameraDetectKind(const VideoInputSources& sources)
{
    std::vector<std::string> names;
    VideoInputDevicesEnumerate(names, sources);
    return CameraDetectKind(names);
}

} // namespace orbisk
