/*
 * Carries out the strain-control set-up's requests on a running collection, passing them to its
 * first camera, first live window and marker tracker. It keeps no state of its own: camera and
 * window are looked up on every call, and a missing one gives zeros or no action. The tracking
 * field is read from the window's overlay, and markers placed from it are shown there again.
 */
#include "brascot/core/collection_strain_field_tools.h"

#include "cameras/camera.h"
#include "collections/collect_veltrane_biaxial.h"
#include "collections/display.h"
#include "display/display_overlay.h"
#include "tracking/live_marker_tracker.h"

namespace brascot {

bool CollectionStrainFieldTools::DetectMarkers()
{
    // Only a result of exactly 1 counts as success; any other value is reported as false.
    return m_Collection.DetectTrackingPoints() == 1;
}

bool CollectionStrainFieldTools::OptimizeMarkers()
{
    return m_Collection.OptimizeTrackingPoints() == 1;
}

void CollectionStrainFieldTools::OptimizeCamera(const TrackingField& field)
{
    orbisk::Camera* camera = m_Collection.FirstCamera();
    // Without a camera the reference image also stays as it was.
    if (camera == nullptr)
        return;
    orbisk::LiveMarkerTracker& tracker = m_Collection.MarkerTracker();
    tracker.AdjustCameraExposure(*camera, field.centreX, field.centreY, field.halfWidth, field.halfHeight);
    // The markers' quality is measured in this frame.
    if (tracker.ReferenceImage())
        camera->Capture(*tracker.ReferenceImage());
}

double CollectionStrainFieldTools::Gain()
{
    orbisk::Camera* camera = m_Collection.FirstCamera();
    return camera != nullptr ? camera->GetGain() : 0;
}

double CollectionStrainFieldTools::ExposureMs()
{
    orbisk::Camera* camera = m_Collection.FirstCamera();
    return camera != nullptr ? camera->ReadShutter() : 0;
}

std::array<double, 3> CollectionStrainFieldTools::MeasureQuality()
{
    const orbisk::MarkerQualitySummary quality = m_Collection.MarkerTracker().MeasureMarkerQuality();
    // The order is fixed for the caller: entropy, deviation, self-similarity, each the lowest
    // value in the summary.
    return {quality.minimumEntropy, quality.minimumDeviation, quality.minimumSelfSimilarity};
}

TrackingField CollectionStrainFieldTools::Field()
{
    const orbisk::Display* window = m_Collection.FirstLiveWindow();
    if (window == nullptr)
        return {};
    // Copied once, so all eight values come from the same rectangle.
    const orbisk::ResizeRect rect = window->Overlay().m_ResizeRect;
    return {rect.m_Left,    rect.m_Right,   rect.m_Top,       rect.m_Bottom,
            rect.m_CenterX, rect.m_CenterY, rect.m_HalfWidth, rect.m_HalfHeight};
}

void CollectionStrainFieldTools::PlaceMarkers(const TrackingField& field)
{
    const orbisk::Display* window = m_Collection.FirstLiveWindow();
    // The marker layout follows the overlay's mode, which TrackingField does not carry; without a
    // window it is 0.
    const int32_t kind = window != nullptr ? window->Overlay().m_ResizeRect.m_Mode : 0;
    m_Collection.MarkerTracker().PlaceMarkerPairs(field.left, field.right, field.top, field.bottom,
                                                  field.centreX, field.centreY, kind);
    m_Collection.ShowMarkerBox();
}

void CollectionStrainFieldTools::HideMarkers()
{
    // The overlay is changed through the window's own function, and only the flag is cleared, so
    // the rectangle keeps its position.
    if (orbisk::Display* window = m_Collection.FirstLiveWindow())
        window->ChangeOverlay(
            [](orbisk::DisplayOverlay& overlay) { overlay.m_ResizeRect.m_ShowMarkerPairs = false; });
}

} // namespace brascot
