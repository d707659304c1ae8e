#pragma once

#include "brascot/core/hardware_camera_page.h"
#include "brascot/ui/hardware_settings_sheet.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace brascot {

// "Camera": shutter, gain and focus, the resolution and the orientation of
// the test's first camera. Counts as modified from the start.
class CHardwareCameraPage final : public HardwareSheetPage
{
    Q_OBJECT
public:
    CHardwareCameraPage(HardwareSheetContext& context, orbisk::UiService& ui);
    bool ReadFields() override;
    bool Apply() override;
    bool ModifiedAtStart() const override { return true; }

    QLineEdit* Shutter() const { return m_Shutter; }
    QLineEdit* Gain() const { return m_Gain; }
    QLineEdit* Focus() const { return m_Focus; }
    QComboBox* Resolution() const { return m_Resolution; }
    QGroupBox* Orientation() const { return m_Orientation; }

private:
    CameraPageModel m_Model;
    QLineEdit* m_Shutter = nullptr;
    QLineEdit* m_Gain = nullptr;
    QLineEdit* m_Focus = nullptr;
    QCheckBox* m_AutoShutter = nullptr;
    QCheckBox* m_AutoGain = nullptr;
    QComboBox* m_Resolution = nullptr;
    QGroupBox* m_Orientation = nullptr;
    QRadioButton* m_Vertical = nullptr;
};

} // namespace brascot
