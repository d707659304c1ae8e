#pragma once

#include "brascot/core/strain_control_setup_model.h"

namespace orbisk {
class CollectVeltraneBiaxial;
}

namespace brascot {

// The strain-control set-up on a test's live tracking: the first camera, its
// live window's tracking field and the collection's marker tracker. Used
// while the manual-control loop runs, before the test's tick tracks markers.
class CollectionStrainFieldTools final : public StrainFieldTools
{
public:
    explicit CollectionStrainFieldTools(orbisk::CollectVeltraneBiaxial& collection) : m_Collection(collection)
    {
    }

    bool DetectMarkers() override;
    bool OptimizeMarkers() override;
    void OptimizeCamera(const TrackingField& field) override;
    double Gain() override;
    double ExposureMs() override;
    std::array<double, 3> MeasureQuality() override;
    TrackingField Field() override;
    void PlaceMarkers(const TrackingField& field) override;
    void HideMarkers() override;

private:
    orbisk::CollectVeltraneBiaxial& m_Collection;
};

} // namespace brascot
