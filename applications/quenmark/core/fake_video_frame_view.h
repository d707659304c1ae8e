#pragma once

#include "quenmark/core/video_export_job.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace quenmark::test {

// An image view for video export tests: its windows show one grey level per
// image (the auxiliary window half of it), the graph white.
class FakeVideoFrameView final : public VideoFrameView
{
public:
    VideoFrameSources Sizes() const override { return {{64, 48}, {32, 40}, {20, 30}}; }
    void ShowScrollBars(bool show) override { scrollBarCalls.push_back(show); }
    bool ShowImage(const std::string& name) override
    {
        if (levels.count(name) == 0)
            return false;
        shown = name;
        if (onShow)
            onShow();
        return true;
    }
    cv::Mat CaptureImage(VideoImageSource window, bool colour, double scale) override
    {
        const bool primary = window == VideoImageSource::Primary;
        const cv::Size size = primary ? Sizes().primary : Sizes().auxiliary;
        const int level = levels.at(shown) / (primary ? 1 : 2);
        const cv::Size scaled(static_cast<int>(size.width * scale), static_cast<int>(size.height * scale));
        return colour ? cv::Mat(scaled, CV_8UC4, cv::Scalar(level, level, level, 255))
                      : cv::Mat(scaled, CV_8UC1, cv::Scalar(level));
    }
    cv::Mat CaptureGraph() override
    {
        return cv::Mat(Sizes().graph, CV_8UC4, cv::Scalar(255, 255, 255, 255));
    }

    std::map<std::string, int> levels{{"a", 60}, {"b", 120}, {"c", 180}};
    std::string shown;
    std::vector<bool> scrollBarCalls;
    std::function<void()> onShow; // after each image is shown
};

} // namespace quenmark::test
