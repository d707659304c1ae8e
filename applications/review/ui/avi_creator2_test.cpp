/*
 * Renders real JPEG files from a scratch folder and reads the finished AVI back to check its
 * pixels, frame count, rate and outcome. The fixture writes the images and builds each MovieJob by
 * hand, so the tests need neither a dialog nor a review document. Renders within a test share one
 * CAviCreator2, which also shows that nothing of one movie reaches the next. The line drawing is
 * tested apart from this, on a plain QImage.
 */
#include "review/ui/avi_creator2.h"

#include "review/movie_job.h"
#include "review/tracking_runner.h"

#include "images/test_media_codecs.h"
#include "images/test_scratch_folder.h"

#include <opencv2/imgcodecs.hpp>

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace review {
namespace {

namespace fs = std::filesystem;

// Cancels at call m_Step of Step: with 2, the first call compares 1 < 2 and goes on, the second
// compares 2 < 2 and stops. Start does not reset the count, so an object serves one movie.
class CancelAt final : public TrackingProgress
{
public:
    explicit CancelAt(int step) : m_Step(step) {}
    void Start(int) override {}
    bool Step() override { return ++m_Done < m_Step; }
    int m_Step;
    int m_Done = 0;
};

// The movie's frames (BGR) and rate, as OpenCV's own reader reads them.
orbisk::VideoFileFrames ReadMovie(const fs::path& path)
{
    return orbisk::ReadVideoFile(path, cv::CAP_OPENCV_MJPEG);
}

// Its jobs start out grey and without a structure or outlines, so a test sets only what it is
// about.
class AviCreator2Test : public orbisk::ScratchFolder
{
protected:
    // A grey 1280 x 960 gradient, or a colour picture with a red left half.
    fs::path WriteImage(const std::string& name, bool colour = false)
    {
        cv::Mat picture;
        if (colour) {
            // OpenCV colours are in BGR order: this is green, and the (0, 0, 220) below is red.
            picture = cv::Mat(960, 1280, CV_8UC3, cv::Scalar(40, 160, 40));
            picture(cv::Rect(0, 0, 640, 960)).setTo(cv::Scalar(0, 0, 220));
        } else {
            picture = cv::Mat(960, 1280, CV_8UC1);
            // The gradient fits a byte without wrapping: the far corner gives (1279 + 959) / 9 =
            // 248.
            for (int y = 0; y < picture.rows; ++y)
                for (int x = 0; x < picture.cols; ++x)
                    picture.at<uint8_t>(y, x) = static_cast<uint8_t>((x + y) / 9);
        }
        const fs::path path = m_Folder / name;
        EXPECT_TRUE(orbisk::TestCodecs().WriteImage(path.string(), picture, {cv::IMWRITE_JPEG_QUALITY, 100}));
        return path;
    }

    // The job is held by pointer because graph.m_Settings points at the job's own overlay; a copy
    // would still point into the original.
    std::unique_ptr<MovieJob> Job(const std::vector<fs::path>& images, int divisor = 3)
    {
        auto job = std::make_unique<MovieJob>();
        job->output = m_Folder / "Movie1.avi";
        job->settings.m_SizeDivisor = divisor;
        job->settings.m_Colour = false;
        job->settings.m_FrameRate = 7;
        job->overlay.m_ZoomX = job->overlay.m_ZoomY = OverlayScale(divisor);
        job->graph.m_Settings = &job->overlay;
        // No test writes none.O, so there is no structure to draw unless a test sets another
        // resultPath.
        for (const fs::path& path : images)
            job->images.push_back({path.filename().string(), path, m_Folder / "none.O", 0, {}});
        return job;
    }

    CAviCreator2 m_Writer;
};

TEST_F(AviCreator2Test, ReducedFramesOnePerImageAtTheChosenRate)
{
    const fs::path a = WriteImage("Run1.000001.000.jpg");
    const fs::path b = WriteImage("Run1.000002.000.jpg");
    auto job = Job({a, b});
    const MovieOutcome outcome = m_Writer.RenderMovie(*job, nullptr);
    ASSERT_EQ(outcome.status, MovieOutcome::Status::Written);
    EXPECT_EQ(outcome.Message(job->output), "");
    // The temporary name must be gone once the movie has taken its own.
    EXPECT_FALSE(fs::exists(PartialMoviePath(job->output)));
    const orbisk::VideoFileFrames movie = ReadMovie(job->output);
    ASSERT_EQ(movie.frames.size(), 2u);
    EXPECT_DOUBLE_EQ(movie.framesPerSecond, 7);
    const cv::Mat& frame = movie.frames[0];
    // The divisor 3 drops the fraction: 1280 / 3 gives 426, and 960 / 3 gives 320.
    EXPECT_EQ(frame.cols, 426);
    EXPECT_EQ(frame.rows, 320);
    // The frame pixel shows the source pixel the nearest-neighbour rule picks.
    const cv::Mat source = orbisk::TestCodecs().ReadImage(a.string(), cv::IMREAD_GRAYSCALE);
    for (const auto& [x, y] : {std::pair{0, 0}, {100, 50}, {425, 319}, {213, 160}}) {
        // Frame column 100 gives 100 * 1280 / 426 + 0.5 = 300.97, so source column 300. The last
        // column, 425, gives 1277, still inside the picture.
        const int sx = static_cast<int>(x * 1280.0 / 426 + 0.5);
        const int sy = static_cast<int>(y * 960.0 / 320 + 0.5);
        const cv::Vec3b pixel = frame.at<cv::Vec3b>(y, x);
        // In a grey movie any channel holds the grey level; the tolerance of 6 allows for JPEG
        // losses.
        EXPECT_NEAR(pixel[1], source.at<uint8_t>(sy, sx), 6) << x << "," << y;
        // A grey movie: no colour.
        EXPECT_NEAR(pixel[0], pixel[2], 2);
    }

    // The next movie with the same writer starts again at its first frame.
    auto single = Job({b});
    single->output = m_Folder / "Movie2.avi";
    ASSERT_EQ(m_Writer.RenderMovie(*single, nullptr).frames, 1);
    EXPECT_EQ(ReadMovie(single->output).frames.size(), 1u);
}

// The settings ask for grey and the first image is grey, so this passes only if the whole list is
// looked at before the first frame is written.
TEST_F(AviCreator2Test, AColourImageMakesTheMovieColour)
{
    auto job = Job({WriteImage("Run1.000001.000.jpg"), WriteImage("Run1.000002.000.jpg", true)}, 2);
    ASSERT_EQ(m_Writer.RenderMovie(*job, nullptr).status, MovieOutcome::Status::Written);
    const orbisk::VideoFileFrames movie = ReadMovie(job->output);
    ASSERT_EQ(movie.frames.size(), 2u);
    // In the halved frame the red half ends at column 320, so (100, 100) lies well inside it.
    // Index 2 is red in BGR.
    const cv::Vec3b red = movie.frames[1].at<cv::Vec3b>(100, 100);
    EXPECT_GT(red[2], 180);
    EXPECT_LT(red[1], 40);
    EXPECT_EQ(movie.frames[1].cols, 640);
}

TEST_F(AviCreator2Test, TitleFromTheBottomStartsFiveLinesAboveTheEdge)
{
    cv::Mat black(960, 1280, CV_8UC1, cv::Scalar(0));
    const fs::path path = m_Folder / "Run1.000001.000.jpg";
    ASSERT_TRUE(orbisk::TestCodecs().WriteImage(path.string(), black, {}));
    auto job = Job({path});
    job->settings.m_Titles = true;
    job->settings.m_TitleFromTop = false;
    job->settings.m_TitleY = 5;
    job->settings.m_TitleX = 10;
    ASSERT_EQ(m_Writer.RenderMovie(*job, nullptr).status, MovieOutcome::Status::Written);
    const cv::Mat frame = ReadMovie(job->output).frames.at(0);
    int top = -1;
    // The picture is black, so the first line with a bright pixel is the title's top. The break
    // leaves only the inner loop; the test of top ends the outer one.
    for (int y = 0; y < frame.rows && top < 0; ++y)
        for (int x = 0; x < frame.cols; ++x)
            if (frame.at<cv::Vec3b>(y, x)[1] > 128) {
                top = y;
                break;
            }
    EXPECT_GE(top, 320 - 5 - 1); // JPEG may bleed one line
    EXPECT_LT(top, 320);
}

TEST_F(AviCreator2Test, StructureIsDrawnAtTheFramesScale)
{
    const cv::Mat black(960, 1280, CV_8UC1, cv::Scalar(0));
    const fs::path path = m_Folder / "Run1.000001.000.jpg";
    ASSERT_TRUE(orbisk::TestCodecs().WriteImage(path.string(), black, {}));
    objectdata structure;
    structure.m_Points[1].m_Id = 1;
    structure.m_Points[1].m_X = 600;
    structure.m_Points[1].m_Y = 300;
    ASSERT_TRUE(structure.SaveToFile((m_Folder / "Run1.000001.000.O").string(), nullptr));
    auto job = Job({path});
    job->images[0].resultPath = m_Folder / "Run1.000001.000.O";
    // The movie is grey, so full green arrives as about 0.587 * 255 = 150, above the 100 looked
    // for below.
    job->overlay.m_VertexColor = 0x00FF00;
    job->overlay.m_nVertexRadius = 3;
    ASSERT_EQ(m_Writer.RenderMovie(*job, nullptr).status, MovieOutcome::Status::Written);
    const cv::Mat frame = ReadMovie(job->output).frames.at(0);
    int lit = 0;
    for (int y = 0; y < frame.rows; ++y)
        for (int x = 0; x < frame.cols; ++x)
            if (frame.at<cv::Vec3b>(y, x)[1] > 100) {
                ++lit;
                // The point (600, 300) at one third is (200, 100). The distance of 10 leaves room
                // for the radius of 3 and for JPEG blur.
                EXPECT_LE(std::abs(x - 200) + std::abs(y - 100), 10) << x << "," << y;
            }
    // Without this check a frame with nothing drawn on it would pass the loop.
    EXPECT_GT(lit, 0);
}

TEST_F(AviCreator2Test, CancelAndFailuresLeaveNoFile)
{
    const fs::path a = WriteImage("Run1.000001.000.jpg");
    auto job = Job({a, a, a});
    // Stops after the second of three images, when frames have already been written under the
    // temporary name.
    CancelAt cancel(2);
    EXPECT_EQ(m_Writer.RenderMovie(*job, &cancel).status, MovieOutcome::Status::Cancelled);
    EXPECT_FALSE(fs::exists(job->output));
    EXPECT_FALSE(fs::exists(PartialMoviePath(job->output)));

    // The folder does not exist, so opening the file for the first frame fails.
    job->output = m_Folder / "missing" / "Movie1.avi";
    MovieOutcome outcome = m_Writer.RenderMovie(*job, nullptr);
    EXPECT_EQ(outcome.status, MovieOutcome::Status::NotCreated);
    EXPECT_EQ(outcome.Message(job->output), "Cannot open output file: " + job->output.string() + "\n");

    // Neither file exists, so no frame reaches the writer and no movie is opened. Both names must
    // still be reported, in list order.
    auto unreadable = Job({m_Folder / "gone.jpg", m_Folder / "notes.txt"});
    outcome = m_Writer.RenderMovie(*unreadable, nullptr);
    EXPECT_EQ(outcome.status, MovieOutcome::Status::NothingWritten);
    EXPECT_FALSE(fs::exists(unreadable->output));
    EXPECT_EQ(outcome.Message(unreadable->output),
              "Cannot load image: " + (m_Folder / "gone.jpg").string() + "\nCannot load image: " +
                  (m_Folder / "notes.txt").string() + "\nNo frame could be written: the movie " +
                  unreadable->output.string() + " was not made.\n");

    // An image that cannot be loaded is left out, and the rest still counts as a written movie.
    auto partly = Job({m_Folder / "gone.jpg", a});
    outcome = m_Writer.RenderMovie(*partly, nullptr);
    EXPECT_EQ(outcome.status, MovieOutcome::Status::Written);
    EXPECT_EQ(outcome.unloadedImages.size(), 1u);
    EXPECT_EQ(ReadMovie(partly->output).frames.size(), 1u);
}

TEST(AviCreator2, DrawLineScalesAndRoundsItsEnds)
{
    QImage picture(20, 20, QImage::Format_RGB888);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    // Differs from the line drawn in colour and width, so a pen that was not restored would show.
    const QPen before(Qt::green, 3);
    painter.setPen(before);
    // (10.6, 4) * 0.5 is (5.3, 2), rounded to (5, 2).
    CAviCreator2::DrawLine(painter, 0.5, 0.5, 10.6, 4, 10.6, 30, 0x0000FF, 1);
    EXPECT_EQ(painter.pen(), before);
    painter.end();
    // The colour value keeps red in its low byte, so 0x0000FF is red. The line runs from (5, 2) to
    // (5, 15); the black pixels beside and above it show its width and its start.
    EXPECT_EQ(picture.pixelColor(5, 2), QColor(255, 0, 0));
    EXPECT_EQ(picture.pixelColor(5, 14), QColor(255, 0, 0));
    EXPECT_EQ(picture.pixelColor(4, 8), QColor(0, 0, 0));
    EXPECT_EQ(picture.pixelColor(5, 1), QColor(0, 0, 0));
}

} // namespace
} // namespace review
