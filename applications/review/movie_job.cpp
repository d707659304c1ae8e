/*
 * Collects a movie's inputs into one heap-held job, then serves each frame's structure from it.
 * MakeMovieJob is the step that reads the live review through the source. LoadFrameStructure
 * afterwards needs only the job and the result files, which is why the copies must be complete
 * before a worker starts.
 */
#include "review/movie_job.h"

#include "review/review_document.h"
#include "review/review_export_source.h"

#include "images/image.h"
#include "images/image_loader.h"

#include <algorithm>

namespace review {

double OverlayScale(int divisor)
{
    // Divisors below 1 count as 1, so 0 gives 1.0 instead of a division by zero; 4 gives 0.25.
    return 1.0 / std::max(divisor, 1);
}

std::unique_ptr<MovieJob> MakeMovieJob(ReviewMovieSource& source,
                                       const std::vector<std::string>& displayNames,
                                       const std::filesystem::path& output, const AviMovieSettings& settings)
{
    auto job = std::make_unique<MovieJob>();
    job->output = output;
    job->settings = settings;
    ReviewDocument& review = source.Review();
    job->overlay = review.GetDisplaySettings();
    job->overlay.m_ZoomX = job->overlay.m_ZoomY = OverlayScale(settings.m_SizeDivisor);
    for (const std::string& displayName : displayNames) {
        MovieImage& image = job->images.emplace_back();
        image.fileName = source.GetImageFileName(displayName);
        image.imagePath = source.GetImagePath(image.fileName);
        image.resultPath = source.GetTrackingResultPath(image.fileName);
        image.imageIndex = source.Tracked().FindImageIndex(image.fileName);
    }
    job->graph = review.GetReviewGraph();
    // The graph must point to the job's own overlay. The address holds when the unique_ptr is
    // handed on, because the job itself does not move.
    job->graph.m_Settings = &job->overlay;
    // front() and back() are undefined on an empty list.
    if (!job->images.empty())
        source.FillGraphFromImages(job->images.front().imageIndex, job->images.back().imageIndex, job->graph);
    // LoadFrameStructure tests the same two kinds; other kinds skip the cost of the copy.
    if (job->overlay.m_OverlayKind == 1 || job->overlay.m_OverlayKind == 2)
        job->tracked = std::make_unique<TrackedStructuresCopy>(source.Tracked());
    return job;
}

objectdata LoadFrameStructure(MovieJob& job, size_t i)
{
    const MovieImage& image = job.images.at(i);
    objectdata structure;
    structure.LoadFromFile(image.resultPath.string());
    // The returned structure points into the job, so it must not outlive it.
    structure.m_Settings = &job.overlay;
    if (job.tracked && job.overlay.m_OverlayKind == 1)
        job.tracked->CalcDisplacements(structure, image.imageIndex, job.overlay.m_displacementShowPath);
    else if (job.tracked && job.overlay.m_OverlayKind == 2)
        job.tracked->CalcStrains(structure, job.overlay.m_polyDataUseNeighAvg);
    return structure;
}

bool AnyColourImage(const std::vector<MovieImage>& images)
{
    const orbisk::CImageLoader loader;
    // The search stops at the first colour image, leaving later headers unread.
    return std::any_of(images.begin(), images.end(), [&loader](const MovieImage& image) {
        uint32_t width = 0;
        uint32_t height = 0;
        int32_t pixelType = -1;
        loader.ReadImageInfo(image.imagePath.string(), width, height, pixelType);
        return pixelType == orbisk::IMAGE_RGB8;
    });
}

} // namespace review
