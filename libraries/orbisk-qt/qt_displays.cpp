/*
 * Installs a factory that turns a display kind into a newly built Qt console, image or video
 * display owned by the caller; an unknown kind gives null.
 */
#include "orbisk-qt/qt_displays.h"

#include "orbisk-qt/console_display.h"
#include "orbisk-qt/image_window.h"
#include "orbisk-qt/video_window.h"

namespace orbisk {

void RegisterQtDisplays()
{
    SetDisplayFactory([](int32_t kind) -> std::unique_ptr<Display> {
        switch (kind) {
        case DisplayConsole:
            return std::make_unique<Console>();
        case DisplayImage:
            return std::make_unique<ImageWindow>();
        case DisplayVideo:
            return std::make_unique<VideoWindow>();
        default:
            return nullptr;
        }
    });
}

} // namespace orbisk
