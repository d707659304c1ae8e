// Measurements from intensity profiles during a biaxial run: the spring
// variant's band pair and line in the second camera's frames, and the width
// of a dark line along the first live window's profile columns.
#include "collections/collect_veltrane_biaxial.h"

#include "cameras/camera.h"
#include "devices/vt_controller.h"
#include "tracking/image_profile_analyzer.h"

#include <algorithm>

namespace orbisk {

namespace {

// The camera's latest frame, in an image made on first use and kept for the next.
Image& CaptureFrame(Camera& camera, std::unique_ptr<Image>& frame)
{
    // The caller's pointer owns the image, and the returned reference is good only while it does.
    // The next capture overwrites the same pixels.
    if (!frame)
        camera.CreateImage(frame, 0);
    camera.Capture(*frame);
    return *frame;
}

} // namespace

// Null when there is no second camera, so callers test the result before use.
Display* CollectVeltraneBiaxial::SecondLiveWindow() const
{
    return m_Camera2 ? GetDisplay(FindDisplay(DisplayVideo, m_Camera2->GetId())) : nullptr;
}

// Needs both the scan lines shown and a valid line profile; without a live window the measurement
// counts as off.
bool CollectVeltraneBiaxial::IsProfileWidthMeasurementOn() const
{
    const Display* window = FirstLiveWindow();
    if (!window)
        return false;
    const DisplayOverlay overlay = window->Overlay();
    return overlay.m_ShowScanLines && overlay.m_LineProfile.m_Valid;
}

// A box without width or height is undefined, for example with both X corners at 120. A missing
// window answers false, so false does not prove that a box exists.
bool CollectVeltraneBiaxial::IsRotaryEncoderUndefined() const
{
    const Display* window = SecondLiveWindow();
    if (!window)
        return false;
    const DisplayOverlay overlay = window->Overlay();
    return overlay.m_CornerX1 == overlay.m_CornerX2 || overlay.m_CornerY1 == overlay.m_CornerY2;
}

// Takes the box drawn in the second window as the search region and the current frame as the zero
// state for later measurements. Returns 1, or -1 without a window or camera, in which case the
// analyzer is untouched.
int32_t CollectVeltraneBiaxial::SetupProfileReference()
{
    const Display* window = SecondLiveWindow();
    if (!window || !m_Camera2)
        return -1;
    const DisplayOverlay overlay = window->Overlay();
    ImageProfileAnalyzer& a = m_ProfileAnalyzer;
    // The corners may come in either order: X values 300 and 100 give left 100 and right 300.
    a.m_Left = std::min(overlay.m_CornerX1, overlay.m_CornerX2);
    a.m_Right = std::max(overlay.m_CornerX1, overlay.m_CornerX2);
    a.m_Top = std::min(overlay.m_CornerY1, overlay.m_CornerY2);
    a.m_Bottom = std::max(overlay.m_CornerY1, overlay.m_CornerY2);
    a.SetScaleFromRegion();
    // The analyzer keeps a pointer into m_Image2, so that image has to outlive its use. The region
    // is already set, as the measurements below search within it.
    a.m_Image = &CaptureFrame(*m_Camera2, m_Image2);
    a.m_PositionX = a.PeakPosition();
    a.m_CentreY = a.MeanEdgePosition();
    // The first angle is stored directly; later ones go through AccumulateAngle in MeasureProfile.
    a.m_LastAngle = a.EdgeAngle();
    a.m_ReferencePosition = a.m_PositionX;
    m_Controller->SendImageStrain(0, 0, 0, 0);
    return 1;
}

// Position, edge centre and angle are renewed from one frame before Displacement runs. Its return
// value is not used here: UpdateSpringLoads picks up m_Displacement from the analyzer.
void CollectVeltraneBiaxial::MeasureProfile(const Image& image)
{
    ImageProfileAnalyzer& a = m_ProfileAnalyzer;
    a.m_Image = &image;
    a.m_PositionX = a.PeakPosition();
    a.m_CentreY = a.MeanEdgePosition();
    a.AccumulateAngle(a.EdgeAngle());
    a.Displacement();
    ShowProfileBox();
}

// Writes the search window back into the overlay corners that SetupProfileReference reads, so a
// new reference starts from the box last shown.
void CollectVeltraneBiaxial::ShowProfileBox()
{
    Display* window = SecondLiveWindow();
    if (!window)
        return;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    m_ProfileAnalyzer.GetSearchWindow(left, top, right, bottom);
    window->ChangeOverlay([&](DisplayOverlay& overlay) {
        overlay.m_CornerX1 = left;
        overlay.m_CornerY1 = top;
        overlay.m_CornerX2 = right;
        overlay.m_CornerY2 = bottom;
    });
}

// Each axis load is its deflection times a stiffness that varies linearly with the other axis's
// deflection; coefficients must hold four values. Positions {1200, 50}, reference {1000, 40},
// displacement 20 and angle 4 give term0 = 100 - 20 = 80, term1 = 10 - 4 = 6 and image strain
// {120, 4}. With coefficients {2, 0.5, 3, 0.1} the loads are 5 * 80 = 400 and 11 * 6 * 1000 =
// 66000.
SpringMeasurement CollectVeltraneBiaxial::SpringLoads(const std::array<int32_t, 2>& positions,
                                                      const std::array<int32_t, 2>& reference,
                                                      double displacement, double angle,
                                                      const double* coefficients)
{
    const double* s = coefficients;
    const double term0 = (positions[0] - reference[0]) * 0.5 - displacement;
    const double term1 = positions[1] - reference[1] - angle;
    SpringMeasurement m;
    m.imageStrain = {(positions[0] - reference[0]) * 0.5 + displacement, angle};
    m.load = {(term1 * s[1] + s[0]) * term0, (term0 * s[3] + s[2]) * term1 * 1000};
    return m;
}

// Combines the sample's positions with the analyzer's latest results, so MeasureProfile has to run
// first for the two to belong together.
void CollectVeltraneBiaxial::UpdateSpringLoads(const ControllerSample& sample)
{
    const SpringMeasurement m =
        SpringLoads({sample.positions[0], sample.positions[1]}, m_Controller->GetReferencePositions(),
                    m_ProfileAnalyzer.m_Displacement, m_ProfileAnalyzer.m_AccumulatedAngle,
                    m_Parameters.m_SpringCoefficients);
    for (size_t axis = 0; axis < 2; ++axis) {
        m_ImageStrain[axis] = m.imageStrain[axis];
        m_ComputedLoad[axis] = m.load[axis];
    }
}

// Measure, compute, then send: both axes are stored before either goes to the controller. Without
// a second camera nothing is sent.
void CollectVeltraneBiaxial::MeasureSpring(const ControllerSample& sample, int timeMs)
{
    if (!m_Camera2)
        return;
    MeasureProfile(CaptureFrame(*m_Camera2, m_Image2));
    UpdateSpringLoads(sample);
    for (int axis = 0; axis < 2; ++axis)
        m_Controller->SendImageStrain(
            axis, static_cast<float>(m_ImageStrain[static_cast<size_t>(axis)].load()),
            static_cast<float>(m_ComputedLoad[static_cast<size_t>(axis)].load()), timeMs);
}

std::vector<EdgePair> CollectVeltraneBiaxial::FindProfileEdges(const Image& image)
{
    Display* window = FirstLiveWindow();
    if (!window)
        return {};
    const DisplayOverlay overlay = window->Overlay();
    std::vector<EdgePair> pairs =
        ImageProfileFindLineEdges(image, overlay.m_LineProfile.GetSamplePoints(), overlay.m_CornerY2, 5);
    // Clearing first removes the previous frame's pairs from the overlay.
    window->ChangeOverlay([&pairs](DisplayOverlay& o) {
        o.m_LineProfile.ClearEdgePairs();
        o.m_LineProfile.SetEdgePairs(pairs);
    });
    return pairs;
}

void CollectVeltraneBiaxial::MeasureProfileWidth(const ControllerSample& sample, int timeMs)
{
    if (!m_Camera)
        return;
    const std::vector<EdgePair> pairs = FindProfileEdges(CaptureFrame(*m_Camera, m_Image));
    // The reciprocal turns image distances into real ones: a scale of 0.5 gives a factor of 2. A
    // scale of zero or less leaves the widths unscaled instead of dividing by it.
    const double imageScale = m_Controller->GetImageScale();
    double width = 0;
    ImageProfileLineWidths(pairs, imageScale > 0 ? 1.0 / imageScale : 1.0, m_ProfileWidths, width);
    m_ProfileWidth = width;
    // The first width measured becomes the reference, so the first change is 0.
    if (!m_ProfileReferenceSet) {
        m_ProfileReferenceWidth = width;
        m_ProfileReferenceSet = true;
    }
    // A pressure axis whose set controls its displacement from the image
    // follows the line's change of width.
    const int pressure = m_Controller->FindPressureSensor();
    // A negative index means no pressure sensor, and the upper bound protects m_ImageStrain.
    if (pressure >= 0 && pressure < static_cast<int>(m_ImageStrain.size()) &&
        m_Protocol.GetMode(GetSampleSet(sample), pressure) == ModeDispFromImage) {
        // Positive when the line has widened: reference 100 and width 104 give 4. The load
        // argument stays 0, as only a width is measured.
        const double change = width - m_ProfileReferenceWidth.load();
        m_ImageStrain[static_cast<size_t>(pressure)] = change;
        m_Controller->SendImageStrain(pressure, change, 0, timeMs);
    }
}

} // namespace orbisk
