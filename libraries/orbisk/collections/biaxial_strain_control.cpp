// Strain from image tracking: marker pairs placed over the first live
// window's selection rectangle, tracked in frames of the first camera on the
// run's strain-control worker while the test runs, and the tracking-points file.
#include "collections/collect_veltrane_biaxial.h"

#include "cameras/camera.h"
#include "collections/tick_workers.h"
#include "devices/controller_system.h"
#include "devices/vt_controller.h"
#include "platform/message_log.h"
#include "platform/ui_service.h"

namespace orbisk {

namespace {

DrawnMarkerPairSets Drawn(const std::vector<MarkerPairSet>& sets)
{
    DrawnMarkerPairSets drawn;
    for (const MarkerPairSet& set : sets) {
        std::vector<DrawnMarkerPair>& pairs = drawn.emplace_back();
        for (const MarkerPair& pair : set.pairs)
            pairs.push_back({pair.lowCurrent.x, pair.lowCurrent.y, pair.highCurrent.x, pair.highCurrent.y});
    }
    return drawn;
}

} // namespace

Display* CollectVeltraneBiaxial::FirstLiveWindow() const
{
    return m_Camera ? GetDisplay(FindDisplay(DisplayVideo, m_Camera->GetId())) : nullptr;
}

int32_t CollectVeltraneBiaxial::DetectTrackingPoints()
{
    Display* window = FirstLiveWindow();
    if (!window) {
        const std::string text = "Strain control from image tracking needs the first camera and its live "
                                 "window; the markers were not placed.";
        MessageLog::GetInstance()->Write(text + "\n");
        Ui().MessageBox(text, "Strain Control from Image Tracking", MB_OK | MB_ICONWARNING);
        return -1;
    }
    m_MarkerTracker.Configure(GetWorkerCount(), ControllerSystemType.load());
    m_Camera->CreateImage(m_MarkerTracker.ReferenceImage(), 0);
    m_Camera->CreateImage(m_MarkerTracker.CurrentImage(), 1);
    m_Camera->Capture(*m_MarkerTracker.ReferenceImage());

    const ResizeRect rect = window->Overlay().m_ResizeRect;
    std::vector<MarkerPairSet> sets;
    const int axes = m_Controller ? GetAxisCount() : 2;
    for (int axis = 0; axis < std::min(axes, static_cast<int>(m_ImageStrain.size())); ++axis) {
        if (!m_Protocol.UsesDispFromImage(axis) && !IsPlanarBiaxialProduct())
            continue;
        MarkerPairSet set;
        set.axis = static_cast<uint8_t>(axis);
        // The planar product looks along its axes; other machines as the camera is turned.
        set.orientation = IsPlanarBiaxialProduct() ? (axis == 0 ? 0 : 1) : m_CameraOrientation;
        std::array<CfPixelF, 6> points;
        LiveMarkerPairPositions(rect.m_Mode, set.orientation, rect.m_Left, rect.m_Right, rect.m_Top,
                                rect.m_Bottom, rect.m_CenterX, rect.m_CenterY, points);
        for (size_t k = 0; k < 3; ++k)
            set.pairs.push_back({points[2 * k], points[2 * k], points[2 * k + 1], points[2 * k + 1]});
        set.ComputeReferenceGauge();
        set.ComputeMeans();
        sets.push_back(std::move(set));
    }
    const bool placed = !sets.empty();
    m_MarkerTracker.SetSets(std::move(sets));
    ShowMarkerBox();
    if (placed)
        m_MarkerTracker.SetActive();
    ResetImageStrain();
    return 1;
}

int32_t CollectVeltraneBiaxial::OptimizeTrackingPoints()
{
    std::vector<MarkerPairSet> sets = m_MarkerTracker.Sets();
    if (sets.empty())
        return -1;
    for (MarkerPairSet& set : sets) {
        for (MarkerPair& pair : set.pairs) {
            m_MarkerTracker.RefinePoint(pair.lowCurrent);
            pair.lowReference = pair.lowCurrent;
            m_MarkerTracker.RefinePoint(pair.highCurrent);
            pair.highReference = pair.highCurrent;
        }
        set.ComputeMeans();
    }
    m_MarkerTracker.SetSets(std::move(sets));
    m_MarkerTracker.TakeReference();
    ShowMarkerBox();
    return 1;
}

void CollectVeltraneBiaxial::StartStrainControlStep(const ControllerSample& sample, uint32_t t,
                                                    int64_t captureTimeMs)
{
    // A step still running keeps its frame; this tick's request is dropped.
    if (m_StrainControlBusy) {
        ++m_SkippedStrainSteps;
        return;
    }
    m_StrainControlBusy = true;
    // The step before has cleared its busy flag as its last action: the
    // worker takes the new one without the tick waiting.
    if (!m_TickWorkers->strainControl.Start(
            [this, t, captureTimeMs, sample] { StrainControlStep(t, captureTimeMs, sample); })) {
        m_StrainControlBusy = false;
        StopTest(6, "\nERROR - A worker thread could not be started\nExiting Test...\n\n");
    }
}

void CollectVeltraneBiaxial::StrainControlStep(uint32_t t, int64_t captureTimeMs, ControllerSample sample)
{
    // The controller took new reference positions (its program started, a
    // preload ended): the markers as they stand now are every axis' 0.
    if (m_Controller && m_Controller->TakeReferenceTaken()) {
        if (m_Camera && m_MarkerTracker.ReferenceImage())
            m_Camera->Capture(*m_MarkerTracker.ReferenceImage());
        m_MarkerTracker.TakeReference();
        for (const MarkerPairSet& set : m_MarkerTracker.Sets())
            m_Controller->ConfirmImageReference(set.axis);
    }
    if (m_Camera && m_MarkerTracker.CurrentImage())
        m_Camera->Capture(*m_MarkerTracker.CurrentImage());
    m_MarkerTracker.TrackFrame();

    std::vector<std::pair<uint8_t, double>> strains;
    bool measured = true;
    for (const MarkerPairSet& set : m_MarkerTracker.Sets()) {
        double strain = 0;
        if (set.axis >= m_ImageStrain.size())
            continue;
        // Markers that coincide along the axis give no strain: the step is
        // skipped and counts as failed tracking.
        if (!set.StrainPercent(strain)) {
            measured = false;
            continue;
        }
        m_ImageStrain[set.axis] = strain;
        strains.emplace_back(set.axis, strain);
    }
    if (!measured)
        m_MarkerTracker.RaiseTrackingFailure();
    // A displacement loop closed on the strain gets it only from markers that
    // were found: after a lost marker or one at the border the tick stops the
    // test, and until then nothing moves the axes on a wrong value.
    const bool trusted =
        measured && !m_MarkerTracker.TrackingFailed() && !m_MarkerTracker.ReachedImageLimit();
    if (m_Controller && trusted && GetSamplePhase(sample) != PhasePreload) {
        for (const auto& [axis, strain] : strains)
            m_Controller->SendImageStrain(axis, static_cast<float>(strain),
                                          static_cast<float>(m_ComputedLoad[axis].load()),
                                          static_cast<int>(t));
    }
    ShowMarkerBox();
    if (captureTimeMs != -1)
        WriteTrackingPointsRow(captureTimeMs);
    m_StrainControlBusy = false;
}

void CollectVeltraneBiaxial::ResetImageStrain()
{
    if (!m_Controller)
        return;
    for (const MarkerPairSet& set : m_MarkerTracker.Sets())
        m_Controller->SendImageStrain(set.axis, 0, 0, 0);
}

void CollectVeltraneBiaxial::JoinStrainControl()
{
    m_TickWorkers->strainControl.Join();
}

void CollectVeltraneBiaxial::ShowMarkerBox()
{
    Display* window = FirstLiveWindow();
    if (!window)
        return;
    const std::vector<MarkerPairSet> sets = m_MarkerTracker.Sets();
    const ResizeRect before = window->Overlay().m_ResizeRect;
    int32_t left = before.m_Left, right = before.m_Right, top = before.m_Top, bottom = before.m_Bottom;
    m_MarkerTracker.GetMarkerBounds(left, right, top, bottom);
    window->ChangeOverlay([&](DisplayOverlay& overlay) {
        ResizeRect& rect = overlay.m_ResizeRect;
        rect.SetEdges(left, right, top, bottom);
        rect.m_ShowMarkerPairs = !sets.empty();
        rect.m_MarkerPairSets = Drawn(sets);
    });
}

bool CollectVeltraneBiaxial::WriteTrackingPointsRow(int64_t timeMs)
{
    std::string text;
    bool failed = false;
    {
        std::lock_guard<std::mutex> lock(m_TrackingPointsFile.lock);
        OutputFile& file = m_TrackingPointsFile.file;
        // Rows come from the strain-control thread and from the end of the
        // test; after the test's files are closed nothing more is written.
        if (m_TestEnded)
            return false;
        if (!file.IsOpen()) {
            if (!file.Open(LogPath("_TrackingPoints.csv"), m_FileWrite))
                failed = true;
            else
                text = m_MarkerTracker.TrackingPointsHeader();
        }
        failed = failed || !file.Append(text + m_MarkerTracker.TrackingPointsRow(timeMs));
    }
    if (failed)
        ReportOutputFailure(LogPath("_TrackingPoints.csv").filename().string(),
                            m_TrackingPointsFile.file.Error());
    return !failed;
}

} // namespace orbisk
