/*
 * Finds the markers of a reference image again in the current image and turns their distances into
 * gauges, strains and stretch ratios. TrackFrame matches every marker on a copy of the sets,
 * recomputes the gauges and puts the copy back, so readers see a whole frame, old or new. The
 * gauges feed later matches through StretchRatios. Markers need a place and a reference gauge
 * first, since without a gauge a set has no strain. The other functions measure marker quality,
 * set the camera's exposure and write the points as text.
 */
#include "tracking/live_marker_tracker.h"

#include "cameras/camera.h"
#include "platform/checked_integer.h"
#include "platform/number_text.h"
#include "platform/worker_pool.h"
#include "tracking/corner_detector.h"
#include "tracking/marker_quality.h"
#include "tracking/tracking_image.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

namespace orbisk {

namespace {

// Settling time of the camera after a shutter or gain change.
constexpr int kSettleMs = 300;

// Whole pixels, halves away from zero.
float Rounded(float value)
{
    return static_cast<float>(std::round(static_cast<double>(value)));
}

// With sets of one orientation only, the other axis is taken to contract: a gauge grown from 200
// to 220 in x gives x = 1.1 and y = 0.96. Of several sets with the same orientation the last one
// counts, and without sets both ratios stay 1.
void StretchRatios(const std::vector<MarkerPairSet>& sets, double& x, double& y)
{
    x = 1;
    y = 1;
    bool anyX = false;
    bool anyY = false;
    for (const MarkerPairSet& set : sets) {
        // A set without a reference gauge has no stretch to tell.
        double strain = 0;
        const double ratio = set.StrainPercent(strain) ? strain / 100 + 1 : 1.0;
        if (set.orientation == 0) {
            x = ratio;
            anyX = true;
        } else {
            y = ratio;
            anyY = true;
        }
    }
    if (anyX && !anyY)
        y = 1 - (x - 1) * 0.4;
    else if (anyY && !anyX)
        x = 1 - (y - 1) * 0.4;
}

// Three decimals, rounded down.
double Thousandths(double value)
{
    return std::floor(value * 1000) / 1000;
}

} // namespace

// Distances are taken without sign, so swapped low and high markers give the same gauge. No pairs
// give 0, which StrainPercent then rejects.
double MarkerPairSet::ComputeReferenceGauge()
{
    double sum = 0;
    for (const MarkerPair& pair : pairs)
        sum += std::abs(Along(pair.highReference) - Along(pair.lowReference));
    referenceGauge = pairs.empty() ? 0 : sum / static_cast<double>(pairs.size());
    return referenceGauge;
}

double MarkerPairSet::ComputeMeans()
{
    double gauge = 0, low = 0, high = 0;
    for (const MarkerPair& pair : pairs) {
        gauge += std::abs(Along(pair.highCurrent) - Along(pair.lowCurrent));
        low += Along(pair.lowCurrent);
        high += Along(pair.highCurrent);
    }
    // A divisor of 1 gives an empty set zeros; 0 / 0 would put NaN into the means, which
    // GetMarkerBounds converts to integers.
    const double n = pairs.empty() ? 1.0 : static_cast<double>(pairs.size());
    currentGauge = gauge / n;
    meanLow = low / n;
    meanHigh = high / n;
    return currentGauge;
}

bool MarkerPairSet::StrainPercent(double& strain) const
{
    // Gauges of 200 and then 210 give 5. With a reference of 0 the division yields an infinity or
    // NaN, which is still written to strain, so callers must heed the result.
    strain = (currentGauge - referenceGauge) * 100 / referenceGauge;
    return std::isfinite(strain);
}

bool LiveMarkerPairPositions(int32_t kind, int32_t orientation, int32_t left, int32_t right, int32_t top,
                             int32_t bottom, int32_t centreX, int32_t centreY,
                             std::array<CfPixelF, 6>& points)
{
    const auto at = [](double x, double y) {
        return CfPixelF{static_cast<float>(x), static_cast<float>(y), 0};
    };
    // Points come in low, high order, which PlaceMarkerPairs relies on. With top 100, bottom 500
    // and centreY 300 the outer pairs lie on rows 200 and 400, or for kind 1 on rows 100 and 500.
    if (orientation == 0) {
        const double t = kind == 1 ? top : (top + centreY) * 0.5;
        const double r = kind == 1 ? bottom : (bottom + centreY) * 0.5;
        points = {at(left, centreY), at(right, centreY), at(left, t),
                  at(right, t),      at(left, r),        at(right, r)};
        return true;
    }
    if (orientation == 1) {
        const double m = kind == 2 ? left : (left + centreX) * 0.5;
        const double o = kind == 2 ? right : (right + centreX) * 0.5;
        points = {at(centreX, top), at(centreX, bottom), at(m, top),
                  at(m, bottom),    at(o, top),          at(o, bottom)};
        return true;
    }
    return false;
}

LiveMarkerTracker::LiveMarkerTracker()
    : m_Wait([](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); })
{
}

// Both special NCC searches are switched off, so TrackPointNcc uses the serial one if UseOpenCv
// later turns OpenCV off. The centres of the search parameters are left to TrackPointNcc, which
// sets them for each marker.
void LiveMarkerTracker::Configure(int32_t threadCount, int32_t systemType)
{
    m_ThreadCount = threadCount;
    m_UseTrackPoint = false;
    m_UseParallelSearch = false;
    m_UseOpenCv = true;
    m_UseStretchScaling = true;
    m_SearchParams.templ.axis1 = {15, 0};
    m_SearchParams.templ.axis2 = {0, 15};
    m_SearchParams.searchRegion.axis1 = {3, 0};
    m_SearchParams.searchRegion.axis2 = {0, 3};
    m_SearchParams.transform.setIdentity();
    m_SearchParams.minStep = 0.125;
    m_SearchParams.templateStep = 1;
    m_SearchParams.searchStep = 1;
    const int margin = systemType != 0 ? 12 : 6;
    m_WindowSizes = {20, 20, margin, margin};
}

// The lock is not held during the matching. SetSets replaces the whole vector at the end, so a
// change made to the sets meanwhile would be lost.
int LiveMarkerTracker::TrackFrame()
{
    std::vector<MarkerPairSet> sets = Sets();
    // Converted once per frame: a colour or 16-bit frame is converted whole.
    cv::Mat reference;
    cv::Mat current;
    if (m_UseOpenCv && m_ReferenceImage && m_CurrentImage) {
        reference = GreyMatrix(*m_ReferenceImage);
        current = GreyMatrix(*m_CurrentImage);
    }
    int clipped = 0;
    for (MarkerPairSet& set : sets) {
        // The stretch comes from the gauges, which change only after a set's
        // last pair: every marker of a set is scaled alike.
        double ratioX = 1, ratioY = 1;
        // Read from the working copy, so a later set sees the new gauges of those before it: with
        // the x set first, the y set is matched with this frame's x stretch.
        if (m_UseOpenCv && m_UseStretchScaling)
            StretchRatios(sets, ratioX, ratioY);
        // Low and high marker of each pair in turn.
        std::vector<CfPixelF> found(2 * set.pairs.size());
        // One int per marker lets the threads write separate elements, where vector<bool> would
        // share bytes. The NCC branch leaves these at 0 and so never raises the image limit flag.
        std::vector<int> clips(found.size(), 0);
        // Maps a flat index to a marker: k = 3 is the high marker of pair 1. The pointers lead
        // into set.pairs, which must not be resized while the searches run.
        const auto marker = [&set](size_t k) {
            MarkerPair& pair = set.pairs[k / 2];
            return k % 2 == 0 ? std::pair{&pair.lowReference, &pair.lowCurrent}
                              : std::pair{&pair.highReference, &pair.highCurrent};
        };
        if (m_UseOpenCv) {
            // Each marker is one whole match: they run side by side, one a thread.
            WorkerPool::Shared().ParallelFor(found.size(), m_ThreadCount, [&](size_t k) {
                const auto [from, to] = marker(k);
                clips[k] = m_UseStretchScaling
                               ? OpenCVMatchTemplateScaled(reference, current, m_WindowSizes, *from, *to,
                                                           ratioX, ratioY, found[k])
                               : OpenCVMatchTemplate(reference, current, m_WindowSizes, *from, *to, found[k]);
            });
        } else {
            // One search at a time: the searches share the parameters.
            for (size_t k = 0; k < found.size(); ++k)
                TrackPointNcc(*marker(k).first, *marker(k).second, found[k]);
        }
        for (size_t j = 0; j < set.pairs.size(); ++j) {
            MarkerPair& pair = set.pairs[j];
            // Kept for the quality check, as the stored scores are overwritten next. A failed
            // check only raises the flag: the new positions are stored all the same and the next
            // frame starts from them.
            const CfPixelF oldLow = pair.lowCurrent;
            const CfPixelF oldHigh = pair.highCurrent;
            pair.lowCurrent = found[2 * j];
            pair.highCurrent = found[2 * j + 1];
            clipped += clips[2 * j] + clips[2 * j + 1];
            CheckTrackingQuality(oldLow, pair.lowCurrent, oldHigh, pair.highCurrent);
        }
        set.ComputeMeans();
    }
    // Cleared only after all sets, so no marker is compared with a score from before the first
    // match.
    m_FirstFrame = false;
    if (clipped > 0)
        m_ReachedImageLimit = true;
    SetSets(std::move(sets));
    return 1;
}

void LiveMarkerTracker::ComputeStretchRatios(double& x, double& y) const
{
    StretchRatios(Sets(), x, y);
}

int LiveMarkerTracker::TrackPointOpenCv(const CfPixelF& referencePoint, const CfPixelF& currentPoint,
                                        CfPixelF& result) const
{
    // Without both images the marker keeps its place with score 0 and is reported as having left
    // the image.
    if (!m_ReferenceImage || !m_CurrentImage) {
        result = {currentPoint.x, currentPoint.y, 0};
        return kMarkerWindowLeftImage;
    }
    return OpenCVTrackPoint(*m_ReferenceImage, *m_CurrentImage, m_WindowSizes, referencePoint, currentPoint,
                            result);
}

int LiveMarkerTracker::TrackPointOpenCvScaled(const CfPixelF& referencePoint, const CfPixelF& currentPoint,
                                              double ratioX, double ratioY, CfPixelF& result) const
{
    if (!m_ReferenceImage || !m_CurrentImage) {
        result = {currentPoint.x, currentPoint.y, 0};
        return kMarkerWindowLeftImage;
    }
    return OpenCVTrackPointScaled(*m_ReferenceImage, *m_CurrentImage, m_WindowSizes, referencePoint,
                                  currentPoint, ratioX, ratioY, result);
}

void LiveMarkerTracker::TrackPointNcc(const CfPixelF& referencePoint, const CfPixelF& currentPoint,
                                      CfPixelF& result)
{
    result = {currentPoint.x, currentPoint.y, 0};
    if (!m_ReferenceImage || !m_CurrentImage)
        return;
    const TrackingImage reference = TrackingImage::FromImage(*m_ReferenceImage);
    const TrackingImage current = TrackingImage::FromImage(*m_CurrentImage);
    CSearchParam& param = m_SearchParams;
    // Each centre is converted with the image it belongs to. The match is turned back into pixels
    // through the current image, because it was found there.
    param.templ.centre = {reference.PixelToPhysicalX(referencePoint.x),
                          reference.PixelToPhysicalY(referencePoint.y)};
    param.searchRegion.centre = {current.PixelToPhysicalX(currentPoint.x),
                                 current.PixelToPhysicalY(currentPoint.y)};
    Point point;
    point.x = param.templ.centre.x();
    point.y = param.templ.centre.y();
    Point found;
    if (m_UseTrackPoint)
        m_NccTracker.TrackPoint(reference, current, param, point, found, false, 0.8, 5, m_ThreadCount);
    else if (m_UseParallelSearch)
        m_NccTracker.SearchParallel(reference, current, param, point, found, m_ThreadCount, false);
    else
        m_NccTracker.SearchSerial(reference, current, param, point, found, false, 0.8, false);
    result = {static_cast<float>(current.PhysicalToPixelX(found.x)),
              static_cast<float>(current.PhysicalToPixelY(found.y)),
              static_cast<double>(static_cast<float>(found.value))};
}

int LiveMarkerTracker::CheckTrackingQuality(const CfPixelF& oldLow, const CfPixelF& newLow,
                                            const CfPixelF& oldHigh, const CfPixelF& newHigh)
{
    // Before the first match a score may be 0 from placement or an entropy from
    // MeasureMarkerQuality, so a drop from it would mean nothing.
    if (m_FirstFrame)
        return 1;
    // One marker is enough, and only a fall counts: 0.95 to 0.70 fails, 0.70 to 0.95 does not.
    // Later good frames do not clear the flag.
    if (oldLow.score - newLow.score > kScoreDrop || oldHigh.score - newHigh.score > kScoreDrop) {
        m_TrackingFailed = true;
        return 0;
    }
    return 1;
}

// Takes over coordinates only; the reference image and the current gauge stay as they are. Markers
// at 100.4 and 300.6 along the axis become 100 and 301, a reference gauge of 201.
int LiveMarkerTracker::TakeReference()
{
    // The mutex is not recursive: while it is held, call nothing that locks it again, such as Sets
    // or SetCount. The methods of MarkerPairSet take no lock.
    std::lock_guard lock(m_SetsLock);
    for (MarkerPairSet& set : m_Sets) {
        for (MarkerPair& pair : set.pairs) {
            pair.lowReference.x = Rounded(pair.lowCurrent.x);
            pair.lowReference.y = Rounded(pair.lowCurrent.y);
            pair.highReference.x = Rounded(pair.highCurrent.x);
            pair.highReference.y = Rounded(pair.highCurrent.y);
        }
        set.ComputeReferenceGauge();
    }
    return static_cast<int>(m_Sets.size());
}

int LiveMarkerTracker::PlaceMarkerPairs(int32_t left, int32_t right, int32_t top, int32_t bottom,
                                        int32_t centreX, int32_t centreY, int32_t kind)
{
    std::lock_guard lock(m_SetsLock);
    for (MarkerPairSet& set : m_Sets) {
        std::array<CfPixelF, 6> points;
        if (!LiveMarkerPairPositions(kind, set.orientation, left, right, top, bottom, centreX, centreY,
                                     points))
            continue;
        // Three pairs remain whatever the set held before. A set whose orientation is neither 0
        // nor 1 has been skipped and keeps its pairs and gauges.
        set.pairs.resize(3);
        for (size_t k = 0; k < 3; ++k) {
            MarkerPair& pair = set.pairs[k];
            pair.lowCurrent = points[2 * k];
            pair.highCurrent = points[2 * k + 1];
            pair.lowReference = {Rounded(pair.lowCurrent.x), Rounded(pair.lowCurrent.y), 0};
            pair.highReference = {Rounded(pair.highCurrent.x), Rounded(pair.highCurrent.y), 0};
        }
        // Points placed halfway can have half pixels only across the orientation; along it the
        // rectangle's edges are whole. Rounding thus leaves both gauges equal, and the strain
        // starts at 0 unless the edges coincide.
        set.ComputeReferenceGauge();
        set.ComputeMeans();
    }
    return 1;
}

// The refined point replaces the caller's whole point, score included. The sets are not touched,
// so the caller has to store a refined marker itself.
int LiveMarkerTracker::RefinePoint(CfPixelF& point) const
{
    if (!m_ReferenceImage)
        return 0;
    CfPixelF refined;
    OpenCVRefineMarker(*m_ReferenceImage, m_WindowSizes.halfWidth, m_WindowSizes.halfHeight, point, refined);
    point = refined;
    return 1;
}

MarkerQualitySummary LiveMarkerTracker::MeasureMarkerQuality()
{
    MarkerQualitySummary summary;
    if (!m_ReferenceImage)
        return summary;
    // Starting from the largest double lets the first marker set each minimum. The return on a
    // count of 0 keeps this value, and a division by zero, out of the summary.
    constexpr double kNone = std::numeric_limits<double>::max();
    MarkerQuality lowest{kNone, kNone, kNone};
    MarkerQuality sum;
    int count = 0;
    std::lock_guard lock(m_SetsLock);
    for (MarkerPairSet& set : m_Sets) {
        for (MarkerPair& pair : set.pairs) {
            for (CfPixelF* marker : {&pair.lowCurrent, &pair.highCurrent}) {
                const MarkerQuality q = OpenCVMeasureMarkerAt(*m_ReferenceImage, m_WindowSizes.halfWidth,
                                                              m_WindowSizes.halfHeight, *marker);
                lowest.entropy = std::min(lowest.entropy, q.entropy);
                lowest.deviation = std::min(lowest.deviation, q.deviation);
                lowest.selfSimilarity = std::min(lowest.selfSimilarity, q.selfSimilarity);
                sum.entropy += q.entropy;
                sum.deviation += q.deviation;
                sum.selfSimilarity += q.selfSimilarity;
                ++count;
            }
        }
    }
    if (count == 0)
        return summary;
    summary.minimumEntropy = Thousandths(lowest.entropy);
    summary.minimumDeviation = Thousandths(lowest.deviation);
    summary.minimumSelfSimilarity = Thousandths(lowest.selfSimilarity);
    summary.meanEntropy = Thousandths(sum.entropy / count);
    summary.meanDeviation = Thousandths(sum.deviation / count);
    summary.meanSelfSimilarity = Thousandths(sum.selfSimilarity / count);
    return summary;
}

// Uses the means of the last ComputeMeans without renewing them. Of several sets with the same
// orientation the last one wins, and with no sets nothing is written.
int LiveMarkerTracker::GetMarkerBounds(int32_t& left, int32_t& right, int32_t& top, int32_t& bottom) const
{
    std::lock_guard lock(m_SetsLock);
    for (const MarkerPairSet& set : m_Sets) {
        const auto low = static_cast<int32_t>(std::round(set.meanLow));
        const auto high = static_cast<int32_t>(std::round(set.meanHigh));
        if (set.orientation == 0) {
            left = low;
            right = high;
        } else {
            top = low;
            bottom = high;
        }
    }
    return static_cast<int>(m_Sets.size());
}

// All captures go into one image and measure reads the latest, so a change of shutter or gain
// needs the wait and a new capture before it shows in the mean.
int LiveMarkerTracker::AdjustCameraExposure(Camera& camera, int32_t centreX, int32_t centreY,
                                            int32_t halfWidth, int32_t halfHeight)
{
    std::unique_ptr<Image> image;
    camera.CreateImage(image, 0);
    if (!image)
        return 0;
    camera.Capture(*image);
    const double originalGain = camera.GetGain();
    const double shutter = camera.ReadShutter();
    double mean = 0, deviation = 0;
    const auto measure = [&] {
        OpenCVRegionMeanStdDev(*image, centreX, centreY, halfWidth + 2 * m_WindowSizes.halfWidth,
                               halfHeight + 2 * m_WindowSizes.halfHeight, mean, deviation);
    };
    const auto settleAndCapture = [&] {
        m_Wait(kSettleMs);
        camera.Capture(*image);
    };
    measure();
    // The shutter first: halved when too bright at little gain, doubled when
    // dark at much gain.
    if (mean > kBrightMean && originalGain < 20 && shutter >= 2) {
        // At most one shutter step is taken: the limits keep a halved value at 1 or more and a
        // doubled one below 12. It is not undone, even when no gain is found.
        camera.SetShutter(shutter * 0.5);
        settleAndCapture();
        measure();
    } else if (mean <= kBrightMean && originalGain > 30 && shutter < 6) {
        camera.SetShutter(shutter * 2);
        settleAndCapture();
        measure();
    }
    // Then the gain in steps of 5 toward a mean below 175, keeping the one of
    // most contrast.
    double bestGain = 0;
    double bestDeviation = 0;
    bool found = false;
    // Fixed before the loop so that the direction never turns: gain goes down from a bright start
    // and up from a dark one. A mean of exactly 175 skips the loop.
    const bool bright = mean > kBrightMean;
    if (bright || mean < kBrightMean) {
        for (double g = originalGain; bright ? g > 5 : g < 50;) {
            measure();
            if (deviation > bestDeviation && mean < kBrightMean) {
                bestGain = g;
                bestDeviation = deviation;
                found = true;
            }
            g += bright ? -5 : 5;
            if (const std::optional<int32_t> gain = CheckedInteger<int32_t>(g))
                camera.SetGain(*gain);
            // The mean tested next is still that of the frame before this step. Rising from gain
            // 30 with means of 150, 165 and 180, the loop weighs 30 and 35, rejects 40 and stops
            // with the camera at 45, so the chosen gain must be set again afterwards.
            settleAndCapture();
            if (bright ? !(mean > kBrightMean) : !(mean < kBrightMean))
                break;
        }
    }
    // Without a frame below the limit the gain the camera had stays.
    if (const std::optional<int32_t> gain = CheckedInteger<int32_t>(found ? bestGain : originalGain))
        camera.SetGain(*gain);
    // Lets the final gain take effect before the caller captures its next frame.
    m_Wait(kSettleMs);
    return 0;
}

std::string LiveMarkerTracker::TrackingPointsHeader() const
{
    std::string header = "Time (mS)";
    std::lock_guard lock(m_SetsLock);
    for (size_t i = 0; i < m_Sets.size(); ++i) {
        for (size_t j = 0; j < m_Sets[i].pairs.size(); ++j) {
            // Sets and pairs count from 0, so 0_1_LowX belongs to the second pair of the first
            // set. One set of three pairs makes 19 columns with the time.
            const int a = static_cast<int>(i), b = static_cast<int>(j);
            header += FormatC(",%d_%d_LowX,%d_%d_LowY,%d_%d_LowV,%d_%d_HighX,%d_%d_HighY,%d_%d_HighVal", a, b,
                              a, b, a, b, a, b, a, b, a, b);
        }
    }
    return header + "\n";
}

// Walks sets and pairs in the header's order. The columns match only while the numbers of sets and
// pairs stay as they were when the header was made.
std::string LiveMarkerTracker::TrackingPointsRow(int64_t timeMs) const
{
    std::string row = FormatInt(timeMs);
    std::lock_guard lock(m_SetsLock);
    for (const MarkerPairSet& set : m_Sets) {
        for (const MarkerPair& pair : set.pairs) {
            for (const CfPixelF& p : {pair.lowCurrent, pair.highCurrent})
                row += "," + FormatGeneral(p.x) + "," + FormatGeneral(p.y) + "," + FormatGeneral(p.score);
        }
    }
    return row + "\n";
}

// Returns a copy that can be read without the lock; changes to it reach the tracker only through
// SetSets.
std::vector<MarkerPairSet> LiveMarkerTracker::Sets() const
{
    std::lock_guard lock(m_SetsLock);
    return m_Sets;
}

// Gauges and means are stored as given, so a caller that has moved points must recompute them
// first.
void LiveMarkerTracker::SetSets(std::vector<MarkerPairSet> sets)
{
    std::lock_guard lock(m_SetsLock);
    m_Sets = std::move(sets);
}

size_t LiveMarkerTracker::SetCount() const
{
    std::lock_guard lock(m_SetsLock);
    return m_Sets.size();
}

} // namespace orbisk
