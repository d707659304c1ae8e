#pragma once

#include <QDialog>

#include <filesystem>
#include <string>

class QCheckBox;
class QListWidget;
class QRadioButton;

namespace orbisk {
class SettingsStore;
class TrackingSettings;
class UiService;
} // namespace orbisk

namespace review {

// "Load Tracking Settings From Template": the tracking set files of the
// template folder's tracking sub-folder, by name; Load takes the selected one.
class CLoadTrackingFromTemplate : public QDialog
{
    Q_OBJECT
public:
    static constexpr const char* kSelectATemplate = "Please Select A Template";

    CLoadTrackingFromTemplate(const std::filesystem::path& templateDir, const std::string& subFolder,
                              orbisk::UiService& ui, QWidget* parent = nullptr);

    const std::filesystem::path& TemplateFolder() const { return m_Folder; }
    // Empty until Load.
    const std::string& ChosenName() const { return m_Chosen; }
    // The chosen set's file; empty until Load.
    std::filesystem::path ChosenFile() const;
    QListWidget* Templates() const { return m_List; }

    // Load: asks for a selection when there is none.
    void accept() override;

private:
    orbisk::UiService& m_Ui;
    std::filesystem::path m_Folder;
    std::string m_Chosen;
    QListWidget* m_List;
};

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
