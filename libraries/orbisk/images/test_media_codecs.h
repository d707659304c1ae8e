#pragma once

#include "images/media_codecs.h"

#include <gtest/gtest.h>

#include <opencv2/videoio.hpp>

#include <filesystem>
#include <stdexcept>
#include <vector>

namespace orbisk {

// The codecs the programs load, for tests that make or check image and video
// files: without them the test fails with the reason instead of crashing.
inline const MediaCodecs& TestCodecs()
{
    const MediaCodecsLoad& load = ProgramMediaCodecs();
    if (load.codecs == nullptr)
        throw std::runtime_error(load.error);
    return *load.codecs;
}

// Every frame of a video file and its rate, as `backend` reads them back.
struct VideoFileFrames
{
    std::vector<cv::Mat> frames;
    double framesPerSecond = 0;
};

inline VideoFileFrames ReadVideoFile(const std::filesystem::path& path, int backend = cv::CAP_FFMPEG)
{
    VideoFileFrames video;
    const std::unique_ptr<MediaVideoReader> reader = TestCodecs().OpenVideoReader(path.string(), backend, {});
    EXPECT_TRUE(reader) << path;
    if (!reader)
        return video;
    video.framesPerSecond = reader->Get(cv::CAP_PROP_FPS);
    for (cv::Mat frame; reader->Read(frame);)
        video.frames.push_back(frame.clone());
    return video;
}

} // namespace orbisk
