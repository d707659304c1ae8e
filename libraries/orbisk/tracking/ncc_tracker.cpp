#include "tracking/ncc_tracker.h"

#include "platform/message_log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <system_error>
#include <thread>

namespace orbisk {

namespace {

// The first pass enlarges the template by this single-precision factor.
constexpr double kEnlarge = 1.6f;

struct Sums
{
    int64_t n = 0, s = 0, ss = 0, ts = 0, t = 0, tt = 0;
};

// The sums of one placement over the valid samples, read from `data`
// (8-bit, or 16-bit shifted right by `shift`).
template <class Sample>
Sums Accumulate(const Sample* data, int shift, int width, int height, const std::vector<CfPixel>& pixels,
                const std::vector<Eigen::Vector2d>& offsets, int templateMean, double u0, double v0)
{
    Sums sum;
    for (size_t i = 0; i < pixels.size(); ++i) {
        const double u = offsets[i].x() + u0;
        const double v = offsets[i].y() + v0;
        // The outermost rows and columns never serve as a cell's upper-left
        // corner (u >= 1 also refuses NaN).
        if (!(u >= 1.0 && v >= 1.0))
            continue;
        const int gx = static_cast<int>(u);
        const int gy = static_cast<int>(v);
        if (gx + 1 >= width || gy + 1 >= height)
            continue;
        const double fx = u - gx;
        const double fy = v - gy;
        const Sample* cell = data + static_cast<int64_t>(gy) * width + gx;
        const double blend = (cell[0] >> shift) * (1 - fx) * (1 - fy) + (cell[1] >> shift) * fx * (1 - fy) +
                             (cell[width] >> shift) * (1 - fx) * fy + (cell[width + 1] >> shift) * fx * fy;
        const int64_t s = static_cast<int64_t>(blend + 0.5);
        const int64_t t = static_cast<int64_t>(pixels[i].value) - templateMean;
        ++sum.n;
        sum.s += s;
        sum.ss += s * s;
        sum.ts += t * s;
        sum.t += t;
        sum.tt += t * t;
    }
    return sum;
}

// NCC of the template at the target pixel position (u0, v0) of its centre.
// `offsets` are the template pixels' offsets from the centre in target pixels,
// already carried through the transform.
double ScoreAtPixel(const TrackingImage& target, const std::vector<CfPixel>& pixels,
                    const std::vector<Eigen::Vector2d>& offsets, int templateMean, double u0, double v0)
{
    const Sums sum = target.Data8() ? Accumulate(target.Data8(), 0, target.Width(), target.Height(), pixels,
                                                 offsets, templateMean, u0, v0)
                                    : Accumulate(target.Data16(), target.Shift(), target.Width(),
                                                 target.Height(), pixels, offsets, templateMean, u0, v0);
    if (sum.n == 0)
        return -2.0;
    const int64_t mean = static_cast<int64_t>(static_cast<float>(sum.s) / static_cast<float>(sum.n) + 0.5f);
    // The sums over D = s - mean, exactly as if the mean had been subtracted first.
    const int64_t td = sum.ts - mean * sum.t;
    const int64_t dd = sum.ss - 2 * mean * sum.s + sum.n * mean * mean;
    if (sum.tt <= 0 || dd <= 0)
        return -2.0;
    const double score =
        static_cast<double>(td) / std::sqrt(static_cast<double>(sum.tt) * static_cast<double>(dd));
    // Above 1 only by rounding: a perfect match.
    return std::min(score, 1.0);
}

std::vector<Eigen::Vector2d> CarriedOffsets(const TrackingImage& target, const std::vector<CfPixel>& pixels,
                                            const Eigen::Vector2d& centre, const Eigen::Matrix2d& transform)
{
    std::vector<Eigen::Vector2d> offsets;
    offsets.reserve(pixels.size());
    for (const CfPixel& p : pixels) {
        // Exact fractional offsets: truncating them would pull every result
        // toward the half pixel whenever the centre is fractional.
        const Eigen::Vector2d d = transform * Eigen::Vector2d(p.x - centre.x(), p.y - centre.y());
        offsets.emplace_back(d.x() / target.PixelSizeX(), d.y() / target.PixelSizeY());
    }
    return offsets;
}

CfPixelF At(double x, double y, double score)
{
    return {static_cast<float>(x), static_cast<float>(y), score};
}

} // namespace

struct CNCCTracker::Search
{
    const TrackingImage& target;
    std::vector<CfPixel> pixels;
    int mean = 0;
    Eigen::Vector2d centre;
    Eigen::Matrix2d transform;
    std::vector<Eigen::Vector2d> offsets;
    std::vector<CnPixelLoc> candidates;

    Search(const TrackingImage& source, const TrackingImage& targetImage, const CSearchParam& param,
           bool nearestFirst)
        : target(targetImage), centre(param.templ.centre), transform(param.transform)
    {
        mean = param.usePolygon ? param.polygon.ExtractPixels(source, pixels, param.templateStep)
                                : param.templ.ExtractPixels(source, pixels, param.templateStep);
        offsets = CarriedOffsets(target, pixels, centre, transform);
        param.searchRegion.GetCandidatePositions(target, candidates, param.searchStep, nearestFirst);
    }

    double ScoreAt(double x, double y) const
    {
        return ScoreAtPixel(target, pixels, offsets, mean, target.PhysicalToPixelX(x),
                            target.PhysicalToPixelY(y));
    }
    int64_t Key(int x, int y) const { return target.PhysicalToPixelIndex(x, y); }
};

double CNCCTracker::Score(const TrackingImage& target, const std::vector<CfPixel>& pixels,
                          const Eigen::Vector2d& templateCentre, const Eigen::Matrix2d& transform,
                          int templateMean, double x, double y)
{
    return ScoreAtPixel(target, pixels, CarriedOffsets(target, pixels, templateCentre, transform),
                        templateMean, target.PhysicalToPixelX(x), target.PhysicalToPixelY(y));
}

int CNCCTracker::Track(const TrackingImage& source, const TrackingImage& target, CSearchParam& param,
                       Point point, Point& result)
{
    return SearchSerial(source, target, param, point, result, false, 0.8, true);
}

void CNCCTracker::ScoreSlice(const Search& search, size_t begin, size_t end, ScoreCache& cache,
                             CfPixelF& best)
{
    for (size_t i = begin; i < end; ++i) {
        const CnPixelLoc& c = search.candidates[i];
        const double s = search.ScoreAt(c.x, c.y);
        cache.emplace(search.Key(c.x, c.y), s);
        if (s > best.score)
            best = At(c.x, c.y, s);
    }
}

int CNCCTracker::SearchSerial(const TrackingImage& source, const TrackingImage& target,
                              const CSearchParam& param, Point point, Point& result, bool nearestFirst,
                              double acceptThreshold, bool writeLog)
{
    const Search search(source, target, param, nearestFirst);
    CfPixelF best = At(param.searchRegion.centre.x(), param.searchRegion.centre.y(), -1.0);
    ScoreCache cache;
    if (!nearestFirst) {
        ScoreSlice(search, 0, search.candidates.size(), cache, best);
    } else {
        for (const CnPixelLoc& c : search.candidates) {
            const double s = search.ScoreAt(c.x, c.y);
            cache.emplace(search.Key(c.x, c.y), s);
            if (s > best.score) {
                best = At(c.x, c.y, s);
                if (s > acceptThreshold) {
                    WriteResult(search, source, param, point, result, best);
                    return 2;
                }
            }
        }
    }
    Finish(search, source, param, point, result, best, cache, writeLog);
    return 1;
}

int CNCCTracker::SearchParallel(const TrackingImage& source, const TrackingImage& target,
                                const CSearchParam& param, Point point, Point& result, int threadCount,
                                bool writeLog)
{
    const Search search(source, target, param, false);
    const size_t n = static_cast<size_t>(std::clamp(threadCount, 1, kMaxThreads));
    const size_t total = search.candidates.size();
    const size_t k = total / n;
    const CfPixelF start = At(param.searchRegion.centre.x(), param.searchRegion.centre.y(), -1.0);
    std::vector<ScoreCache> caches(n);
    std::vector<CfPixelF> bests(n, start);
    {
        // Joined on leaving the block, also when scoring here throws.
        std::vector<std::jthread> workers;
        workers.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            const size_t begin = i * k;
            const size_t end = (i + 1 == n) ? total : begin + k;
            if (begin >= end)
                continue;
            auto score = [&search, begin, end, &cache = caches[i], &best = bests[i]] {
                ScoreSlice(search, begin, end, cache, best);
            };
            try {
                workers.push_back(m_StartThread(score));
            } catch (const std::system_error&) {
                // Out of threads: this slice is scored here, the result stays the same.
                score();
            }
        }
    }

    // Slices are in scan order and a later slice wins only when strictly
    // better, so the outcome equals the serial search.
    ScoreCache cache = std::move(caches[0]);
    CfPixelF best = bests[0];
    for (size_t i = 1; i < n; ++i) {
        cache.merge(caches[i]);
        if (bests[i].score > best.score)
            best = bests[i];
    }
    Finish(search, source, param, point, result, best, cache, writeLog);
    return 1;
}

void CNCCTracker::Finish(const Search& search, const TrackingImage& source, const CSearchParam& param,
                         const Point& point, Point& result, CfPixelF best, const ScoreCache& cache,
                         bool writeLog)
{
    if (param.minStep < 1.0 && param.searchStep == 1) {
        // Second best among the eight cached neighbours; no new scores.
        CfPixelF second = At(0, 0, -1.0);
        static const int kNeighbours[8][2] = {{1, 0},  {1, 1},   {1, -1}, {-1, 0},
                                              {-1, 1}, {-1, -1}, {0, 1},  {0, -1}};
        const int bx = static_cast<int>(best.x);
        const int by = static_cast<int>(best.y);
        for (const auto& d : kNeighbours) {
            const auto it = cache.find(search.Key(bx + d[0], by + d[1]));
            if (it != cache.end() && it->second > second.score)
                second = At(bx + d[0], by + d[1], it->second);
        }
        // Without a scored neighbour there is nothing to bisect toward.
        if (second.score > -1.0)
            RefineSubPixel(search, param.minStep, best, second);
    }
    WriteResult(search, source, param, point, result, best);
    if (writeLog) {
        const auto& t = search.target;
        MessageLog::GetInstance()->Printf(
            "Point %d  (%.3f,%.3f) to (%.3f,%.3f)\n\tvalue = %f\tsearchCenter = (%.3f,%.3f)\n", point.id,
            source.PhysicalToPixelX(point.x), source.PhysicalToPixelY(point.y), t.PhysicalToPixelX(result.x),
            t.PhysicalToPixelY(result.y), result.value, t.PhysicalToPixelX(param.searchRegion.centre.x()),
            t.PhysicalToPixelY(param.searchRegion.centre.y()));
    }
}

void CNCCTracker::WriteResult(const Search& search, const TrackingImage& source, const CSearchParam& param,
                              const Point& point, Point& result, const CfPixelF& best)
{
    // The point's offset from the template centre, carried into the target.
    const Eigen::Vector2d d(
        (param.templ.centre.x() - point.x) * source.PixelSizeX() / search.target.PixelSizeX(),
        (param.templ.centre.y() - point.y) * source.PixelSizeY() / search.target.PixelSizeY());
    const Eigen::Vector2d carried = param.transform * d;
    result.x = best.x - carried.x();
    result.y = best.y - carried.y();
    result.value = best.score;
}

void CNCCTracker::RefineSubPixel(const Search& search, double minStep, CfPixelF& a, CfPixelF& b)
{
    // Each round halves the distance; the bound only matters for a step <= 0.
    for (int round = 0; round < 64; ++round) {
        const float dx = b.x - a.x;
        const float dy = b.y - a.y;
        const float m = std::abs(dx) > std::abs(dy) ? std::abs(dx) : std::abs(dy);
        if (minStep >= m)
            return;
        const float cx = a.x + dx / 2;
        const float cy = a.y + dy / 2;
        CfPixelF c{cx, cy, 0};
        CfPixelF p;
        CfPixelF q;
        if (dx == 0) {
            p = {a.x + m / 2, cy, 0};
            q = {a.x - m / 2, cy, 0};
        } else if (dy == 0) {
            p = {cx, a.y + m / 2, 0};
            q = {cx, a.y - m / 2, 0};
        } else {
            p = {a.x, cy, 0};
            q = {cx, a.y, 0};
        }
        c.score = search.ScoreAt(c.x, c.y);
        p.score = search.ScoreAt(p.x, p.y);
        q.score = search.ScoreAt(q.x, q.y);
        const CfPixelF oldA = a;
        if (c.score > p.score) {
            a = c;
            b = p;
        } else {
            a = p;
            b = c;
        }
        if (q.score > a.score) {
            b = a;
            a = q;
        } else if (q.score > b.score) {
            b = q;
        }
        if (oldA.score > a.score) {
            b = a;
            a = oldA;
        } else if (oldA.score > b.score) {
            b = oldA;
        }
    }
}

std::vector<PyramidPass> CNCCTracker::PyramidSchedule(const CTemplate& searchRegion)
{
    std::vector<PyramidPass> passes;
    Eigen::Vector2d a1 = searchRegion.axis1;
    Eigen::Vector2d a2 = searchRegion.axis2;
    for (int level = 4; level >= 1; level /= 2) {
        passes.push_back({level, a1, a2});
        if (a1.norm() > 2.0)
            a1 *= 0.5;
        if (a2.norm() > 2.0)
            a2 *= 0.5;
    }
    return passes;
}

int CNCCTracker::TrackPoint(const TrackingImage& source, const TrackingImage& target, CSearchParam& param,
                            Point point, Point& result, bool nearestFirstMode, double acceptThreshold,
                            int localWindow, int threadCount)
{
    const Eigen::Vector2d savedAxis1 = param.searchRegion.axis1;
    const Eigen::Vector2d savedAxis2 = param.searchRegion.axis2;
    const std::vector<PyramidPass> passes = PyramidSchedule(param.searchRegion);
    param.templ.axis1 *= kEnlarge;
    param.templ.axis2 *= kEnlarge;
    for (size_t i = 0; i < passes.size(); ++i) {
        param.templateStep = param.searchStep = passes[i].step;
        param.searchRegion.axis1 = passes[i].axis1;
        param.searchRegion.axis2 = passes[i].axis2;
        if (i == 0 || !nearestFirstMode) {
            if (threadCount > 1)
                SearchParallel(source, target, param, point, result, threadCount, false);
            else
                SearchSerial(source, target, param, point, result, false, 0.8, false);
        } else {
            SearchNearestFirst(source, target, param, point, result, std::max(result.value, acceptThreshold),
                               localWindow);
        }
        if (i == 0) {
            param.templ.axis1 *= 1.0 / kEnlarge;
            param.templ.axis2 *= 1.0 / kEnlarge;
        }
        param.searchRegion.centre = Eigen::Vector2d(result.x, result.y);
    }
    param.templateStep = param.searchStep = 0;
    param.searchRegion.axis1 = savedAxis1;
    param.searchRegion.axis2 = savedAxis2;
    return 1;
}

int CNCCTracker::SearchNearestFirst(const TrackingImage& source, const TrackingImage& target,
                                    CSearchParam& param, Point point, Point& result, double acceptThreshold,
                                    int localWindow)
{
    const int n = std::max(localWindow, 2);
    const auto& r = param.searchRegion;
    const bool nearestFirst = r.axis1.x() > n || r.axis1.y() > n || r.axis2.x() > n || r.axis2.y() > n;
    const int found = SearchSerial(source, target, param, point, result, nearestFirst, acceptThreshold, true);
    if (found != 2)
        return found;
    param.searchRegion.axis1 = Eigen::Vector2d(n, 0);
    param.searchRegion.axis2 = Eigen::Vector2d(0, n);
    param.searchRegion.centre = Eigen::Vector2d(result.x, result.y);
    param.minStep = 1.0;
    return SearchLocal(source, target, param, point, result, n);
}

int CNCCTracker::SearchLocal(const TrackingImage& source, const TrackingImage& target, CSearchParam& param,
                             Point point, Point& result, int localWindow)
{
    // A window of 1 would put every match on its edge.
    const int n = std::max(localWindow, 2);
    for (int recentred = 0;; ++recentred) {
        param.minStep = 1.0;
        SearchSerial(source, target, param, point, result, false, 0.8, true);
        const Eigen::Vector2d found(result.x, result.y);
        if ((found - param.searchRegion.centre).norm() < n - 1 || recentred == kMaxRecentrings)
            break;
        // The match lies on the window's edge: follow it.
        param.searchRegion.axis1 = Eigen::Vector2d(n, 0);
        param.searchRegion.axis2 = Eigen::Vector2d(0, n);
        param.searchRegion.centre = found;
    }
    param.minStep = 0.25;
    param.searchRegion.axis1 = Eigen::Vector2d(1, 0);
    param.searchRegion.axis2 = Eigen::Vector2d(0, 1);
    return SearchSerial(source, target, param, point, result, false, 0.8, true);
}

bool AppendTextLine(const std::string& path, const std::string& text, bool newline)
{
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (!file)
        return false;
    std::fputs(text.c_str(), file);
    if (newline)
        std::fputc('\n', file);
    std::fclose(file);
    return true;
}

} // namespace orbisk
