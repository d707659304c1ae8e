/*
 * Checks the frame fitting on its own, then records short movies through the real encoder and
 * reads them back with FFmpeg. The fixture gives each recording test its own empty folder, so a
 * test can prove that nothing was left behind by finding that folder empty. Decoded pictures are
 * compared within a tolerance, because H.264 as used here does not return exact pixel values.
 */
#include "images/video_file_writer.h"

#include "images/test_media_codecs.h"
#include "images/test_scratch_folder.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace orbisk {
namespace {

namespace fs = std::filesystem;

using VideoFileWriterTest = ScratchFolder;

// The inner mean gives one value per channel in a four-part Scalar, and the outer one averages
// those four. Three-channel pictures leave the fourth at 0, so a difference of 8 in each channel
// comes out as 6.
double MeanDifference(const cv::Mat& a, const cv::Mat& b)
{
    cv::Mat difference;
    cv::absdiff(a, b, difference);
    return cv::mean(cv::mean(difference))[0];
}

TEST(FitVideoFrame, PlacesTheFrameTopLeftOnBlackAndCutsWhatIsLarger)
{
    const cv::Mat bgra(2, 3, CV_8UC4, cv::Scalar(10, 20, 30, 255));
    const cv::Mat small = FitVideoFrame(bgra, cv::Size(4, 3), true);
    ASSERT_EQ(small.type(), CV_8UC3);
    // at takes row before column, so (1, 2) is the last pixel of the 3 by 2 frame, (2, 0) lies
    // just below it and (0, 3) just to its right.
    EXPECT_EQ(small.at<cv::Vec3b>(1, 2), cv::Vec3b(10, 20, 30));
    EXPECT_EQ(small.at<cv::Vec3b>(2, 0), cv::Vec3b(0, 0, 0));
    EXPECT_EQ(small.at<cv::Vec3b>(0, 3), cv::Vec3b(0, 0, 0));

    // 65535 / 255 is 257, so the 16-bit value 257 * 40 = 10280 has the same brightness as 40 in 8
    // bits.
    const cv::Mat large = FitVideoFrame(cv::Mat(5, 5, CV_16UC1, cv::Scalar(257 * 40)), cv::Size(2, 2), false);
    ASSERT_EQ(large.type(), CV_8UC1);
    EXPECT_EQ(large.size(), cv::Size(2, 2));
    EXPECT_EQ(cv::countNonZero(large != 40), 0);

    const cv::Mat none = FitVideoFrame(cv::Mat(), cv::Size(2, 2), true);
    EXPECT_EQ(none.size(), cv::Size(2, 2));
    // countNonZero takes a single channel only, so the three colour channels are laid out as one
    // wide channel first.
    EXPECT_EQ(cv::countNonZero(none.reshape(1) != 0), 0);
}

// Four-channel frames, which the encoder would drop without a word, and
// frames of other sizes all reach the file at the size it was opened with,
// which H.264 needs even.
TEST_F(VideoFileWriterTest, Mp4TakesEveryFrameAtItsEvenSize)
{
    const fs::path path = m_Folder / "clip.mp4";
    VideoFileWriter writer;
    ASSERT_TRUE(writer.Open(path, Mp4H264Format(), 10.0, cv::Size(65, 49), true)) << writer.Error();
    EXPECT_EQ(writer.FrameSize(), cv::Size(64, 48));
    const cv::Mat full(48, 64, CV_8UC4, cv::Scalar(40, 120, 200, 255));
    const cv::Mat larger(60, 80, CV_8UC3, cv::Scalar(200, 120, 40));
    const cv::Mat smaller(24, 32, CV_8UC1, cv::Scalar(160));
    // The three frames cover an exact fit with four channels, a frame cut from 80 by 60, and a
    // grey one of 32 by 24 that leaves black around it.
    for (const cv::Mat& frame : {full, larger, smaller})
        EXPECT_TRUE(writer.Write(frame)) << writer.Error();
    EXPECT_EQ(writer.Frames(), 3);
    // Until Finish the frames are in the partial file, so the final name must not exist yet.
    EXPECT_FALSE(fs::exists(path));
    ASSERT_TRUE(writer.Finish()) << writer.Error();
    EXPECT_FALSE(fs::exists(VideoFileWriter::PartialPath(path, Mp4H264Format())));

    const VideoFileFrames video = ReadVideoFile(path);
    const std::vector<cv::Mat>& frames = video.frames;
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_DOUBLE_EQ(video.framesPerSecond, 10.0);
    EXPECT_EQ(frames[0].size(), cv::Size(64, 48));
    EXPECT_LT(MeanDifference(frames[0], cv::Mat(48, 64, CV_8UC3, cv::Scalar(40, 120, 200))), 8.0);
    EXPECT_LT(MeanDifference(frames[1], cv::Mat(48, 64, CV_8UC3, cv::Scalar(200, 120, 40))), 8.0);
    // The grey frame covers x 0 to 32 and y 0 to 24. This sample ends at x 28 and y 20, staying 4
    // pixels inside the edges, where compression mixes grey with black.
    const cv::Mat lastGrey = frames[2](cv::Rect(4, 4, 24, 16));
    EXPECT_LT(MeanDifference(lastGrey, cv::Mat(16, 24, CV_8UC3, cv::Scalar::all(160))), 8.0);
    EXPECT_LT(cv::mean(frames[2](cv::Rect(40, 28, 20, 16)))[0], 8.0); // black beyond it
}

TEST_F(VideoFileWriterTest, GreyMp4ReadsBackWithThreeEqualChannels)
{
    const fs::path path = m_Folder / "grey.mp4";
    VideoFileWriter writer;
    ASSERT_TRUE(writer.Open(path, Mp4H264Format(), 5.0, cv::Size(32, 32), false)) << writer.Error();
    cv::Mat gradient(32, 32, CV_8UC1);
    // The steepest value is 31 * 6 = 186, so the gradient stays within 8 bits.
    for (int row = 0; row < 32; ++row)
        gradient.row(row).setTo(row * 6);
    EXPECT_TRUE(writer.Write(gradient));
    // A pure red BGRA frame shows that colour is reduced to grey on the way in; if it survived,
    // the channels read back would differ widely.
    EXPECT_TRUE(writer.Write(cv::Mat(32, 32, CV_8UC4, cv::Scalar(0, 0, 255, 255))));
    ASSERT_TRUE(writer.Finish());
    // The loop holds a reference to a member of the returned temporary, which keeps the whole
    // VideoFileFrames alive until the loop ends.
    for (const cv::Mat& frame : ReadVideoFile(path).frames) {
        std::vector<cv::Mat> channels;
        cv::split(frame, channels);
        EXPECT_LE(cv::norm(channels[0], channels[1], cv::NORM_INF), 1.0);
        EXPECT_LE(cv::norm(channels[0], channels[2], cv::NORM_INF), 1.0);
    }
}

TEST_F(VideoFileWriterTest, FailuresAndDiscardsLeaveNoFile)
{
    const fs::path path = m_Folder / "cut.mp4";
    {
        VideoFileWriter writer;
        ASSERT_TRUE(writer.Open(path, Mp4H264Format(), 10.0, cv::Size(16, 16), true));
        EXPECT_TRUE(writer.Write(cv::Mat(16, 16, CV_8UC3, cv::Scalar::all(90))));
        writer.Discard();
        // Discard has closed the encoder, so Finish has nothing to name and must report failure.
        EXPECT_FALSE(writer.Finish());
    }
    {
        VideoFileWriter writer; // dropped unfinished
        ASSERT_TRUE(writer.Open(path, Mp4H264Format(), 10.0, cv::Size(16, 16), true));
        EXPECT_TRUE(writer.Write(cv::Mat(16, 16, CV_8UC3, cv::Scalar::all(90))));
    }
    // An empty folder rules out a leftover partial file as well as the final one, after both the
    // explicit Discard and the one in the destructor.
    EXPECT_TRUE(fs::is_empty(m_Folder));

    VideoFileWriter writer;
    const fs::path missing = m_Folder / "missing" / "clip.mp4";
    EXPECT_FALSE(writer.Open(missing, Mp4H264Format(), 10.0, cv::Size(16, 16), true));
    EXPECT_EQ(writer.Error(), "the folder " + (m_Folder / "missing").string() + " does not exist");
    // The failed Open left no encoder, so Write refuses the frame instead of using a missing one.
    EXPECT_FALSE(writer.Write(cv::Mat(16, 16, CV_8UC3)));
    EXPECT_FALSE(writer.Open(path, Mp4H264Format(), 10.0, cv::Size(1, 1), true)); // even size 0 by 0
    EXPECT_TRUE(fs::is_empty(m_Folder));
}

// A movie written over another keeps that one's permissions; one kept
// read-only is not replaced.
TEST_F(VideoFileWriterTest, AMovieWrittenOverAnotherKeepsItsPermissions)
{
    const fs::path path = m_Folder / "shared.mp4";
    // Returns the error text, or an empty string on success. The return type is a plain
    // std::string, so the text is copied before the local writer is destroyed.
    const auto record = [&path] {
        VideoFileWriter writer;
        if (!writer.Open(path, Mp4H264Format(), 10.0, cv::Size(16, 16), true))
            return writer.Error();
        writer.Write(cv::Mat(16, 16, CV_8UC3, cv::Scalar::all(90)));
        return writer.Finish() ? std::string() : writer.Error();
    };
    ASSERT_EQ(record(), "");
    // Group write is the telling bit: the common umask of 022 removes it from new files, so there
    // it can only have come from the replaced movie.
    const auto groupWritable =
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write;
    fs::permissions(path, groupWritable);
    EXPECT_EQ(record(), "");
    EXPECT_EQ(fs::status(path).permissions(), groupWritable);

    // Root may write anything, so only another user sees the refusal.
    fs::permissions(path, fs::perms::owner_read);
    if (::geteuid() != 0) {
        const auto size = fs::file_size(path);
        EXPECT_EQ(record(), "the file " + path.string() + " may not be replaced: " + std::strerror(EACCES));
        // An unchanged size shows that the refusal came before the existing movie was touched.
        EXPECT_EQ(fs::file_size(path), size);
    }
    fs::permissions(path, fs::perms::owner_all);
}

} // namespace
} // namespace orbisk
