#pragma once

#include "brascot/core/specimen_prompts.h"

#include <QDialog>
#include <QObject>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace controls {
class SpecimenShapePicture;
}

namespace orbisk {
class UiService;
}

namespace brascot {

class CBrascotApp;
class ControllerHold;
class SpecimenDimensionModel;

// "Specimen Dimensions" over its model: the shape, its cross-section, the
// gauge length and a picture of the shape. With a hold, "Use Current Size"
// reads the machine's sizes once the manual-control loop holds; without one
// it is disabled.
class SpecimenDimensionDlg : public QDialog
{
    Q_OBJECT
public:
    SpecimenDimensionDlg(SpecimenDimensionModel& model, ControllerHold* hold, orbisk::UiService& ui,
                         QWidget* parent = nullptr);

    QComboBox* Shape() const { return m_Shape; }
    QLineEdit* First() const { return m_First; }
    QLineEdit* Thickness() const { return m_Thickness; }
    QLineEdit* GaugeLength() const { return m_GaugeLength; }
    QLineEdit* YLength() const { return m_YLength; }
    QPushButton* UseCurrentSize() const { return m_UseCurrentSize; }
    controls::SpecimenShapePicture* Picture() const { return m_Picture; }

    void accept() override;

private:
    void ShowShape();
    void ShowValues();
    // The edits into the model; false (the field refused) keeps the dialog open.
    bool ReadFields();

    SpecimenDimensionModel& m_Model;
    ControllerHold* m_Hold;
    orbisk::UiService& m_Ui;
    QComboBox* m_Shape;
    QLabel* m_FirstLabel;
    QLineEdit* m_First;
    QLabel* m_ThicknessLabel;
    QLineEdit* m_Thickness;
    QComboBox* m_CrossSectionUnit;
    QLabel* m_XLengthLabel;
    QLineEdit* m_GaugeLength;
    QComboBox* m_GaugeUnit;
    QLabel* m_YLengthLabel;
    QLineEdit* m_YLength;
    QPushButton* m_UseCurrentSize;
    controls::SpecimenShapePicture* m_Picture;
};

// The Specimen menu's dialogs, offered to the application while the main
// frame lives.
class QtSpecimenPrompts final : public QObject, public SpecimenPrompts
{
public:
    QtSpecimenPrompts(CBrascotApp& app, QWidget* frame);
    ~QtSpecimenPrompts() override;
    void EditComments(const std::filesystem::path& log) override;
    bool EditDimensions(SpecimenDimensionModel& model, ControllerHold* hold) override;

private:
    CBrascotApp& m_App;
    QWidget* m_Frame;
};

} // namespace brascot
