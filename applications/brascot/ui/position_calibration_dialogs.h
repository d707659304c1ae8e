#pragma once

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orbisk {
class UiService;
}

namespace brascot {

class CalRangeValues;
class CustomPositionModel;

// "Custom Position Calibration". On a second-generation controller one
// group per axis ("X Size", "Y Size") with its size, unit and "Set", and
// "Done"; on the other controllers the one position in mm, with "Set" and
// "Done". The dialog stays open after each "Set" and closes only once the
// controller call has returned.
class CustomPositionDlg : public QDialog
{
    Q_OBJECT
public:
    CustomPositionDlg(CustomPositionModel& model, bool secondGeneration, orbisk::UiService& ui,
                      QWidget* parent = nullptr);

    QLineEdit* SizeField(int group) const { return m_Sizes[static_cast<size_t>(group)]; }
    QLabel* CaptionLabel(int group) const { return m_Captions[static_cast<size_t>(group)]; }
    QLabel* UnitLabel(int group) const { return m_Units[static_cast<size_t>(group)]; }
    QPushButton* SetButton(int group) const { return m_Set[static_cast<size_t>(group)]; }

    void done(int result) override;

private:
    void Set(int group);
    void ShowBusy(bool busy);

    CustomPositionModel& m_Model;
    orbisk::UiService& m_Ui;
    std::array<QLineEdit*, 2> m_Sizes{};
    std::array<QLabel*, 2> m_Captions{};
    std::array<QLabel*, 2> m_Units{};
    std::array<QPushButton*, 2> m_Set{};
};

// "Enter Calibration Ranges": XMin, XMax (shear) and YMin, YMax
// (compression); OK keeps them only when each maximum is above its minimum.
class CCalRangeValuesDlg : public QDialog
{
    Q_OBJECT
public:
    CCalRangeValuesDlg(CalRangeValues& values, orbisk::UiService& ui, QWidget* parent = nullptr);

    // XMin, XMax, YMin, YMax.
    QLineEdit* Field(int index) const { return m_Fields[static_cast<size_t>(index)]; }

    void accept() override;

private:
    CalRangeValues& m_Values;
    orbisk::UiService& m_Ui;
    std::array<QLineEdit*, 4> m_Fields{};
};

} // namespace brascot
