#pragma once

#include <cstdint>
#include <string>

namespace orbisk {
class UiService;
class vtController;
} // namespace orbisk

namespace brascot {

// "Move to Specified Load" of the planar biaxial and uniaxial machines: edits
// the preload values of the controller's motion settings; the loop runs the
// preload once the document has posted it. Loads are shown in the operator's
// direction; a one-axis machine shows X only, in N and mm.
class PreloadSettingsModel
{
public:
    struct Fields
    {
        bool xApply = false;
        bool yApply = false;
        double xLoad = 0.0; // mN (N in the one-axis layout)
        double yLoad = 0.0;
        int32_t xMaximum = 0; // um (mm in the one-axis layout)
        int32_t yMaximum = 0;
        float timeoutS = 0.0f;
    };

    PreloadSettingsModel(orbisk::vtController& controller, orbisk::UiService& ui);

    bool IsOneAxis() const { return m_OneAxis; }
    // "(um)" or "(mm)"; "Specified Load (mN)" or "Specified Load (N)".
    std::string UnitLabel() const { return m_OneAxis ? "(mm)" : "(um)"; }
    std::string LoadLabel() const { return m_OneAxis ? "Specified Load (N)" : "Specified Load (mN)"; }
    const Fields& Initial() const { return m_Initial; }
    // OK: the loads checked against the load cells (the message told and
    // false when one is beyond), then the record written.
    bool Accept(const Fields& fields);

private:
    orbisk::vtController& m_Controller;
    orbisk::UiService& m_Ui;
    bool m_OneAxis;
    Fields m_Initial;
};

} // namespace brascot
