// The beam's tip of a micro-compression test: tracked and judged at every
// sample (a tip that left the image or its search box, or matched poorly, is
// lost), found by its picture wherever the base stands as a run starts,
// followed at idle for the live force, and the base moved back when a run
// loses it.
#include "collections/collect_veltrane_tamplor.h"

#include "collections/display.h"
#include "devices/gen2/nubrenta.h"
#include "platform/message_log.h"
#include "platform/number_text.h"
#include "tracking/opencv_match.h"
#include "tracking/tracking_image.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace orbisk {

namespace {

// How close to its search box's edge a match lies when the tip may be
// beyond it (image units).
constexpr double kBoxEdge = 0.5;
// Where the base counts as back, and how fast the tester takes it there.
constexpr double kBackToleranceUm = 1.0;
constexpr double kBackSpeedUmPerSecond = 200.0;
constexpr int kBackPollMs = 20;
// Within the last kBackEaseMs at full speed the base slows in proportion to
// what is left, down to the least speed.
constexpr double kBackEaseMs = 50.0;
constexpr double kBackLeastSpeedUmPerSecond = 10.0;
constexpr int64_t kBackSlackMs = 1000;

// The half extents of a region (image units) along x and y.
Eigen::Vector2d HalfExtents(const CTemplate& region)
{
    return region.axis1.cwiseAbs() + region.axis2.cwiseAbs();
}

// Why the match `result` of a search around `centre` is no tip; empty when
// it is one.
std::string LostBecause(const TrackingImage& image, const CSearchParam& param, const Eigen::Vector2d& centre,
                        const orbisk::Point& result)
{
    const Eigen::Vector2d tip = HalfExtents(param.templ);
    const Eigen::Vector2d reach = HalfExtents(param.searchRegion);
    const double left = image.PixelToPhysicalX(0), right = image.PixelToPhysicalX(image.Width() - 1);
    const double top = image.PixelToPhysicalY(0), bottom = image.PixelToPhysicalY(image.Height() - 1);
    const auto outside = [&](const Eigen::Vector2d& at, const Eigen::Vector2d& extent) {
        return at.x() - extent.x() < left || at.x() + extent.x() > right || at.y() - extent.y() < top ||
               at.y() + extent.y() > bottom;
    };
    if (outside({result.x, result.y}, tip))
        return "it left the image";
    if (!(result.value >= CollectVeltraneTamplor::kTipAcceptance)) {
        // Searched up to the image's edge (with the tracker's first, larger
        // template), the tip may have gone past it.
        if (outside(centre, tip * CNCCTracker::kFirstPassEnlargement + reach))
            return "it left the image";
        return result.value <= -1.0 ? "nothing in the image matched its picture"
                                    : FormatC("its picture matched poorly (%.2f, below %.2f)", result.value,
                                              CollectVeltraneTamplor::kTipAcceptance);
    }
    if (std::fabs(result.x - centre.x()) > reach.x() - kBoxEdge ||
        std::fabs(result.y - centre.y()) > reach.y() - kBoxEdge)
        return "it left its search box";
    return {};
}

} // namespace

CollectVeltraneTamplor::TipMatch CollectVeltraneTamplor::MatchTipNear(const Image& reference,
                                                                      const Image& current,
                                                                      const orbisk::Point& start, double x,
                                                                      double y, double halfX, double halfY)
{
    const TrackingImage referenceView = TrackingImage::FromImage(reference);
    const TrackingImage currentView = TrackingImage::FromImage(current);
    CSearchParam& param = m_SearchParams;
    param.templ.centre = {referenceView.PixelToPhysicalX(start.x), referenceView.PixelToPhysicalY(start.y)};
    param.searchRegion.centre = {currentView.PixelToPhysicalX(x), currentView.PixelToPhysicalY(y)};
    param.searchRegion.axis1 = {halfX, 0.0};
    param.searchRegion.axis2 = {0.0, halfY};
    orbisk::Point input;
    input.x = param.templ.centre.x();
    input.y = param.templ.centre.y();
    input.id = 1;
    // The tracker leaves its search centre on what it found.
    const Eigen::Vector2d centre = param.searchRegion.centre;
    orbisk::Point result;
    m_Tracker.TrackPoint(referenceView, currentView, param, input, result, false, kTipAcceptance, 5,
                         GetWorkerCount());
    TipMatch match;
    match.lost = LostBecause(currentView, param, centre, result);
    match.point = m_TrackedPoint;
    match.point.x = currentView.PhysicalToPixelX(result.x);
    match.point.y = currentView.PhysicalToPixelY(result.y);
    match.point.value = result.value;
    return match;
}

bool CollectVeltraneTamplor::TakeTipMatch(const TipMatch& match)
{
    m_TipLost = match.lost;
    if (!m_TipLost.empty())
        return false;
    m_PreviousTrackedPoint = m_TrackedPoint;
    m_TrackedPoint = match.point;
    return true;
}

bool CollectVeltraneTamplor::FindTip(const Image& image)
{
    if (!m_ReferenceImage)
        return false;
    // Near where it was, either way: a jog may have moved it along either axis.
    const CollectionParameters& p = m_Parameters;
    const double reach = std::max(p.m_TrackingSearch[0], p.m_TrackingSearch[1]);
    TipMatch best = MatchTipNear(*m_ReferenceImage, image, m_StartPoint, m_TrackedPoint.x, m_TrackedPoint.y,
                                 reach, reach);
    // And its best match in the whole image, tracked there as every sample
    // is: a jog may have taken it far, and near its old place the picture
    // may match another part of the beam.
    MarkerWindowSizes whole;
    whole.halfWidth = static_cast<int>(p.m_TrackingHalfAxes[0]);
    whole.halfHeight = static_cast<int>(p.m_TrackingHalfAxes[1]);
    whole.searchX = static_cast<int>(image.m_Width);
    whole.searchY = static_cast<int>(image.m_Height);
    // (Its window, the whole image, is clipped on every side: only the
    // score tells a match; a picture outside the image scores 0.)
    CfPixelF seed;
    OpenCVTrackPoint(*m_ReferenceImage, image, whole,
                     {static_cast<float>(m_StartPoint.x), static_cast<float>(m_StartPoint.y)},
                     {static_cast<float>(image.m_Width / 2), static_cast<float>(image.m_Height / 2)}, seed);
    if (seed.score >= kTipAcceptance) {
        const TipMatch there =
            MatchTipNear(*m_ReferenceImage, image, m_StartPoint, seed.x, seed.y, reach, reach);
        if (there.lost.empty() && (!best.lost.empty() || there.point.value > best.point.value))
            best = there;
    }
    return TakeTipMatch(best);
}

void CollectVeltraneTamplor::UpdatePixelsPerMicron()
{
    if (!m_Camera)
        return;
    const double pixelsPerMicron = m_Parameters.GetZoom() * m_Camera->GetPixPerUmPerZoom();
    // An unknown zoom keeps the scale there was.
    if (std::isfinite(pixelsPerMicron) && pixelsPerMicron > 0)
        m_PixelsPerMicron = pixelsPerMicron;
}

void CollectVeltraneTamplor::TakeTipPicture()
{
    // The operator places the box on the tip: its picture is taken there.
    if (m_VideoWindow) {
        const DisplayOverlay overlay = m_VideoWindow->Overlay();
        m_TrackedPoint.x = overlay.m_BoxCenterX;
        m_TrackedPoint.y = overlay.m_BoxCenterY;
    }
    m_StartPoint = m_TrackedPoint;
    m_Camera->Capture(*m_ReferenceImage);
    m_TipLost.clear();
    m_TipPictureTaken = true;
}

void CollectVeltraneTamplor::ZeroAtTip()
{
    if (!m_Camera || !m_VideoWindow || !m_ReferenceImage)
        return;
    TakeTipPicture();
    UpdatePixelsPerMicron();
    ReadBaseZeros();
    // The tester's counter is not cleared at idle: the base counts from where it reads now.
    if (auto* tester = dynamic_cast<CNubrenta*>(m_MotionDevice); tester && m_HardwareSubKind == 1) {
        double position = 0.0;
        if (tester->GetAxisPosition(3, position) == 0)
            m_ZSensorZero = position;
    }
    m_ZBase = m_XBase = 0;
    m_ZCommandedBase = m_XCommandedBase = 0;
    m_ZTip = m_XTip = m_ZForce = m_XForce = 0;
}

void CollectVeltraneTamplor::MeasureAtIdle()
{
    if (!m_Camera || !m_VideoWindow || !m_Image || !m_ReferenceImage)
        return;
    const DisplayOverlay overlay = m_VideoWindow->Overlay();
    if (!m_TipPictureTaken || overlay.m_BoxCenterX != static_cast<int32_t>(m_TrackedPoint.x) ||
        overlay.m_BoxCenterY != static_cast<int32_t>(m_TrackedPoint.y))
        ZeroAtTip();
    m_Camera->Capture(*m_Image);
    const bool wasInView = m_TipLost.empty();
    const auto blank = [this] {
        Report(47, "");
        if (m_XSensor)
            Report(48, "");
    };
    if (!FindTip(*m_Image)) {
        if (wasInView)
            MessageLog::GetInstance()->Write("The beam's tip is not in view (" + m_TipLost +
                                             "): its force is not measured until it is found.\n");
        blank();
        return;
    }
    ShowTrackedPoint();
    // The moves of a jog are not counted: only a measured base tells the force.
    if (FailedRigDevice() || !HasMeasuredBase())
        return blank();
    RefreshStagePositions();
    ReadBaseDisplacements();
    UpdateTipDisplacements();
    UpdateForces();
    Report(47, FormatC("%.2f", m_ZForce * 1000.0));
    if (m_XSensor)
        Report(48, FormatC("%.2f", m_XForce * 1000.0));
}

void CollectVeltraneTamplor::EndRunTipLost(const std::string& when)
{
    StopRun(kEndTipLost, "The beam's tip was " + when + ": " + m_TipLost + ".");
}

void CollectVeltraneTamplor::MoveBaseBack()
{
    MessageLog* log = MessageLog::GetInstance();
    ReadBaseDisplacements();
    const double from = BaseDisplacement(3);
    if (!(from > kBackToleranceUm))
        return;
    // A positive command or move takes the base away from the specimen.
    if (auto* tester = dynamic_cast<CNubrenta*>(m_MotionDevice)) {
        const int64_t deadline =
            m_Clock.NowMs() +
            static_cast<int64_t>(std::min(from, m_BaseTravelUm) * 1000.0 / kBackSpeedUmPerSecond) +
            kBackSlackMs;
        // Slower as the base nears where it began, so that a late look
        // (a busy computer) does not carry it far past there.
        const auto towardsStart = [this] {
            const double remaining = BaseDisplacement(3);
            CommandVelocity(3,
                            std::clamp(remaining * 1000.0 / kBackEaseMs, kBackLeastSpeedUmPerSecond,
                                       kBackSpeedUmPerSecond),
                            false);
        };
        towardsStart();
        while (m_Clock.NowMs() < deadline && !m_Closing && tester->GetLinkFault() == SerialFault::None) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kBackPollMs));
            ReadBaseDisplacements();
            if (BaseDisplacement(3) <= kBackToleranceUm)
                break;
            towardsStart();
        }
        CommandVelocity(3, 0.0, true);
    } else {
        m_MoveResidual = 0;
        const int moves = static_cast<int>(std::ceil(m_BaseTravelUm / kMaxStepMoveUm)) + 2;
        for (int i = 0; i < moves && !m_Closing && BaseDisplacement(3) > kBackToleranceUm; ++i) {
            const double before = BaseDisplacement(3);
            MoveBase(3, before);
            ReadBaseDisplacements();
            // A base that no longer moves is not pushed on.
            if (!(BaseDisplacement(3) < before))
                break;
        }
    }
    ReadBaseDisplacements();
    const double left = BaseDisplacement(3);
    const std::string told =
        left <= kBackToleranceUm
            ? FormatC(" The base was moved back %.1f um, to where the test began.", from - left)
            : FormatC(
                  " The base could not be moved back to where the test began: it stands %.1f um from there.",
                  left);
    m_StopReason += told;
    log->Write(told.substr(1) + "\n");
}

} // namespace orbisk
