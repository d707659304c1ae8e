/*
 * Tracks the points or point groups of one step from the reference image into the current one.
 * Positions are stored in pixels but searched in image units, so they are converted on the way in
 * and back on the way out. The three tracking modes share RunJobs: preparing and finishing run in
 * order on the calling thread, and the searches in between may run side by side, each writing to
 * its own job. Results, progress and the running parameters are therefore updated only while no
 * search of the batch is running. MakeRunSearchParam and ApplyDeformation set up the parameters
 * the modes start from.
 */
#include "review/tracking_modes.h"

#include "platform/csv_fields.h"
#include "platform/message_log.h"
#include "platform/number_text.h"
#include "platform/worker_pool.h"
#include "tracking/ncc_tracker.h"
#include "tracking/strain2.h"

#include <algorithm>
#include <cmath>

namespace review {

using orbisk::CNCCTracker;
using orbisk::CSearchParam;
using orbisk::Point;
using orbisk::TrackingImage;

namespace {

Eigen::Vector2d ToUnits(const TrackingImage& image, double x, double y)
{
    return {image.PixelToPhysicalX(x), image.PixelToPhysicalY(y)};
}

Eigen::Vector2d ToUnits(const TrackingImage& image, const ZPoint& p)
{
    return ToUnits(image, p.m_X, p.m_Y);
}

// The coordinates are taken as given, in whatever units the caller uses; the score is not set
// here.
Point MakePoint(const Eigen::Vector2d& at, uint32_t id)
{
    Point p;
    p.x = at.x();
    p.y = at.y();
    p.id = static_cast<int32_t>(id);
    return p;
}

// Stores a search result (image units of the current image) as pixels.
void Store(objectdata& structure, const TrackingImage& image, Point found, uint32_t id)
{
    // `found` is the function's own copy, so the job keeps its result in image units while the
    // stored one is in pixels. The score travels along unchanged.
    found.x = image.PhysicalToPixelX(found.x);
    found.y = image.PhysicalToPixelY(found.y);
    found.id = static_cast<int32_t>(id);
    structure.SetTrackedPoint(found);
}

// Without a progress object the run goes on; false means stop.
bool Step(const TrackingStep& step)
{
    return !step.progress || step.progress->Step();
}

// Where a point is expected in the current image, in pixels: its earlier
// result there (when asked for), else where it was in the previous image,
// else where it is in the reference.
const ZPoint& Expected(const TrackingStep& step, uint32_t id, const ZPoint& reference, bool useCurrent)
{
    // The result refers to a point inside one of the structures, so callers convert it at once and
    // do not keep it.
    if (useCurrent) {
        if (const ZPoint* p = step.current.FindPoint(id))
            return *p;
    }
    if (const ZPoint* p = step.previous.FindPoint(id))
        return *p;
    return reference;
}

// The three lists share one index: entry j of each belongs to the same point. The neighbour tables
// of MakeGroupPointTemplate rely on that order.
struct Group
{
    std::vector<uint32_t> ids;
    std::vector<Eigen::Vector2d> reference; // image units of the reference image
    std::vector<Eigen::Vector2d> expected;  // image units of the current image
    Eigen::Vector2d referenceCentre;
    Eigen::Vector2d expectedCentre;
    double angle = 0; // estimated rotation, degrees
};

// The group's positions and its estimated rotation; false when a point of
// the group is missing from the reference structure (the group is not tracked).
bool EstimateGroup(const TrackingStep& step, size_t g, size_t m, CSearchParam& param, Group& group)
{
    // Group g is a plain slice of the ids: with m = 4, group 2 takes entries 8 to 11. The caller
    // must keep g * m + m within the list.
    group.ids.assign(step.ids.begin() + static_cast<std::ptrdiff_t>(g * m),
                     step.ids.begin() + static_cast<std::ptrdiff_t>(g * m + m));
    group.reference.clear();
    group.expected.clear();
    Eigen::Vector2d sum(0, 0);
    for (uint32_t id : group.ids) {
        const ZPoint* r = step.reference.FindPoint(id);
        // Leaves the lists partly filled, so a group may be used only when this function returned
        // true.
        if (!r)
            return false;
        group.reference.push_back(ToUnits(step.referenceImage, *r));
        const ZPoint& e = Expected(step, id, *r, step.searchCenterAt == 1);
        group.expected.push_back(ToUnits(step.currentImage, e));
        sum += group.expected.back();
    }
    // The expected centre is the mean of the points, while the reference centre below is the
    // centroid of the polygon, built with the run's margin. The polygon stays in `param` for the
    // searches of a group.
    group.expectedCentre = sum / static_cast<double>(m);
    param.polygon.Build(group.reference, param.polygonMargin);
    group.referenceCentre = param.polygon.centroid;
    std::vector<Eigen::Vector2d> r, e;
    for (size_t j = 0; j < m; ++j) {
        // Both sets are taken relative to their own centres, so a shift of the whole group drops
        // out: moving the expected points by (5, 0) moves their mean as well and leaves `e`
        // unchanged.
        r.push_back(group.reference[j] - group.referenceCentre);
        e.push_back(group.expected[j] - group.expectedCentre);
    }
    orbisk::CStrain2 strain(r, e);
    // When the strain cannot be computed the group counts as not rotated, and the searches start
    // from 0 degrees.
    group.angle = strain.Compute() > 0 ? strain.RotationAngle() : 0.0;
    return true;
}

// The threads a mode searches on.
int SearchThreads(const TrackingOptions& options)
{
    // A thread count of 0 or 1 gives 1, so callers can divide by the result.
    return options.useMultiThreadTracking && options.threadCount > 1 ? options.threadCount : 1;
}

// Jobs handed out per thread in one batch: enough to keep the threads busy,
// few enough that the progress moves and a cancel is seen soon.
constexpr size_t kJobsPerThread = 16;

// Runs jobs 0 .. count - 1: each is prepared and finished in order on the
// calling thread, and searched in between on up to `threads` threads, a
// batch at a time. With one thread each job is prepared, searched and
// finished before the next. False when a finish asks to stop.
template <class Prepare, class Search, class Finish>
bool RunJobs(size_t count, int threads, Prepare&& prepare, Search&& search, Finish&& finish)
{
    // Four threads give batches of 64, so 150 jobs run as 64, 64 and 22. One thread gives batches
    // of 1, which lets a job's finish affect the next job's prepare.
    const size_t batch = threads > 1 ? static_cast<size_t>(threads) * kJobsPerThread : 1;
    for (size_t begin = 0; begin < count; begin += batch) {
        const size_t end = std::min(count, begin + batch);
        for (size_t k = begin; k < end; ++k)
            prepare(k);
        // The batch must be complete when this returns, because the finish loop reads the results
        // straight away. The index is shifted since the pool counts from 0 in every batch.
        orbisk::WorkerPool::Shared().ParallelFor(end - begin, threads, [&](size_t i) { search(begin + i); });
        for (size_t k = begin; k < end; ++k) {
            // Jobs of this batch that were searched but not yet finished are dropped; what earlier
            // finishes stored stays.
            if (!finish(k))
                return false;
        }
    }
    return true;
}

// One search of a group mode: its result, and the transform and search
// centre it ran with.
struct GroupSearch
{
    Point found;
    Eigen::Matrix2d transform = Eigen::Matrix2d::Identity();
    Eigen::Vector2d centre = Eigen::Vector2d::Zero();
};

// A group of a group mode with its estimate and its searches.
struct GroupJob
{
    bool estimated = false;
    Group group;
    CSearchParam param;
    std::vector<GroupSearch> searches;

    // Works on the job's own copy of the parameters, because the estimate builds the group's
    // polygon in them. The results get their full number here, so that threads can write to
    // separate entries without the list growing under them.
    void Prepare(const TrackingStep& step, size_t g, size_t m, size_t searchCount)
    {
        param = step.param;
        estimated = EstimateGroup(step, g, m, param, group);
        searches.assign(searchCount, {});
    }
};

} // namespace

CSearchParam MakeRunSearchParam(const TrackingSet& set)
{
    CSearchParam param;
    // The axes are half lengths from the centre: a template width of 31 gives 15, that is the
    // centre and 15 on either side. Dividing by 2.0 keeps the half for even sizes: 30 gives 14.5.
    param.templ.axis1 = {(set.templateX - 1) / 2.0, 0};
    param.templ.axis2 = {0, (set.templateY - 1) / 2.0};
    param.searchRegion.axis1 = {(set.searchX - 1) / 2.0, 0};
    param.searchRegion.axis2 = {0, (set.searchY - 1) / 2.0};
    param.templateStep = set.binningTemplate;
    param.searchStep = set.binningSearch;
    param.transform.setIdentity();
    // The finest step, kept for runs without rotation whatever `subPixel` says. With rotation it
    // is raised to 1 below unless sub-pixel is chosen.
    param.minStep = 0.125;
    if (set.includeRotation) {
        param.usePolygon = true;
        param.polygonMargin = set.expandPixels;
        if (!set.subPixel)
            param.minStep = 1.0;
    }
    return param;
}

void ApplyDeformation(CSearchParam& param, const TrackingSet& set, size_t k)
{
    // Reset first, so that an image without stretch values does not inherit the transform left
    // from another one.
    param.transform.setIdentity();
    if (set.useDeformableTemplates && k < set.stretchX.size() && k < set.stretchY.size()) {
        // The factor scales the departure from 1, not the stretch itself: a stretch of 1.02 with a
        // factor of 0.5 gives 1.01, and a factor of 0 gives no deformation.
        param.transform(0, 0) = 1 + (set.stretchX[k] - 1) * set.deformationFactor;
        param.transform(1, 1) = 1 + (set.stretchY[k] - 1) * set.deformationFactor;
    }
}

int TrackPoints(TrackingStep& step)
{
    const TrackingOptions& o = step.options;
    const int threads = SearchThreads(o);
    struct Job
    {
        const ZPoint* reference = nullptr;
        Point input;
        CSearchParam param;
        Point found;
        std::string log;
    };
    // One entry per id at its final size, so the threads write to separate jobs and references to
    // them stay valid.
    std::vector<Job> jobs(step.ids.size());
    // The parameters as the previous point left them; they pass from point to point and at the end
    // back into the step.
    CSearchParam running = step.param;
    const auto prepare = [&](size_t k) {
        Job& job = jobs[k];
        const uint32_t id = step.ids[k];
        job.reference = step.reference.FindPoint(id);
        // A point missing from the reference is skipped by search and finish as well, but still
        // counts as a step of the progress.
        if (!job.reference)
            return;
        job.input = MakePoint(ToUnits(step.referenceImage, *job.reference), id);
        job.param = running;
        job.param.templ.centre = {job.input.x, job.input.y};
        job.param.searchRegion.centre =
            ToUnits(step.currentImage, Expected(step, id, *job.reference, step.searchCenterAt == 1));
        // The job has taken its copy above, so the rounding applies to the points after it. Doing
        // it here gives the rest of a batch the rounded template without waiting for this point's
        // search.
        if (o.usePyramidTracking)
            CNCCTracker::ApplyPyramidTemplateRounding(running);
    };
    // The nearest-first search leaves the parameters changed for the next
    // point: one point after the other.
    const bool together = o.usePyramidTracking || !o.nearestFirstMode;
    // Points searched side by side share the threads: a point's own search
    // gets what is left over, so that no thread waits on another's small loop.
    const int pointThreads =
        together ? std::min<int>(threads, std::max<int>(1, static_cast<int>(jobs.size()))) : 1;
    // With 8 threads and 3 points, 3 points run side by side with 2 threads each; with 100 points
    // it is 8 and 1. The lower bound of 1 above keeps an empty id list from dividing by zero.
    const int searchThreads = std::max(1, threads / pointThreads);
    // The plain searches log each point, in point order; the nearest-first
    // one logs as it goes. The line is made beside the search and written
    // when the point is finished.
    const bool logged = !o.usePyramidTracking && !o.nearestFirstMode;
    const auto search = [&](size_t k) {
        Job& job = jobs[k];
        if (!job.reference)
            return;
        // One tracker per search, so threads share no tracker state.
        CNCCTracker tracker;
        if (o.usePyramidTracking)
            tracker.TrackPoint(step.referenceImage, step.currentImage, job.param, job.input, job.found,
                               o.nearestFirstMode, o.acceptThreshold, o.localWindow, searchThreads);
        else if (o.nearestFirstMode)
            tracker.SearchNearestFirst(step.referenceImage, step.currentImage, job.param, job.input,
                                       job.found, o.acceptThreshold, o.localWindow);
        else if (searchThreads > 1)
            tracker.SearchParallel(step.referenceImage, step.currentImage, job.param, job.input, job.found,
                                   searchThreads, false);
        else
            tracker.SearchSerial(step.referenceImage, step.currentImage, job.param, job.input, job.found,
                                 false, 0.8, false);
        if (logged)
            job.log = CNCCTracker::SearchLogText(step.referenceImage, step.currentImage, job.input, job.found,
                                                 job.param.searchRegion.centre);
    };
    const auto finish = [&](size_t k) {
        Job& job = jobs[k];
        if (job.reference) {
            if (logged)
                orbisk::MessageLog::GetInstance()->Write(job.log);
            Store(step.current, step.currentImage, job.found, step.ids[k]);
            // Hands on the parameters as the search left them. In the nearest-first search, which
            // runs one point at a time, the next prepare starts from these.
            running = job.param;
        }
        return Step(step);
    };
    const bool done = RunJobs(jobs.size(), pointThreads, prepare, search, finish);
    // Written back before the stop is looked at, so the step holds the last finished point's
    // parameters after a cancelled run too.
    step.param = running;
    // The points finished so far stay in the current structure, but polygons and grid are not
    // taken over.
    if (!done)
        return -1;
    // Tracking yields points only, so the polygons and the grid come from the reference. The
    // geometry is updated once the new points and the polygons are both in place.
    step.current.m_Polygons = step.reference.m_Polygons;
    step.current.UpdateGeometry();
    step.current.m_Grid = step.reference.m_Grid;
    return 1;
}

int TrackRigidGroups(TrackingStep& step, double degreeRange, double angleIncrement,
                     const std::string& csvPath, const std::string& targetName)
{
    const size_t m = static_cast<size_t>(step.options.rigidGroupSize);
    const int angles = RotationTrialAngles(degreeRange, angleIncrement);
    // Nothing to try. The caller gets the same -1 as for a stopped run.
    if (angles == 0)
        return -1;
    const int threads = SearchThreads(step.options);
    // Ids that do not fill a last group are left out: 10 ids in groups of 4 make 2 groups, and the
    // last 2 are not tracked. A group size of 0 gives no jobs instead of a division by zero.
    std::vector<GroupJob> jobs(m > 0 ? step.ids.size() / m : 0);
    const auto prepare = [&](size_t g) { jobs[g].Prepare(step, g, m, static_cast<size_t>(angles)); };
    const auto search = [&](size_t g) {
        GroupJob& job = jobs[g];
        if (!job.estimated)
            return;
        // Runs inside a job that RunJobs may itself have put on the same shared pool, so the pool
        // has to cope with nested calls.
        orbisk::WorkerPool::Shared().ParallelFor(static_cast<size_t>(angles), threads, [&](size_t k) {
            // A copy per angle, because SetRotation changes it while other angles are being
            // searched.
            CSearchParam param = job.param;
            // The trials start at the estimate minus the range. With a range of 6 and an increment
            // of 1, k = 0 tries 6 degrees below the estimate and k = 6 the estimate itself.
            param.SetRotation(job.group.angle - degreeRange + static_cast<double>(k) * angleIncrement);
            param.templ.centre = job.group.referenceCentre;
            param.searchRegion.centre = job.group.expectedCentre;
            GroupSearch& result = job.searches[k];
            CNCCTracker tracker;
            tracker.SearchSerial(step.referenceImage, step.currentImage, param,
                                 MakePoint(job.group.referenceCentre, job.group.ids.front()), result.found,
                                 false, 0.8, false);
            result.transform = param.transform;
            result.centre = param.searchRegion.centre;
        });
    };
    const auto finish = [&](size_t g) {
        const GroupJob& job = jobs[g];
        // A group that could not be estimated gets no points and no line in the file, but the
        // progress still moves.
        if (!job.estimated)
            return Step(step);
        const Group& group = job.group;
        const Point input = MakePoint(group.referenceCentre, group.ids.front());
        // Lower than the scores to be compared. If no search beats it, the expected centre, the
        // estimated angle and an unturned group remain as the result.
        double bestScore = -100000000.0;
        double bestAngle = group.angle;
        Eigen::Matrix2d bestTransform = Eigen::Matrix2d::Identity();
        Point best = MakePoint(group.expectedCentre, group.ids.front());
        for (int k = 0; k < angles; ++k) {
            const GroupSearch& search = job.searches[static_cast<size_t>(k)];
            const Point& found = search.found;
            CNCCTracker::LogSearch(step.referenceImage, step.currentImage, input, found, search.centre);
            // Strictly greater, so of equal scores the lowest k wins. Comparing here, in order and
            // after the searches, makes the choice independent of which thread was done first.
            if (found.value > bestScore) {
                bestScore = found.value;
                best = found;
                bestTransform = search.transform;
                bestAngle = group.angle - degreeRange + k * angleIncrement;
            }
        }
        const Eigen::Vector2d centre(step.currentImage.PhysicalToPixelX(best.x),
                                     step.currentImage.PhysicalToPixelY(best.y));
        // The points are not searched one by one: they are placed around the centre found, in
        // their reference arrangement turned by the best transform, and share its score.
        for (size_t j = 0; j < m; ++j) {
            const Eigen::Vector2d at = centre + bestTransform * (group.reference[j] - group.referenceCentre);
            Point p = MakePoint(at, group.ids[j]);
            p.value = bestScore;
            step.current.SetTrackedPoint(p);
        }
        // One line per group: image name, group number from 1, best angle, its difference from the
        // estimate, then the centre's movement in x and y from the reference and from the expected
        // position. The name is quoted as a field because it may hold a comma.
        orbisk::AppendTextLine(
            csvPath,
            orbisk::CsvField(targetName) +
                orbisk::FormatC(",%d,%f,%f,%f,%f,%f,%f", static_cast<int>(g + 1), bestAngle,
                                bestAngle - group.angle, best.x - group.referenceCentre.x(),
                                best.y - group.referenceCentre.y(), best.x - group.expectedCentre.x(),
                                best.y - group.expectedCentre.y()),
            true);
        return Step(step);
    };
    return RunJobs(jobs.size(), threads, prepare, search, finish) ? 1 : -1;
}

GroupPointTemplate MakeGroupPointTemplate(const std::vector<Eigen::Vector2d>& group, size_t j, double a,
                                          double b, int32_t expandPixels, bool fixedNeighbourOrder)
{
    // Row j names the two neighbours of point j: axis 1 points to the first, axis 2 to the second.
    // The tables fix the order in which a group's points must be listed. In a group of six, points
    // 2 and 5 take each other as second neighbour.
    static const int kFour[4][2] = {{3, 1}, {2, 0}, {1, 3}, {0, 2}};
    static const int kSix[6][2] = {{5, 1}, {2, 0}, {1, 5}, {2, 4}, {5, 3}, {0, 2}};
    // Other group sizes have no neighbour table: the run's rectangle.
    if (!fixedNeighbourOrder || (group.size() != 4 && group.size() != 6) || j >= group.size())
        return {{a, 0}, {0, b}, {0, 0}};
    const int* neighbours = group.size() == 4 ? kFour[j] : kSix[j];
    auto unit = [](const Eigen::Vector2d& d) {
        const double length = d.norm();
        // Two points at the same place would give a division by zero; the axis becomes zero
        // instead.
        return length == 0.0 ? Eigen::Vector2d(0, 0) : Eigen::Vector2d(d / length);
    };
    const Eigen::Vector2d uF = unit(group[neighbours[0]] - group[j]);
    const Eigen::Vector2d uH = unit(group[neighbours[1]] - group[j]);
    // The rectangle is pushed into the group until it reaches expandPixels beyond the point. For
    // the square (0,0), (10,0), (10,10), (0,10) with j = 0, a = b = 15 and a margin of 5, the axes
    // are (0,15) and (15,0) and the offset (10,10), so it covers -5 to 25 both ways.
    return {a * uF, b * uH, uF * (a - expandPixels) + uH * (b - expandPixels)};
}

int TrackGroupPointsIndependently(TrackingStep& step)
{
    // Reads the half sizes back from where MakeRunSearchParam put them; other components of the
    // axes are ignored.
    const double a = step.param.templ.axis1.x();
    const double b = step.param.templ.axis2.y();
    const size_t m = static_cast<size_t>(step.options.rigidGroupSize);
    const int threads = SearchThreads(step.options);
    std::vector<GroupJob> jobs(m > 0 ? step.ids.size() / m : 0);
    const auto prepare = [&](size_t g) { jobs[g].Prepare(step, g, m, m); };
    const auto search = [&](size_t g) {
        GroupJob& job = jobs[g];
        if (!job.estimated)
            return;
        orbisk::WorkerPool::Shared().ParallelFor(m, threads, [&](size_t j) {
            const Group& group = job.group;
            CSearchParam param = job.param;
            const GroupPointTemplate t = MakeGroupPointTemplate(
                group.reference, j, a, b, step.set.expandPixels, step.set.fixedNeighbourOrder);
            param.templ.axis1 = t.axis1;
            param.templ.axis2 = t.axis2;
            // The point's earlier result in this image, else where it is expected.
            const ZPoint* earlier = step.current.FindPoint(group.ids[j]);
            // Looked up whatever searchCenterAt says. Reading the current structure from several
            // threads works because it is written only in finish, after the batch.
            param.searchRegion.centre = earlier ? ToUnits(step.currentImage, *earlier) : group.expected[j];
            // Has to come before the search centre is moved, since it sets the transform used for
            // that.
            param.SetRotation(group.angle);
            param.templ.centre = group.reference[j] + t.offset;
            // The template centre moved by the offset in the reference, so the search centre moves
            // by the same offset turned with the group. Otherwise the two would no longer belong
            // to the same point.
            param.searchRegion.centre += param.transform * t.offset;
            // The estimate needed the polygon for its centre; the point's own search uses the
            // rectangle set above.
            param.usePolygon = false;
            CNCCTracker tracker;
            tracker.SearchSerial(step.referenceImage, step.currentImage, param,
                                 MakePoint(group.reference[j], group.ids[j]), job.searches[j].found, false,
                                 0.8, false);
            // Kept for the log line, which finish writes in point order on the calling thread.
            job.searches[j].centre = param.searchRegion.centre;
        });
    };
    const auto finish = [&](size_t g) {
        const GroupJob& job = jobs[g];
        // The condition on `estimated` skips the points of a group without an estimate, whose
        // results were never filled.
        for (size_t j = 0; job.estimated && j < m; ++j) {
            const uint32_t id = job.group.ids[j];
            const GroupSearch& search = job.searches[j];
            CNCCTracker::LogSearch(step.referenceImage, step.currentImage,
                                   MakePoint(job.group.reference[j], id), search.found, search.centre);
            // Unlike in the rigid mode, each point keeps its own position and score.
            Store(step.current, step.currentImage, search.found, id);
        }
        return Step(step);
    };
    return RunJobs(jobs.size(), threads, prepare, search, finish) ? 1 : -1;
}

} // namespace review
