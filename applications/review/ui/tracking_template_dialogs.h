#pragma once

#include <QDialog>

class QCheckBox;
class QRadioButton;

namespace orbisk {
class SettingsStore;
class TrackingSettings;
} // namespace orbisk

namespace review {

// "Advanced Tracking Settings": the tracking preferences. "Set As Default"
// stores them in the record and the profile; "Reset Defaults" puts the
// record at its defaults at once, which Cancel does not undo.
class CAdvancedTrackingSettingsDlg : public QDialog
{
    Q_OBJECT
public:
    CAdvancedTrackingSettingsDlg(orbisk::TrackingSettings& settings, orbisk::SettingsStore& profile,
                                 QWidget* parent = nullptr);

    void ResetDefaults();
    void accept() override;

    QRadioButton* NameFromFolder() const { return m_NameFromFolder; }
    QRadioButton* AddPoints() const { return m_Add; }
    QCheckBox* PreProcessing() const { return m_PreProcessing; }
    QCheckBox* Pyramid() const { return m_Pyramid; }

private:
    void Show(const orbisk::TrackingSettings& values);

    orbisk::TrackingSettings& m_Settings;
    orbisk::SettingsStore& m_Profile;
    QRadioButton* m_NameBlank;
    QRadioButton* m_NameFromFolder;
    QCheckBox* m_AutoSelectImages;
    QRadioButton* m_Select;
    QRadioButton* m_Add;
    QCheckBox* m_Rotation;
    QCheckBox* m_Hybrid;
    QCheckBox* m_PreProcessing;
    QCheckBox* m_MultiThread;
    QCheckBox* m_Pyramid;
};

} // namespace review
