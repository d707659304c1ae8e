#pragma once

#include <cstdint>
#include <string>

namespace orbisk {
class CollectionParameters;
class vtController;
} // namespace orbisk

namespace brascot {

// "Advanced Settings": the warnings before a reset or zero, the specimen
// dimension prompt and the system stiffness compensation mode of the
// collection parameter block.
class AdvancedSettingsModel
{
public:
    static constexpr const char* kHelpText =
        "System stiffness compensation is used to make sure the measurements you get from a material test "
        "show only how the material itself changed, excluding any deformations of the testing machine.\n\n"
        "Under many conditions these deformations are small and will not affect test accuracy, but for "
        "stiff specimens compensation is recommended.\n\nFor more information please see the user manual.";

    AdvancedSettingsModel(orbisk::CollectionParameters& parameters, orbisk::vtController* controller);

    // The planar biaxial product chooses between "Always" and "Auto  "; the
    // others only switch compensation on or off and show the calibration note.
    bool ModeChoice() const { return m_Pryllox; }

    // Stores the fields and asks the manual-control loop to apply the factory
    // stiffness compensation.
    void Accept();

    bool m_ResetWarning = false;
    bool m_ZeroWarning = false;
    bool m_DimensionWarning = false;
    bool m_CompensationEnabled = false;
    int m_CompensationMode = 1; // 0 Always, 1 Auto

private:
    orbisk::CollectionParameters& m_Parameters;
    orbisk::vtController* m_Controller;
    bool m_Pryllox;
};

// The older "Motion Control Settings" of the first generation and the
// simulated controller: averaging, true-strain segments, force control
// gains and tolerance, and the first axis's velocity and acceleration.
class AdvancedSettingsGen1Model
{
public:
    AdvancedSettingsGen1Model(orbisk::CollectionParameters& parameters, orbisk::vtController& controller);

    bool OneAxis() const { return m_OneAxis; }
    // "Tolerance (mN)", or "Tolerance (N)" where the first axis shows newtons.
    std::string ToleranceCaption() const;

    // Refuses a velocity or acceleration outside 1..10 with one box of every
    // error; otherwise stores the fields. False keeps the dialog open.
    bool Accept(std::string& errors);

    int32_t m_AveragingPoints = 1;
    bool m_Averaging = false;
    int32_t m_TrueStrainSegments = 10;
    int32_t m_SettlingFrames = 0;
    int32_t m_Kx = 0;
    int32_t m_Ky = 0;
    int32_t m_Velocity = 8;
    int32_t m_Acceleration = 10;
    double m_Tolerance = 0.0; // in the first axis's load unit

private:
    orbisk::CollectionParameters& m_Parameters;
    orbisk::vtController& m_Controller;
    double m_LoadScale;
    bool m_OneAxis;
};

} // namespace brascot
