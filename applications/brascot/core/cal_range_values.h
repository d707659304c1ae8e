#pragma once

#include <array>

namespace orbisk {
class SettingsStore;
class UiService;
} // namespace orbisk

namespace brascot {

// "Enter Calibration Ranges": the four range limits of the first
// generation's system calibration (XMin, XMax, YMin, YMax), kept in the
// profile section "CalibrationSettings".
class CalRangeValues
{
public:
    // Reads the four values, with the factory defaults 0-1000 and 300-1000.
    explicit CalRangeValues(orbisk::SettingsStore& profile);

    const std::array<double, 4>& Values() const { return m_Values; }
    // OK: writes the values ("%f") and returns true when each maximum is
    // greater than its minimum; else tells the operator and writes nothing.
    bool Accept(const std::array<double, 4>& values, orbisk::UiService& ui);

private:
    orbisk::SettingsStore& m_Profile;
    std::array<double, 4> m_Values{};
};

} // namespace brascot
