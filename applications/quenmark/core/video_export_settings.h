#pragma once

#include <string>
#include <vector>

namespace quenmark {

// Which image windows a video records.
enum class VideoImageSource
{
    Primary = 0,
    Auxiliary = 1,
    Both = 2, // side by side, the primary window on the left
};

// The choices of a video export, kept by the image view from one export to the next.
struct VideoExportSettings
{
    int m_FrameRate = 10;  // frames per second
    double m_Scale = 1.0;  // applied to the captured image windows
    int m_Colour = 1;      // 1 colour frames, 0 grey
    int m_ImageSource = 0; // a VideoImageSource
    bool m_ShowGraph = false;
    std::string m_OutputPath;
    std::vector<std::string> m_ImageNames; // display names, one frame each, in this order
};

} // namespace quenmark
