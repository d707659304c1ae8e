/*
 * Renders a MovieJob into a Motion JPEG AVI, one frame per image that loads. RenderMovie walks the
 * images on the calling thread: an image is loaded, reduced, drawn over by DrawOverlays and handed
 * to AddFrame, which opens the file on the first frame. m_Writer and m_Colour carry over from
 * frame to frame, so RenderMovie resets both before its loop. The writer is finished only after a
 * run that was neither cancelled nor failed. Pixels stay in RGB order until AddFrame converts them
 * for the writer.
 */
#include "review/ui/avi_creator2.h"

#include "images/image.h"
#include "images/image_loader.h"
#include "images/video_file_writer.h"
#include "orbisk-qt/image_painter.h"
#include "platform/checked_integer.h"
#include "review/movie_frame.h"
#include "review/movie_job.h"
#include "review/point_export.h"
#include "review/tracking_runner.h"
#include "review/ui/simple_graph_drawing.h"
#include "review/ui/structure_drawing.h"

#include <opencv2/imgproc.hpp>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>
#include <optional>

namespace review {
namespace {

// Title fonts are sized in points on a 96-dpi screen.
constexpr double kScreenDpi = 96.0;

// The size is in points: 12 gives 12 * 96 / 72 = 16 pixels.
void DrawTitle(QPainter& painter, const MovieJob& job, const std::string& title, int frameHeight)
{
    // A size from the movie settings no font holds draws no title rather than a wrapped one.
    const std::optional<int> pixels =
        orbisk::CheckedInteger<int>(job.settings.m_TitleSize * kScreenDpi / 72.0, orbisk::Rounding::HalfAway);
    if (!pixels)
        return;
    QFont font(QStringLiteral("Segoe UI"));
    // QFont needs a pixel size above zero, so a size that rounds to 0 or less is drawn at 1.
    font.setPixelSize(std::max(1, *pixels));
    font.setWeight(QFont::Normal);
    painter.setFont(font);
    painter.setPen(orbisk::ToQColor(static_cast<orbisk::ColorRef>(job.settings.m_TitleColour)));
    // drawText places the baseline at the given point, so the ascent is added to the top line from
    // TitleTop.
    const QFontMetrics metrics(font);
    // The position is the text's top; the text may reach beyond the frame.
    painter.drawText(QPoint(job.settings.m_TitleX, TitleTop(job.settings, frameHeight) + metrics.ascent()),
                     QString::fromStdString(title));
}

} // namespace

// Passes the same format AddFrame opens the file with, so that both mean the same file.
std::filesystem::path PartialMoviePath(const std::filesystem::path& output)
{
    return orbisk::VideoFileWriter::PartialPath(output, orbisk::AviMotionJpegFormat());
}

// The lines keep a fixed order: the failed creation, the images left out, then the movie that was
// not made. A written movie still has a text when images were left out.
std::string MovieOutcome::Message(const std::filesystem::path& output) const
{
    std::string text;
    if (status == Status::NotCreated)
        text += CannotCreateFileText(output) + "\n";
    for (const std::string& image : unloadedImages)
        text += "Cannot load image: " + image + "\n";
    if (status == Status::NothingWritten)
        text += "No frame could be written: the movie " + output.string() + " was not made.\n";
    return text;
}

void CAviCreator2::DrawLine(QPainter& painter, double sx, double sy, double x1, double y1, double x2,
                            double y2, orbisk::ColorRef colour, int width)
{
    painter.save();
    orbisk::ImagePainter::DrawLine(painter, std::round(x1 * sx), std::round(y1 * sy), std::round(x2 * sx),
                                   std::round(y2 * sy), colour, width);
    painter.restore();
}

// Later drawings cover earlier ones: title, structure, outlines, graph. The marker of job.graph is
// changed on the way.
void CAviCreator2::DrawOverlays(cv::Mat& rgbFrame, MovieJob& job, size_t index)
{
    // The QImage wraps the frame's own buffer, so painting changes rgbFrame directly. The step is
    // passed because rows may be padded.
    QImage picture(rgbFrame.data, rgbFrame.cols, rgbFrame.rows, static_cast<qsizetype>(rgbFrame.step),
                   QImage::Format_RGB888);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const MovieImage& image = job.images[index];
    if (job.settings.m_Titles)
        DrawTitle(painter, job, image.fileName, rgbFrame.rows);
    const objectdata structure = LoadFrameStructure(job, index);
    // Any other kind draws no structure; the outlines and the graph still follow.
    switch (job.overlay.m_OverlayKind) {
    case 0:
        DrawStructure(painter, structure);
        break;
    case 1:
        DrawDisplacements(painter, structure);
        break;
    case 2:
        DrawPolygonData(painter, structure);
        break;
    default:
        break;
    }
    // At a zoom of one third, an outline point at x = 600 lands at 200 in the frame.
    const double scale = job.overlay.m_ZoomX;
    for (const auto& outline : image.outlines)
        for (size_t i = 0; i < outline.size(); ++i) {
            const orbisk::OutlinePoint& a = outline[i];
            // The modulo closes the outline: with 4 points, i = 3 joins point 3 to point 0. An
            // empty outline skips the loop, so there is no division by zero.
            const orbisk::OutlinePoint& b = outline[(i + 1) % outline.size()];
            DrawLine(painter, scale, job.overlay.m_ZoomY, a.x, a.y, b.x, b.y,
                     static_cast<orbisk::ColorRef>(job.overlay.m_TemplatePreviewColor),
                     job.overlay.m_TemplatePreviewWidth);
        }
    // The marker counts from the graph's first image: image 12 in a graph that starts at image 10
    // gets 2.
    job.graph.SetMarkerIndex(image.imageIndex - job.graph.FirstImageIndex());
    DrawSimpleGraph(painter, job.graph);
}

// False means that the file could not be opened or the frame not written; RenderMovie reports both
// as NotCreated. A frame rate below 1 is raised to 1.
bool CAviCreator2::AddFrame(const cv::Mat& rgbFrame, const MovieJob& job, const std::filesystem::path& file)
{
    if (!m_Writer.IsOpen()) {
        // Always a colour stream: the built-in writer's one-channel pictures are
        // corrupt, so a grey movie is grey pictures in colour frames. Every
        // frame takes the first one's size.
        if (!m_Writer.Open(file, orbisk::AviMotionJpegFormat(), std::max(job.settings.m_FrameRate, 1),
                           rgbFrame.size(), true))
            return false;
        m_Writer.SetQuality(FrameQuality(job.settings));
    }
    cv::Mat out;
    // Red and blue change places for a colour movie; a grey one gets a one-channel picture.
    cv::cvtColor(rgbFrame, out, m_Colour ? cv::COLOR_RGB2BGR : cv::COLOR_RGB2GRAY);
    return m_Writer.Write(out);
}

MovieOutcome CAviCreator2::RenderMovie(MovieJob& job, TrackingProgress* progress)
{
    MovieOutcome outcome;
    // AddFrame opens a file only while the writer is closed, so nothing of an earlier run may
    // remain.
    m_Writer.Discard();
    // One colour image makes the whole movie colour, even when the settings ask for grey.
    m_Colour = job.settings.m_Colour || AnyColourImage(job.images);
    const orbisk::CImageLoader loader;
    if (progress)
        progress->Start(static_cast<int>(job.images.size()));
    bool cancelled = false;
    for (size_t i = 0; i < job.images.size() && !cancelled; ++i) {
        std::unique_ptr<orbisk::Image> image;
        cv::Mat frame;
        if (loader.LoadImage(image, job.images[i].imagePath.string()) == orbisk::CImageLoader::kOk && image)
            frame = ReduceImage(*image, job.settings.m_SizeDivisor);
        // Also catches an image that loaded but was reduced to nothing. It is noted and skipped,
        // and still counts as a progress step.
        if (frame.empty()) {
            outcome.unloadedImages.push_back(job.images[i].imagePath.string());
        } else {
            DrawOverlays(frame, job, i);
            if (!AddFrame(frame, job, job.output)) {
                outcome.status = MovieOutcome::Status::NotCreated;
                break;
            }
        }
        // Asked after the frame is added, so a cancel on the last image still discards the movie.
        // Without a progress object nothing can cancel.
        cancelled = progress && !progress->Step();
    }
    outcome.frames = m_Writer.Frames();
    // The order of the checks matters: a cancel before the first frame is Cancelled, not
    // NothingWritten. A Finish that fails becomes NotCreated.
    if (outcome.status != MovieOutcome::Status::NotCreated) {
        if (cancelled)
            outcome.status = MovieOutcome::Status::Cancelled;
        else if (outcome.frames == 0)
            outcome.status = MovieOutcome::Status::NothingWritten;
        else
            outcome.status =
                m_Writer.Finish() ? MovieOutcome::Status::Written : MovieOutcome::Status::NotCreated;
    }
    // Reached by every outcome: it drops what an unfinished run wrote, while a finished movie
    // stays.
    m_Writer.Discard();
    return outcome;
}

} // namespace review
