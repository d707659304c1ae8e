#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace orbisk {
class BusyRunner;
class UiService;
} // namespace orbisk

namespace brascot {

// The tracking field on the live video: its edges, centre and half sizes (pixels).
struct TrackingField
{
    int32_t left = 0, right = 0, top = 0, bottom = 0;
    int32_t centreX = 0, centreY = 0, halfWidth = 0, halfHeight = 0;

    friend bool operator==(const TrackingField&, const TrackingField&) = default;
};

// The camera and the strain-control markers as the set-up before a run uses
// them: the live tracking of the test's collection in the program, a fake in
// the tests.
class StrainFieldTools
{
public:
    virtual ~StrainFieldTools() = default;
    // Grabs a live image, places the marker pairs in the tracking field and
    // shows them on the live video; false when none could be placed.
    virtual bool DetectMarkers() = 0;
    // Re-centres every marker on its image feature.
    virtual bool OptimizeMarkers() = 0;
    // Sets exposure and gain for the field, then takes a fresh frame. May take
    // seconds: called off the GUI thread.
    virtual void OptimizeCamera(const TrackingField& field) = 0;
    virtual double Gain() = 0;
    virtual double ExposureMs() = 0;
    // The lowest entropy, deviation and self-similarity of the markers.
    virtual std::array<double, 3> MeasureQuality() = 0;
    // The live video's tracking field now.
    virtual TrackingField Field() = 0;
    // Places the marker pairs in the field and shows them.
    virtual void PlaceMarkers(const TrackingField& field) = 0;
    virtual void HideMarkers() = 0;
};

// "Poor", "Moderate" or "Good" from the markers' three quality values.
std::string MarkerQualityText(const std::array<double, 3>& quality);

// The rules of "Strain Control from Image Tracking": the markers placed and
// their quality told, the camera and the markers optimised on request, the
// field reduced (each reduction of the last) and restored. GUI-free.
class StrainControlSetupModel
{
public:
    StrainControlSetupModel(StrainFieldTools& tools, orbisk::UiService& ui, orbisk::BusyRunner& busy);

    // At opening: the markers placed, the camera's values and the quality
    // read, the field at opening kept for Undo.
    void Initialize();
    // On the busy runner; `done` on the GUI thread once the values are read again.
    void OptimizeCamera(std::function<void()> done);
    void OptimizeTrackingPoints();
    // "Apply" with the reduction in %: false (told) at 100 or more.
    bool ApplyReduction(double percent);
    void Undo();
    // "Back to Setup": the markers leave the live video.
    void BackToSetup();

    double Gain() const { return m_Gain; }
    double ExposureMs() const { return m_Exposure; }
    const std::string& QualityText() const { return m_QualityText; }
    const TrackingField& SavedField() const { return m_Saved; }
    const TrackingField& CurrentField() const { return m_Current; }

private:
    void ReadCamera();
    void MeasureQuality();

    StrainFieldTools& m_Tools;
    orbisk::UiService& m_Ui;
    orbisk::BusyRunner& m_Busy;
    double m_Gain = 0;
    double m_Exposure = 0;
    std::string m_QualityText;
    TrackingField m_Saved;
    TrackingField m_Current;
};

} // namespace brascot
