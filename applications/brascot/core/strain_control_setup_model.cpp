/*
 * Holds a working copy of the tracking field and the camera and quality values shown for it, and
 * passes each change on to the field tools. Initialize must come first: it takes the field from
 * the tools as both the working and the undo copy. Reductions and Undo then change the working
 * copy and hand it back through PlaceMarkers. Gain, exposure and quality are cached, and are read
 * again at opening and after an optimisation.
 */
#include "brascot/core/strain_control_setup_model.h"

#include "platform/busy_runner.h"
#include "platform/checked_integer.h"
#include "platform/ui_service.h"

#include <cmath>

namespace brascot {

std::string MarkerQualityText(const std::array<double, 3>& q)
{
    // All three values must be low together: {0.4, 30, 0.4} fails on the second one and ends as
    // "Moderate".
    if (q[0] < 0.5 && q[1] < 5 && q[2] < 0.5)
        return "Poor";
    if (q[0] > 1.5 && q[1] > 20 && q[2] > 0.75)
        return "Good";
    return "Moderate";
}

StrainControlSetupModel::StrainControlSetupModel(StrainFieldTools& tools, orbisk::UiService& ui,
                                                 orbisk::BusyRunner& busy)
    : m_Tools(tools), m_Ui(ui), m_Busy(busy)
{
}

void StrainControlSetupModel::Initialize()
{
    m_Tools.DetectMarkers();
    ReadCamera();
    MeasureQuality();
    m_Saved = m_Current = m_Tools.Field();
}

void StrainControlSetupModel::ReadCamera()
{
    m_Gain = m_Tools.Gain();
    m_Exposure = m_Tools.ExposureMs();
}

void StrainControlSetupModel::MeasureQuality()
{
    m_QualityText = MarkerQualityText(m_Tools.MeasureQuality());
}

void StrainControlSetupModel::OptimizeCamera(std::function<void()> done)
{
    // Copied before the runner starts, so the work has its own field and does not read the live
    // one from another thread.
    const TrackingField field = m_Tools.Field();
    m_Busy.Run(
        "Optimizing the camera settings...",
        [this, field](const std::atomic<bool>&) {
            m_Tools.OptimizeCamera(field);
            return true;
        },
        [this, done = std::move(done)](bool, bool) {
            // Both flags are ignored, so the values are read again whatever they say. `done` must
            // hold a function, because calling an empty one throws.
            ReadCamera();
            MeasureQuality();
            done();
        });
}

void StrainControlSetupModel::OptimizeTrackingPoints()
{
    m_Tools.OptimizeMarkers();
    MeasureQuality();
}

bool StrainControlSetupModel::ApplyReduction(double percent)
{
    // Written as a negation so that NaN, which fails every comparison, is refused too.
    if (!(percent < 100)) {
        m_Ui.MessageBox("Reduction must be less than 100%", "", orbisk::MB_OK | orbisk::MB_ICONWARNING);
        return false;
    }
    const double keep = 1 - percent / 100;
    TrackingField& field = m_Current;
    // Both half sizes are worked out before either is stored, so a refusal leaves the current
    // field whole.
    const std::optional<int32_t> halfWidth = orbisk::CheckedInteger<int32_t>(field.halfWidth * keep);
    const std::optional<int32_t> halfHeight = orbisk::CheckedInteger<int32_t>(field.halfHeight * keep);
    if (!halfWidth || !halfHeight) {
        m_Ui.MessageBox("The reduced field would not fit the image", "",
                        orbisk::MB_OK | orbisk::MB_ICONWARNING);
        return false;
    }
    field.halfWidth = *halfWidth;
    field.halfHeight = *halfHeight;
    // The edges are rebuilt from the fixed centre: centre 200 with half width 50 gives 150 to 250.
    field.left = field.centreX - field.halfWidth;
    field.right = field.centreX + field.halfWidth;
    field.top = field.centreY - field.halfHeight;
    field.bottom = field.centreY + field.halfHeight;
    m_Tools.PlaceMarkers(field);
    return true;
}

void StrainControlSetupModel::Undo()
{
    // Goes back to the field at opening, however many reductions were applied since.
    m_Current = m_Saved;
    m_Tools.PlaceMarkers(m_Current);
}

void StrainControlSetupModel::BackToSetup()
{
    m_Tools.HideMarkers();
}

} // namespace brascot
