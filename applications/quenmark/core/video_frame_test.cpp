/*
 * Checks the planned frame size and the composed pixels separately. The size test runs a table of
 * sources, scales and graph settings over fixed measurements, including values that cannot give a
 * frame. The composing tests use parts of one flat colour each, so a single pixel on either side
 * of a border shows where a part begins or ends.
 */
#include "quenmark/core/video_frame.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quenmark {
namespace {

VideoExportSettings Settings(VideoImageSource source, double scale, bool graph)
{
    VideoExportSettings settings;
    // The cast back to int lets a test pass a number that is no VideoImageSource.
    settings.m_ImageSource = static_cast<int>(source);
    settings.m_Scale = scale;
    settings.m_ShowGraph = graph;
    return settings;
}

TEST(VideoFrameSize, BySourceScaleAndGraph)
{
    const VideoFrameSources sizes{{400, 300}, {200, 300}, {204, 400}};
    struct Case
    {
        VideoExportSettings settings;
        cv::Size frame;
    };
    // For Both at 2.0 with the graph, 600 by 300 becomes 1200 by 600; the graph adds 204 to the
    // width, and its height of 400 is below 600, giving 1404 by 600. Source 3 matches no case and
    // gives 0 by 0.
    const Case cases[] = {
        {Settings(VideoImageSource::Both, 0.5, false), {300, 150}},
        {Settings(VideoImageSource::Primary, 1.0, true), {604, 400}},
        {Settings(VideoImageSource::Auxiliary, 1.0, false), {200, 300}},
        {Settings(VideoImageSource::Primary, 0.33, false), {132, 99}},
        {Settings(VideoImageSource::Both, 0.25, true), {354, 400}},
        {Settings(VideoImageSource::Both, 2.0, true), {1404, 600}},
        {Settings(static_cast<VideoImageSource>(3), 1.0, true), {0, 0}},
        {Settings(VideoImageSource::Both, 1e7, false), {0, 0}}, // 6e9 pixels wide
        {Settings(VideoImageSource::Primary, 1e10, true), {0, 0}},
        {Settings(VideoImageSource::Primary, std::nan(""), false), {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VideoFrameSize(c.settings, sizes), c.frame)
            << c.settings.m_ImageSource << " " << c.settings.m_Scale << " " << c.settings.m_ShowGraph;

    // The windows differ in height here, so the 300 can only come from the taller one.
    const VideoFrameSources unequal{{400, 300}, {200, 100}, {}};
    EXPECT_EQ(VideoFrameSize(Settings(VideoImageSource::Both, 1.0, false), unequal), cv::Size(600, 300));
}

TEST(ComposeVideoFrame, ImageTopLeftGraphBesideItBlackElsewhere)
{
    const cv::Size size(604, 400);
    VideoFrameParts parts;
    parts.primary = cv::Mat(300, 400, CV_8UC4, cv::Scalar(10, 20, 30, 255));
    parts.graph = cv::Mat(400, 204, CV_8UC4, cv::Scalar(200, 210, 220, 255));
    const cv::Mat frame = ComposeVideoFrame(parts, true, size);
    ASSERT_EQ(frame.type(), CV_8UC3);
    ASSERT_EQ(frame.size(), size);
    // Pixels are addressed by row, then column: this is the last one of the 400 by 300 image. The
    // two below it lie under the image, and column 400 is the graph's first.
    EXPECT_EQ(frame.at<cv::Vec3b>(299, 399), cv::Vec3b(10, 20, 30));
    EXPECT_EQ(frame.at<cv::Vec3b>(300, 0), cv::Vec3b(0, 0, 0));
    EXPECT_EQ(frame.at<cv::Vec3b>(399, 399), cv::Vec3b(0, 0, 0));
    EXPECT_EQ(frame.at<cv::Vec3b>(399, 400), cv::Vec3b(200, 210, 220));

    const cv::Mat grey = ComposeVideoFrame(parts, false, size);
    ASSERT_EQ(grey.type(), CV_8UC1);
    // The usual grey weights for blue, green and red give 22.8 + 123.27 + 65.78 = 211.85, rounded
    // to 212.
    EXPECT_EQ(grey.at<uchar>(0, 603), cv::saturate_cast<uchar>(0.114 * 200 + 0.587 * 210 + 0.299 * 220));
}

TEST(ComposeVideoFrame, BothWindowsSideBySideFittedToTheOpenedSize)
{
    VideoFrameParts parts;
    parts.primary = cv::Mat(151, 201, CV_8UC4, cv::Scalar(50, 50, 50, 255));
    parts.auxiliary = cv::Mat(100, 101, CV_8UC1, cv::Scalar(90));
    // The parts together measure 302 by 151, so two columns and one row are cut. One part has four
    // channels and the other one, and both end up grey.
    const cv::Mat frame = ComposeVideoFrame(parts, false, cv::Size(300, 150));
    ASSERT_EQ(frame.size(), cv::Size(300, 150));
    EXPECT_EQ(frame.at<uchar>(149, 200), 50);
    EXPECT_EQ(frame.at<uchar>(0, 201), 90);
    EXPECT_EQ(frame.at<uchar>(99, 299), 90);
    // The auxiliary part has 100 rows, so row 100 is already black background.
    EXPECT_EQ(frame.at<uchar>(100, 299), 0);
}

} // namespace
} // namespace quenmark
