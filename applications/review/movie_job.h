#pragma once

#include "review/avi_movie_settings.h"
#include "review/object_data.h"
#include "review/simple_graph.h"
#include "review/tracked_structures_copy.h"

#include "display/image_view_settings.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace review {

class ReviewMovieSource;

// One image of a movie.
struct MovieImage
{
    std::string fileName; // also the frame's title
    std::filesystem::path imagePath;
    std::filesystem::path resultPath; // its tracking result
    int imageIndex = -1;              // in the test's images; -1 when not found
    // Template outlines to draw, image pixels.
    std::vector<std::vector<orbisk::OutlinePoint>> outlines;
};

// Everything a movie needs, gathered on the GUI thread so that a worker can
// render it while the review goes on. Not copied: the graph and the
// structures point to its overlay settings.
struct MovieJob
{
    MovieJob() = default;
    MovieJob(const MovieJob&) = delete;
    MovieJob& operator=(const MovieJob&) = delete;

    std::filesystem::path output;
    AviMovieSettings settings;
    // The review's overlay settings with the picture scale 1 / divisor.
    orbisk::CImageViewSettings overlay;
    // The review's graph over the movie's images, drawn with `overlay`.
    CSimpleGraph graph;
    std::vector<MovieImage> images;
    // The results the overlay's displacements or strains are measured
    // against; none for the plain structure overlay.
    std::unique_ptr<TrackedStructuresCopy> tracked;
};

// The picture scale of the frames' overlays: 1.0, 0.5, 0.33333333 or 0.25.
double OverlayScale(int divisor);

// The job for the listed images (display names, in list order), with the
// review's overlay and graph.
std::unique_ptr<MovieJob> MakeMovieJob(ReviewMovieSource& source,
                                       const std::vector<std::string>& displayNames,
                                       const std::filesystem::path& output, const AviMovieSettings& settings);

// The structure drawn over image i: its tracking result (empty without one)
// with the displacements or strains the overlay shows. Worker side.
objectdata LoadFrameStructure(MovieJob& job, size_t i);

// Whether any of the images is a colour image, from the files' headers:
// a grey movie is made only from grey images.
bool AnyColourImage(const std::vector<MovieImage>& images);

} // namespace review
