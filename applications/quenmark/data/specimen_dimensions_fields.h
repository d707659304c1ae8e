#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;

namespace controls {
class SpecimenShapePicture;
}

namespace quenmark {

class SpecimenDimensionsForm;

// The fields of a specimen's dimensions over a SpecimenDimensionsForm: the
// shape list, the cross-section with its units and the gauge length with its
// units; what a shape does not use is hidden. The material modelling's page
// and the Specimen Dimensions dialog show them.
class SpecimenDimensionsFields final : public QWidget
{
    Q_OBJECT
public:
    explicit SpecimenDimensionsFields(QWidget* parent = nullptr);

    // Shows the form's shapes and values.
    void ShowForm(SpecimenDimensionsForm& form);
    // The entered values into the form; a field that is no number reads as not a number.
    void ReadControls();

    QComboBox* ShapeList() const { return m_Shape; }
    QLineEdit* FirstSizeEdit() const { return m_FirstSize; }
    QLineEdit* ThicknessEdit() const { return m_Thickness; }
    QLineEdit* GaugeLengthEdit() const { return m_GaugeLength; }
    QLineEdit* SecondLengthEdit() const { return m_SecondLength; }
    QComboBox* CrossSectionUnits() const { return m_CrossUnits; }
    QComboBox* GaugeUnits() const { return m_GaugeUnits; }
    QLabel* SizeLabel() const { return m_SizeLabel; }
    controls::SpecimenShapePicture* Picture() const { return m_Picture; }

private:
    void OnShapeChange();
    void WriteControls();

    SpecimenDimensionsForm* m_Form = nullptr;
    QComboBox* m_Shape;
    QLabel* m_SizeLabel;
    QLineEdit* m_FirstSize;
    QLabel* m_ThicknessLabel;
    QLineEdit* m_Thickness;
    QComboBox* m_CrossUnits;
    QLineEdit* m_GaugeLength;
    QLabel* m_XLabel;
    QLineEdit* m_SecondLength;
    QLabel* m_YLabel;
    QComboBox* m_GaugeUnits;
    controls::SpecimenShapePicture* m_Picture;
};

} // namespace quenmark
