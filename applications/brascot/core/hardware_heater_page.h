#pragma once

#include <array>

namespace orbisk {
class vtController;
class CollectionParameters;
} // namespace orbisk

namespace brascot {

// "Heater": the set point, the temperature warnings and, on a second-generation
// controller, the heater's PID gains.
class HeaterPageModel
{
public:
    // `parameters` may be null: the tolerance is then 1.0.
    HeaterPageModel(const orbisk::vtController& controller, const orbisk::CollectionParameters* parameters,
                    bool factoryAccess);

    float setPoint = 0.0f;
    bool warnings = false;
    float tolerance = 1.0f;
    std::array<double, 3> gains{}; // Kp, Ki, Kd

    // Firmware before 1.3 keeps no warnings: the check is cleared and off.
    bool WarningsAvailable() const { return m_WarningsAvailable; }
    bool ToleranceEnabled() const { return m_WarningsAvailable && warnings; }
    // The gains exist on the second generation; only factory access edits
    // them, and only once they were read: gains never read are not written back.
    bool ShowsGains() const { return m_SecondGeneration; }
    bool GainsEditable() const { return m_SecondGeneration && m_FactoryAccess && m_GainsRead; }

    // Reads the gains from the controller (held by the sheet); false without them.
    bool ReadGains(orbisk::vtController& controller);
    // "Reset to Hardware Defaults": the controller's default gains, read back.
    bool ResetGains(orbisk::vtController& controller);

    // Stores and sends the set point, writes the gains (factory access only)
    // and keeps the warnings in the parameter block. True when the set point
    // differs from the controller's.
    bool Apply(orbisk::vtController& controller, orbisk::CollectionParameters* parameters) const;

private:
    bool m_WarningsAvailable = true;
    bool m_SecondGeneration = false;
    bool m_FactoryAccess = false;
    bool m_GainsRead = false;
};

} // namespace brascot
