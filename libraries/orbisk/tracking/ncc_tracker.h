#pragma once

#include "tracking/pixel_types.h"
#include "tracking/point.h"
#include "tracking/search_param.h"
#include "tracking/tracking_image.h"

#include <Eigen/Core>

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace orbisk {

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

    // Three passes at steps 4, 2, 1; the first with a template enlarged by 1.6,
    // each later one around the previous result in a window halved per pass.
    int TrackPoint(const TrackingImage& source, const TrackingImage& target, CSearchParam& param, Point point,
                   Point& result, bool nearestFirstMode, double acceptThreshold, int localWindow,
                   int threadCount);
    int SearchSerial(const TrackingImage& source, const TrackingImage& target, const CSearchParam& param,
                     Point point, Point& result, bool nearestFirst, double acceptThreshold, bool writeLog);
    // The serial exhaustive search split over up to 32 threads; same result.
    // A slice whose thread cannot be started is scored on the calling thread.
    int SearchParallel(const TrackingImage& source, const TrackingImage& target, const CSearchParam& param,
                       Point point, Point& result, int threadCount, bool writeLog);
    int SearchNearestFirst(const TrackingImage& source, const TrackingImage& target, CSearchParam& param,
                           Point point, Point& result, double acceptThreshold, int localWindow);
    int SearchLocal(const TrackingImage& source, const TrackingImage& target, CSearchParam& param,
                    Point point, Point& result, int localWindow);

    // How SearchParallel starts a worker; std::system_error when it cannot.
    using ThreadStarter = std::function<std::jthread(std::function<void()>)>;
    void SetThreadStarter(ThreadStarter start) { m_StartThread = std::move(start); }

    // The passes TrackPoint makes for a search region.
    static std::vector<PyramidPass> PyramidSchedule(const CTemplate& searchRegion);

    // Score of the template placed with its centre at (x, y) in the target.
    static double Score(const TrackingImage& target, const std::vector<CfPixel>& pixels,
                        const Eigen::Vector2d& templateCentre, const Eigen::Matrix2d& transform,
                        int templateMean, double x, double y);

private:
    struct Search;
    using ScoreCache = std::unordered_map<int64_t, double>;

    // Bisects between best and second until they lie within minStep.
    static void RefineSubPixel(const Search& search, double minStep, CfPixelF& best, CfPixelF& second);
    static void ScoreSlice(const Search& search, size_t begin, size_t end, ScoreCache& cache, CfPixelF& best);
    void Finish(const Search& search, const TrackingImage& source, const CSearchParam& param,
                const Point& point, Point& result, CfPixelF best, const ScoreCache& cache, bool writeLog);
    static void WriteResult(const Search& search, const TrackingImage& source, const CSearchParam& param,
                            const Point& point, Point& result, const CfPixelF& best);

    ThreadStarter m_StartThread = [](std::function<void()> work) { return std::jthread(std::move(work)); };
};

// Appends text (and a line feed when `newline`) to a file, creating the file
// but not its folder. False when the file cannot be opened.
bool AppendTextLine(const std::string& path, const std::string& text, bool newline);

} // namespace orbisk
