#pragma once

#include "images/image.h"
#include "tracking/ncc_tracker.h"
#include "tracking/opencv_match.h"
#include "tracking/pixel_types.h"
#include "tracking/search_param.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace orbisk {

class Camera;

// Two markers on either side of the specimen along an axis, as placed in the
// reference frame and as found in the current frame. Pixel coordinates.
struct MarkerPair
{
    CfPixelF lowReference;
    CfPixelF lowCurrent;
    CfPixelF highReference;
    CfPixelF highCurrent;
};

// The marker pairs of one image-controlled axis and its gauges: the mean
// distance between the markers of a pair along the orientation, in pixels.
struct MarkerPairSet
{
    std::vector<MarkerPair> pairs;
    int32_t orientation = 0; // 0: the markers of a pair differ in x; else in y
    uint8_t axis = 0;        // the controller axis whose strain the set measures
    double referenceGauge = 0;
    double currentGauge = 0;
    double meanLow = 0;  // of the low current markers, along the orientation
    double meanHigh = 0; // of the high current markers

    // The coordinate along the orientation: x for 0, y otherwise.
    double Along(const CfPixelF& point) const { return orientation == 0 ? point.x : point.y; }
    // The reference gauge from the reference points; returns it.
    double ComputeReferenceGauge();
    // Current gauge, mean low and mean high from the current points; returns the current gauge.
    double ComputeMeans();
    // (current gauge - reference gauge) x 100 / reference gauge; false when
    // that is no finite number (a reference gauge of 0).
    bool StrainPercent(double& strain) const;
};

// The six points of three marker pairs placed over a rectangle, low marker
// first in each pair, score 0. Orientation 0: pairs across x at the centre
// line and halfway to the top and bottom edges (on the edges for kind 1);
// orientation 1: pairs across y at the centre column and halfway to the left
// and right edges (on the edges for kind 2). False, with no point written,
// for any other orientation.
bool LiveMarkerPairPositions(int32_t kind, int32_t orientation, int32_t left, int32_t right, int32_t top,
                             int32_t bottom, int32_t centreX, int32_t centreY,
                             std::array<CfPixelF, 6>& points);

// The lowest and the mean of each marker quality measure over all markers.
struct MarkerQualitySummary
{
    double minimumEntropy = 0, minimumDeviation = 0, minimumSelfSimilarity = 0;
    double meanEntropy = 0, meanDeviation = 0, meanSelfSimilarity = 0;
};

// Follows marker pairs in live camera frames for strain-from-image control:
// each marker of the reference frame is found again in the current frame,
// markers whose windows reach the image border or whose score collapses are
// flagged, and the gauges are recomputed. Also the set-up before a test
// (placement, re-centring, quality, exposure) and the tracking-points file's
// lines.
//
// Threads: the set-up operations run before the test; during it only the
// strain-control thread tracks and changes the images. The sets are guarded
// by a lock, so the tick may read them (rows, strains, the window's markers)
// while a frame is tracked; the flags are atomic.
class LiveMarkerTracker
{
public:
    static constexpr double kBrightMean = 175; // the exposure aims below this grey mean
    static constexpr double kScoreDrop = 0.2;  // a larger drop between frames is a failure

    LiveMarkerTracker();

    // The settings of a test: scaled OpenCV matching of 41 x 41 templates,
    // searched 12 pixels around (6 on the planar biaxial product, type 0).
    void Configure(int32_t threadCount, int32_t systemType);

    // Tracks every marker from the reference image into the current image and
    // recomputes the gauges; sets the flags. 1.
    int TrackFrame();
    // The stretch of the x and y sets (1 = none); with sets of one
    // orientation only, the other follows at 0.4 times the contraction.
    void ComputeStretchRatios(double& x, double& y) const;
    int TrackPointOpenCv(const CfPixelF& referencePoint, const CfPixelF& currentPoint,
                         CfPixelF& result) const;
    int TrackPointOpenCvScaled(const CfPixelF& referencePoint, const CfPixelF& currentPoint, double ratioX,
                               double ratioY, CfPixelF& result) const;
    void TrackPointNcc(const CfPixelF& referencePoint, const CfPixelF& currentPoint, CfPixelF& result);
    // 1, or 0 with the failure flag set when a score dropped by more than 0.2
    // (never on the first frame).
    int CheckTrackingQuality(const CfPixelF& oldLow, const CfPixelF& newLow, const CfPixelF& oldHigh,
                             const CfPixelF& newHigh);
    // The current markers, rounded to whole pixels, become the reference; the
    // number of sets.
    int TakeReference();

    // Places three pairs in every set from a rectangle. 1.
    int PlaceMarkerPairs(int32_t left, int32_t right, int32_t top, int32_t bottom, int32_t centreX,
                         int32_t centreY, int32_t kind);
    // Re-centres a point on the strongest corner of the reference image near
    // it. 1; 0 without a reference image.
    int RefinePoint(CfPixelF& point) const;
    // The quality of every current marker in the reference image; each
    // marker's score becomes its entropy. Values to three decimals, rounded down.
    MarkerQualitySummary MeasureMarkerQuality();
    // The rounded mean low and high marker positions: left and right from the
    // x sets, top and bottom from the y sets (the others kept). The number of sets.
    int GetMarkerBounds(int32_t& left, int32_t& right, int32_t& top, int32_t& bottom) const;
    // Shutter and gain for a region of grey mean below 175 with the most
    // contrast; the gain is left as it was when no frame came below 175. 0.
    int AdjustCameraExposure(Camera& camera, int32_t centreX, int32_t centreY, int32_t halfWidth,
                             int32_t halfHeight);

    // The lines of the tracking-points file: the header, and a row with the
    // current markers at a time in ms.
    std::string TrackingPointsHeader() const;
    std::string TrackingPointsRow(int64_t timeMs) const;

    std::vector<MarkerPairSet> Sets() const;
    void SetSets(std::vector<MarkerPairSet> sets);
    size_t SetCount() const;

    bool IsActive() const { return m_Active; }
    void SetActive() { m_Active = true; }
    bool ReachedImageLimit() const { return m_ReachedImageLimit; }
    bool TrackingFailed() const { return m_TrackingFailed; }
    // A failure seen outside the tracking (markers that give no gauge).
    void RaiseTrackingFailure() { m_TrackingFailed = true; }

    // The frames: the reference the templates are cut from, and the frame
    // searched. Replaced only by the thread that tracks.
    std::unique_ptr<Image>& ReferenceImage() { return m_ReferenceImage; }
    std::unique_ptr<Image>& CurrentImage() { return m_CurrentImage; }

    const MarkerWindowSizes& WindowSizes() const { return m_WindowSizes; }
    CSearchParam& SearchParams() { return m_SearchParams; }
    void UseOpenCv(bool on, bool stretchScaling)
    {
        m_UseOpenCv = on;
        m_UseStretchScaling = stretchScaling;
    }
    // How the exposure waits for the camera to settle; a test waits no time.
    void SetWait(std::function<void(int milliseconds)> wait) { m_Wait = std::move(wait); }

private:
    std::unique_ptr<Image> m_ReferenceImage;
    std::unique_ptr<Image> m_CurrentImage;
    std::atomic<bool> m_Active{false};
    CNCCTracker m_NccTracker;
    bool m_UseTrackPoint = false;
    bool m_UseParallelSearch = true;
    int32_t m_ThreadCount = 4;
    CSearchParam m_SearchParams;
    bool m_UseOpenCv = true;
    MarkerWindowSizes m_WindowSizes{20, 20, 12, 12};
    bool m_UseStretchScaling = true;
    mutable std::mutex m_SetsLock;
    std::vector<MarkerPairSet> m_Sets;
    std::atomic<bool> m_ReachedImageLimit{false};
    std::atomic<bool> m_TrackingFailed{false};
    bool m_FirstFrame = true;
    std::function<void(int)> m_Wait;
};

} // namespace orbisk
