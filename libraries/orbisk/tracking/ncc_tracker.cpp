/*
 * Finds where a point of the source image lies in the target image by scoring a template of pixels
 * around it at candidate positions. TrackPoint does this from coarse to fine, moving the search
 * region onto the result of each pass. A search extracts the template, carries its pixels into
 * target offsets, lists the candidates and scores them, serially or on a worker pool. The best one
 * is then refined below a pixel where the parameters ask for it, and turned back into a position
 * of the point. The passes communicate through the caller's parameter object, which they change.
 */
#include "tracking/ncc_tracker.h"

#include "platform/kept_memory.h"
#include "platform/message_log.h"
#include "platform/worker_pool.h"
#include "tracking/correlation_scorer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace orbisk {

namespace {

// The first pass enlarges the template by this single-precision factor.
constexpr double kEnlarge = CNCCTracker::kFirstPassEnlargement;
// Lattice samples one thread should have to score before another is worth
// waking (some tens of microseconds).
constexpr double kWorkPerThread = 200000;
// Candidates a thread takes at a time.
constexpr size_t kChunk = 16;

// Turns template pixels into offsets from the template centre, measured in target pixels. Entry i
// of `offsets` belongs to entry i of `pixels`, and the scorer is given both lists together.
void CarryOffsets(const TrackingImage& target, const std::vector<CfPixel>& pixels,
                  const Eigen::Vector2d& centre, const Eigen::Matrix2d& transform,
                  std::vector<Eigen::Vector2d>& offsets)
{
    offsets.clear();
    for (const CfPixel& p : pixels) {
        // Exact fractional offsets: truncating them would pull every result
        // toward the half pixel whenever the centre is fractional.
        const Eigen::Vector2d d = transform * Eigen::Vector2d(p.x - centre.x(), p.y - centre.y());
        offsets.emplace_back(d.x() / target.PixelSizeX(), d.y() / target.PixelSizeY());
    }
}

// What one search works in, kept by each thread from search to search.
struct SearchMemory
{
    std::vector<CfPixel> pixels;
    std::vector<Eigen::Vector2d> offsets;
    CorrelationScorer scorer;
    std::vector<CnPixelLoc> candidates;
    std::vector<double> scores; // per candidate, once scored
    std::vector<int64_t> keys;  // per candidate, its pixel's index
};

// Positions are narrowed to float, while the score keeps its double precision.
CfPixelF At(double x, double y, double score)
{
    return {static_cast<float>(x), static_cast<float>(y), score};
}

} // namespace

// One search with its template, candidates and scores. `borrowed` must stay declared before the
// references, because members are initialised in declaration order and the references point into
// it. The memory still holds the previous search's contents, so whatever is used has to be
// refilled first.
struct CNCCTracker::Search
{
    const TrackingImage& target;
    KeptMemory<SearchMemory> borrowed;
    CorrelationScorer& scorer;
    std::vector<CnPixelLoc>& candidates;
    std::vector<double>& scores;
    std::vector<int64_t>& keys;

    Search(const TrackingImage& source, const TrackingImage& targetImage, const CSearchParam& param,
           bool nearestFirst)
        : target(targetImage), scorer((*borrowed).scorer), candidates((*borrowed).candidates),
          scores((*borrowed).scores), keys((*borrowed).keys)
    {
        SearchMemory& memory = *borrowed;
        const int mean = param.usePolygon
                             ? param.polygon.ExtractPixels(source, memory.pixels, param.templateStep)
                             : param.templ.ExtractPixels(source, memory.pixels, param.templateStep);
        // Offsets are taken from the template's centre even when a polygon supplied the pixels.
        CarryOffsets(target, memory.pixels, param.templ.centre, param.transform, memory.offsets);
        scorer.Prepare(target, memory.pixels, memory.offsets, mean);
        param.searchRegion.GetCandidatePositions(target, candidates, param.searchStep, nearestFirst);
        // The candidates must be handed over before any scoring, since scoring calls name them by
        // index alone.
        scorer.SetCandidates(candidates);
        // Candidates that a nearest-first search never reaches keep the score 0, which is not a
        // measured value.
        scores.assign(candidates.size(), 0.0);
    }

    double ScoreAt(double x, double y) const
    {
        return scorer.ScoreAtPixel(target.PhysicalToPixelX(x), target.PhysicalToPixelY(y));
    }
    int64_t Key(int x, int y) const { return target.PhysicalToPixelIndex(x, y); }

    // The first candidate strictly better than `best`, in candidate order.
    void PickBest(CfPixelF& best) const
    {
        for (size_t k = 0; k < candidates.size(); ++k) {
            // Being strict, the comparison leaves a tie with the earlier candidate. If nothing
            // beats the starting score, `best` keeps the position it came with.
            if (scores[k] > best.score)
                best = At(candidates[k].x, candidates[k].y, scores[k]);
        }
    }
};

// Builds its own offsets and scorer instead of borrowing the kept memory, so it disturbs no search
// in progress.
double CNCCTracker::Score(const TrackingImage& target, const std::vector<CfPixel>& pixels,
                          const Eigen::Vector2d& templateCentre, const Eigen::Matrix2d& transform,
                          int templateMean, double x, double y)
{
    std::vector<Eigen::Vector2d> offsets;
    CarryOffsets(target, pixels, templateCentre, transform, offsets);
    const CorrelationScorer scorer(target, pixels, offsets, templateMean);
    return scorer.ScoreAtPixel(target.PhysicalToPixelX(x), target.PhysicalToPixelY(y));
}

// A single full pass with the steps and region the caller has set. The 0.8 has no effect, because
// the threshold is read in nearest-first mode only.
int CNCCTracker::Track(const TrackingImage& source, const TrackingImage& target, CSearchParam& param,
                       Point point, Point& result)
{
    return SearchSerial(source, target, param, point, result, false, 0.8, true);
}

void CNCCTracker::ScoreAll(Search& search, int threads) const
{
    const size_t total = search.candidates.size();
    const double work = static_cast<double>(total) * search.scorer.CandidateCost();
    // One thread more than the full shares of work: 1000 candidates at a cost of 500 give 500000 /
    // 200000 = 2.5, hence 3 threads. Taking the minimum before the cast keeps a huge amount of
    // work from overflowing int.
    const int worth = static_cast<int>(std::min(work / kWorkPerThread, static_cast<double>(kMaxThreads))) + 1;
    // A thread count of 0 or less becomes 1, and `worth` can exceed the maximum by one, so it is
    // capped again.
    const int useful = std::clamp(threads, 1, std::min(worth, kMaxThreads));
    if (useful == 1) {
        // Run here: a serial search must not start the shared pool's threads.
        search.scorer.ScoreCandidates(0, total, search.scores.data());
        return;
    }
    // Rounded up, so 100 candidates make 7 chunks and the last one holds 4. With no candidates the
    // work is 0 and the serial branch has already returned.
    const size_t chunks = (total + kChunk - 1) / kChunk;
    WorkerPool& pool = m_Pool ? *m_Pool : WorkerPool::Shared();
    // The chunks cover separate index ranges and write to separate scores, so no lock is needed.
    // The lambda refers to the caller's search, which must stay alive until the last chunk is
    // done.
    pool.ParallelFor(chunks, useful, [&search, total](size_t chunk) {
        search.scorer.ScoreCandidates(chunk * kChunk, std::min(total, (chunk + 1) * kChunk),
                                      search.scores.data());
    });
}

// Returns 2 when nearest-first mode accepts a candidate above the threshold at once, and 1 when
// all candidates were scored. Without any candidate the result comes from the centre of the search
// region, with value -1.
int CNCCTracker::SearchSerial(const TrackingImage& source, const TrackingImage& target,
                              const CSearchParam& param, Point point, Point& result, bool nearestFirst,
                              double acceptThreshold, bool writeLog)
{
    Search search(source, target, param, nearestFirst);
    CfPixelF best = At(param.searchRegion.centre.x(), param.searchRegion.centre.y(), -1.0);
    if (!nearestFirst) {
        ScoreAll(search, 1);
        search.PickBest(best);
    } else {
        for (size_t k = 0; k < search.candidates.size(); ++k) {
            const CnPixelLoc& c = search.candidates[k];
            // The score is stored as well as compared, because Finish looks up the neighbours of
            // the best one there.
            const double s = search.scores[k] = search.scorer.ScoreCandidate(k);
            if (s > best.score) {
                best = At(c.x, c.y, s);
                if (s > acceptThreshold) {
                    // Finish is bypassed here: later candidates are unscored, so a choice among
                    // neighbours could rest on zeros. The result is therefore a whole candidate
                    // position, and no log line is written.
                    WriteResult(search, source, param, point, result, best);
                    return 2;
                }
            }
        }
    }
    Finish(search, source, param, point, result, best, writeLog);
    return 1;
}

int CNCCTracker::SearchParallel(const TrackingImage& source, const TrackingImage& target,
                                const CSearchParam& param, Point point, Point& result, int threadCount,
                                bool writeLog)
{
    // Every candidate gets the score the serial search gives it, and the best
    // is then picked in the same order, so the outcome is the serial one.
    Search search(source, target, param, false);
    // The thread count is an upper bound; ScoreAll may still run a small search on this thread.
    ScoreAll(search, threadCount);
    CfPixelF best = At(param.searchRegion.centre.x(), param.searchRegion.centre.y(), -1.0);
    search.PickBest(best);
    Finish(search, source, param, point, result, best, writeLog);
    return 1;
}

// Last stage of a full search. It expects every candidate to be scored, and it writes the result
// before logging, because the log line prints it.
void CNCCTracker::Finish(const Search& search, const TrackingImage& source, const CSearchParam& param,
                         const Point& point, Point& result, CfPixelF best, bool writeLog)
{
    // Refinement needs neighbours one step away, and only a search step of 1 puts them among the
    // candidates. A minStep of 1 or more switches it off.
    if (param.minStep < 1.0 && param.searchStep == 1) {
        // Second best among the eight scored neighbours; no new scores. A
        // neighbour's score is that of the first candidate with its pixel.
        CfPixelF second = At(0, 0, -1.0);
        static const int kNeighbours[8][2] = {{1, 0},  {1, 1},   {1, -1}, {-1, 0},
                                              {-1, 1}, {-1, -1}, {0, 1},  {0, -1}};
        const int bx = static_cast<int>(best.x);
        const int by = static_cast<int>(best.y);
        std::vector<int64_t>& keys = search.keys;
        keys.clear();
        for (const CnPixelLoc& c : search.candidates)
            keys.push_back(search.Key(c.x, c.y));
        for (const auto& d : kNeighbours) {
            // A neighbour outside the search region has no key and is skipped, so a best match on
            // the border is refined from the neighbours it has.
            const auto it = std::find(keys.begin(), keys.end(), search.Key(bx + d[0], by + d[1]));
            if (it == keys.end())
                continue;
            const double score = search.scores[static_cast<size_t>(it - keys.begin())];
            if (score > second.score)
                second = At(bx + d[0], by + d[1], score);
        }
        // Without a scored neighbour there is nothing to bisect toward.
        if (second.score > -1.0)
            RefineSubPixel(search, param.minStep, best, second);
    }
    WriteResult(search, source, param, point, result, best);
    if (writeLog)
        LogSearch(source, search.target, point, result, param.searchRegion.centre);
}

void CNCCTracker::LogSearch(const TrackingImage& source, const TrackingImage& target, const Point& point,
                            const Point& result, const Eigen::Vector2d& searchCentre)
{
    MessageLog::GetInstance()->Write(SearchLogText(source, target, point, result, searchCentre));
}

std::string CNCCTracker::SearchLogText(const TrackingImage& source, const TrackingImage& target,
                                       const Point& point, const Point& result,
                                       const Eigen::Vector2d& searchCentre)
{
    // The stored positions are converted to pixels first, the point with the source's geometry,
    // the result and the search centre with the target's. The arguments must keep the order and
    // types of the format string.
    return MessageLog::PrintfText(
        "Point %d  (%.3f,%.3f) to (%.3f,%.3f)\n\tvalue = %f\tsearchCenter = (%.3f,%.3f)\n", point.id,
        source.PhysicalToPixelX(point.x), source.PhysicalToPixelY(point.y), target.PhysicalToPixelX(result.x),
        target.PhysicalToPixelY(result.y), result.value, target.PhysicalToPixelX(searchCentre.x()),
        target.PhysicalToPixelY(searchCentre.y()));
}

// A search places the template centre, while the caller wants the point. With centre 100, point
// 97, equal pixel sizes and no deformation the offset is 3, so a best match at 110 puts the point
// at 107.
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

// Narrows in on the peak between the best position `a` and the runner-up `b`. Each round scores
// three new points and keeps the best two of these and the old `a`. It ends once the two are no
// more than minStep apart along either axis.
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
        // If the pair lies along one axis, the two extra points sit beside the midpoint, m / 2 to
        // each side. For a diagonal pair they are the midpoints of the two sides of the square
        // that meet at `a`.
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
        // The old best competes with the new points, so a round cannot end with a lower score than
        // it began with. The old `b` is dropped.
        if (oldA.score > a.score) {
            b = a;
            a = oldA;
        } else if (oldA.score > b.score) {
            b = oldA;
        }
    }
}

// Changes the template's extent only; its centre and the search region stay as they are.
void CNCCTracker::ScaleTemplate(CSearchParam& param, double factor)
{
    param.templ.axis1 *= factor;
    param.templ.axis2 *= factor;
}

// Repeats the two scalings TrackPoint does around its first pass. Multiplying and dividing need
// not restore the last digits, so axes treated this way equal those its later passes use.
void CNCCTracker::ApplyPyramidTemplateRounding(CSearchParam& param)
{
    ScaleTemplate(param, kEnlarge);
    ScaleTemplate(param, 1.0 / kEnlarge);
}

// Lists the passes with steps 4, 2 and 1. An axis is halved after each pass while it is longer
// than 2: a length of 20 gives 20, 10 and 5, and a length of 3 gives 3, 1.5 and 1.5.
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

// On return the axes of the search region are restored, but its centre stays on the result and
// both steps are 0. Nearest-first mode may also leave a different minStep behind.
int CNCCTracker::TrackPoint(const TrackingImage& source, const TrackingImage& target, CSearchParam& param,
                            Point point, Point& result, bool nearestFirstMode, double acceptThreshold,
                            int localWindow, int threadCount)
{
    const Eigen::Vector2d savedAxis1 = param.searchRegion.axis1;
    const Eigen::Vector2d savedAxis2 = param.searchRegion.axis2;
    const std::vector<PyramidPass> passes = PyramidSchedule(param.searchRegion);
    ScaleTemplate(param, kEnlarge);
    for (size_t i = 0; i < passes.size(); ++i) {
        param.templateStep = param.searchStep = passes[i].step;
        param.searchRegion.axis1 = passes[i].axis1;
        param.searchRegion.axis2 = passes[i].axis2;
        // The first pass scores the whole region, since there is no earlier result whose score
        // could serve as a threshold.
        if (i == 0 || !nearestFirstMode) {
            if (threadCount > 1)
                SearchParallel(source, target, param, point, result, threadCount, false);
            else
                SearchSerial(source, target, param, point, result, false, 0.8, false);
        } else {
            // A finer pass must beat the score of the pass before it, or the given threshold if
            // that is higher, to stop early.
            SearchNearestFirst(source, target, param, point, result, std::max(result.value, acceptThreshold),
                               localWindow);
        }
        // The enlargement belongs to the coarsest pass alone and has to be undone before the next
        // one extracts its template.
        if (i == 0)
            ScaleTemplate(param, 1.0 / kEnlarge);
        param.searchRegion.centre = Eigen::Vector2d(result.x, result.y);
    }
    param.templateStep = param.searchStep = 0;
    param.searchRegion.axis1 = savedAxis1;
    param.searchRegion.axis2 = savedAxis2;
    return 1;
}

// Stops at the first good candidate and then searches closely around it. A region within the local
// window in every axis component is simply scored in full.
int CNCCTracker::SearchNearestFirst(const TrackingImage& source, const TrackingImage& target,
                                    CSearchParam& param, Point point, Point& result, double acceptThreshold,
                                    int localWindow)
{
    const int n = std::max(localWindow, 2);
    const auto& r = param.searchRegion;
    const bool nearestFirst = r.axis1.x() > n || r.axis1.y() > n || r.axis2.x() > n || r.axis2.y() > n;
    const int found = SearchSerial(source, target, param, point, result, nearestFirst, acceptThreshold, true);
    // Anything but 2 means the full search has already finished, including any refinement.
    if (found != 2)
        return found;
    param.searchRegion.axis1 = Eigen::Vector2d(n, 0);
    param.searchRegion.axis2 = Eigen::Vector2d(0, n);
    param.searchRegion.centre = Eigen::Vector2d(result.x, result.y);
    param.minStep = 1.0;
    return SearchLocal(source, target, param, point, result, n);
}

// Climbs in whole steps with a small window that follows the match, then makes a last search with
// a region one unit wide to each side.
int CNCCTracker::SearchLocal(const TrackingImage& source, const TrackingImage& target, CSearchParam& param,
                             Point point, Point& result, int localWindow)
{
    // A window of 1 would put every match on its edge.
    const int n = std::max(localWindow, 2);
    for (int recentred = 0;; ++recentred) {
        // A minStep of 1 keeps Finish from refining while the window is still moving.
        param.minStep = 1.0;
        SearchSerial(source, target, param, point, result, false, 0.8, true);
        const Eigen::Vector2d found(result.x, result.y);
        // With n = 3 a match 1 away from the centre ends the loop, and one 2 away moves the
        // window. The limit on recentrings guarantees an end.
        if ((found - param.searchRegion.centre).norm() < n - 1 || recentred == kMaxRecentrings)
            break;
        // The match lies on the window's edge: follow it.
        param.searchRegion.axis1 = Eigen::Vector2d(n, 0);
        param.searchRegion.axis2 = Eigen::Vector2d(0, n);
        param.searchRegion.centre = found;
    }
    // A quarter step lets Finish refine the last search, provided the search step is 1; a coarser
    // pass stays at whole candidates.
    param.minStep = 0.25;
    param.searchRegion.axis1 = Eigen::Vector2d(1, 0);
    param.searchRegion.axis2 = Eigen::Vector2d(0, 1);
    return SearchSerial(source, target, param, point, result, false, 0.8, true);
}

// The file is created if it is missing and closed again after each call. The return value tells
// whether it could be opened.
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
