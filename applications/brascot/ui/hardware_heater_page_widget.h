/*
 * Declares the sheet page that edits the heater's set point, its warnings and three gains. A model
 * member sits beside the Qt widgets that show the values, and accessors hand those widgets out,
 * which lets a test type into them.
 */
#pragma once

#include "brascot/core/hardware_heater_page.h"
#include "brascot/ui/hardware_settings_sheet.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace brascot {

// "Heater": set point, temperature warnings and, on a second-generation
// controller, the PID gains, read once the controller is held.
class CHardwareTemperaturePage final : public HardwareSheetPage
{
    Q_OBJECT
public:
    CHardwareTemperaturePage(HardwareSheetContext& context, orbisk::UiService& ui);
    bool ReadFields() override;
    bool Apply() override;

    QLineEdit* SetPoint() const { return m_SetPoint; }
    QCheckBox* Warnings() const { return m_Warnings; }
    QLineEdit* Tolerance() const { return m_Tolerance; }
    // Takes 0 to 2; the array is not range checked, and a negative index would turn into a huge
    // size_t.
    QLineEdit* Gain(int index) const { return m_Gains[static_cast<size_t>(index)]; }
    QGroupBox* PidGroup() const { return m_Pid; }
    QPushButton* ResetButton() const { return m_Reset; }

private:
    void ShowGains();

    HeaterPageModel m_Model;
    QLineEdit* m_SetPoint = nullptr;
    QCheckBox* m_Warnings = nullptr;
    QLineEdit* m_Tolerance = nullptr;
    QGroupBox* m_Pid = nullptr;
    std::array<QLineEdit*, 3> m_Gains{};
    QPushButton* m_Reset = nullptr;
};

} // namespace brascot
