#pragma once

#include "tracking/pixel_types.h"
#include "tracking/point.h"
#include "tracking/search_param.h"
#include "tracking/tracking_image.h"

#include <Eigen/Core>

#include <string>
#include <vector>

namespace orbisk {

class WorkerPool;

// The polymorphic entry for callers that hold a tracker by its base.
class CTracker
{
public:
    virtual ~CTracker() = default;
    // Finds `point` of `source` in `target`; writes x, y and value of `result`.
    virtual int Track(const TrackingImage& source, const TrackingImage& target, CSearchParam& param,
                      Point point, Point& result) = 0;
};

// One pass of the coarse-to-fine search: sampling step and search half-axes.
struct PyramidPass
{
    int step = 0;
    Eigen::Vector2d axis1;
    Eigen::Vector2d axis2;
};

// Normalised cross-correlation of template pixels against bilinearly sampled
// target pixels. All positions are in image units. Scores lie in [-1, 1];
// -2 marks a flat template, a flat target or no valid sample. Searches return
// 1 when every candidate was scored, 2 when one was accepted early.
class CNCCTracker : public CTracker
{
public:
    static constexpr int kMaxThreads = 32;
    // Re-centrings of one local search before it settles where it is.
    static constexpr int kMaxRecentrings = 50;

    int Track(const TrackingImage& source, const TrackingImage& target, CSearchParam& param, Point point,
              Point& result) override;

    // How much larger the template of TrackPoint's first pass is.
    static constexpr double kFirstPassEnlargement = 1.6f;

    // Three passes at steps 4, 2, 1; the first with a template enlarged by 1.6,
    // each later one around the previous result in a window halved per pass.
    int TrackPoint(const TrackingImage& source, const TrackingImage& target, CSearchParam& param, Point point,
                   Point& result, bool nearestFirstMode, double acceptThreshold, int localWindow,
                   int threadCount);
    int SearchSerial(const TrackingImage& source, const TrackingImage& target, const CSearchParam& param,
                     Point point, Point& result, bool nearestFirst, double acceptThreshold, bool writeLog);
    // The serial exhaustive search on up to 32 threads of the worker pool;
    // same result. A search too small to gain from more threads uses fewer.
    int SearchParallel(const TrackingImage& source, const TrackingImage& target, const CSearchParam& param,
                       Point point, Point& result, int threadCount, bool writeLog);
    int SearchNearestFirst(const TrackingImage& source, const TrackingImage& target, CSearchParam& param,
                           Point point, Point& result, double acceptThreshold, int localWindow);
    int SearchLocal(const TrackingImage& source, const TrackingImage& target, CSearchParam& param,
                    Point point, Point& result, int localWindow);

    // The pool SearchParallel runs on; the process's shared pool unless set.
    void SetWorkerPool(WorkerPool& pool) { m_Pool = &pool; }

    // The passes TrackPoint makes for a search region.
    static std::vector<PyramidPass> PyramidSchedule(const CTemplate& searchRegion);
    // What TrackPoint leaves in the template's axes: the rounding of
    // enlarging them for the first pass and shrinking them back. Lets a
    // caller that runs several TrackPoints at once give each the parameters
    // it would have had one after the other.
    static void ApplyPyramidTemplateRounding(CSearchParam& param);

    // The log line of a search: the point in source pixels, the result and
    // the search centre in target pixels.
    static void LogSearch(const TrackingImage& source, const TrackingImage& target, const Point& point,
                          const Point& result, const Eigen::Vector2d& searchCentre);
    static std::string SearchLogText(const TrackingImage& source, const TrackingImage& target,
                                     const Point& point, const Point& result,
                                     const Eigen::Vector2d& searchCentre);

    // Score of the template placed with its centre at (x, y) in the target.
    static double Score(const TrackingImage& target, const std::vector<CfPixel>& pixels,
                        const Eigen::Vector2d& templateCentre, const Eigen::Matrix2d& transform,
                        int templateMean, double x, double y);

private:
    struct Search;

    static void ScaleTemplate(CSearchParam& param, double factor);
    // Scores every candidate, on as many of `threads` as the work is worth.
    void ScoreAll(Search& search, int threads) const;
    // Bisects between best and second until they lie within minStep.
    static void RefineSubPixel(const Search& search, double minStep, CfPixelF& best, CfPixelF& second);
    static void Finish(const Search& search, const TrackingImage& source, const CSearchParam& param,
                       const Point& point, Point& result, CfPixelF best, bool writeLog);
    static void WriteResult(const Search& search, const TrackingImage& source, const CSearchParam& param,
                            const Point& point, Point& result, const CfPixelF& best);

    WorkerPool* m_Pool = nullptr;
};

// Appends text (and a line feed when `newline`) to a file, creating the file
// but not its folder. False when the file cannot be opened.
bool AppendTextLine(const std::string& path, const std::string& text, bool newline);

} // namespace orbisk
