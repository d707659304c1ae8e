/*
 * Declares three sheet pages that each pair a model with the Qt widgets showing it. The sync pulse
 * and spring pages have typed fields and so override ReadFields; the motor page has a lone check
 * box and overrides only Apply. Accessors expose the widgets of the pages with typed fields.
 */
#pragma once

#include "brascot/core/hardware_machine_pages.h"
#include "brascot/ui/hardware_settings_sheet.h"

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace brascot {

// "Motors" of a first-generation controller: the idle current.
class CHardwareMotorPage final : public HardwareSheetPage
{
    Q_OBJECT
public:
    CHardwareMotorPage(HardwareSheetContext& context, orbisk::UiService& ui);
    bool Apply() override;

private:
    MotorPageModel m_Model;
    QCheckBox* m_IdleCurrent = nullptr;
};

// "External Sync Pulse": the pulse and its frequency divisor.
class CHardwareSyncPulsePage final : public HardwareSheetPage
{
    Q_OBJECT
public:
    CHardwareSyncPulsePage(HardwareSheetContext& context, orbisk::UiService& ui);
    bool ReadFields() override;
    bool Apply() override;

    QCheckBox* Generate() const { return m_Generate; }
    QLineEdit* Divisor() const { return m_Divisor; }
    QLabel* FirmwareNote() const { return m_FirmwareNote; }

private:
    SyncPulsePageModel m_Model;
    QCheckBox* m_Generate = nullptr;
    QLineEdit* m_Divisor = nullptr;
    QLabel* m_FirmwareNote = nullptr;
};

// "Spring": the spring record of the test.
class CHardwareSpringPage final : public HardwareSheetPage
{
    Q_OBJECT
public:
    CHardwareSpringPage(HardwareSheetContext& context, orbisk::UiService& ui);
    bool ReadFields() override;
    bool Apply() override;

    // Expects 0 to kCoefficients - 1; the array does not check the index.
    QLineEdit* Coefficient(int index) const { return m_Coefficients[static_cast<size_t>(index)]; }
    QLineEdit* SpringId() const { return m_SpringId; }

private:
    SpringPageModel m_Model;
    // Sized by the model's constant, so field i and coefficient i stay in step.
    std::array<QLineEdit*, SpringPageModel::kCoefficients> m_Coefficients{};
    QLineEdit* m_SpringId = nullptr;
};

} // namespace brascot
