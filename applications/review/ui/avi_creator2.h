#pragma once

#include "display/display_overlay.h"

#include "images/video_file_writer.h"

#include <opencv2/core.hpp>

#include <filesystem>
#include <string>
#include <vector>

class QPainter;

namespace review {

struct MovieJob;
class TrackingProgress;

// How a movie ended, and what the user should hear of it.
struct MovieOutcome
{
    enum class Status
    {
        Written,
        Cancelled,      // no file is left
        NotCreated,     // the file could not be created: none is left
        NothingWritten, // no frame: no file is left
    };
    Status status = Status::NothingWritten;
    int frames = 0;
    std::vector<std::string> unloadedImages; // left out of the movie

    // Empty when there is nothing to tell (a whole movie, or a cancelled one).
    std::string Message(const std::filesystem::path& output) const;
};

// Writes a list of stored test images as an AVI movie, one frame per image:
// each image reduced by the size divisor, its file name as title, the
// review's overlay at the frame's scale, template outlines and the data
// graph with its marker on the image. The frames are JPEG pictures in AVI
// (Motion JPEG), written under a temporary name that takes the movie's name
// only once it is complete.
class CAviCreator2
{
public:
    // Runs on any thread; reads only the job's files. One progress step per image.
    MovieOutcome RenderMovie(MovieJob& job, TrackingProgress* progress);

    // A line from (x1 * sx, y1 * sy) to (x2 * sx, y2 * sy), each end rounded
    // to whole pixels; the painter's pen is as it was afterwards.
    static void DrawLine(QPainter& painter, double sx, double sy, double x1, double y1, double x2, double y2,
                         orbisk::ColorRef colour, int width);

private:
    // Opens the movie on its first frame, whose size all frames then take.
    bool AddFrame(const cv::Mat& rgbFrame, const MovieJob& job, const std::filesystem::path& file);
    void DrawOverlays(cv::Mat& rgbFrame, MovieJob& job, size_t index);

    orbisk::VideoFileWriter m_Writer;
    bool m_Colour = true;
};

// The name a movie is written under until it is complete.
std::filesystem::path PartialMoviePath(const std::filesystem::path& output);

} // namespace review
