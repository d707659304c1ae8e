#pragma once

#include "review/ui/colour_choice.h"

#include <QColor>
#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace controls {
class CColorButton;
}
namespace orbisk {
class CImageViewSettings;
class SettingsStore;
} // namespace orbisk

namespace review {

// "Data Output Settings": how the data graph over the review image looks,
// where it lies and which range it shows. Modeless; Apply and OK store the
// values into the settings and the profile and tell the owner, Cancel
// applies nothing. A one-axis machine has one series, in the group "Appearance".
class CDataOverlayDlg : public QDialog
{
    Q_OBJECT
public:
    // `axisCount` 0 (a review without a controller) counts as two axes.
    CDataOverlayDlg(orbisk::CImageViewSettings& settings, orbisk::SettingsStore& profile, int axisCount,
                    QWidget* parent = nullptr);

    // Called after the values are applied: the owner refills the graph and redraws.
    void SetOnApplied(std::function<void()> applied) { m_Applied = std::move(applied); }
    void SetChooseColor(ChooseColor choose) { m_ChooseColor = std::move(choose); }

    // Reads the controls into the settings and writes them to the profile.
    void ApplyToSettings();

    void accept() override;

    QGroupBox* FirstGroup() const { return m_FirstGroup; }
    QGroupBox* SecondGroup() const { return m_SecondGroup; }
    QCheckBox* ShowFirst() const { return m_ShowFirst; }
    QCheckBox* ShowSecond() const { return m_ShowSecond; }
    controls::CColorButton* BorderColorButton() const { return m_BorderColorButton; }
    QSpinBox* GraphWidth() const { return m_SizeX; }
    QRadioButton* CurrentCycle() const { return m_CurrentCycle; }
    QPushButton* ApplyButton() const { return m_Apply; }
    QColor BorderColor() const { return m_BorderColor; }

private:
    orbisk::CImageViewSettings& m_Settings;
    orbisk::SettingsStore& m_Profile;
    std::function<void()> m_Applied;
    ChooseColor m_ChooseColor;

    QColor m_FirstColor;
    QColor m_SecondColor;
    QColor m_BackgroundColor;
    QColor m_BorderColor;

    QGroupBox* m_FirstGroup;
    QGroupBox* m_SecondGroup;
    QCheckBox* m_ShowFirst;
    QCheckBox* m_ShowSecond;
    QSpinBox* m_Width1;
    QSpinBox* m_Width2;
    QSpinBox* m_SizeX;
    QSpinBox* m_SizeY;
    QSpinBox* m_LocX;
    QSpinBox* m_LocY;
    QRadioButton* m_CurrentSet;
    QRadioButton* m_CurrentCycle;
    QCheckBox* m_SolidBackground;
    QCheckBox* m_Border;
    controls::CColorButton* m_BorderColorButton = nullptr;
    QPushButton* m_Apply;
};

} // namespace review
